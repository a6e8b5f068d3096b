#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/schema.h"
#include "suite/db/soci.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

namespace fs = std::filesystem;
using platform::Variant;

using DatabaseTest = ServiceTest;

// The first service call on a path that does not exist creates the database.
TEST_F(DatabaseTest, FirstCallCreatesAndMigratesTheDatabase) {
  ASSERT_FALSE(fs::exists(path()));
  const Variant list = platform::Call(Reader(), "GetVoucherGroup", {Variant(props())});
  EXPECT_TRUE(fs::exists(path()));
  EXPECT_EQ(platform::Get(list.ToObject(), "Size").ToLong(), 0);
  Sql([](soci::session& sql) {
    EXPECT_EQ(suite::db::StoredSchemaVersion(sql), suite::db::LatestSchemaVersion());
    int32_t applicationId = 0;
    sql << "PRAGMA application_id", soci::into(applicationId);
    EXPECT_NE(applicationId, 0);
  });
}

TEST_F(DatabaseTest, AnEmptyFileBecomesANewDatabase) {
  std::ofstream(path()).close();
  EXPECT_NO_THROW(suite::db::OpenDatabase(path()));
  EXPECT_GT(fs::file_size(path()), 0u);
}

TEST_F(DatabaseTest, RefusesFilesThatAreNotOurs) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a text file",
       [](const std::string& p) { std::ofstream(p) << "Database=x;\n这不是数据库\n"; }},
      {"another program's SQLite database",
       [](const std::string& p) {
         soci::session other(soci::sqlite3, p);
         other << "CREATE TABLE customers (id INTEGER, name VARCHAR(20))";
       }},
      {"an SQLite database with our tables but another mark",
       [](const std::string& p) {
         soci::session other(soci::sqlite3, p);
         other << "CREATE TABLE xr_schema (fapplication VARCHAR(40), fversion INTEGER)";
         other << "INSERT INTO xr_schema VALUES ('SomethingElse', 1)";
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("foreign" + std::to_string(++n) + ".db");
    c.make(file);
    const auto before = fs::file_size(file);
    const std::string foreignProps = "Database={" + file + "};UserID=1;";
    EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(foreignProps)}),
                     suite::err::kNotOurDatabase, "不是凭证模板数据库: " + file);
    EXPECT_EQ(fs::file_size(file), before) << "the foreign file was changed";
  }
}

TEST_F(DatabaseTest, RefusesPathsThatCannotBeOpened) {
  fs::create_directory(File("a folder"));
  const std::string cases[] = {File("a folder"), File("no such folder/x.db")};
  for (const std::string& p : cases) {
    SCOPED_TRACE(p);
    EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant("Database={" + p + "};")}),
                     suite::err::kCannotOpenDatabase, "无法打开数据库: " + p);
  }
}

TEST_F(DatabaseTest, AFailedOpenIsTriedAgainOnTheNextCall) {
  const std::string p = File("later/x.db");
  const std::string laterProps = "Database={" + p + "};";
  EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(laterProps)}),
                   suite::err::kCannotOpenDatabase, "无法打开数据库");
  fs::create_directory(File("later"));
  EXPECT_NO_THROW(platform::Call(Reader(), "GetAccount", {Variant(laterProps)}));
}

TEST_F(DatabaseTest, RefusesADatabaseWrittenByANewerVersion) {
  Sql([](soci::session& sql) { sql << "UPDATE xr_schema SET fversion = 999"; });
  suite::db::CloseAllDatabases();
  EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(props())}),
                   suite::err::kDatabaseTooNew, "数据库版本 999");
}

TEST_F(DatabaseTest, AppliesMissingMigrationStepsOnOpen) {
  // Given a database of ours at version 0 (marked, no tables yet)
  {
    soci::session sql(soci::sqlite3, path());
    sql << "CREATE TABLE xr_schema (fapplication VARCHAR(40) NOT NULL, fversion INTEGER NOT NULL)";
    sql << "INSERT INTO xr_schema VALUES ('XRS_VchTemplate', 0)";
    sql << "PRAGMA application_id = 1481791060";
  }
  // When a service opens it, every step is applied.
  const Variant groups = platform::Call(Reader(), "GetVoucherGroup", {Variant(props())});
  EXPECT_EQ(platform::Get(groups.ToObject(), "Size").ToLong(), 0);
  Sql([](soci::session& sql) {
    EXPECT_EQ(suite::db::StoredSchemaVersion(sql), suite::db::LatestSchemaVersion());
  });
}

TEST_F(DatabaseTest, ReusesTheOpenSessionButNotOneOfAReplacedFile) {
  const auto first = suite::db::OpenDatabase(path());
  EXPECT_EQ(suite::db::OpenDatabase(path()), first);
  // A relative spelling of the same file is the same database.
  EXPECT_EQ(suite::db::DatabaseKey(path()),
            suite::db::DatabaseKey(
                (fs::path(path()).parent_path() / "." / fs::path(path()).filename()).string()));
  // When the file is removed and made anew, the next open sees the new file.
  fs::remove(path());
  const auto second = suite::db::OpenDatabase(path());
  EXPECT_NE(second, first);
  EXPECT_TRUE(fs::exists(path()));
}

TEST_F(DatabaseTest, APathHoldingQuotesSemicolonsAndEqualsSignsWorks) {
  const std::string odd = File("it's; a=b \"x\".db");
  EXPECT_COM_ERROR(suite::db::OpenDatabase(odd), suite::err::kCannotOpenDatabase, odd);
  const std::string fine = File("it's; a=b.db");
  EXPECT_NO_THROW(platform::Call(Reader(), "GetAccount", {Variant("Database={" + fine + "};")}));
  EXPECT_TRUE(fs::exists(fine));
}

}  // namespace
}  // namespace suite_tests
