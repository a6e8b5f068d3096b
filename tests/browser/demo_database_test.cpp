/*
 * Runs end-to-end tests over a freshly created demo database in a temporary folder, reached the
 * way the host does it. The constructor resets process state, registers the service, component and
 * browser classes, creates the database and publishes an administrator login. `ShowBrowser`
 * registers a handler for the list window and then calls `Show` on a new VcherTemplate object; the
 * handler plays the user and closes the window if it is still open. After the window is gone,
 * `Listed` reads the templates back through a new reader, so the checks see what reached the
 * database rather than what the list shows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/process_state.h"
#include "component/registration.h"
#include "editor/frm_template.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace browser_testing {
namespace {

using platform::MsgResult;
using platform::controls::Form;

// The whole suite over a new demo database in a temporary folder, the host's
// way in: VcherTemplate created by its class id, VoucherType set, Show.
class DemoDatabaseTest : public testing_support::HeadlessTest {
 protected:
  // `dir_` is declared before `path_`, so it already exists when this initializer calls
  // `dir_.File`; the name holds a space and non-ASCII characters.
  DemoDatabaseTest() : path_(dir_.File("演示 账套.db")) {
    // Reset before registering, so no state from an earlier test carries into this one.
    component::ResetProcessStateForTesting();
    suite::RegisterServices(platform::ClassRegistry::Global());
    component::RegisterComponentClasses(platform::ClassRegistry::Global());
    browser::RegisterBrowserClasses(platform::ClassRegistry::Global());
    suite::CreateDemoDatabase(path_);
    LogIn(suite::demo::kAdmin, "管理员");
  }
  // Databases are closed here, in the destructor body, which runs before members such as `dir_`
  // are destroyed.
  ~DemoDatabaseTest() override {
    component::ResetProcessStateForTesting();
    suite::db::CloseAllDatabases();
  }

  // What the host publishes before it calls the component.
  void LogIn(int32_t userId, const std::string& name) {
    // Keyed by this process's id; a later `LogIn` replaces the string, so only windows shown after
    // it see the new user.
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
        "Database={" + path_ + "};UserID=" + std::to_string(userId) + ";UserName=" + name + ";");
  }

  // Shows the browser as the host does; `user` plays the user in it and
  // closes it.
  void ShowBrowser(int32_t voucherType, std::function<void(Form&)> user) {
    // The handler must exist before `Show`, which opens the window; closing it when still visible
    // lets `Show` return.
    windows().WhenOpened("frmTplList", [user = std::move(user)](Form& form) {
      user(form);
      if (form.Visible()) form.PressCloseBox();
    });
    const platform::ObjectRef entry = platform::CreateObject(platform::class_id::kVcherTemplate);
    platform::Put(entry, "VoucherType", voucherType);
    const platform::Variant result = platform::Call(entry, "Show");
    // On failure, whatever `Show` returned is printed.
    EXPECT_TRUE(result.IsEmpty()) << result.Describe();
  }

  // The templates the database lists for a type and method, as a fresh browser sees them.
  std::string Listed(int16_t method, int32_t tplType) {
    const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{component::CurrentPropsString(), method, tplType};
    const platform::ObjectRef records =
        platform::CallByRef(reader, "GetVchTplList", args).ToObject();
    std::string out;
    // Each bill number is followed by "*" when it is the default, then a space, so a list reads
    // like "T101-1-01* T101-1-03 " with a trailing space.
    while (!platform::Get(records, "EOF").ToBool()) {
      out += platform::Get(records, "Fields", {"FBillNo"}).ToText();
      if (platform::Get(records, "Fields", {"FIsDefault"}).ToLong() != 0) out += "*";
      out += " ";
      platform::Call(records, "MoveNext");
    }
    return out;
  }

 protected:
  testing_support::TempDir dir_;
  std::string path_;
};

TEST_F(DemoDatabaseTest, GroupedKindShowsARootPerGroupAndListsTheFirstType) {
  std::string panes;
  ShowBrowser(2, [&](Form& b) { panes = PanesText(b); });

  EXPECT_EQ(panes,
            "R1 \"合同\" 1/2 expanded\n"
            "  R1gi101 \"合同登记(实际成本)\" 1/2 selected\n"
            "  R2gi101 \"合同登记(计划成本)\" 1/2\n"
            "  R1gi102 \"合同变更\" 1/2\n"
            "  R2gi103 \"补充合同\" 1/2\n"
            "R4 \"付款申请\" 1/2\n"
            "  R1gi201 \"付款申请(实际成本)\" 1/2\n"
            "  R2gi201 \"付款申请(计划成本)\" 1/2\n"
            "  R1gi202 \"预付款申请\" 1/2\n"
            "  R1gi203 \"质保金付款\" 1/2\n"
            "R7 \"结算\" 1/2\n"
            "  R1gi301 \"合同结算(实际成本)\" 1/2\n"
            "  R2gi301 \"合同结算(计划成本)\" 1/2\n"
            "  R2gi302 \"结算调整\" 1/2\n"
            "  R1gi303 \"竣工结算\" 1/2\n"
            "R10 \"预算\" 1/2\n"
            "  R2gi401 \"目标成本预算\" 1/2\n"
            "  R2gi402 \"预算调整\" 1/2\n"
            "  R1gi403 \"动态成本(实际成本)\" 1/2\n"
            "  R2gi403 \"动态成本(计划成本)\" 1/2\n"
            "R13 \"其他\" 1/2\n"
            "  R1gi501 \"无合同费用\" 1/2\n"
            "  R1gi-4000 \"成本分摊\" 1/2\n"
            "  R1gi10000 \"科目拆分\" 1/2\n"
            "--\n"
            "K1 | T101-1-01 | 合同登记(标准) | 2024-01-01 09:30:00 | 管理员 | 是 | 否 | 4/4\n"
            "K2 | T101-1-02 | 合同登记(按项目) | 2024-01-02 10:30:00 | 张会计 | 否 | 否 | 3/3\n"
            "K3 | T101-1-03 | 合同登记(暂估) | 2024-01-03 11:30:00 | 管理员 | 否 | 否 | 3/3\n");
  // Showing the browser opens only its own window.
  EXPECT_EQ(windows().opened(), (std::vector<std::string>{"frmTplList"}));
}

// Under kind 1, types 301 and -4000 are absent from the tree, while type 302 sits under R2 and
// lists T302-2-01 first.
TEST_F(DemoDatabaseTest, CostingMethodKindListsPlannedTemplatesUnderThePlannedRoot) {
  std::string tree, planned;
  ShowBrowser(1, [&](Form& b) {
    tree = TreeText(b);
    Tree(b).ClickNode("R2gi302");
    // Guarded so an empty list yields "" rather than reading a missing item; `ItemAt` counts from
    // 1.
    planned = ListKeys(b).empty() ? "" : List(b).ItemAt(1).Text();
  });
  EXPECT_EQ(tree.find("gi301"), std::string::npos);
  EXPECT_EQ(tree.find("gi-4000"), std::string::npos);
  EXPECT_NE(tree.find("  R2gi302 \"结算调整\""), std::string::npos);
  EXPECT_EQ(planned, "T302-2-01");
}

TEST_F(DemoDatabaseTest, DeleteAnsweredYesRemovesTheTemplateFromTheDatabase) {
  // Queued for the delete confirmation.
  ui().Answer(MsgResult::Yes);
  ShowBrowser(2, [&](Form& b) {
    List(b).ClickItem("K2");
    b.ClickMenu("mnuEditDel");
    EXPECT_EQ(ListKeys(b), "K1 K3");
  });
  // Read back under method 1, type 101: K2's T101-1-02 is gone and T101-1-01 stays the default.
  EXPECT_EQ(Listed(1, 101), "T101-1-01* T101-1-03 ");
}

// A database the program may not write to: the user is told so in their own
// words, with the file, never with the statement; the template stays.
TEST_F(DemoDatabaseTest, DeleteOnAReadOnlyDatabaseTellsTheUserAndKeepsTheTemplate) {
  *suite::db::OpenDatabase(path_) << "PRAGMA query_only = 1";
  // Answers are consumed in order: Yes to the confirmation, then OK to the error box.
  ui().Answer(MsgResult::Yes);  // the question
  ui().Answer(MsgResult::OK);   // the error
  ShowBrowser(2, [&](Form& b) {
    List(b).ClickItem("K2");
    b.ClickMenu("mnuEditDel");
    EXPECT_EQ(ListKeys(b), "K1 K2 K3");
  });
  // Exactly two boxes: the confirmation and the error, whose text names the file and the failing
  // source.
  ASSERT_EQ(ui().boxes().size(), 2u);
  EXPECT_EQ(ui().boxes()[1].text, "错误信息：数据库文件只读: " + path_ +
                                      "\r\n错误来源：XRS_VchTemplate.TemplateUpdate！");
  *suite::db::OpenDatabase(path_) << "PRAGMA query_only = 0";
  // The database still holds all three templates.
  EXPECT_EQ(Listed(1, 101), "T101-1-01* T101-1-02 T101-1-03 ");
}

TEST_F(DemoDatabaseTest, DeleteByAUserWithoutTheRightEndsSilently) {
  // The accountant login gets no confirmation and no error, and the list and database keep K2.
  LogIn(suite::demo::kAccountant, "张会计");  // may create and edit, not delete
  ShowBrowser(2, [&](Form& b) {
    List(b).ClickItem("K2");
    b.ClickMenu("mnuEditDel");
    EXPECT_EQ(ListKeys(b), "K1 K2 K3");
  });
  EXPECT_TRUE(ui().log().empty()) << "no question, no message";
  EXPECT_EQ(Listed(1, 101), "T101-1-01* T101-1-02 T101-1-03 ");
}

TEST_F(DemoDatabaseTest, SetDefaultMovesTheDefaultInTheDatabaseAndTheList) {
  // Setting the default succeeds even for this login.
  LogIn(suite::demo::kAuditor, "王审计");  // holds no right: setting the default asks none
  ShowBrowser(2, [&](Form& b) {
    List(b).ClickItem("K3");
    // F4 moves the default from K1 to K3; the list's default and last columns change for both
    // rows.
    b.PressKey(platform::controls::key::kF4);
    EXPECT_EQ(ListText(b),
              "K1 | T101-1-01 | 合同登记(标准) | 2024-01-01 09:30:00 | 管理员 | 否 | 否 | 3/3\n"
              "K2 | T101-1-02 | 合同登记(按项目) | 2024-01-02 10:30:00 | 张会计 | 否 | 否 | 3/3\n"
              "K3 | T101-1-03 | 合同登记(暂估) | 2024-01-03 11:30:00 | 管理员 | 是 | 否 | 4/4\n");
  });
  EXPECT_EQ(Listed(1, 101), "T101-1-01 T101-1-02 T101-1-03* ");
  // Method 2 lists its own templates, and its default is untouched.
  EXPECT_EQ(Listed(2, 101), "T101-2-01* T101-2-02 T101-2-03 ")
      << "the other method keeps its default";
}

// Another user saves the template while it is open in the editor: the
// editor's next save is refused, names who changed it, and keeps what the
// user typed; the other user's change stays in the database.
TEST_F(DemoDatabaseTest, ASaveOverAnotherUsersChangeIsRefusedAndTheEditorKeepsItsContents) {
  // Saves as another user (UserID 2) straight through the template reader and TemplateUpdate,
  // outside the editor, copying each entry's `FAccNumber` into `FAccNum` for the 1-based entry
  // list before saving.
  const auto renameAsAccountant = [&](const std::string& name) {
    const std::string props = "Database={" + path_ + "};UserID=2;UserName=张会计;";
    const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args load{props, int32_t{2}};
    const platform::ObjectRef record = platform::CallByRef(reader, "Load", load).ToObject();
    platform::Put(record, "Value", name, {platform::Variant("FName")});
    // Load names an entry's account number as the save does not.
    const platform::ObjectRef entries = component::RecordValue(record, "Entrys").ToObject();
    for (int32_t i = 1; i <= component::ListSize(entries); ++i) {
      const platform::ObjectRef entry = component::ListItem(entries, i).ToObject();
      component::SetRecordValue(entry, "FAccNum", component::RecordValue(entry, "FAccNumber"));
    }
    const platform::ObjectRef update = platform::CreateObject(platform::class_id::kTemplateUpdate);
    platform::Args save{props, false, platform::Variant(record)};
    platform::CallByRef(update, "Save", save);
  };
  std::string nameAfterRefusal;
  bool changedAfterRefusal = false;
  windows().WhenOpened("frmTemplate", [&](Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    auto* name = e.FindAs<platform::controls::TextBox>("txtTplName");
    // The editor's own saves follow one another: each hands back the new version.
    name->Type("一");
    e.ClickMenu("mnuFileSave");
    name->Type("二");
    e.ClickMenu("mnuFileSave");
    // This change lands between the editor's second and third saves, so the third save is the one
    // refused.
    renameAsAccountant("张会计的名称");
    name->Type("三");
    e.ClickMenu("mnuFileSave");
    nameAfterRefusal = name->Text();
    changedAfterRefusal = e.IsChanged();
    form.PressCloseBox();  // the question: No
  });
  // Three answers queued in order: two OKs, then No to the question raised when the editor is
  // closed.
  ui().Answer(MsgResult::OK);
  ui().Answer(MsgResult::OK);
  ui().Answer(MsgResult::No);
  ShowBrowser(2, [&](Form& b) { List(b).DoubleClickItem("K2"); });

  EXPECT_EQ(nameAfterRefusal, "一二三合同登记(按项目)");
  EXPECT_TRUE(changedAfterRefusal);
  // A single report names the template and the user who changed it.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("模板“T101-1-02”已被张会计在 "), std::string::npos) << Reports()[0];
  EXPECT_NE(Reports()[0].find("修改, 您的修改没有保存"), std::string::npos) << Reports()[0];
  const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
  platform::Args load{component::CurrentPropsString(), int32_t{2}};
  const platform::ObjectRef stored = platform::CallByRef(reader, "Load", load).ToObject();
  // The database keeps the accountant's name, not the editor's text.
  EXPECT_EQ(platform::Get(stored, "Value", {platform::Variant("FName")}).ToText(), "张会计的名称");
}

// The first browser selects R4 and exits; the second must still open with every command enabled.
TEST_F(DemoDatabaseTest, EveryShowOpensANewBrowserAndReturnsEmpty) {
  ShowBrowser(2, [](Form& b) {
    Tree(b).ClickNode("R4");
    b.ClickMenu("mnuFileExit");
  });
  std::string commands;
  ShowBrowser(2, [&](Form& b) { commands = CommandsText(b); });

  EXPECT_EQ(windows().opened(), (std::vector<std::string>{"frmTplList", "frmTplList"}));
  EXPECT_EQ(commands,
            "New+ Modify+ Delete+ Correspond+ Exit+ | mnuFileNew+ mnuEditEdit+ mnuEditDel+ "
            "mnuEditDefault+ mnuEditCorrespond+ mnuEditProjectCorrespond+")
      << "the second window starts afresh";
}

}  // namespace
}  // namespace browser_testing
