// A team's database on a PostgreSQL server guards itself: each login works
// as the one company user the owner mapped it to, and the server lets it
// write only what that user holds the rights for, whether the write comes
// through the program's services or as plain SQL of its own.

#include <gtest/gtest.h>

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
      w.FindAs<ctl::TreeView>("tvwAccount")->ClickNode("A" + Read("SELECT CAST(faccid AS VARCHAR)"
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
std::shared_ptr<suite::BrlRecord> Renamed(const std::string& props, int32_t id, const std::string& name) {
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
         return Read(sql, "SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_template WHERE fbillno IN"
                       " ('NEW-" +
                       std::to_string(user) + "', 'SQL')");
       },
       "1 2", "1 2"},
      {"change a template (edit)",
       [=](TeamTest&, const std::string& props, int32_t user, const Target& t) {
         Call(update(), "Save",
              {props, Variant(false), Variant(Renamed(props, t.edit, "改" + std::to_string(user)))});
       },
       [](soci::session& sql, int32_t, const Target& t) {
         sql << "UPDATE xr_template SET fname = 'SQL' WHERE finterid = :id", soci::use(t.edit);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql, "SELECT fname FROM xr_template WHERE finterid = " + std::to_string(t.edit));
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
                " AND o.ftpltype = xr_template.ftpltype AND o.fcountprice = xr_template.fcountprice)",
             soci::use(t.makeDefault);
         sql << "UPDATE xr_template SET fisdefault = 1 WHERE finterid = :id",
             soci::use(t.makeDefault);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql, "SELECT CAST(fisdefault AS VARCHAR) FROM xr_template WHERE finterid = " +
                        std::to_string(t.makeDefault));
       },
       "1 2", "1 2"},
      {"change a template's entries alone",
       nullptr,
       [](soci::session& sql, int32_t, const Target& t) {
         sql << "UPDATE xr_templateentry SET fnote = 'SQL' WHERE finterid = :id",
             soci::use(t.edit);
       },
       [](soci::session& sql, int32_t, const Target& t) {
         return Read(sql, "SELECT CAST(COUNT(*) AS VARCHAR) FROM xr_templateentry WHERE fnote = "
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
         return Read(sql, "SELECT string_agg(fdescription, ',' ORDER BY fcostchargecode)"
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
      {"give a user rights",
       nullptr,
       [](soci::session& sql, int32_t user, const Target&) {
         sql << "UPDATE xr_userright SET frights = 2147483647 WHERE fuserid = :u", soci::use(user);
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql, "SELECT CAST(SUM(CAST(frights AS BIGINT)) AS VARCHAR) FROM xr_userright");
       },
       "", ""},
      {"work as another user",
       nullptr,
       [](soci::session& sql, int32_t, const Target&) {
         sql << "UPDATE xr_login SET fuserid = 1 WHERE flogin = CAST(current_user AS VARCHAR)";
       },
       [](soci::session& sql, int32_t, const Target&) {
         return Read(sql, "SELECT string_agg(CAST(fuserid AS VARCHAR), ',' ORDER BY flogin)"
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
