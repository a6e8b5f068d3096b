#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/register.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace suite_tests {

// Checks that `statement` raises a ComError with this number whose description
// contains `text`.
#define EXPECT_COM_ERROR(statement, expectedNumber, text)                                \
  do {                                                                                   \
    try {                                                                                \
      statement;                                                                         \
      ADD_FAILURE() << "no error raised by " #statement;                                 \
    } catch (const platform::ComError& e_) {                                             \
      EXPECT_EQ(e_.number(), (expectedNumber)) << e_.description();                      \
      EXPECT_NE(e_.description().find(text), std::string::npos)                          \
          << "description: " << e_.description() << "\nexpected to contain: " << (text); \
    }                                                                                    \
  } while (0)

// A new, empty database of ours at `path` (its tables, no rows).
inline void CreateEmptyDatabase(const std::string& path) {
  ASSERT_TRUE(suite::db::CreateDatabase(path, [](soci::session&) {})) << path;
}

// The two places a database lives: an SQLite file, or a PostgreSQL server.
enum class Backend { kSqlite, kPostgresql };

// Names the instances of a test run on both backends ("SQLite", "PostgreSQL").
std::string BackendName(const testing::TestParamInfo<Backend>& info);
inline void PrintTo(Backend backend, std::ostream* os) {
  *os << (backend == Backend::kSqlite ? "SQLite" : "PostgreSQL");
}

// Runs the tests of a fixture made with BackendTest on both backends.
#define VT_ON_BOTH_BACKENDS(Fixture)          \
  INSTANTIATE_TEST_SUITE_P(Backends, Fixture, \
                           testing::Values(Backend::kSqlite, Backend::kPostgresql), BackendName)

// A fresh registry with the whole suite registered, and a new, empty database:
// a file in a new temporary folder (named with blanks and Chinese, as users'
// folders are), or a new database on the test server (the test skips when
// there is none). NoDatabase leaves the file's path free, or the server
// database without our tables, for tests that create their own.
class ServiceTest : public testing_support::HeadlessTest {
 protected:
  enum class Start { EmptyDatabase, NoDatabase };
  explicit ServiceTest(Start start = Start::EmptyDatabase, Backend backend = Backend::kSqlite)
      : start_(start), backend_(backend) {
    suite::RegisterServices(platform::ClassRegistry::Global());
    if (backend_ == Backend::kSqlite) {
      UseDatabase(dir_.File("账套 数据.db"));
      if (start == Start::EmptyDatabase) CreateEmptyDatabase(path_);
    }
  }
  ~ServiceTest() override { suite::db::CloseAllDatabases(); }

  // On a server: skips without one, else makes the database. Fixtures that
  // have a SetUp of their own call this one first and stop when it skipped.
  void SetUp() override;

  Backend backend() const { return backend_; }
  bool OnServer() const { return backend_ == Backend::kPostgresql; }
  // The "Database" value: the file's path or the server database's connection string.
  const std::string& path() const { return path_; }
  // The server database (only on a server).
  const testing_support::ServerDatabase& server() const { return *server_; }
  // The props string naming the test database, for user 1.
  const std::string& props() const { return props_; }
  std::string PropsFor(int userId) const {
    return "Database={" + path_ + "};UserID=" + std::to_string(userId) + ";UserName=x;";
  }
  // The props string of user 1 on the database reached as another login.
  std::string PropsAs(const std::string& login) const {
    return "Database={" + server_->As(login) + "};UserID=1;UserName=x;";
  }
  std::string File(const std::string& name) const { return dir_.File(name); }

  // The service's objects, created by ProgID as the component creates them.
  static platform::ObjectRef Create(const char* progId) { return platform::CreateObject(progId); }
  static platform::ObjectRef Reader() { return Create(platform::class_id::kTemplate); }
  static platform::ObjectRef Writer() { return Create(platform::class_id::kTemplateUpdate); }

  // Runs statements on the test database directly (it is created first).
  void Sql(const std::function<void(soci::session&)>& work) {
    auto session = suite::db::OpenDatabase(path_);
    work(*session);
  }

  // A small data set: two types of voucher kind 0, one of them listed twice,
  // groups, accounts with item classes, sources, users with rights.
  void SeedBasics();

 private:
  void UseDatabase(const std::string& database) {
    path_ = database;
    props_ = "Database={" + path_ + "};UserID=1;UserName=管理员;";
  }

  Start start_;
  Backend backend_;
  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::ServerDatabase> server_;
  std::string path_;
  std::string props_;
};

// The same on the backend a parameterised test is instantiated for
// (VT_ON_BOTH_BACKENDS).
class BackendTest : public ServiceTest, public testing::WithParamInterface<Backend> {
 protected:
  explicit BackendTest(Start start = Start::EmptyDatabase) : ServiceTest(start, GetParam()) {}
};

}  // namespace suite_tests
