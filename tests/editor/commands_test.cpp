/*
 * Drives the editor's commands against faked services: moving through the browser's template list,
 * starting a new template, the question about unsaved changes, the view switches, help, voucher
 * preview and the F7 account picker. Moves go through the MB event. The editor raises it with a
 * move code, and BrowserList answers with the next template id or cancels at the list's ends.
 * Saves land in the update fake's sent list, where the tests read what was stored. Message boxes
 * are answered in advance through ui().Answer. The picker tests check that the shared props string
 * holds the reference set during a pick and is switched back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "component/sys_objects.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/shared_props.h"
#include "tests/editor/commands_fixture.h"

namespace editor_testing {
namespace {

using platform::MsgResult;
using platform::controls::ComboBox;
using platform::controls::MenuItem;
using platform::controls::QvText;
using platform::controls::Toolbar;
namespace key = platform::controls::key;
namespace shift = platform::controls::shift;

// The box a leaving command shows when the template has unsaved changes; it is answered Yes, No or
// Cancel.
const char* const kQuestion = "[Lumora提示] 当前模板已经改变,是否保存? (YesNoCancel, question)";

// The browser's list as the editor's MB requests see it: templates in their
// sorted order, one of them selected.
struct BrowserList {
  // Template ids in the list's sorted order.
  std::vector<int32_t> ids;
  std::size_t selected = 0;  // 0-based
  // The move codes received, as text, in the order they came.
  std::vector<std::string> asked;

  // Works with 1-based positions: first gives 1, previous p-1, next p+1, last the list size, and
  // any other code keeps p. With three ids and the last one selected, next gives 4, which is out
  // of range, so cancel is set and selected and interId stay as they were.
  void Answer(int32_t turn, int32_t& interId, bool& cancel) {
    asked.push_back(std::to_string(turn));
    const auto p = static_cast<int64_t>(selected) + 1;
    int64_t t = p;
    if (turn == component::mMoveFirst) t = 1;
    if (turn == component::mMovePrivous) t = p - 1;
    if (turn == component::mMoveNext) t = p + 1;
    if (turn == component::mMoveLast) t = static_cast<int64_t>(ids.size());
    if (t < 1 || t > static_cast<int64_t>(ids.size())) {
      cancel = true;
      return;
    }
    selected = static_cast<std::size_t>(t - 1);
    interId = ids[selected];
  }
};

class EditorCommandsTest : public CommandsTest {
 protected:
  // Template 12 is added to the stored templates so the list 7, 9, 12 has a third member; its
  // second entry is account 2202.
  EditorCommandsTest() {
    templates[12] = Stored(12, "T101-9", "合同登记(补充)", 1, 0,
                           {{3, 0, "", "", 1, 1, 1, 100, "补充", "", 0, 0},
                            {2, 12, "2202", "应付账款", 0, 1, 1, 100, "", "", 0, 0}});
  }
  // Opens the stored template `id` of the list, the list answering MB.
  void OpenFromList(int32_t id, const std::function<void(TestEditor&)>& user) {
    // The first callback prepares the editor before it opens: a stored template of type 101, and
    // the MB handler that answers moves from list.
    Open(
        [this, id](TestEditor& e) {
          e.SetTplType(101);
          e.SetInterID(id);
          e.SetIsNew(false);
          e.MB.Connect([this](int32_t turn, int32_t& interId, bool& cancel) {
            list.Answer(turn, interId, cancel);
          });
        },
        user);
  }
  // Shows the template number and the InterID, so a test sees both what the header shows and which
  // record is current.
  static std::string Shown(TestEditor& e) {
    return e.FindAs<QvText>("txtTplNo")->Text() + " " + std::to_string(e.CurrentTemplate().InterID);
  }

  // Starts on the first template, 7.
  BrowserList list{{7, 9, 12}, 0, {}};
};

TEST_F(EditorCommandsTest, MovesThroughTheSortedListAndStaysAtItsEnds) {
  std::vector<std::string> seen;
  // Expected trace: next goes from 7 to 9, last to 12, next at the end is cancelled and stays on
  // 12, previous gives 9, first 7, previous before the first stays on 7, then next 9, last 12 and
  // first 7.
  OpenFromList(7, [&](TestEditor& e) {
    const std::function<void()> moves[] = {
        [&] { e.ClickMenu("mnuEditMove", 2); },                          // next
        [&] { e.FindAs<Toolbar>("tlbTool")->ClickButton("MOVELAST"); },  // last
        [&] { e.ClickMenu("mnuEditMove", 2); },                          // next at the end
        [&] { e.FindAs<Toolbar>("tlbTool")->ClickButton("MOVEPRIVOUS"); },
        [&] { e.ClickMenu("mnuEditMove", 0); },                             // first
        [&] { e.FindAs<Toolbar>("tlbTool")->ClickButton("MOVEPRIVOUS"); },  // before the first
        [&] { e.FindAs<Toolbar>("tlbTool")->ClickButton("MOVENEXT"); },
        [&] { e.ClickMenu("mnuEditMove", 3); },
        [&] { e.FindAs<Toolbar>("tlbTool")->ClickButton("MOVEFIRST"); },
    };
    for (const auto& move : moves) {
      move();
      seen.push_back(Shown(e));
    }
  });
  EXPECT_EQ(seen,
            (std::vector<std::string>{"SYS-201 9", "T101-9 12", "T101-9 12", "SYS-201 9", "T001 7",
                                      "T001 7", "SYS-201 9", "T101-9 12", "T001 7"}));
  // Menu index and toolbar key give the same codes (0 first, 1 previous, 2 next, 3 last), and a
  // cancelled move is still asked.
  EXPECT_EQ(list.asked, (std::vector<std::string>{"2", "3", "2", "1", "0", "1", "2", "3", "0"}));
  // No box appears, because the template is never changed along the way.
  EXPECT_TRUE(ui().boxes().empty());
}

TEST_F(EditorCommandsTest, ANewTemplateMovedAwayFromIsLeftForAStoredOne) {
  // Given a user who may save new templates only (kind 1), a new template saved,
  // then the next template of the list reached through the editor.
  component::gVoucherType = 1;
  ledgerRights = {{0x400000, false}, {0x20000, true}};
  // Reordered so that next from the list's first position reaches template 12.
  list.ids = {7, 12, 9};
  bool newAfterMove = true, openedAsNewAfterMove = true;
  std::vector<std::string> hiddenButtons;
  Open(
      [this](TestEditor& e) {
        e.SetCountPrice(1);
        e.SetTplType(101);
        e.SetTplTypeName("合同登记");
        e.SetIsNew(true);
        e.MB.Connect([this](int32_t turn, int32_t& interId, bool& cancel) {
          list.Answer(turn, interId, cancel);
        });
      },
      [&](TestEditor& e) {
        FillNewTemplate(e);
        ui().Answer(MsgResult::OK);
        e.ClickMenu("mnuFileSave");
        e.ClickMenu("mnuEditMove", 2);
        // Both must turn false: the reached template is a stored one, not the new one just saved.
        newAfterMove = e.IsNewTemplate();
        openedAsNewAfterMove = e.OpenedAsNew();
        // When the stored template is changed and saved
        e.FindAs<QvText>("txtTplName")->Type("改");
        ui().Answer(MsgResult::OK);
        e.ClickMenu("mnuFileSave");
        for (const char* k : {"MOVEFIRST", "MOVEPRIVOUS", "MOVENEXT", "MOVELAST", "MOVESEP"}) {
          if (!e.FindAs<Toolbar>("tlbTool")->ButtonByKey(k).Visible()) hiddenButtons.push_back(k);
        }
      });
  // Then it is an update of that template, and the right to change stored
  // templates is what decides: refused.
  EXPECT_FALSE(newAfterMove);
  EXPECT_FALSE(openedAsNewAfterMove);
  ASSERT_EQ(sent.size(), 1u) << "the stored template is neither updated nor stored again";
  EXPECT_TRUE(sent[0].isNew);
  // In order: the first save's success, the refused update, and the question about the changes the
  // refusal left unsaved.
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"[Lumora提示] 模板保存成功! (OK, information)",
                                      "[Lumora提示] 没有权限,请与系统管理员联系! (OK, information)",
                                      kQuestion}));
  EXPECT_EQ(hiddenButtons.size(), 5u) << "the buttons hidden for a new template stay hidden";
}

TEST_F(EditorCommandsTest, AStoredTemplateReachedByNavigationIsUpdatedNotDuplicated) {
  // Starting a new template and then moving to the last one must turn the editor back to an update
  // of 12; the group choice gives the save a change to store.
  OpenFromList(7, [&](TestEditor& e) {
    e.ClickMenu("mnuFileNew");
    e.ClickMenu("mnuEditMove", 3);
    e.FindAs<ComboBox>("cmbVchGroup")->Choose(0);
    ui().Answer(MsgResult::OK);
    e.PressKey(key::kS, shift::kCtrl);
  });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].isNew);
  // Fields are listed in the order they were set; the id is 12, not the 41 that the fake answers
  // for a new template.
  EXPECT_NE(RecordText(sent[0].record)
                .find("FInterID Long 12, FCountPrice Integer 1, FTplType "
                      "Long 101, FBillNo String \"T101-9\""),
            std::string::npos)
      << RecordText(sent[0].record);
}

// Each command that leaves the template asks about unsaved changes: Yes saves
// first (and goes on only when stored), No goes on, Cancel stays.
TEST_F(EditorCommandsTest, UnsavedChangesAreAskedAboutWithEachAnswer) {
  // wentOn tells, per command, how to see that it went ahead: the window hidden, template 9
  // current, or a new template begun.
  struct Command {
    const char* name;
    std::function<void(TestEditor&)> run;
    std::function<bool(TestEditor&)> wentOn;
  };
  const Command commands[] = {
      {"exit", [](TestEditor& e) { e.ClickMenu("mnuFileExit"); },
       [](TestEditor& e) { return !e.Visible(); }},
      {"the close box", [](TestEditor& e) { e.PressCloseBox(); },
       [](TestEditor& e) { return !e.Visible(); }},
      {"the toolbar's exit",
       [](TestEditor& e) { e.FindAs<Toolbar>("tlbTool")->ClickButton("EXIT"); },
       [](TestEditor& e) { return !e.Visible(); }},
      {"next", [](TestEditor& e) { e.ClickMenu("mnuEditMove", 2); },
       [](TestEditor& e) { return e.CurrentTemplate().InterID == 9; }},
      {"new", [](TestEditor& e) { e.PressKey(key::kN, shift::kCtrl); },
       [](TestEditor& e) { return e.IsNewTemplate(); }},
  };
  struct Answer {
    MsgResult answer;
    bool valid;  // the template passes validation
    bool wentOn;
    bool saved;
  };
  // Every command is tried with every answer, 20 runs in all.
  const Answer answers[] = {
      {MsgResult::Cancel, true, false, false},
      {MsgResult::No, true, true, false},
      {MsgResult::Yes, true, true, true},
      {MsgResult::Yes, false, false, false},  // the save fails: the window stays as it is
  };
  for (const Command& c : commands) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(c.name) + " " + platform::MsgResultName(a.answer) +
                   (a.valid ? "" : ", invalid"));
      sent.clear();
      // Reset so that next starts from 7 in every run and reaches 9.
      list.selected = 0;
      // Counts taken before each run, so only this run's boxes and reports are checked.
      const std::size_t boxesBefore = ui().boxes().size();
      const std::size_t reportsBefore = ui().reports().size();
      bool wentOn = false, changedAfter = false;
      std::string name;
      OpenFromList(7, [&](TestEditor& e) {
        e.FindAs<QvText>("txtTplName")->Type("改");
        // An empty template number fails validation, so Yes gives one report and no save.
        if (!a.valid) e.FindAs<QvText>("txtTplNo")->SetText("");
        ui().Answer(a.answer);
        // A second answer is queued for the success box that follows a stored save.
        if (a.saved) ui().Answer(MsgResult::OK);  // 模板保存成功!
        c.run(e);
        wentOn = c.wentOn(e);
        changedAfter = e.IsChanged();
        name = e.FindAs<QvText>("txtTplName")->Text();
      });
      // The question is the first box of the run in every case.
      EXPECT_EQ(Boxes().at(boxesBefore), kQuestion);
      EXPECT_EQ(wentOn, a.wentOn);
      EXPECT_EQ(sent.size(), a.saved ? 1u : 0u);
      EXPECT_EQ(ui().reports().size(), reportsBefore + (a.valid ? 0 : 1));
      if (!a.wentOn) {
        EXPECT_TRUE(changedAfter);
        // The name box still holds the typed text before the stored name, so nothing was reloaded.
        EXPECT_EQ(name, "改合同登记(标准)") << "the window keeps its contents";
      }
    }
  }
}

TEST_F(EditorCommandsTest, NewAsksItsRightAndBeginsAnEmptyTemplate) {
  // Refused: nothing happens.
  newRight = false;
  std::string before;
  OpenFromList(7, [&](TestEditor& e) {
    e.FindAs<Toolbar>("tlbTool")->ClickButton("NEW");
    before = Shown(e) + (e.IsNewTemplate() ? " new" : "");
  });
  EXPECT_EQ(before, "T001 7");
  // The right raised as access denied: handed to the error handler.
  rights_.object->Raises("checkAccess", component::kAccessDeniedError, "没有新增模板的权限");
  OpenFromList(7, [&](TestEditor& e) { e.ClickMenu("mnuFileNew"); });
  ASSERT_EQ(ui().handledErrors().size(), 1u);
  EXPECT_EQ(ui().handledErrors()[0].description, "没有新增模板的权限");
  // Allowed: an empty new template, the navigation buttons hidden.
  rights_.object->On("checkAccess", [](platform::Args&) { return platform::Variant(true); });
  std::string header;
  std::vector<std::string> hidden;
  OpenFromList(7, [&](TestEditor& e) {
    e.ClickMenu("mnuFileNew");
    for (const char* name : {"txtTplNo", "txtTplName", "txtBiller", "txtCountPrice"}) {
      header += e.FindAs<QvText>(name)->Text() + "|";
    }
    // The template must be new and not yet changed.
    header += e.IsNewTemplate() && !e.IsChanged() ? "new" : "?";
    auto& bar = *e.FindAs<Toolbar>("tlbTool");
    for (int i = 1; i <= bar.ButtonCount(); ++i) {
      if (!bar.ButtonAt(i).Visible()) hidden.push_back(bar.ButtonAt(i).Key());
    }
  });
  // Number and name are empty, while the biller box shows the user and the count-price box its
  // method.
  EXPECT_EQ(header, "||管理员|实际成本|new");
  // The buttons without a command are hidden in any template; a new one
  // does without the moves too.
  EXPECT_EQ(hidden,
            (std::vector<std::string>{"PRINT", "PRINTVIEW", "PRINTSEP", "CONVEY", "CHECK",
                                      "CHECKSEP", "RedBill", "BlueBill", "ROBSEP", "MOVEFIRST",
                                      "MOVEPRIVOUS", "MOVENEXT", "MOVELAST", "MOVESEP"}));
  // Every checkAccess call carries the same arguments, the current props string first.
  for (const auto& call : rights_.object->CallsTo("checkAccess")) {
    EXPECT_EQ(
        testing_support::DescribeArgs(call.args),
        std::string("String \"") + kProps +
            "\", Long 2157, Integer 12, Long 2097152, String \"XRC_VchTemplate.AccessDenied\"");
  }
}

TEST_F(EditorCommandsTest, TheViewSwitchesShowAndHideTheBarsWithTheirCheckMarks) {
  std::vector<std::string> seen;
  OpenStored(7, [&](TestEditor& e) {
    // Two letters per bar: shown or not, then checked or not. So "--Sv" means the toolbar is
    // hidden and unchecked, and the status bar is shown and checked.
    const auto state = [&] {
      seen.push_back(std::string(e.FindAs<Toolbar>("tlbTool")->Visible() ? "T" : "-") +
                     (e.FindAs<MenuItem>("mnuViewToolbar")->Checked() ? "v" : "-") +
                     (e.FindAs<platform::controls::StatusBar>("StaBar")->Visible() ? "S" : "-") +
                     (e.FindAs<MenuItem>("mnuViewStatusbar")->Checked() ? "v" : "-"));
    };
    state();
    e.ClickMenu("mnuViewToolbar");
    state();
    e.ClickMenu("mnuViewStatusbar");
    state();
    // Each menu toggles, so clicking both again returns to the start.
    e.ClickMenu("mnuViewToolbar");
    e.ClickMenu("mnuViewStatusbar");
    state();
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"TvSv", "--Sv", "----", "TvSv"}));
}

TEST_F(EditorCommandsTest, F1OpensTheHelpTopicWhereverTheFocusIs) {
  OpenStored(7, [&](TestEditor& e) {
    e.PressKey(key::kF1);
    e.FindAs<QvText>("txtTplName")->SetFocus();
    e.PressKey(key::kF1);
    e.Grid().ClickCell(3, 1);
    e.PressKey(key::kF1);
  });
  // The same topic, whether the focus is on the form, a header box or the grid.
  EXPECT_EQ(ui().helpTopics(), (std::vector<int32_t>{450062, 450062, 450062}));
}

// 凭证预览 (F5): the preview window gets the template as the save would send
// it, unsaved edits and all; nothing is saved and the template stays changed.
TEST_F(EditorCommandsTest, VoucherPreviewGetsTheTemplateAsItStandsAndSavesNothing) {
  testing_support::FakeClass preview;
  const platform::ScopedFactory factory(platform::class_id::kVoucherPreview, preview.factory());
  // The fake returns one sample bill inside a record with its type name.
  preview.object->On("GetSampleBills", [](platform::Args&) {
    auto bill = suite::NewRecord();
    bill->set("FBillNo", platform::Variant(std::string("HT-2024-001")));
    bill->set("FDate", platform::Variant(platform::Date::FromParts(2024, 1, 15)));
    bill->set("FContractName", platform::Variant(std::string("土建合同")));
    bill->set("FAmount", platform::Variant(platform::Currency::FromScaled(10000)));
    auto bills = suite::NewCollection();
    bills->add(platform::Variant(bill));
    auto result = suite::NewRecord();
    result->set("FBillTypeName", platform::Variant(std::string("合同")));
    result->set("Bills", platform::Variant(bills));
    return platform::Variant(result);
  });
  platform::ObjectRef sentToPreview;
  // The template record handed to MakeVoucher as its second argument is kept for the checks below;
  // the voucher returned has no lines.
  preview.object->On("MakeVoucher", [&sentToPreview](platform::Args& a) {
    sentToPreview = a.at(1).ToObject();
    auto voucher = suite::NewRecord();
    voucher->set("Lines", platform::Variant(suite::NewCollection()));
    return platform::Variant(voucher);
  });
  std::string caption;
  // The preview window's caption is read as soon as it opens, and Escape then closes it.
  windows().WhenOpened("frmVoucherPreview", [&caption](platform::controls::Form& w) {
    caption = w.Caption();
    w.PressKey(key::kEscape);
  });
  bool changed = false;
  OpenNew([&](TestEditor& e) {
    FillNewTemplate(e);
    e.PressKey(key::kF5);
    changed = e.IsChanged();
  });
  EXPECT_EQ(caption, "凭证预览 - T9 新模板");
  ASSERT_EQ(preview.object->CallsTo("GetSampleBills").size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(preview.object->CallsTo("GetSampleBills")[0].args),
            "String \"UserID=1;UserName=管理员;\", Long 1");
  ASSERT_NE(sentToPreview, nullptr);
  const auto record = platform::As<suite::BrlRecord>(sentToPreview);
  EXPECT_EQ(record->value("FBillNo").ToString(), "T9");
  EXPECT_EQ(record->value("FName").ToString(), "新模板");
  // Group choice 0 is stored as group id 1.
  EXPECT_EQ(record->value("FGroupID").ToLong(), 1);
  const auto entries = platform::As<suite::BrlCollection>(record->value("Entrys").ToObject());
  ASSERT_EQ(entries->size(), 2u);
  // Entries are counted from 1.
  const auto first = platform::As<suite::BrlRecord>(entries->item(1).ToObject());
  EXPECT_EQ(first->value("FAccNum").ToString(), "1002");
  EXPECT_EQ(first->value("FNote").ToString(), "合同编号");
  // 合同金额 is stored as amount source 1.
  EXPECT_EQ(first->value("FAmountFrom").ToLong(), 1);
  EXPECT_TRUE(sent.empty()) << "nothing is saved";
  EXPECT_TRUE(changed) << "the template is still to be saved";
}

TEST_F(AccountLookupTest, APickedNumberGoesIntoTheCellAndIsResolvedWhenTheCellIsLeft) {
  pick = "2202";
  std::string cell, resolved;
  bool changed = false, busy = true;
  int readsBefore = 0;
  OpenStored(7, [&](TestEditor& e) {
    // realLookup sends F7 to the faked AccountLookup.
    e.realLookup = true;
    e.Grid().ClickCell(2, 1);
    e.Grid().TypeIntoCell("1002");
    e.Grid().ClickCell(3, 1);  // the chart is read once
    // Reads are counted after the chart was first cached, so the read after the pick can be told
    // apart.
    readsBefore = static_cast<int>(service_.object->CallsTo("GetAccount").size());
    e.Grid().ClickCell(2, 1);
    // F7 puts the picked number 2202 into the cell as text; its name appears only once the cell is
    // left.
    e.PressKey(key::kF7);
    cell = e.Grid().CellText(2, 1);
    changed = e.IsChanged();
    busy = e.IsBusy();
    e.Grid().ClickCell(3, 1);
    resolved = e.Grid().CellText(2, 1) + " " + std::to_string(e.Entries()[0].AcctID);
  });
  EXPECT_EQ(cell, "2202");
  EXPECT_TRUE(changed);
  EXPECT_FALSE(busy);
  EXPECT_EQ(resolved, "应付账款 12");
  EXPECT_EQ(service_.object->CallsTo("GetAccount").size(),
            static_cast<std::size_t>(readsBefore + 1))
      << "the chart is read again after a pick: the picker may have added the account";
  // During the pick the shared props string held the reference set, the profile's part after
  // "*+*".
  EXPECT_EQ(seenProps, (std::vector<std::string>{kReference}));
  EXPECT_EQ(StoreProps(), kProps) << "the connection is switched back";
}

TEST_F(AccountLookupTest, ACancelledOrFailedPickerChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"cancelled", [this] { pick.clear(); }},
      {"the picker raises", [this] { pickerError = std::make_pair(-2147467259, "科目表打不开"); }},
      {"the picker cannot be created",
       [this] {
         component::ResetProcessStateForTesting();
         platform::ClassRegistry::Global().Register(platform::class_id::kGLView,
                                                    testing_support::FailingFactory(429));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    std::string cell;
    bool changed = true, busy = true;
    OpenStored(7, [&](TestEditor& e) {
      e.realLookup = true;
      e.Grid().ClickCell(2, 1);
      e.ClickMenu("mnuViewLook");
      cell = e.Grid().CellText(2, 1);
      changed = e.IsChanged();
      busy = e.IsBusy();
    });
    // The cell keeps the stored name of template 7's first account in every case.
    EXPECT_EQ(cell, "开发成本-土建");
    EXPECT_FALSE(changed);
    EXPECT_FALSE(busy);
    // The props string is switched back even when the picker raises or cannot be created.
    EXPECT_EQ(StoreProps(), kProps);
  }
  EXPECT_TRUE(ui().log().empty()) << "nothing is shown";
}

TEST_F(AccountLookupTest, OnlyTheAccountColumnLooksUp) {
  pick = "2202";
  std::vector<std::string> cells;
  OpenStored(7, [&](TestEditor& e) {
    e.realLookup = true;
    // In the direction column, F7 and the toolbar's LOOKUP both leave the cells as they were: the
    // account stays and the direction stays 借.
    e.Grid().ClickCell(3, 1);
    e.PressKey(key::kF7);
    e.FindAs<Toolbar>("tlbTool")->ClickButton("LOOKUP");
    cells.push_back(e.Grid().CellText(2, 1) + "/" + e.Grid().CellAt(3, 1).shown);
    e.Grid().ClickCell(2, 1);
    e.FindAs<Toolbar>("tlbTool")->ClickButton("LOOKUP");
    cells.push_back(e.Grid().CellText(2, 1));
  });
  EXPECT_EQ(cells, (std::vector<std::string>{"开发成本-土建/借", "2202"}));
  // Only the LOOKUP in the account column reached the picker.
  EXPECT_EQ(view_.object->CallsTo("AccountLookup").size(), 1u);
}

}  // namespace
}  // namespace editor_testing
