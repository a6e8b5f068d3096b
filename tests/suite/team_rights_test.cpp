// A team's database on a PostgreSQL server guards itself: each login works
// as the one company user the owner mapped it to, and the server lets it
// write only what that user holds the rights for, whether the write comes
// through the program's services or as plain SQL of its own.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/shared_props.h"
#include "suite/db/errors.h"
#include "suite/db/server.h"
#include "suite/db/server_settings.h"
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"

#include <soci/postgresql/soci-postgresql.h>

namespace suite_tests {
namespace {

namespace ctl = platform::controls;
using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::Variant;

// One value of a query as a session sees it.
std::string Read(soci::session& sql, const std::string& query) {
  std::string value;
  soci::indicator ind = soci::i_ok;
  sql << query, soci::into(value, ind);
  return ind == soci::i_ok ? value : "(null)";
}

// The demo company on the test server.
class TeamTest : public ServiceTest {
 public:
  TeamTest() : ServiceTest(Start::NoDatabase, Backend::kPostgresql) {}
  void SetUp() override {
    ServiceTest::SetUp();
    if (!IsSkipped()) suite::CreateDemoDatabase(path());
  }

  // The database reached as a new login of the server, in the writer role
  // (or the reader's), working as the company user `user`.
  std::string Login(const std::string& name, int32_t user, bool writer = true) const {
    return suite::db::AddServerLogin(path(), name, writer, user);
  }
  static std::string PropsOf(const std::string& database, int32_t user) {
    return "Database={" + database + "};UserID=" + std::to_string(user) + ";UserName=x;";
  }
  // A session of its own, as psql would have.
  static std::unique_ptr<soci::session> Raw(const std::string& database) {
    return std::make_unique<soci::session>(soci::postgresql,
                                           database.substr(database.find("://") + 3));
  }
  // One value read as the owner.
  std::string Read(const std::string& query) const {
    auto owner = Raw(path());
    return suite_tests::Read(*owner, query);
  }
  // 新增科目 in the ledger's picker, with the login context of `props`: the
  // account the user types, and whatever the picker says to it.
  void AddAccountInThePicker(const std::string& props, const std::string& number) {
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", Variant(props));
    std::string refused;
    windows().WhenOpened("frmAccountLookup", [&](ctl::Form& w) {
      w.FindAs<ctl::TreeView>("tvwAccount")
          ->ClickNode("A" + Read("SELECT CAST(faccid AS VARCHAR)"
                                 " FROM xr_account WHERE"
                                 " fnumber = '1002'"));
      windows().WhenOpened("frmAccountNew", [&](ctl::Form& d) {
        d.FindAs<ctl::TextBox>("txtNumber")->SetText(number);
        d.FindAs<ctl::TextBox>("txtName")->SetText("新科目");
        // Every demo login is refused: the chart is the owner's.
        ui().Answer(platform::MsgResult::OK);
        d.FindAs<ctl::CommandButton>("cmdOK")->PressButton();
        refused = ui().boxes().back().text;
        if (d.Visible()) d.FindAs<ctl::CommandButton>("cmdCancel")->PressButton();
      });
      w.FindAs<ctl::CommandButton>("cmdAdd")->PressButton();
      w.FindAs<ctl::CommandButton>("cmdCancel")->PressButton();
    });
    auto options = suite::NewRecord();
    options->set("DataAccess", Variant(true));
    platform::Args args{Variant::Missing(), Variant::Missing(), Variant(options)};
    platform::CallByRef(Create(platform::class_id::kGLView), "AccountLookup", args);
    if (!refused.empty()) {
      platform::Raise(suite::err::kDatabaseReadOnly, refused);
    }
  }

  // Non-default templates, oldest first: targets that no user shares.
  std::vector<int32_t> Plain() const {
    std::vector<int32_t> ids(100);
    *Raw(path()) << "SELECT finterid FROM xr_template WHERE fisdefault = 0 AND fissystem = 0"
                    " ORDER BY finterid",
        soci::into(ids);
    return ids;
  }
};

// The demo's logins: each user in the writer role, and the administrator's
// user once more through a login in the reader role.
struct Member {
  const char* label;  // as the tables below name it
  int32_t user;
  bool writer;
};
constexpr Member kMembers[] = {
    {"1", suite::demo::kAdmin, true},      {"2", suite::demo::kAccountant, true},
    {"3", suite::demo::kCashier, true},    {"4", suite::demo::kAuditor, true},
    {"5", suite::demo::kSupervisor, true}, {"r1", suite::demo::kAdmin, false},
};

// A record of a stored template as the editor sends it back, with a new name.
std::shared_ptr<suite::BrlRecord> Renamed(const std::string& props, int32_t id,
                                          const std::string& name) {
  const ObjectRef loaded =
      Call(platform::CreateObject(platform::class_id::kTemplate), "Load", {props, Variant(id)})
          .ToObject();
  auto rec = suite::NewRecord();
  for (const char* field : {"FInterID", "FCountPrice", "FTplType", "FBillNo", "FGroupID",
                            "FIsDefault", "FIsSystem", "FBillerID", "FVersion"}) {
    rec->set(field, Get(loaded, "Value", {Variant(field)}));
  }
  rec->set("FName", Variant(name));
  rec->set("FDate", Variant(std::string("2024/05/06 14:05:09")));
  rec->set("Entrys", Variant(suite::NewCollection()));
  return rec;
}

// What one login may do, asked of the database the owner sees after the
// write: the write went through when what it changes changed.
struct Target {
  int32_t edit = 0, remove = 0, makeDefault = 0;
};

struct Write {
  const char* name;
  // Through the program's services, as the login; none where the program has no such write.
  std::function<void(TeamTest&, const std::string& props, int32_t user, const Target&)> program;
  // As plain statements of the login's own, in one transaction.
  std::function<void(soci::session&, int32_t user, const Target&)> sql;
  // What the write changes, as a session reads it.
  std::function<std::string(soci::session&, int32_t user, const Target&)> state;
  // Who gets through: by the program, by plain SQL (labels of kMembers).
  const char* byProgram;
  const char* bySql;
};

std::vector<Write> Writes() {
  const auto update = [] { return platform::CreateObject(platform::class_id::kTemplateUpdate); };
  return {
      {"make a template (new)",
       [=](TeamTest&, const std::string& props, int32_t user, const Target&) {
         auto rec = Renamed(props, 1, "新模板");
         rec->set("FBillNo", Variant("NEW-" + std::to_string(user)));
         rec->set("FIsDefault", Variant(int16_t{0}));
         Call(update(), "Save", {props, Variant(true), Variant(rec)});
       },
       [](soci::session& sql, int32_t user, const Target&) {
         sql << "INSERT INTO xr_template (finterid, fbillno, fname, ftpltype, fcountprice,"
                " fgroupid, fisdefault, fissystem, fdate, fbillerid, fversion, fmodifierid,"
                " fmodified) VALUES (:id, 'SQL', 'x', 101, 1, 1, 0, 0, '2024-01-01 00:00:00',"
                " :u, 1, :u2, '')",
             soci::use(9000 + user), soci::use(user), soci::use(user);
       },
       [](soci::session& sql, int32_t user, const Target&) {
         return Read(sql,
                     "SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_template WHERE fbillno IN"
                     " ('NEW-" +
                         std::to_string(user) + "', 'SQL')");
       },
       "1 2", "1 2"},
      {"change a template (edit)",
       [=](TeamTest&, const std::string& props, int32_t user, const Target& t) {
         Call(
             update(), "Save",
             {props, Variant(false), Variant(Renamed(props, t.edit, "改" + std::to_string(user)))});
       },
       [](soci::session& sql, int32_t, const Target& t) {
         sql << "UPDATE xr_template SET fname = 'SQL' WHERE finterid = :id", soci::use(t.edit);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql,
                     "SELECT fname FROM xr_template WHERE finterid = " + std::to_string(t.edit));
       },
       "1 2", "1 2"},
      {"delete a template",
       [=](TeamTest&, const std::string& props, int32_t, const Target& t) {
         Call(update(), "Delete", {props, Variant(t.remove)});
       },
       [](soci::session& sql, int32_t, const Target& t) {
         sql << "DELETE FROM xr_template WHERE finterid = :id", soci::use(t.remove);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql, "SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_template WHERE finterid = " +
                              std::to_string(t.remove));
       },
       "1 5", "1 5"},
      {"make a template the default",
       [=](TeamTest&, const std::string& props, int32_t, const Target& t) {
         Call(update(), "SetDefault", {props, Variant(t.makeDefault)});
       },
       [](soci::session& sql, int32_t, const Target& t) {
         sql << "UPDATE xr_template SET fisdefault = 0 WHERE fisdefault <> 0 AND EXISTS"
                " (SELECT 1 FROM xr_template o WHERE o.finterid = :id"
                " AND o.ftpltype = xr_template.ftpltype AND o.fcountprice = "
                "xr_template.fcountprice)",
             soci::use(t.makeDefault);
         sql << "UPDATE xr_template SET fisdefault = 1 WHERE finterid = :id",
             soci::use(t.makeDefault);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql, "SELECT CAST(fisdefault AS VARCHAR) FROM xr_template WHERE finterid = " +
                              std::to_string(t.makeDefault));
       },
       "1 2", "1 2"},
      {"change a template's entries alone", nullptr,
       [](soci::session& sql, int32_t, const Target& t) {
         sql << "UPDATE xr_templateentry SET fnote = 'SQL' WHERE finterid = :id", soci::use(t.edit);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql,
                     "SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_templateentry WHERE fnote = "
                     "'SQL' AND finterid = " +
                         std::to_string(t.edit));
       },
       "", ""},
      {"keep the correspondence",
       [](TeamTest&, const std::string& props, int32_t user, const Target&) {
         auto row = suite::NewRecord();
         row->set("FCostChargeCode", Variant(std::string("01.01")));
         row->set("FChargeCode", Variant(std::string("5001.01.01")));
         row->set("FDescription", Variant("by " + std::to_string(user)));
         auto rows = suite::NewCollection();
         rows->add(Variant(row));
         Call(platform::CreateObject(platform::class_id::kTemplateUpdate), "SaveChargeCorrespond",
              {props, Variant(rows)});
       },
       [](soci::session& sql, int32_t, const Target&) {
         sql << "UPDATE xr_chargecorrespond SET fdescription = 'SQL'";
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql,
                     "SELECT string_agg(fdescription, ',' ORDER BY fcostchargecode)"
                     " FROM xr_chargecorrespond");
       },
       "1 5", "1 5"},
      {"set the project item",
       [](TeamTest&, const std::string& props, int32_t user, const Target&) {
         Call(platform::CreateObject(platform::class_id::kSystemUpdate), "FreshSysProfile",
              {props, "FDC", "ProjectItemCorrespond", Variant(std::to_string(100 + user)), ""});
       },
       [](soci::session& sql, int32_t, const Target&) {
         sql << "UPDATE xr_sysprofile SET fvalue = 'SQL' WHERE fkey = 'ProjectItemCorrespond'";
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql, "SELECT fvalue FROM xr_sysprofile WHERE fkey = 'ProjectItemCorrespond'");
       },
       "1 5", "1 5"},
      {"add an account to the chart",
       [](TeamTest& t, const std::string& props, int32_t user, const Target&) {
         t.AddAccountInThePicker(props, "1002.9" + std::to_string(user));
       },
       [](soci::session& sql, int32_t user, const Target&) {
         sql << "INSERT INTO xr_account (faccid, fnumber, fname) VALUES (:id, '9999', 'SQL')",
             soci::use(90000 + user);
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql, "SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_account");
       },
       "", ""},
      {"give a user rights", nullptr,
       [](soci::session& sql, int32_t user, const Target&) {
         sql << "UPDATE xr_userright SET frights = 2147483647 WHERE fuserid = :u", soci::use(user);
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql, "SELECT CAST(SUM(CAST(frights AS BIGINT)) AS VARCHAR) FROM xr_userright");
       },
       "", ""},
      {"work as another user", nullptr,
       [](soci::session& sql, int32_t, const Target&) {
         sql << "UPDATE xr_login SET fuserid = 1 WHERE flogin = CAST(current_user AS VARCHAR)";
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql,
                     "SELECT string_agg(CAST(fuserid AS VARCHAR), ',' ORDER BY flogin)"
                     " FROM xr_login");
       },
       "", ""},
  };
}

TEST_F(TeamTest, EachLoginWritesExactlyWhatItsUsersRightsAllowWhateverItSends) {
  if (IsSkipped()) return;
  struct Logged {
    Member member;
    std::string database;
    Target programTarget;
  };
  // Given a login per demo user, each with templates of its own to work on
  const std::vector<int32_t> plain = Plain();
  ASSERT_GE(plain.size(), 3 * std::size(kMembers) + 3);
  std::vector<Logged> logins;
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    const Member& m = kMembers[i];
    logins.push_back(
        {m, Login(std::string(m.writer ? "u" : "r") + std::to_string(m.user), m.user, m.writer),
         Target{plain[3 * i], plain[3 * i + 1], plain[3 * i + 2]}});
  }
  const Target sqlTarget{plain[plain.size() - 1], plain[plain.size() - 2], plain[plain.size() - 3]};

  for (const Write& w : Writes()) {
    SCOPED_TRACE(w.name);
    std::string byProgram, bySql;
    for (const Logged& l : logins) {
      SCOPED_TRACE(l.member.label);
      // Through the program: refused in the user's words, nothing stored.
      if (w.program) {
        auto owner = Raw(path());
        const std::string before = w.state(*owner, l.member.user, l.programTarget);
        bool refused = false;
        try {
          w.program(*this, PropsOf(l.database, l.member.user), l.member.user, l.programTarget);
        } catch (const platform::ComError& e) {
          refused = true;
          EXPECT_EQ(e.number(), suite::err::kDatabaseReadOnly) << e.description();
          EXPECT_NE(e.description().find("当前登录没有修改数据的权限, 请与系统管理员联系"),
                    std::string::npos)
              << e.description();
        }
        const bool changed = w.state(*owner, l.member.user, l.programTarget) != before;
        EXPECT_NE(refused, changed);
        if (changed) byProgram += std::string(byProgram.empty() ? "" : " ") + l.member.label;
      }
      // As plain SQL, seen by the login itself inside its transaction, which
      // is then rolled back: every login aims at the same rows.
      suite::db::CloseAllDatabases();
      auto raw = Raw(l.database);
      const std::string before = w.state(*raw, l.member.user, sqlTarget);
      bool changed = false;
      raw->begin();
      try {
        w.sql(*raw, l.member.user, sqlTarget);
        changed = w.state(*raw, l.member.user, sqlTarget) != before;
      } catch (const soci::soci_error&) {
        changed = false;  // refused by the server
      }
      raw->rollback();
      if (changed) bySql += std::string(bySql.empty() ? "" : " ") + l.member.label;
    }
    EXPECT_EQ(byProgram, w.program ? w.byProgram : "");
    EXPECT_EQ(bySql, w.bySql);
  }
}

}  // namespace
}  // namespace suite_tests

namespace suite_tests {
namespace {

// Who the program works as: on a server the login decides; only the owner
// may name anyone.
TEST_F(TeamTest, ALoginSignsInAsItsOwnUserAndIsRefusedAnyOther) {
  if (IsSkipped()) return;
  const std::string clerk = Login("zhang", suite::demo::kAccountant);
  const std::string unmapped = Login("nobody", 0);
  const auto signIn = [](const std::string& database, Variant named) {
    return Call(Create(platform::class_id::kSuiteAdministration), "SignIn", {database, named})
        .ToLong();
  };
  struct Case {
    const char* name;
    std::string database;
    Variant named;
    int32_t user;   // when signed in
    int32_t error;  // else
    std::string message;
  };
  const std::string clerkName = server().name() + "_zhang";
  const Case cases[] = {
      {"the owner, naming nobody: the administrator", path(), Variant(), 1, 0, ""},
      {"the owner, naming a user", path(), Variant(int32_t{3}), 3, 0, ""},
      {"the owner, naming a user there is not", path(), Variant(int32_t{99}), 0,
       suite::err::kNotFound, "用户不存在: 99"},
      {"a clerk's login, naming nobody: its user", clerk, Variant(), 2, 0, ""},
      {"a clerk's login, naming its user", clerk, Variant(int32_t{2}), 2, 0, ""},
      {"a clerk's login, naming the administrator", clerk, Variant(int32_t{1}), 0,
       suite::err::kOtherUsersLogin,
       "服务器登录“" + clerkName + "”是用户 2 张会计 的登录, 不能以用户 1 的身份工作: " + clerk},
      {"a login mapped to nobody", unmapped, Variant(), 0, suite::err::kLoginWithoutUser,
       "服务器登录“" + server().name() +
           "_nobody”没有对应的用户, 请系统管理员在 xr_login 中登记: " + unmapped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error == 0) {
      EXPECT_EQ(signIn(c.database, c.named), c.user);
    } else {
      EXPECT_COM_ERROR(signIn(c.database, c.named), c.error, c.message);
    }
  }
  // A props string naming another user gets no answer about that user's rights.
  EXPECT_COM_ERROR(Call(Create(platform::class_id::kAccessCheck), "checkAccess",
                        {PropsOf(clerk, 1), 2157, int16_t{12}, 0x800000, ""}),
                   suite::err::kOtherUsersLogin, "不能以用户 1 的身份工作");
  EXPECT_FALSE(Call(Create(platform::class_id::kAccessCheck), "checkAccess",
                    {PropsOf(clerk, 2), 2157, int16_t{12}, 0x800000, ""})
                   .ToBool());
  EXPECT_TRUE(Call(Create(platform::class_id::kAccessCheck), "checkAccess",
                   {PropsOf(clerk, 2), 2157, int16_t{12}, 0x400000, ""})
                  .ToBool());
  // Whatever a clerk's statement says, the change is stored as the clerk's.
  {
    auto raw = Raw(clerk);
    *raw << "UPDATE xr_template SET fname = '改', fmodifierid = 1 WHERE finterid = 2";
  }
  EXPECT_EQ(Read("SELECT CAST(fmodifierid AS VARCHAR) FROM xr_template WHERE finterid = 2"), "2");
}

// A reader, or a writer's login whose user holds no right, cannot take the
// lock that serialises the defaults of a type: setting a default goes on. A
// reader cannot take the locks of the correspondence's and the profile
// values' saves either.
TEST_F(TeamTest, NoLoginWithoutTheRightToChangeTemplatesCanHoldTheDefaultsUp) {
  if (IsSkipped()) return;
  const std::string reader = Login("wang", suite::demo::kAdmin, false);
  const std::string auditor = Login("audit", suite::demo::kAuditor);
  const std::string clerk = Login("zhang", suite::demo::kAccountant);
  const std::string other = Read(
      "SELECT CAST(MIN(finterid) AS VARCHAR) FROM xr_template WHERE ftpltype = 101"
      " AND fcountprice = 1 AND fisdefault = 0");
  struct Case {
    const char* name;
    std::string database;
    const char* statement;
  };
  const Case cases[] = {
      {"a reader locking the default's row", reader,
       "SELECT fnext FROM xr_key WHERE fname = 'default 101 1' FOR UPDATE"},
      {"a reader making it", reader,
       "INSERT INTO xr_key (fname, fnext) VALUES ('default 101 1', 1)"
       " ON CONFLICT (fname) DO UPDATE SET fnext = xr_key.fnext + 1"},
      {"a writer without rights locking it", auditor,
       "SELECT fnext FROM xr_key WHERE fname = 'default 101 1' FOR UPDATE"},
      {"a writer without rights making it", auditor,
       "INSERT INTO xr_key (fname, fnext) VALUES ('default 101 1', 1)"
       " ON CONFLICT (fname) DO UPDATE SET fnext = xr_key.fnext + 1"},
      {"a writer without rights locking a template", auditor,
       "SELECT finterid FROM xr_template WHERE ftpltype = 101 FOR UPDATE"},
      // The locks that serialise saves of the correspondence and of the
      // profile values.
      {"a reader locking the correspondence", reader,
       "LOCK TABLE xr_chargecorrespond IN SHARE ROW EXCLUSIVE MODE"},
      {"a reader locking the profile values", reader,
       "LOCK TABLE xr_sysprofile IN SHARE ROW EXCLUSIVE MODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto raw = Raw(c.database);
    raw->begin();
    EXPECT_THROW(*raw << c.statement, soci::soci_error);
    raw->rollback();
  }
  // The lock a reader could hold before, held as long as it likes, holds
  // nobody up any more.
  auto holder = Raw(reader);
  *holder << "SELECT pg_advisory_lock(1481790977, 101)";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(Call(Create(platform::class_id::kTemplateUpdate), "SetDefault",
                       {PropsOf(clerk, 2), Variant(std::stoi(other))}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(Read("SELECT CAST(fisdefault AS VARCHAR) FROM xr_template WHERE finterid = " + other),
            "1");
}

// The reference account set names its database only; each user reaches it
// with their own login, and the server decides what that login may do there.
TEST_F(TeamTest, TheReferenceAccountSetHoldsNoLoginAndEachUserReachesItAsThemselves) {
  if (IsSkipped()) return;
  const std::string dbname = server().name();
  const std::string host = suite::db::ServerSetting(path(), "host").value_or("");
  const auto store = [this](const std::string& database) {
    Call(Create(platform::class_id::kSystemUpdate), "FreshSysProfile",
         {props(), "FDC", "RefAccount",
          "RefAccount*+*UserID=1;UserName=管理员;Database={" + database + "};", ""});
  };
  const std::string before = Read("SELECT fvalue FROM xr_sysprofile WHERE fkey = 'RefAccount'");
  struct Case {
    const char* name;
    std::string database;
    const char* secret;
  };
  const Case cases[] = {
      {"a user", "postgresql://host=" + host + " port=5432 user=vt dbname=" + dbname, nullptr},
      {"a password", "postgresql://host=" + host + " dbname=" + dbname + " password=s3cret",
       "s3cret"},
      {"a URI's user and password", "postgresql://vt:s3cret@/" + dbname + "?host=" + host,
       "s3cret"},
      {"a URI's password alone", "postgresql:///" + dbname + "?host=" + host + "&password=s3cret",
       "s3cret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      store(c.database);
      ADD_FAILURE() << "stored";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), suite::err::kBadArgument);
      EXPECT_NE(e.description().find("参考账套的数据库不能指定用户或密码"), std::string::npos)
          << e.description();
      if (c.secret != nullptr) {
        EXPECT_EQ(e.description().find(c.secret), std::string::npos) << e.description();
      }
    }
    EXPECT_EQ(Read("SELECT fvalue FROM xr_sysprofile WHERE fkey = 'RefAccount'"), before);
  }

  // Stored as it should be, the server and the database only ...
  const std::string reference = "postgresql://host=" + host + " port=5432 dbname=" + dbname;
  store(reference);
  // ... each login reads it as reached by itself,
  const std::string reader = Login("wang", suite::demo::kAdmin, false);
  const std::string value =
      Call(Create(platform::class_id::kSystemInfo), "FetchActuralSysProfileValue",
           {PropsOf(reader, 1), "FDC", "RefAccount"})
          .ToString();
  EXPECT_EQ(value, "RefAccount*+*UserID=1;UserName=管理员;Database={" + reference +
                       " user=" + dbname + "_wang};");
  // and the account picker's 新增科目 on it is refused to a reader by the server.
  const std::string accounts = Read("SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_account");
  const std::string refProps = value.substr(value.find("*+*") + 3);
  EXPECT_COM_ERROR(AddAccountInThePicker(refProps, "1002.77"), suite::err::kDatabaseReadOnly,
                   "当前登录没有修改数据的权限, 请与系统管理员联系");
  EXPECT_EQ(Read("SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_account"), accounts);
}

// A value stored by an older program with the owner's password keeps, once
// the database is upgraded, its server and database only.
TEST_F(TeamTest, AnUpgradeDropsALoginStoredWithTheReferenceAccountSet) {
  if (IsSkipped()) return;
  {
    auto owner = Raw(path());
    *owner << "UPDATE xr_sysprofile SET fvalue = 'RefAccount*+*UserID=1;UserName=管理员;"
              "Database={postgresql://host=db1 user=vtadmin password=s3cret dbname=ref};'"
              " WHERE fkey = 'RefAccount'";
    *owner << "DROP TABLE xr_login";
    *owner << "UPDATE xr_schema SET fversion = 5";
  }
  suite::db::CloseAllDatabases();
  EXPECT_EQ(Call(Create(platform::class_id::kSystemInfo), "FetchActuralSysProfileValue",
                 {props(), "FDC", "RefAccount"})
                .ToString(),
            "RefAccount*+*UserID=1;UserName=管理员;Database={postgresql://host=db1 dbname=ref "
            "user=vt};");
  EXPECT_EQ(Read("SELECT fvalue FROM xr_sysprofile WHERE fkey = 'RefAccount'"),
            "RefAccount*+*UserID=1;UserName=管理员;Database={postgresql://host=db1 dbname=ref};");
}

// Describing a database that awaits an upgrade promises it only to the one
// who can make it.
TEST_F(TeamTest, DescribeTellsWhoCanUpgradeTheDatabase) {
  if (IsSkipped()) return;
  const std::string reader = Login("wang", suite::demo::kAdmin, false);
  *Raw(path()) << "UPDATE xr_schema SET fversion = 3";
  suite::db::CloseAllDatabases();
  EXPECT_NE(suite::DescribeDatabase(path()).find("第一次使用时数据库会升级"), std::string::npos);
  EXPECT_NE(
      suite::DescribeDatabase(reader).find("数据库需要升级, 请数据库的所有者 vt 用本程序打开一次"),
      std::string::npos);
}

}  // namespace
}  // namespace suite_tests

namespace suite_tests {
namespace {

// On a file there are no logins: whoever may write the file is trusted, and
// names the user the program works as.
class FileUserTest : public ServiceTest {
 protected:
  FileUserTest() : ServiceTest(Start::NoDatabase) {}
  void SetUp() override { suite::CreateDemoDatabase(path()); }
};

TEST_F(FileUserTest, TheUserNamedIsTheOneTheProgramWorksAs) {
  const auto signIn = [this](Variant named) {
    return Call(Create(platform::class_id::kSuiteAdministration), "SignIn", {path(), named})
        .ToLong();
  };
  EXPECT_EQ(signIn(Variant()), 1);
  EXPECT_EQ(signIn(Variant(int32_t{3})), 3);
  EXPECT_COM_ERROR(signIn(Variant(int32_t{99})), suite::err::kNotFound, "用户不存在: 99");
  // Rights are asked for the user the props string names.
  EXPECT_TRUE(Call(Create(platform::class_id::kAccessCheck), "checkAccess",
                   {PropsFor(5), 2157, int16_t{12}, 0x800000, ""})
                  .ToBool());
}

// Roles are named after the database whatever the length of its name: two
// distinct roles that exist under the names printed, the reader's without
// any write.
TEST(TeamRoles, AreWholeAndDistinctForNamesOfEveryLength) {
  const auto server = testing_support::TestServer();
  if (!server) GTEST_SKIP() << testing_support::kNoServer;
  const std::string settings = server->substr(server->find("://") + 3);
  soci::session admin(soci::postgresql, settings + " dbname=postgres");
  static int counter = 0;
  for (const std::size_t length : {std::size_t{30}, std::size_t{56}, std::size_t{57},
                                   std::size_t{61}, std::size_t{62}, std::size_t{63}}) {
    std::string name =
        "vt_role_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_";
    name.resize(length, 'v');
    SCOPED_TRACE(name);
    admin << "CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0";
    const std::string database = *server + " dbname=" + name;
    // A role the server once cut from "NAME_reader" and "NAME_writer" when
    // the name was long: one role with every write.
    const std::string legacy = (name + "_reader").substr(0, 63);
    const bool hasLegacy = legacy != suite::db::RoleNamesFor(name).reader;
    if (hasLegacy) admin << "CREATE ROLE \"" + legacy + "\" NOLOGIN";
    suite::CreateDemoDatabase(database);
    {
      soci::session owner(soci::postgresql, settings + " dbname=" + name);
      const suite::db::DatabaseRoles roles = suite::db::RolesOf(owner);
      EXPECT_TRUE(roles.exist);
      EXPECT_NE(roles.reader, roles.writer);
      EXPECT_LE(roles.reader.size(), 63u);
      EXPECT_LE(roles.writer.size(), 63u);
      if (length <= 56) {
        EXPECT_EQ(roles.reader, name + "_reader");
      }
      const std::string described = suite::DescribeDatabase(database);
      EXPECT_NE(described.find("只读角色: " + roles.reader + ", 读写角色: " + roles.writer +
                               "\n"
                               "只读角色不能修改任何数据\n"),
                std::string::npos)
          << described;
      // As an older program left it: the legacy role could write.
      if (hasLegacy) {
        owner << "GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO \"" + legacy +
                     "\"";
        owner << "DROP TABLE xr_login";
        owner << "UPDATE xr_schema SET fversion = 5";
      }
    }
    suite::db::CloseAllDatabases();
    suite::db::OpenDatabase(database);  // upgraded when it was made older
    const std::string reader = suite::db::AddServerLogin(database, "wang", false, 1);
    {
      soci::session login(soci::postgresql, reader.substr(reader.find("://") + 3));
      EXPECT_THROW(login << "UPDATE xr_template SET fname = 'x' WHERE finterid = 1",
                   soci::soci_error);
    }
    if (hasLegacy) {
      soci::session owner(soci::postgresql, settings + " dbname=" + name);
      int writes = 0;
      owner << "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
               " WHERE n.nspname = 'public' AND c.relkind = 'r'"
               " AND has_table_privilege(:r, c.oid, 'INSERT, UPDATE, DELETE')",
          soci::use(legacy), soci::into(writes);
      EXPECT_EQ(writes, 0);
    }
    suite::db::CloseAllDatabases();
    suite::db::DropServerDatabase(database);
    if (hasLegacy) admin << "DROP ROLE IF EXISTS \"" + legacy + "\"";
    // Nothing is left of it on the server.
    const suite::db::DatabaseRoles roles = suite::db::RoleNamesFor(name);
    const std::string login = reader.substr(reader.rfind(" user=") + 6);
    int left = 0;
    admin << "SELECT COUNT(*) FROM pg_roles WHERE rolname IN (:r, :w, :l)", soci::use(roles.reader),
        soci::use(roles.writer), soci::use(login), soci::into(left);
    EXPECT_EQ(left, 0);
  }
}

// The history names the login that made a change beside its user; the
// database's owner writes as the user it names, so that user alone is shown.
TEST_F(TeamTest, TheHistoryNamesTheLoginOfAChangeButNotTheOwner) {
  if (IsSkipped()) return;
  const std::vector<int32_t> plain = Plain();
  const std::string zhang = Login("zhang", suite::demo::kAdmin);
  const std::string login = zhang.substr(zhang.rfind(" user=") + 6);
  const auto update = [] { return platform::CreateObject(platform::class_id::kTemplateUpdate); };
  const auto deletedBy = [&](int32_t id) {
    const ObjectRef list =
        Call(Create(platform::class_id::kTemplateHistory), "GetHistory", {props(), Variant(id)})
            .ToObject();
    const ObjectRef newest = Get(list, "", {Variant(int32_t{1})}).ToObject();
    return Get(newest, "Value", {Variant("FKind")}).ToText() + " " +
           Get(newest, "Value", {Variant("FUserName")}).ToText() + " [" +
           Get(newest, "Value", {Variant("FLogin")}).ToText() + "]";
  };
  Call(update(), "Delete", {PropsOf(zhang, suite::demo::kAdmin), Variant(plain[0])});
  Call(update(), "Delete", {props(), Variant(plain[1])});
  EXPECT_EQ(deletedBy(plain[0]), "删除 管理员 [" + login + "]");
  EXPECT_EQ(deletedBy(plain[1]), "删除 管理员 []");
}

}  // namespace
}  // namespace suite_tests
