// What only a team's database on a PostgreSQL server has: logins that may
// only read, a server that is down or drops the connection, other users who
// hold locks or make another default at the same moment.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/server.h"
#include "suite/db/server_backend.h"
#include "suite/db/soci.h"

#include <soci/postgresql/soci-postgresql.h>
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::Variant;

// The demo company in a new database on the test server.
class ServerTest : public ServiceTest {
 protected:
  // Starts without our tables on the server, so SetUp can build the demo company itself. The
  // backend is fixed to PostgreSQL, so these tests never run on SQLite.
  ServerTest() : ServiceTest(Start::NoDatabase, Backend::kPostgresql) {}
  void SetUp() override {
    ServiceTest::SetUp();
    // ServiceTest::SetUp returns normally after GTEST_SKIP, so this check keeps the demo creation
    // from running when there is no test server.
    if (!IsSkipped()) suite::CreateDemoDatabase(path());
  }

  // A raw connection as the server's superuser, as another program would have.
  std::unique_ptr<soci::session> Raw() const {
    return std::make_unique<soci::session>(soci::postgresql, path().substr(path().find("://") + 3));
  }
  // Makes a login of the server, member of one of the database's roles,
  // working as the administrator (user 1).
  void MakeLogin(const std::string& login, const std::string& role) {
    *Raw() << "CREATE ROLE \"" + login + "\" LOGIN IN ROLE \"" + role + "\"";
    *Raw() << "INSERT INTO xr_login (flogin, fuserid) VALUES ('" + login + "', 1)";
  }
  // Runs a query that yields one integer on a fresh raw session, outside the suite's own
  // connections, so it reads the server's data as another program would.
  int Count(const std::string& query) {
    int n = 0;
    *Raw() << query, soci::into(n);
    return n;
  }
  // Reads the FDC profile value for `key` through a new system-info object, connecting with
  // whatever login `props` names.
  std::string Profile(const std::string& props, const std::string& key) {
    return Call(Create(platform::class_id::kSystemInfo), "FetchActuralSysProfileValue",
                {Variant(props), Variant("FDC"), Variant(key)})
        .ToString();
  }
};

// The writes the program makes, as one login sends them.
struct Write {
  // Label that SCOPED_TRACE puts on a failure.
  const char* name;
  // Performs the write with the props string of the login under test; a refusal comes out of Call
  // as an exception.
  std::function<void(const std::string& props)> send;
};

// Each write creates its objects anew on every call, so the same list can be sent once as the
// read-only login and again as the writer. The delete of template 3 is what the writer pass's
// later count of templates - 1 reflects.
std::vector<Write> Writes() {
  const auto writer = [] { return platform::CreateObject(platform::class_id::kTemplateUpdate); };
  const auto reader = [] { return platform::CreateObject(platform::class_id::kTemplate); };
  return {
      {"save a template",
       [=](const std::string& props) {
         // Copies the listed fields of template 2 as loaded, so only name, date and entries differ
         // in the saved record.
         const ObjectRef loaded = Call(reader(), "Load", {Variant(props), Variant(2)}).ToObject();
         auto rec = suite::NewRecord();
         for (const char* name : {"FInterID", "FCountPrice", "FTplType", "FBillNo", "FGroupID",
                                  "FIsDefault", "FIsSystem", "FBillerID", "FVersion"}) {
           rec->set(name, Get(loaded, "Value", {Variant(name)}));
         }
         rec->set("FName", Variant(std::string("改过的名称")));
         rec->set("FDate", Variant(std::string("2024/05/06 14:05:09")));
         rec->set("Entrys", Variant(suite::NewCollection()));
         Call(writer(), "Save", {Variant(props), Variant(false), Variant(rec)});
       }},
      {"set the default",
       [=](const std::string& props) {
         // Template ids 2 and 3 come from the demo company; template 3 is gone after the writer's
         // pass.
         Call(writer(), "SetDefault", {Variant(props), Variant(2)});
       }},
      {"delete a template",
       [=](const std::string& props) {
         Call(writer(), "Delete", {Variant(props), Variant(3)});
       }},
      {"save the correspondence",
       [=](const std::string& props) {
         Call(writer(), "SaveChargeCorrespond", {Variant(props), Variant(suite::NewCollection())});
       }},
      {"store a profile value",
       [](const std::string& props) {
         // Writes "9" under FDC/ProjectItemCorrespond; the test reads that key back to tell
         // whether this write landed.
         Call(platform::CreateObject(platform::class_id::kSystemUpdate), "FreshSysProfile",
              {Variant(props), Variant("FDC"), Variant("ProjectItemCorrespond"), Variant("9"),
               Variant("")});
       }},
  };
}

TEST_F(ServerTest, ALoginThatMayOnlyReadChangesNothingWhateverItSends) {
  // Given the roles the creation made, and a login of each
  const std::string reader = server().name() + "_reader";
  const std::string writer = server().name() + "_writer";
  EXPECT_NE(suite::DescribeDatabase(path()).find("只读角色: " + reader + ", 读写角色: " + writer),
            std::string::npos);
  // Login names carry the database name as a prefix, because PostgreSQL roles are shared by every
  // database on the server.
  MakeLogin(server().name() + "_wang", reader);
  MakeLogin(server().name() + "_zhang", writer);
  // Both props strings reach the same database as user 1 but as different logins, so only the
  // login's rights differ between the two passes.
  const std::string readOnly = PropsAs(server().name() + "_wang");
  const std::string readWrite = PropsAs(server().name() + "_zhang");
  // Counts taken as the superuser before any write, for comparison after each pass.
  const int templates = Count("SELECT COUNT(*) FROM xr_template");
  const int entries = Count("SELECT COUNT(*) FROM xr_templateentry");
  const int charges = Count("SELECT COUNT(*) FROM xr_chargecorrespond");

  // The one who may only read browses and opens templates ...
  EXPECT_NO_THROW(Call(Reader(), "GetVchTplList",
                       {Variant(readOnly), Variant(int16_t{1}), Variant(int32_t{101})}));
  EXPECT_NO_THROW(Call(Reader(), "Load", {Variant(readOnly), Variant(2)}));
  // ... but every change is refused by the database, in the user's words
  for (const Write& w : Writes()) {
    SCOPED_TRACE(w.name);
    // Every refusal must carry the read-only number and a text ending in the login's connection
    // string as As gives it.
    EXPECT_COM_ERROR(w.send(readOnly), suite::err::kDatabaseReadOnly,
                     "当前登录没有修改数据的权限, 请与系统管理员联系: " +
                         server().As(server().name() + "_wang"));
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM xr_template"), templates);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM xr_templateentry"), entries);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM xr_chargecorrespond"), charges);
  // The profile must not have become "9"; its earlier value is not checked.
  EXPECT_NE(Profile(readOnly, "ProjectItemCorrespond"), "9");
  // Not even a statement of its own gets through.
  suite::db::CloseAllDatabases();
  soci::session raw(soci::postgresql,
                    server().As(server().name() + "_wang").substr(path().find("://") + 3));
  // Sent directly as the read-only login, the DELETE is refused by the server itself.
  EXPECT_THROW(raw << "DELETE FROM xr_templateentry", soci::soci_error);

  // The one who may write does all of it ...
  for (const Write& w : Writes()) {
    SCOPED_TRACE(w.name);
    EXPECT_NO_THROW(w.send(readWrite));
  }
  // One template fewer: the delete of template 3 in Writes().
  EXPECT_EQ(Count("SELECT COUNT(*) FROM xr_template"), templates - 1);
  EXPECT_EQ(Profile(readWrite, "ProjectItemCorrespond"), "9");
  // ... but cannot give anyone rights or change the chart.
  soci::session rawWriter(soci::postgresql,
                          server().As(server().name() + "_zhang").substr(path().find("://") + 3));
  // The writer login may change templates, but each of these three statements, on rights, on
  // accounts and on the schema, must throw.
  EXPECT_THROW(rawWriter << "UPDATE xr_userright SET frights = -1", soci::soci_error);
  EXPECT_THROW(rawWriter << "DELETE FROM xr_account", soci::soci_error);
  EXPECT_THROW(rawWriter << "DROP TABLE xr_template", soci::soci_error);
  // Its changes were kept, and what is kept it can neither change nor remove.
  EXPECT_GT(Count("SELECT COUNT(*) FROM xr_templatehistory WHERE fkind = 3"), 0);
  // For each history table, UPDATE, DELETE and TRUNCATE by the writer login must all fail.
  for (const char* table : {"xr_templatehistory", "xr_historyentry", "xr_historyaduit"}) {
    SCOPED_TRACE(table);
    EXPECT_THROW(rawWriter << std::string("UPDATE ") + table + " SET fchangeid = fchangeid + 1000",
                 soci::soci_error);
    EXPECT_THROW(rawWriter << std::string("DELETE FROM ") + table, soci::soci_error);
    EXPECT_THROW(rawWriter << std::string("TRUNCATE ") + table, soci::soci_error);
  }
  // History entries are still there after the refused deletes and truncates.
  EXPECT_GT(Count("SELECT COUNT(*) FROM xr_historyentry"), 0);
}

TEST_F(ServerTest, AServerThatCannotBeReachedIsToldWhy) {
  const std::string settings = path().substr(0, path().rfind(" dbname="));
  struct Case {
    const char* name;
    std::string database;
    std::string text;
  };
  // Each case pairs a connection string with a text the error must contain; in the password case
  // the text shows password=***, so the secret must not appear.
  const Case cases[] = {
      {"no such database", settings + " dbname=vt_no_such_database",
       "无法连接数据库: " + settings + " dbname=vt_no_such_database (数据库不存在)"},
      {"no such login", path() + " user=vt_no_such_user",
       "无法连接数据库: " + path() + " user=vt_no_such_user (用户名或密码不对)"},
      {"server not running", "postgresql://host=/nonexistent/vt port=5432 user=vt dbname=x",
       "(服务器没有运行或无法连接)"},
      {"the password stays hidden", path() + " password=s3cret host=/nonexistent/vt",
       "password=*** host=/nonexistent/vt (服务器没有运行或无法连接)"},
      {"another kind of server", "mysql://db=vt", "只支持 SQLite 文件和 PostgreSQL 服务器"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection string goes in as a Database={...} props string. GetAccount must fail with
    // kCannotOpenDatabase in every case, the mysql scheme included.
    EXPECT_COM_ERROR(Call(Reader(), "GetAccount", {Variant("Database={" + c.database + "};")}),
                     suite::err::kCannotOpenDatabase, c.text);
  }
}

TEST_F(ServerTest, ADatabaseOfAnotherProgramIsRefusedAndLeftAsItWas) {
  // A second, separate database on the test server, holding one table that is not ours.
  testing_support::ServerDatabase other(*testing_support::TestServer());
  soci::session raw(soci::postgresql, other.database().substr(other.database().find("://") + 3));
  raw << "CREATE TABLE invoices (id INTEGER)";
  // CreateDatabase answers false instead of adding tables.
  EXPECT_FALSE(suite::db::CreateDatabase(other.database(), [](soci::session&) {}));
  EXPECT_COM_ERROR(suite::CreateDemoDatabase(other.database()), suite::err::kNotOurDatabase,
                   "不是凭证模板数据库: " + other.database());
  int tables = 0;
  raw << "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'",
      soci::into(tables);
  // Still exactly one public table, invoices, so neither call added or dropped any.
  EXPECT_EQ(tables, 1);
}

TEST_F(ServerTest, ABrokenConnectionIsToldAndTheNextCallConnectsAgain) {
  const Variant props(this->props());
  // This first call opens a connection, so the termination below has one to break.
  ASSERT_NO_THROW(Call(Reader(), "GetAccount", {props}));
  // The server ends every connection to the database (a restart, a network cut).
  const std::string name = server().name();
  *Raw() << "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
            " WHERE datname = :d AND pid <> pg_backend_pid()",
      soci::use(name);
  // The next call meets the dead connection and reports it as broken, naming the database.
  EXPECT_COM_ERROR(Call(Reader(), "GetAccount", {props}), suite::err::kCannotOpenDatabase,
                   "与数据库服务器的连接中断, 请重试: " + path());
  // The call after that must open a new connection rather than reuse the dead one.
  EXPECT_NO_THROW(Call(Reader(), "GetAccount", {props}));
}

TEST_F(ServerTest, AWriteThatWaitsTooLongForAnotherUserIsBusyAndChangesNothing) {
  // Another program holds template 2 for longer than a writer waits (5 seconds).
  auto other = Raw();
  // A transaction on another session locks row 2 with FOR UPDATE and holds the lock until the
  // rollback below.
  other->begin();
  *other << "SELECT finterid FROM xr_template WHERE finterid = 2 FOR UPDATE";
  const auto start = std::chrono::steady_clock::now();
  // The delete must wait for that lock and then give up as busy.
  EXPECT_COM_ERROR(Call(Writer(), "Delete", {Variant(props()), Variant(2)}),
                   suite::err::kDatabaseBusy, "数据正被其他用户修改, 请稍后再试: " + path());
  // At least four seconds must pass, so the failure came from waiting and not from an immediate
  // refusal.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  other->rollback();
  // Template 2 survived the refused delete.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM xr_template WHERE finterid = 2"), 1);
  // Once it lets go, the same delete goes through.
  EXPECT_NO_THROW(Call(Writer(), "Delete", {Variant(props()), Variant(2)}));
}

TEST_F(ServerTest, AnotherDefaultMadeMeanwhileByAnotherProgramIsToldAsARetry) {
  // Templates of type 101, actual cost: the default and two others.
  int defaultId = 0, mine = 0, theirs = 0;
  *Raw() << "SELECT finterid FROM xr_template WHERE ftpltype = 101 AND fcountprice = 1"
            " AND fisdefault <> 0",
      soci::into(defaultId);
  *Raw() << "SELECT MIN(finterid), MAX(finterid) FROM xr_template WHERE ftpltype = 101"
            " AND fcountprice = 1 AND fisdefault = 0",
      soci::into(mine), soci::into(theirs);
  // mine and theirs are the MIN and MAX of the templates that are not the default, so they differ
  // only when there are at least two.
  ASSERT_NE(mine, theirs);
  // Another program (one that does not take the default's lock) moves the
  // default and commits while our SetDefault waits for its rows.
  ASSERT_NO_THROW(Call(Reader(), "GetAccount", {Variant(props())}));  // connected already
  // The other session clears the current default and marks theirs, without committing, so it holds
  // those rows' locks.
  auto other = Raw();
  other->begin();
  *other << "UPDATE xr_template SET fisdefault = 0 WHERE finterid = :d", soci::use(defaultId);
  *other << "UPDATE xr_template SET fisdefault = 1 WHERE finterid = :t", soci::use(theirs);
  // Commits after 1.5 seconds from its own thread, while the main thread is inside SetDefault. The
  // lambda holds `other` by reference, so the join must come before `other` goes out of scope.
  std::thread commitLater([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    other->commit();
  });
  // SetDefault finds the default moved by the committed transaction and fails as a write conflict
  // with the refresh-and-retry text.
  EXPECT_COM_ERROR(Call(Writer(), "SetDefault", {Variant(props()), Variant(mine)}),
                   suite::err::kWriteConflict,
                   "其他用户同时设置了默认模板, 这次修改没有保存, 请刷新后重试: " + path());
  commitLater.join();
  // Exactly one default remains, so the failed call left no second default behind.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM xr_template WHERE ftpltype = 101 AND fcountprice = 1"
                  " AND fisdefault <> 0"),
            1);
  // Retried, it goes through.
  EXPECT_NO_THROW(Call(Writer(), "SetDefault", {Variant(props()), Variant(mine)}));
}

// The server's failures through RaiseDatabaseError, by the SQLSTATE it gives.
TEST(ServerErrors, AreToldInTheUsersWordsWithTheDatabase) {
  // The string given to RaiseDatabaseError; the expected texts show it with the password masked.
  const std::string database = "postgresql://host=db1 user=zhang password=s3cret dbname=vt";
  const std::string shown = "postgresql://host=db1 user=zhang password=*** dbname=vt";
  struct Case {
    const char* state;
    const char* message;
    int32_t number;
    std::string text;
  };
  // Each SQLSTATE maps to a number and a text. 40001 and 40P01 share one text. The two 23505 cases
  // differ only by constraint name: xr_template_default gives kWriteConflict, while the other key
  // gives kDatabaseError.
  const Case cases[] = {
      {"42501", "permission denied for table xr_template", suite::err::kDatabaseReadOnly,
       "当前登录没有修改数据的权限, 请与系统管理员联系: " + shown},
      {"25006", "cannot execute UPDATE in a read-only transaction", suite::err::kDatabaseReadOnly,
       "数据库服务器只读, 不接受修改: " + shown},
      {"55P03", "canceling statement due to lock timeout", suite::err::kDatabaseBusy,
       "数据正被其他用户修改, 请稍后再试: " + shown},
      {"57014", "canceling statement due to statement timeout", suite::err::kServerNotAnswering,
       "数据库服务器没有响应, 请稍后再试: " + shown},
      {"40001", "could not serialize access", suite::err::kWriteConflict,
       "其他用户同时修改了这些数据, 这次修改没有保存, 请重试: " + shown},
      {"40P01", "deadlock detected", suite::err::kWriteConflict,
       "其他用户同时修改了这些数据, 这次修改没有保存, 请重试: " + shown},
      {"23505", "duplicate key value violates unique constraint \"xr_template_default\"",
       suite::err::kWriteConflict,
       "其他用户同时设置了默认模板, 这次修改没有保存, 请刷新后重试: " + shown},
      {"23505", "duplicate key value violates unique constraint \"xr_key_pkey\"",
       suite::err::kDatabaseError, "数据库拒绝了这次修改 (数据不符合约束): " + shown},
      {"53100", "could not extend file", suite::err::kDatabaseFull,
       "磁盘已满, 数据库无法写入: " + shown},
      {"XX001", "invalid page in block", suite::err::kDatabaseDamaged, "数据库已损坏: " + shown},
      {"57P01", "terminating connection due to administrator command",
       suite::err::kCannotOpenDatabase, "与数据库服务器的连接中断, 请重试: " + shown},
      {"22001", "value too long for type character varying(255)", suite::err::kDatabaseError,
       "数据库拒绝了这次修改 (文字太长): " + shown},
      {"42P01", "relation \"xr_template\" does not exist", suite::err::kDatabaseError,
       "数据库操作失败: " + shown},
  };
  // Server errors are raised only once the server backend is loaded.
  suite::db::LoadServerBackend(shown);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.message);
    try {
      // RaiseDatabaseError must throw; reaching the next line means it returned.
      suite::db::RaiseDatabaseError(soci::postgresql_soci_error(c.message, c.state), database);
      ADD_FAILURE() << "nothing raised";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), c.number);
      // Number and whole description must match exactly, stricter than EXPECT_COM_ERROR's
      // substring check.
      EXPECT_EQ(e.description(), c.text);
    }
  }
}

}  // namespace
}  // namespace suite_tests
