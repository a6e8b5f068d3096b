/*
 * Tests the suite's database layer: creating a voucher-template database, recognising files as its
 * own, migrating old versions, reusing open sessions and telling each failure in the user's words.
 * Most tests use the ServiceTest fixture, which supplies a scratch folder (File), a fixture
 * database (path and props) and service objects (Reader, Writer, Create). They reach a database
 * through platform::Call on services, through suite::db functions, or through raw soci sessions
 * opened beside the program. Before a raw session changes a file, the tests call CloseAllDatabases
 * so no cached session keeps the old state. Failures are checked with EXPECT_COM_ERROR; some
 * expectations give only a fragment of the description.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <fmt/format.h>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/props_string.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/schema.h"
#include "suite/db/soci.h"
#include "suite/demo/demo_data.h"
#include "tests/suite/service_fixture.h"
#include "tests/support/child_process.h"

namespace suite_tests {
namespace {

namespace fs = std::filesystem;
using platform::Variant;

// Reads the whole file as bytes so a test can prove a refused file was left exactly as it was; a
// file that cannot be opened yields an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a props string that points a service call at any database file instead of the fixture's,
// always as user 1.
std::string PropsNaming(const std::string& database) {
  return platform::BuildPropsString({{"Database", database}, {"UserID", "1"}});
}

using DatabaseTest = ServiceTest;

// A no-op fill callback is enough: creation alone must stamp the schema version and the
// application id.
TEST_F(DatabaseTest, ACreatedDatabaseIsOursAtTheLatestVersion) {
  const std::string p = File("new.db");
  EXPECT_TRUE(suite::db::CreateDatabase(p, [](soci::session&) {}));
  soci::session sql(soci::sqlite3, p);
  EXPECT_EQ(suite::db::StoredSchemaVersion(sql), suite::db::LatestSchemaVersion());
  int32_t applicationId = 0;
  sql << "PRAGMA application_id", soci::into(applicationId);
  EXPECT_EQ(applicationId, 0x58525654);
  // No temporary file is left beside it.
  int files = 0;
  // The loop only counts entries; two means the fixture's database and the new one, with no
  // journal or temporary file left behind.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(p).parent_path())) {
    ++files;
  }
  EXPECT_EQ(files, 2) << "the fixture's database and the new one";
}

// Creation must not make missing folders: the folder is checked afterwards as well as the message.
TEST_F(DatabaseTest, CreatingInAMissingFolderSaysSo) {
  const std::string p = File("no such folder/new.db");
  EXPECT_COM_ERROR(suite::db::CreateDatabase(p, [](soci::session&) {}),
                   suite::err::kCannotOpenDatabase, "无法打开数据库: " + p + " (文件夹不存在)");
  EXPECT_FALSE(fs::exists(File("no such folder")));
}

TEST_F(DatabaseTest, CreatingWhereAFileIsAlreadyWritesNothing) {
  const std::string p = File("notes.txt");
  std::ofstream(p) << "not a database\n";
  // An existing file makes CreateDatabase return false before the fill callback runs; if the
  // callback ran, FAIL would mark the test failed.
  EXPECT_FALSE(suite::db::CreateDatabase(p, [](soci::session&) { FAIL() << "filled"; }));
  EXPECT_EQ(Bytes(p), "not a database\n");
}

// Only the creation of a database makes a file: every other way of naming a
// missing one fails with its path and leaves nothing behind.
TEST_F(DatabaseTest, AMissingDatabaseIsNeverCreated) {
  const std::string missing = File("missing.db");
  const std::string inMissingFolder = File("no such folder/x.db");
  // name labels the trace, path is what the message must name, and open is the way in being tried.
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"a service call naming it", missing,
       [&] { platform::Call(Reader(), "GetAccount", {Variant(PropsNaming(missing))}); }},
      {"a file in a missing folder", inMissingFolder,
       [&] { platform::Call(Reader(), "GetAccount", {Variant(PropsNaming(inMissingFolder))}); }},
      {"the program asking for a user's name", missing,
       [&] {
         // This member takes the database path itself, not a props string.
         platform::Call(platform::CreateObject(platform::class_id::kSuiteAdministration),
                        "UserName", {Variant(missing), Variant(int32_t{1})});
       }},
      {"describing it", missing, [&] { suite::DescribeDatabase(missing); }},
      {"a profile write", missing,
       [&] {
         // FreshSysProfile takes a props string, a section, a key, a value and one more empty
         // argument, as in the other profile writes below.
         platform::Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
                        {Variant(PropsNaming(missing)), Variant("FDC"), Variant("K"), Variant("v"),
                         Variant("")});
       }},
  };
  // Every way in must give the same error number and text, and must leave no file at the path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_COM_ERROR(c.open(), suite::err::kCannotOpenDatabase,
                     "无法打开数据库: " + c.path + " (文件不存在)");
    EXPECT_FALSE(fs::exists(c.path));
  }
}

TEST_F(DatabaseTest, AMissingReferenceAccountSetIsNotCreated) {
  // Given a template whose entries name accounts, and a "RefAccount" that
  // names a database that does not exist
  suite::db::CloseAllDatabases();
  fs::remove(path());
  suite::CreateDemoDatabase(path());
  const std::string missing = File("参考账套.db");
  // The profile value is a label, the separator "*+*" and a props string; the props string names
  // the missing reference database.
  platform::Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
                 {Variant(props()), Variant("FDC"), Variant("RefAccount"),
                  Variant("参考*+*" + PropsNaming(missing)), Variant("")});
  // When the template is loaded, the failure names the reference account set
  EXPECT_COM_ERROR(platform::Call(Reader(), "Load", {Variant(props()), Variant(int32_t{1})}),
                   suite::err::kCannotOpenDatabase, "无法打开数据库: " + missing + " (文件不存在)");
  // Loading must fail without creating the reference file it tried to open.
  EXPECT_FALSE(fs::exists(missing));
}

// A file that is not already ours is refused by every way in (services, the
// demo's creation, describing it) and left byte for byte as it was.
TEST_F(DatabaseTest, RefusesFilesThatAreNotOursAndLeavesThemAsTheyWere) {
  // text is a format string whose {} is replaced by the file path; number is the error each way in
  // must raise.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    int32_t number;
    const char* text;
  };
  // Wraps work in a maker that lets SQLite itself write the file through a raw session, which
  // closes when the maker returns.
  const auto sqlite = [](std::function<void(soci::session&)> work) {
    return [work](const std::string& p) {
      soci::session other(soci::sqlite3, p);
      work(other);
    };
  };
  const Case cases[] = {
      {"an empty file", [](const std::string& p) { std::ofstream{p}; }, suite::err::kNotOurDatabase,
       "不是凭证模板数据库: {} (空文件)"},
      {"a text file",
       [](const std::string& p) { std::ofstream(p) << "Database=x;\n这不是数据库\n"; },
       suite::err::kNotOurDatabase, "不是凭证模板数据库: {} (不是 SQLite 数据库文件)"},
      {"an SQLite database with no tables",
       sqlite([](soci::session& s) { s << "PRAGMA user_version = 3"; }),
       suite::err::kNotOurDatabase, "不是凭证模板数据库: {}"},
      {"an SQLite database holding only views",
       sqlite([](soci::session& s) { s << "CREATE VIEW v AS SELECT 1 AS x"; }),
       suite::err::kNotOurDatabase, "不是凭证模板数据库: {}"},
      {"another program's SQLite database", sqlite([](soci::session& s) {
         // A valid SQLite file with tables that are not ours: the file format alone does not make
         // it ours.
         s << "CREATE TABLE customers (id INTEGER, name VARCHAR(20))";
       }),
       suite::err::kNotOurDatabase, "不是凭证模板数据库: {}"},
      {"our tables stamped with another program's application id", sqlite([](soci::session& s) {
         // Our version table and row, but a different application id: the tables alone do not make
         // a file ours either.
         s << "CREATE TABLE xr_schema (fapplication VARCHAR(40), fversion INTEGER)";
         s << "INSERT INTO xr_schema VALUES ('XRS_VchTemplate', 1)";
         s << "PRAGMA application_id = 305419896";
       }),
       suite::err::kNotOurDatabase, "不是凭证模板数据库: {}"},
      {"our application id without our tables", sqlite([](soci::session& s) {
         // The decimal form of the application id a created database carries; with that id but no
         // version table the file counts as ours and damaged, not as foreign.
         s << "PRAGMA application_id = 1481791060";
         s << "CREATE TABLE customers (id INTEGER)";
       }),
       suite::err::kDatabaseDamaged, "数据库文件已损坏: {} (缺少版本表)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own file so one case's leftovers cannot change another's result.
    const std::string file = File("foreign" + std::to_string(++n) + ".db");
    c.make(file);
    const std::string before = Bytes(file);
    // fmt::runtime is needed because the format string is a runtime const char*, not a literal
    // checked at compile time.
    const std::string text = fmt::format(fmt::runtime(c.text), file);
    // A service, the demo's creation and describing must all refuse the file with the same number
    // and text.
    EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(PropsNaming(file))}), c.number,
                     text);
    EXPECT_COM_ERROR(suite::CreateDemoDatabase(file), c.number, text);
    EXPECT_COM_ERROR(suite::DescribeDatabase(file), c.number, text);
    EXPECT_EQ(Bytes(file), before) << "the file was changed";
  }
}

TEST_F(DatabaseTest, RefusesAsDamagedASchemaVersionThatIsNotAWholeNumber) {
  // Each value cannot be a whole version: negative, text, fractional, empty, or beyond 32 bits
  // (99999999999 is larger than 2147483647).
  const char* const versions[] = {"-1", "'abc'", "1.5", "''", "99999999999"};
  for (const char* version : versions) {
    SCOPED_TRACE(version);
    suite::db::CloseAllDatabases();
    {
      soci::session raw(soci::sqlite3, path());
      // The raw session lives only in this block so it is closed before the file is read and
      // opened again.
      raw << std::string("UPDATE xr_schema SET fversion = ") + version;
    }
    // Closed again so the service opens the file anew and reads the damaged version instead of a
    // cached one.
    suite::db::CloseAllDatabases();
    const std::string before = Bytes(path());
    EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(props())}),
                     suite::err::kDatabaseDamaged,
                     "数据库文件已损坏: " + path() + " (版本号无法识别");
    EXPECT_EQ(Bytes(path()), before);
    fs::remove(path());
    // The damaged fixture database is replaced by a valid one so the next value starts from a
    // sound file.
    CreateEmptyDatabase(path());
  }
  // Two version rows leave no way to tell the version either.
  suite::db::CloseAllDatabases();
  {
    soci::session raw(soci::sqlite3, path());
    // Adds a second row next to the fixture's own, so the version table has 2 rows.
    raw << "INSERT INTO xr_schema VALUES ('XRS_VchTemplate', 1)";
  }
  EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(props())}),
                   suite::err::kDatabaseDamaged,
                   "数据库文件已损坏: " + path() + " (版本表有 2 行)");
}

TEST_F(DatabaseTest, RefusesADatabaseWrittenByANewerVersion) {
  // The version is set beyond the latest; closing afterwards makes the next call open the file and
  // read 999.
  Sql([](soci::session& sql) { sql << "UPDATE xr_schema SET fversion = 999"; });
  suite::db::CloseAllDatabases();
  EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(props())}),
                   suite::err::kDatabaseTooNew, "数据库版本 999");
}

TEST_F(DatabaseTest, AppliesMissingMigrationStepsOnOpenButNotWhenDescribing) {
  // Given a database of ours at version 0 (marked, no tables yet)
  const std::string old = File("old.db");
  {
    soci::session sql(soci::sqlite3, old);
    // Version 0 with only the version table: every migration step is still to be applied.
    sql << "CREATE TABLE xr_schema (fapplication VARCHAR(40) NOT NULL, fversion INTEGER NOT NULL)";
    sql << "INSERT INTO xr_schema VALUES ('XRS_VchTemplate', 0)";
    sql << "PRAGMA application_id = 1481791060";
  }
  // Describing it says so and writes nothing
  const std::string before = Bytes(old);
  // Describing reports version 0 and must not migrate, so the file stays byte for byte the same.
  EXPECT_NE(suite::DescribeDatabase(old).find("数据库版本: 0\n"), std::string::npos);
  EXPECT_EQ(Bytes(old), before);
  // When a service opens it, every step is applied.
  const Variant groups = platform::Call(Reader(), "GetVoucherGroup", {Variant(PropsNaming(old))});
  EXPECT_EQ(platform::Get(groups.ToObject(), "Size").ToLong(), 0);
  soci::session sql(soci::sqlite3, old);
  // A raw session confirms the stored version reached the latest.
  EXPECT_EQ(suite::db::StoredSchemaVersion(sql), suite::db::LatestSchemaVersion());
}

TEST_F(DatabaseTest, AFailedOpenIsTriedAgainOnTheNextCall) {
  const std::string p = File("later/x.db");
  const std::string laterProps = PropsNaming(p);
  // The folder does not exist yet, so the first open fails.
  EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(laterProps)}),
                   suite::err::kCannotOpenDatabase, "无法打开数据库");
  fs::create_directory(File("later"));
  // After the folder and database exist, the same props string must open: the earlier failure was
  // not remembered.
  CreateEmptyDatabase(p);
  EXPECT_NO_THROW(platform::Call(Reader(), "GetAccount", {Variant(laterProps)}));
}

TEST_F(DatabaseTest, ReusesTheOpenSessionButNotOneOfAReplacedFile) {
  // A second open of the same path returns the same handle.
  const auto first = suite::db::OpenDatabase(path());
  EXPECT_EQ(suite::db::OpenDatabase(path()), first);
  // A relative spelling of the same file is the same database.
  EXPECT_EQ(suite::db::DatabaseKey(path()),
            suite::db::DatabaseKey(
                (fs::path(path()).parent_path() / "." / fs::path(path()).filename()).string()));
  // When the file is removed, the next open fails; made anew, it is opened anew.
  fs::remove(path());
  EXPECT_COM_ERROR(suite::db::OpenDatabase(path()), suite::err::kCannotOpenDatabase, "文件不存在");
  CreateEmptyDatabase(path());
  const auto second = suite::db::OpenDatabase(path());
  // A file made anew at the same path gets a new handle, not the one opened on the removed file.
  EXPECT_NE(second, first);
}

TEST_F(DatabaseTest, PathsWithQuotesSemicolonsAndOtherMarksWork) {
  // Each name holds characters that mean something in a props string or a URI: quote, semicolon,
  // equals, ?, #, %, braces, a "file:" prefix.
  const char* const names[] = {"it's; a=b \"x\".db", "a?b#c%20d.db", "账套 {1=x.db",
                               "file:name.db"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string p = File(name);
    CreateEmptyDatabase(p);
    EXPECT_NO_THROW(platform::Call(Reader(), "GetAccount", {Variant(PropsNaming(p))}));
  }
}

// What the user reads for each failure of the database: what happened, in
// their words, and where; never the statement and its values.
TEST(DatabaseErrors, AreToldInTheUsersWordsWithThePath) {
  // A raw SQLite message that holds the statement and its bound value; none of it may reach the
  // description.
  const std::string raw =
      "sqlite3_statement_backend::loadOne: attempt to write a readonly database while executing "
      "\"DELETE FROM xr_template WHERE finterid = :id\" with :id=5.";
  struct Case {
    const char* name;
    int sqliteCode;
    int32_t number;
    const char* text;
  };
  // Each case maps a SQLite result code, including extended codes, to the error number and text
  // the user reads, always with the path appended.
  const Case cases[] = {
      {"read-only file", SQLITE_READONLY, suite::err::kDatabaseReadOnly, "数据库文件只读: /d/a.db"},
      {"read-only, extended code", SQLITE_READONLY_DBMOVED, suite::err::kDatabaseReadOnly,
       "数据库文件只读: /d/a.db"},
      {"read-only folder", SQLITE_READONLY_DIRECTORY, suite::err::kDatabaseReadOnly,
       "数据库所在的文件夹只读, 无法写入日志文件: /d/a.db"},
      {"a journal left to recover", SQLITE_READONLY_ROLLBACK, suite::err::kCannotOpenDatabase,
       "数据库上次写入时被中断, 需要先恢复: /d/a.db (只读时无法恢复; "
       "有写权限的程序打开它时会自动恢复)"},
      {"disk full", SQLITE_FULL, suite::err::kDatabaseFull, "磁盘已满, 数据库无法写入: /d/a.db"},
      {"damaged", SQLITE_CORRUPT, suite::err::kDatabaseDamaged, "数据库文件已损坏: /d/a.db"},
      {"not a database", SQLITE_NOTADB, suite::err::kDatabaseDamaged, "数据库文件已损坏: /d/a.db"},
      {"busy", SQLITE_BUSY, suite::err::kDatabaseBusy,
       "数据库正被其他程序使用, 请稍后再试: /d/a.db"},
      {"cannot open", SQLITE_CANTOPEN, suite::err::kCannotOpenDatabase, "无法打开数据库: /d/a.db"},
      {"input or output", SQLITE_IOERR_WRITE, suite::err::kDatabaseError,
       "读写数据库文件出错: /d/a.db"},
      {"anything else", SQLITE_MISMATCH, suite::err::kDatabaseError, "数据库操作失败: /d/a.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The sqlite3 error carries its result code, which chooses the case.
      suite::db::RaiseDatabaseError(soci::sqlite3_soci_error(raw, c.sqliteCode), "/d/a.db");
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.description(), c.text);
    }
  }
  // Another backend's failure, on a connection string that holds a password.
  try {
    // An error from another backend has no SQLite code, so the fallback text applies.
    suite::db::RaiseDatabaseError(soci::soci_error("connection refused"),
                                  "postgresql://dbname=t user=u password=s3cret host=h");
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), suite::err::kDatabaseError);
    // The password value in the connection string is replaced with *** before it is shown; the
    // other parameters stay.
    EXPECT_EQ(e.description(), "数据库操作失败: postgresql://dbname=t user=u password=*** host=h");
  }
}

// The file at the place a program opened is replaced by another database of
// ours while the program works on it: nothing is written into that other one.
// A copy of the same database put back (a backup restored) is the same one.
TEST_F(DatabaseTest, NoWriteGoesIntoAnotherDatabaseFoundAtThePlaceOfTheOneOpened) {
  // A second demo database whose content is copied over the one the program opened.
  const std::string other = File("另一个账套.db");
  suite::CreateDemoDatabase(other);
  struct Case {
    const char* name;
    std::function<void(const std::string& place, const std::string& backup)> replace;
    bool refused;
  };
  const Case cases[] = {
      {"another database moved over it",
       [&](const std::string& place, const std::string&) {
         // Copying to a temporary name and renaming puts a different file at the place, while the
         // program's open file is the old one.
         fs::copy_file(other, place + ".tmp");
         fs::rename(place + ".tmp", place);
       },
       true},
      {"another database copied over it in place",
       [&](const std::string& place, const std::string&) {
         // Overwriting in place keeps the same file but fills it with another database's content.
         fs::copy_file(other, place, fs::copy_options::overwrite_existing);
       },
       true},
      {"its own backup put back",
       [&](const std::string& place, const std::string& backup) {
         // The backup was taken from this same database, so putting it back must still count as
         // the same one.
         fs::copy_file(backup, place, fs::copy_options::overwrite_existing);
       },
       false},
  };
  // Counts template 1 through a raw session, independent of the program's cached sessions.
  const auto templateOne = [](const std::string& file) {
    soci::session raw(soci::sqlite3, file);
    int n = 0;
    raw << "SELECT COUNT(*) FROM xr_template WHERE finterid = 1", soci::into(n);
    return n;
  };
  // A profile write through the services; the first one makes the program open the database before
  // the file is replaced.
  const auto write = [&](const char* value) {
    platform::Call(
        Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
        {Variant(props()), Variant("FDC"), Variant("Note"), Variant(value), Variant("")});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Given a program working on a database, of which a backup was made
    suite::db::CloseAllDatabases();
    fs::remove(path());
    fs::remove(File("backup.db"));
    suite::CreateDemoDatabase(path());
    fs::copy_file(path(), File("backup.db"));
    write("before");
    // When the file is replaced, and the program deletes template 1
    c.replace(path(), File("backup.db"));
    // Taken after the replacement, so a refused write must leave the replacing content exactly as
    // it is.
    const std::string before = Bytes(path());
    const auto remove = [&] {
      platform::Call(Writer(), "Delete", {Variant(props()), Variant(int32_t{1})});
    };
    if (c.refused) {
      // Then another database's template 1 stays: the write is refused
      const std::string text = "数据库已被替换: " + path() +
                               " 已不是本程序打开的那个数据库, 修改没有保存。请关闭程序后重新打开";
      // Both the template delete and a later profile write must be refused, not just the first
      // write after the replacement.
      EXPECT_COM_ERROR(remove(), suite::err::kDatabaseReplaced, text);
      EXPECT_COM_ERROR(write("after"), suite::err::kDatabaseReplaced, text);
      EXPECT_EQ(Bytes(path()), before);
      EXPECT_EQ(templateOne(path()), 1);
    } else {
      // With the backup restored, the delete goes through and template 1 is gone.
      EXPECT_NO_THROW(remove());
      EXPECT_EQ(templateOne(path()), 0);
    }
  }
  // The other database was only ever copied from, so its template 1 must still be there.
  EXPECT_EQ(templateOne(other), 1);
}

// A database file others may write in a folder where they may not make
// files: SQLite cannot make its journal, and the user reads that, not that
// the file is read-only.
TEST_F(DatabaseTest, AFolderWhereNoJournalCanBeMadeIsToldAsSuch) {
  suite::db::CloseAllDatabases();
  fs::remove(path());
  suite::CreateDemoDatabase(path());
  // The sessions are closed so the child process opens the database itself instead of inheriting
  // this one.
  suite::db::CloseAllDatabases();  // the other program opens its own
  const std::string folder = fs::path(path()).parent_path().string();
  // The file stays writable by everyone while the folder refuses new files, so only the journal
  // cannot be made.
  ASSERT_EQ(::chmod(path().c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  testing_support::ChildProcess other([&] {
    // A user who is not the folder's owner (root may write anywhere).
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 97;
    try {
      // The child returns 0 only when the delete fails with the folder-read-only error and text; 1
      // means the delete succeeded and 2 means another error, which it prints.
      platform::Call(Writer(), "Delete", {Variant(props()), Variant(int32_t{1})});
      return 1;
    } catch (const platform::ComError& e) {
      const bool told = e.number() == suite::err::kDatabaseReadOnly &&
                        e.description() == "数据库所在的文件夹只读, 无法写入日志文件: " + path();
      if (!told) std::fprintf(stderr, "%d %s\n", e.number(), e.description().c_str());
      return told ? 0 : 2;
    }
  });
  EXPECT_EQ(other.Wait(), 0);
  ::chmod(folder.c_str(), 0700);
}

// The same through the services, with the database really failing.
class DatabaseFailureTest : public ServiceTest {
 protected:
  // The fixture makes no database of its own; the demo is created at its path so template 1
  // exists.
  DatabaseFailureTest() : ServiceTest(Start::NoDatabase) { suite::CreateDemoDatabase(path()); }
  void Delete(int32_t id) { platform::Call(Writer(), "Delete", {Variant(props()), Variant(id)}); }
  int Templates() {
    int n = 0;
    // Counts rows through the fixture's Sql helper, so the count sees what the services wrote.
    Sql([&n](soci::session& sql) { sql << "SELECT COUNT(*) FROM xr_template", soci::into(n); });
    return n;
  }
};

TEST_F(DatabaseFailureTest, AReadOnlyDatabaseIsToldAsSuchAndKeepsTheTemplate) {
  const int before = Templates();
  Sql([](soci::session& sql) { sql << "PRAGMA query_only = 1"; });
  EXPECT_COM_ERROR(Delete(1), suite::err::kDatabaseReadOnly, "数据库文件只读: " + path());
  try {
    Delete(1);
  } catch (const platform::ComError& e) {
    // The description must not quote the statement, and the error's source must be the
    // template-update class.
    EXPECT_EQ(e.description().find("DELETE"), std::string::npos) << e.description();
    EXPECT_EQ(e.source(), platform::class_id::kTemplateUpdate);
  }
  // Writes are allowed again so the count can confirm that nothing was deleted.
  Sql([](soci::session& sql) { sql << "PRAGMA query_only = 0"; });
  EXPECT_EQ(Templates(), before);
}

TEST_F(DatabaseFailureTest, AFullDiskIsToldAsSuch) {
  Sql([](soci::session& sql) {
    int pages = 0;
    sql << "PRAGMA page_count", soci::into(pages);
    // Capping the page count at the current size makes any write that needs a new page fail as if
    // the disk were full.
    sql << "PRAGMA max_page_count = " + std::to_string(pages);
  });
  EXPECT_COM_ERROR(platform::Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
                                  {Variant(props()), Variant("FDC"), Variant("Big"),
                                   Variant(std::string(200000, 'x')), Variant("")}),
                   suite::err::kDatabaseFull, "磁盘已满, 数据库无法写入: " + path());
}

TEST_F(DatabaseFailureTest, ADatabaseHeldTooLongByAnotherProgramIsBusy) {
  // A 50 ms busy timeout keeps the wait short before the lock failure is reported.
  Sql([](soci::session& sql) { sql << "PRAGMA busy_timeout = 50"; });
  soci::session other(soci::sqlite3, path());
  // BEGIN IMMEDIATE takes the write lock in a second session, so the services' delete cannot get
  // it.
  other << "BEGIN IMMEDIATE";
  EXPECT_COM_ERROR(Delete(1), suite::err::kDatabaseBusy,
                   "数据库正被其他程序使用, 请稍后再试: " + path());
  other << "ROLLBACK";
  // Once the other session rolls back, the same delete succeeds.
  EXPECT_NO_THROW(Delete(1));
}

TEST_F(DatabaseFailureTest, ADamagedFileIsToldAsSuch) {
  suite::db::CloseAllDatabases();
  {
    std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
    // The 100-byte SQLite file header stays intact, so the file is still recognised as SQLite
    // while the data after it is garbage.
    f.seekp(100);
    const std::string garbage(3996, '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  EXPECT_COM_ERROR(platform::Call(Reader(), "GetAccount", {Variant(props())}),
                   suite::err::kDatabaseDamaged, "数据库文件已损坏: " + path());
}

// Stored values that do not fit what they stand for are damaged data, never
// shown as another value.
TEST_F(DatabaseFailureTest, ValuesOutOfRangeAreReportedAsDamagedData) {
  struct Case {
    const char* name;
    std::vector<const char*> damage;
    // Chooses which service reads the damaged row: the type list, or the template list.
    bool typeList;  // read by the browser's tree, else by its list
    const char* text;
  };
  const Case cases[] = {
      {"a template id beyond 32 bits",
       {"UPDATE xr_template SET finterid = 4294967296 WHERE finterid = 1"},
       false,
       "数据库中的数据已损坏: xr_template.finterid 的值 4294967296 超出范围"},
      {"a year of 2147483647",
       {"UPDATE xr_template SET fdate = '2147483647-01-01 00:00:00' WHERE finterid = 1"},
       false,
       "数据库中的日期已损坏: 2147483647-01-01 00:00:00"},
      {"a year beyond 9999",
       {"UPDATE xr_template SET fdate = '10000-01-01' WHERE finterid = 1"},
       false,
       "数据库中的日期已损坏: 10000-01-01"},
      {"a flag beyond 16 bits",
       {"UPDATE xr_template SET fisdefault = 65536 WHERE finterid = 1"},
       false,
       "数据库中的数据已损坏: xr_template.fisdefault 的值 65536 超出范围"},
      {"a type number beyond 32 bits",
       {"UPDATE xr_tpltype SET ftpltype = 4294967296 WHERE ftpltype = -4000",
        "UPDATE xr_tpltypelist SET ftpltype = 4294967296 WHERE ftpltype = -4000"},
       true,
       "数据库中的数据已损坏: xr_tpltypelist.ftpltype 的值 4294967296 超出范围"},
      {"a costing method beyond 16 bits",
       {"UPDATE xr_tpltype SET fcountprice = 70000 WHERE ftpltype = -4000"},
       true,
       "数据库中的数据已损坏: xr_tpltype.fcountprice 的值 70000 超出范围"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The savepoint is opened in one Sql call and rolled back in a later one, so it relies on the
    // same connection keeping it open between calls.
    Sql([&c](soci::session& sql) {
      sql << "SAVEPOINT damage";
      for (const char* statement : c.damage) sql << statement;
    });
    if (c.typeList) {
      // Reads the types of kind 0, whose list holds type -4000.
      EXPECT_COM_ERROR(
          platform::Call(Reader(), "GetVoucherTplType", {Variant(props()), Variant(int32_t{0})}),
          suite::err::kDamagedData, c.text);
    } else {
      EXPECT_COM_ERROR(
          platform::Call(Reader(), "GetVchTplList",
                         {Variant(props()), Variant(int16_t{1}), Variant(int32_t{101})}),
          suite::err::kDamagedData, c.text);
    }
    Sql([](soci::session& sql) {
      // Rolling back to the savepoint and releasing it puts the data back for the next case.
      sql << "ROLLBACK TO damage";
      sql << "RELEASE damage";
    });
  }
  // Once mended, the list reads again.
  EXPECT_NO_THROW(
      platform::Call(Reader(), "GetVoucherTplType", {Variant(props()), Variant(int32_t{0})}));
}

}  // namespace
}  // namespace suite_tests
