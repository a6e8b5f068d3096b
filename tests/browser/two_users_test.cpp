// Two users of one database, each in a program of their own, on an SQLite
// file and on a PostgreSQL server: the user of this test's windows, and
// another who starts vchtemplate and plays a scenario while those windows
// are open. No change of one is overwritten unseen by the other; whoever
// acts on what the other changed since is told so.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "browser/registration.h"
#include "component/outside/brl.h"
#include "component/process_state.h"
#include "component/registration.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"
#include "tests/browser/browser_view.h"
#include "tests/browser/demo_backends.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace browser_testing {
namespace {

namespace ctl = platform::controls;
using platform::MsgResult;
using Strings = std::vector<std::string>;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The other user's program: vchtemplate playing `scenario`; its exit status
// and transcript.
struct ProgramRun {
  int status;
  std::string transcript;
};

ProgramRun RunProgram(const testing_support::TempDir& dir, const std::string& scenario) {
  const std::string file = dir.File("other.scn"), out = dir.File("other.out");
  std::ofstream(file) << scenario;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::setenv("HOME", dir.File("home").c_str(), 1);
    ::execl(VT_PROGRAM, VT_PROGRAM, "--scenario", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), Bytes(out)};
}

class TwoUsersTest : public DemoBackendTest {
 protected:
  TwoUsersTest() : DemoBackendTest("团队 账套.db") {}

  // The other user logs in to the same database in a program of their own
  // (voucher kind 2, the clock at 2024-05-06 14:05:09), opens the browser,
  // does `lines` and closes it.
  void Other(int32_t userId, const std::string& name, const std::string& lines) {
    const ProgramRun run = RunProgram(
        dir_, "database " + database_ + "\nlogin UserID=" + std::to_string(userId) + ";UserName=" +
                  name + "\nvoucher-kind 2\nnow 2024-05-06 14:05:09\nshow\n" + lines + "close\n");
    EXPECT_EQ(run.status, 0) << run.transcript;
  }

  // What a user reads from the database now: a charge's account, a
  // template's name with a "*" when it is the default, a profile value.
  std::string AccountOf(const std::string& charge) {
    const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    const platform::ObjectRef result =
        platform::Call(reader, "GetChargeCorrespond", {Props()}).ToObject();
    const platform::ObjectRef list = component::RecordValue(result, "CostCharge").ToObject();
    for (int32_t i = 1; i <= component::ListSize(list); ++i) {
      const platform::ObjectRef rec = component::ListItem(list, i).ToObject();
      if (component::RecordValue(rec, "FChargeCode").ToText() == charge) {
        return component::RecordValue(rec, "FChargeCode2").ToText();
      }
    }
    return "?";
  }
  std::string Templates() {
    const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    const platform::ObjectRef records =
        platform::Call(reader, "GetVchTplList", {Props(), int16_t{1}, int32_t{101}}).ToObject();
    std::string out;
    while (!platform::Get(records, "EOF").ToBool()) {
      out += (out.empty() ? "" : " ") + platform::Get(records, "Fields", {"FName"}).ToText();
      if (platform::Get(records, "Fields", {"FIsDefault"}).ToLong() != 0) out += "*";
      platform::Call(records, "MoveNext");
    }
    return out;
  }
  std::string ProjectItem() {
    const platform::ObjectRef info = platform::CreateObject(platform::class_id::kSystemInfo);
    return platform::Call(info, "FetchActuralSysProfileValue",
                          {Props(), "FDC", "ProjectItemCorrespond"})
        .ToText();
  }
  // The texts of the message boxes shown since the first `from`.
  std::vector<std::string> BoxTexts(std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < ui().boxes().size(); ++i) out.push_back(ui().boxes()[i].text);
    return out;
  }
  // A new demo database in place of the one a case used.
  void StartAgain() {
    suite::db::CloseAllDatabases();
    if (team_) {
      team_ = std::make_unique<testing_support::ServerDatabase>(*testing_support::TestServer());
      database_ = team_->database();
      platform::SharedPropertyStore::Global().Set(
          static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", Props().ToString());
    } else {
      std::filesystem::remove(database_);
    }
    suite::CreateDemoDatabase(database_);
  }

  platform::Variant Props() const {
    return platform::Variant("Database={" + database_ + "};UserID=1;UserName=管理员;");
  }
};

// 科目对应关系设置 open in both programs: changes of different charges both
// land; a change of a charge the other user changed meanwhile is refused with
// who and when, and the window keeps the user's edit, still unsaved.
TEST_P(TwoUsersTest, TheCorrespondenceOfOneKeepsTheOthersChange) {
  struct Case {
    const char* name;
    int otherRow;  // the row the other user gives account 1001
    Strings boxes;
    const char* after;  // accounts of 01.02 and 02.02 afterwards
  };
  const Case cases[] = {
      {"different charges", 6, {}, "1002 1001"},
      {"the same charge",
       3,
       {"成本科目“01.02 拆迁补偿费”的对应科目已被赵主管在 2024-05-06 14:05:09 修改, "
        "您的修改没有保存。请关闭后重新打开科目对应关系设置, 再做修改",
        "科目对应关系已改变,要保存新的科目对应关系吗?"},
       "1001 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t shown = ui().boxes().size();
    std::string rowAfter;
    bool changedAfter = false;
    windows().WhenOpened("FrmCorrespond", [&](ctl::Form& w) {
      auto& grid = Member<ctl::Grid>(w, "spdCorrespone");
      auto& bar = Member<ctl::Toolbar>(w, "tbToolBar");
      // This user maps 01.02 to 1002 ...
      grid.ClickCell(3, 3);
      grid.TypeIntoCell("1002");
      w.PressKey(ctl::key::kEnter);
      // ... while the other maps a charge to 1001 in their program and saves
      Other(5, "赵主管",
            "menu mnuEditCorrespond\nclick-cell spdCorrespone 3 " + std::to_string(c.otherRow) +
                "\ntype spdCorrespone 1001\nkey Enter\nbutton Save\nbutton Exit\n");
      if (!c.boxes.empty()) {
        ui().Answer(MsgResult::OK);
        ui().Answer(MsgResult::No);
      }
      bar.ClickButton("Save");
      rowAfter = grid.CellText(3, 3) + " " + grid.CellText(4, 3);
      changedAfter = bar.ButtonByKey("Save").Enabled();
      bar.ClickButton("Exit");
    });
    ShowBrowser([](ctl::Form& b) { b.ClickMenu("mnuEditCorrespond"); });
    EXPECT_EQ(BoxTexts(shown), c.boxes);
    EXPECT_EQ(rowAfter, "1002 银行存款") << "the user's edit stays in the window";
    EXPECT_EQ(changedAfter, !c.boxes.empty());
    EXPECT_EQ(AccountOf("01.02") + " " + AccountOf("02.02"), c.after);
    StartAgain();
  }
}

// A delete or a new default of a template the other user changed or deleted
// since the list showed it: the list is refreshed, and the user asked again
// with the news, or told the template is gone.
TEST_P(TwoUsersTest, DeleteAndDefaultAskAgainAboutATemplateChangedMeanwhile) {
  const std::string saveK3 =
      "double-click-item K3\ntype txtTplName 张\nanswer OK\nmenu mnuFileSave\nmenu mnuFileExit\n";
  const std::string deleteK3 = "select-item K3\nanswer Yes\nbutton Delete\n";
  struct Case {
    const char* name;
    const char* command;  // this user's: mnuEditDel or mnuEditDefault
    int32_t otherUser;
    std::string otherName;
    std::string otherLines;
    std::vector<MsgResult> answers;
    Strings boxes;
    std::string keys;       // the list afterwards
    std::string templates;  // type 101's templates in the database afterwards
  };
  const std::string changed = "模板“T101-1-03”已被张会计在 2024-05-06 14:05:09 修改, ";
  const Case cases[] = {
      {"delete answered No on the news",
       "mnuEditDel",
       2,
       "张会计",
       saveK3,
       {MsgResult::Yes, MsgResult::No},
       {"确认要删除该模板吗？", changed + "没有删除。\n确认要删除修改后的模板吗？"},
       "K1 K2 K3",
       "合同登记(标准)* 合同登记(按项目) 张合同登记(暂估)"},
      {"delete answered Yes on the news",
       "mnuEditDel",
       2,
       "张会计",
       saveK3,
       {MsgResult::Yes, MsgResult::Yes},
       {"确认要删除该模板吗？", changed + "没有删除。\n确认要删除修改后的模板吗？"},
       "K1 K2",
       "合同登记(标准)* 合同登记(按项目)"},
      {"default answered Yes on the news",
       "mnuEditDefault",
       2,
       "张会计",
       saveK3,
       {MsgResult::Yes},
       {changed + "没有设为默认模板。\n确认要把修改后的模板设为默认模板吗？"},
       "K1 K2 K3",
       "合同登记(标准) 合同登记(按项目) 张合同登记(暂估)*"},
      {"delete of a template deleted meanwhile",
       "mnuEditDel",
       5,
       "赵主管",
       deleteK3,
       {MsgResult::Yes, MsgResult::OK},
       {"确认要删除该模板吗？", "模板“T101-1-03”已被其他用户删除"},
       "K1 K2",
       "合同登记(标准)* 合同登记(按项目)"},
      {"default of a template deleted meanwhile",
       "mnuEditDefault",
       5,
       "赵主管",
       deleteK3,
       {MsgResult::OK},
       {"模板“T101-1-03”已被其他用户删除"},
       "K1 K2",
       "合同登记(标准)* 合同登记(按项目)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t shown = ui().boxes().size();
    std::string keys;
    ShowBrowser([&](ctl::Form& b) {
      // Given the list this user sees
      List(b).ClickItem("K3");
      // When the other user changes the template, and this user acts on it
      Other(c.otherUser, c.otherName, c.otherLines);
      for (const MsgResult answer : c.answers) ui().Answer(answer);
      b.ClickMenu(c.command);
      keys = ListKeys(b);
    });
    // Then the user hears of the change, and nothing happens unless confirmed
    EXPECT_EQ(BoxTexts(shown), c.boxes);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(Templates(), c.templates);
    StartAgain();
  }
}

// 工程项目对应设置 open in both programs: the class the other user stored
// meanwhile is not overwritten; the dialog stays with this user's tick.
TEST_P(TwoUsersTest, TheProjectItemOfOneKeepsTheOthersChoice) {
  std::string stored;
  bool stillOpen = false;
  windows().WhenOpened("frmAduitSelect", [&](ctl::Form& d) {
    auto& grid = Member<ctl::Grid>(d, "iSpread");
    grid.TickCheckBox(3, 1);
    Other(5, "赵主管", "menu mnuEditProjectCorrespond\ntick iSpread 3 2\nclick cmdOk\n");
    stored = ProjectItem();
    ui().Answer(MsgResult::OK);
    Member<ctl::CommandButton>(d, "cmdOk").PressButton();
    stillOpen = d.IsLoaded();
    Member<ctl::CommandButton>(d, "cmdCancel").PressButton();
  });
  ShowBrowser([](ctl::Form& b) { b.ClickMenu("mnuEditProjectCorrespond"); });
  EXPECT_EQ(BoxTexts(0),
            Strings{"错误信息：系统设置“ProjectItemCorrespond”已被赵主管在 2024-05-06 14:05:09 "
                    "修改, 这次修改没有保存。请关闭后重新打开, 再做修改\r\n"
                    "错误来源：XRS_System.SystemUpdate！"});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ProjectItem(), stored) << "the other user's choice stays";
}

INSTANTIATE_TEST_SUITE_P(Backends, TwoUsersTest,
                         testing::Values(Backend::kSqlite, Backend::kPostgresql), BackendName);

}  // namespace
}  // namespace browser_testing
