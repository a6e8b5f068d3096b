#pragma once

#include <gtest/gtest.h>

#include <functional>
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

// A fresh registry with the whole suite registered, and a new, empty database
// in a new temporary folder (named with blanks and Chinese, as users' folders
// are). NoDatabase leaves the path free, for tests that create their own.
class ServiceTest : public testing_support::HeadlessTest {
 protected:
  enum class Start { EmptyDatabase, NoDatabase };
  explicit ServiceTest(Start start = Start::EmptyDatabase) {
    suite::RegisterServices(platform::ClassRegistry::Global());
    path_ = dir_.File("账套 数据.db");
    props_ = "Database={" + path_ + "};UserID=1;UserName=管理员;";
    if (start == Start::EmptyDatabase) CreateEmptyDatabase(path_);
  }
  ~ServiceTest() override { suite::db::CloseAllDatabases(); }

  const std::string& path() const { return path_; }
  // The props string naming the test database, for user 1.
  const std::string& props() const { return props_; }
  std::string PropsFor(int userId) const {
    return "Database={" + path_ + "};UserID=" + std::to_string(userId) + ";UserName=x;";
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
  testing_support::TempDir dir_;
  std::string path_;
  std::string props_;
};

}  // namespace suite_tests
