/*
 * Tests how the template editor opens, through the fixture's OpenStored, OpenNew and Open helpers.
 * Each helper hands the live TestEditor to a callback. Inside it the screen is read as text, using
 * HeaderText and the grid's Dump, so that one EXPECT_EQ can compare a whole header or grid
 * afterwards. The fake service object records every server call with its arguments, which lets
 * tests assert the exact order of loading, and its Raises hook injects a failure for one member.
 * Fixture data such as templates[7] is changed before the open that should see it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/error.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fake_object.h"

namespace editor_testing {
namespace {

using platform::controls::Form;
using platform::controls::Grid;
using platform::controls::QvText;
using testing_support::DescribeArgs;

// Finds a named control of type T on the form. A null from FindAs is turned into a logic_error
// that carries the name, so a renamed or retyped control fails the test with a readable message
// instead of a null dereference.
template <typename T>
T& Member(const Form& form, const char* name) {
  T* member = form.FindAs<T>(name);
  if (member == nullptr) throw std::logic_error(std::string("no member ") + name);
  return *member;
}

// The header as the user sees it: "caption text [locked]" per box, the group,
// and whether the system label shows.
std::string HeaderText(const Form& form) {
  std::string out;
  // The boxes are read in this fixed order, so expected strings list them the same way. Each line
  // is caption then text, which is why the expected lines show the caption's own colon joined to
  // the value.
  for (const char* name : {"txtTplNo", "txtTplName", "txtTranType", "txtCountPrice", "txtBiller"}) {
    const auto& box = Member<QvText>(form, name);
    out += box.Caption() + box.Text() + (box.Locked() ? " [locked]" : "") + "\n";
  }
  const auto& group = Member<platform::controls::ComboBox>(form, "cmbVchGroup");
  // A ListIndex below zero means no group is chosen. It prints as (none), so an unselected combo
  // can be told apart from an entry with empty text.
  out += "凭证字:" + (group.ListIndex() < 0 ? std::string("(none)") : group.Text()) + "\n";
  // The system line is added only when the label is visible, so an ordinary template's header ends
  // right after the group line.
  out += Member<platform::controls::Label>(form, "lblSystem").Visible() ? "系统标准模板！\n" : "";
  return out;
}

using OpeningTest = EditorTest;

TEST_F(OpeningTest, AStoredTemplateShowsItsHeaderAndEntries) {
  std::string header, grid;
  // The callback runs while the opened window is up. Header and grid are captured there and
  // compared after OpenStored returns.
  OpenStored(7, [&](TestEditor& e) {
    header = HeaderText(e);
    grid = e.Grid().Dump();
  });
  EXPECT_EQ(header,
            "模板编号:T001\n模板名称:合同登记(标准)\n事务类型:合同登记 [locked]\n"
            "计价方法:实际成本 [locked]\n制单人:张会计 [locked]\n凭证字:付\n");
  // Column 7 is hidden for this template, so the dump skips cell 7 in each row. In this dump, row
  // 2, whose source is not 指定科目, gets a locked, coloured account cell, while row 1 can be typed
  // into.
  EXPECT_EQ(
      grid,
      "tSpread: 2 rows, 8 columns, active cell 1,1\n"
      "columns: 科目来源 | 科目 | 借贷方向 | 金额来源 | 摘要 | 核算项目 | 相同科目合并 (7 hidden)\n"
      "1,1 drop-down \"指定科目\" of 成本科目对应科目|指定科目|供应商往来科目\n"
      "2,1 text \"开发成本-土建\"\n"
      "3,1 drop-down \"借\" of 借|贷\n"
      "4,1 drop-down \"合同金额\" of 合同金额|合同税额|结算金额\n"
      "5,1 button\n"
      "6,1 button\n"
      "8,1 drop-down \"合并\" of 不合并|合并\n"
      "1,2 drop-down \"供应商往来科目\" of 成本科目对应科目|指定科目|供应商往来科目\n"
      "2,2 text \"\" locked C0FFFF\n"
      "3,2 drop-down \"贷\" of 借|贷\n"
      "4,2 drop-down \"合同金额\" of 合同金额|合同税额|结算金额\n"
      "5,2 button\n"
      "6,2 button\n"
      "8,2 drop-down \"不合并\" of 不合并|合并\n");

  const component::Template& t = editor_->CurrentTemplate();
  EXPECT_EQ(t.InterID, 7);
  EXPECT_EQ(t.TplType, 101);
  EXPECT_EQ(t.CountPrice, 1);
  EXPECT_EQ(t.MaxEntryID, 2);
  EXPECT_EQ(t.BillerID, 2);
  EXPECT_EQ(t.IsSystem, 0);
  EXPECT_EQ(t.Date, platform::Date::FromParts(2024, 1, 2, 10, 30));
  EXPECT_EQ(t.Number, "") << "number, name and group are taken from the header at saving";
  ASSERT_EQ(editor_->Entries().size(), 2u);
  const component::TemplateEntry& e1 = editor_->Entries()[0];
  EXPECT_EQ(e1.AcctPropety, 2);
  EXPECT_EQ(e1.AcctID, 13);
  EXPECT_EQ(e1.AcctNumber, "5001.01");
  EXPECT_EQ(e1.AcctName, "开发成本-土建");
  EXPECT_EQ(e1.Dc, 1);
  EXPECT_EQ(e1.AmountFrom, 1);
  EXPECT_EQ(e1.BillType, 1);
  EXPECT_EQ(e1.SampleAmount, 100);
  EXPECT_EQ(e1.FNote, "合同编号");
  EXPECT_EQ(e1.FIsMergeEntry, 1);
  ASSERT_TRUE(e1.Aduit);
  // Aduit is an object reference, read through late-bound Get. A Size of 2 shows that the entry's
  // mapping list came with the load.
  EXPECT_EQ(platform::Get(e1.Aduit, "Size"), platform::Variant(int32_t{2}));
  const component::TemplateEntry& e2 = editor_->Entries()[1];
  EXPECT_EQ(e2.AcctPropety, 3);
  EXPECT_EQ(e2.AcctID, 0) << "an account is read only for source 2";
  EXPECT_EQ(e2.ReferenceAcct, "参考: 应付账款");
  EXPECT_FALSE(editor_->IsChanged());
  EXPECT_FALSE(editor_->IsNewTemplate());

  // Every server call, in order, with its arguments.
  std::vector<std::string> calls;
  // Each recorded call is rendered as member(args), so the expected vector reads like the call
  // sequence.
  for (const auto& c : service_.object->calls()) {
    calls.push_back(c.member + "(" + DescribeArgs(c.args) + ")");
  }
  // The same user property string is the first argument of every call.
  const std::string p = "String \"UserID=1;UserName=管理员;\"";
  // Groups and account sources are fetched before Load. GetAmountInfo comes last, with a costing
  // argument of 0, which is CountPrice 1 less one.
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "GetVoucherGroup(" + p + ")", "GetAccountFrom(" + p + ", Long 101)",
                "Load(" + p + ", Long 7)", "GetAmountInfo(" + p + ", Long 101, Integer 0)"}));
  EXPECT_EQ(*service_.created, 4) << "a new service object for each call";
}

TEST_F(OpeningTest, TheCostingMethodAndTheGroupShowAsStored) {
  struct Case {
    int16_t countPrice;
    int32_t groupId;
    const char* costing;
    const char* group;
  };
  // CountPrice 2 shows 计划成本, and every other value here, 0 and 7 included, shows 实际成本. Group ID 99
  // matches no list entry, so the combo stays unselected.
  const Case cases[] = {{2, 1, "计划成本", "记"},
                        {1, 3, "实际成本", "付"},
                        {0, 3, "实际成本", "付"},
                        {7, 99, "实际成本", "(none)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countPrice);
    // Stored template 7 is altered before each open, so every iteration loads fresh data.
    templates[7].countPrice = c.countPrice;
    templates[7].groupId = c.groupId;
    std::string header;
    OpenStored(7, [&](TestEditor& e) { header = HeaderText(e); });
    EXPECT_NE(header.find(std::string("计价方法:") + c.costing), std::string::npos) << header;
    EXPECT_NE(header.find(std::string("凭证字:") + c.group + "\n"), std::string::npos) << header;
    // The recorded calls are read again each iteration, and back() picks the latest GetAmountInfo,
    // the one made by this iteration's open.
    const auto amounts = service_.object->CallsTo("GetAmountInfo");
    // The third argument is a 16-bit countPrice minus one: case 2 sends 1, case 0 sends -1, and
    // case 7 sends 6, even though 7 shows as 实际成本.
    EXPECT_EQ(amounts.back().args.at(2), platform::Variant(static_cast<int16_t>(c.countPrice - 1)))
        << "the amount sources of the costing method less one";
  }
}

TEST_F(OpeningTest, ASystemTemplateShowsEveryEntryAndLocksWhatTheSystemFixes) {
  std::string header, grid;
  // These start true so the test fails if the callback never writes them.
  bool insertShown = true, deleteShown = true;
  OpenStored(9, [&](TestEditor& e) {
    header = HeaderText(e);
    grid = e.Grid().Dump();
    insertShown = Member<platform::controls::MenuItem>(e, "mnuEditInsert").Visible();
    deleteShown = Member<platform::controls::MenuItem>(e, "mnuEditDelete").Visible();
  });
  // For a system template the number and name are locked as well, and the system label line
  // appears.
  EXPECT_EQ(header,
            "模板编号:SYS-201 [locked]\n模板名称:付款(系统标准) [locked]\n"
            "事务类型:合同登记 [locked]\n计价方法:实际成本 [locked]\n制单人:管理员 [locked]\n"
            "凭证字:记\n系统标准模板！\n");
  // All eight columns show, the reference-account column included. Source, direction, amount and
  // reference cells are locked in every row, while merge stays editable and the account cell is
  // editable only in the 指定科目 rows.
  EXPECT_EQ(
      grid,
      "tSpread: 3 rows, 8 columns, active cell 1,1\n"
      "columns: 科目来源 | 科目 | 借贷方向 | 金额来源 | 摘要 | 核算项目 | 参考科目 | 相同科目合并\n"
      "1,1 drop-down \"指定科目\" of 成本科目对应科目|指定科目|供应商往来科目 locked C0FFFF\n"
      "2,1 text \"应付账款\"\n"
      "3,1 drop-down \"借\" of 借|贷 locked C0FFFF\n"
      "4,1 drop-down \"合同税额\" of 合同金额|合同税额|结算金额 locked C0FFFF\n"
      "5,1 button\n"
      "6,1 button\n"
      "7,1 text \"\" locked C0FFFF\n"
      "8,1 drop-down \"不合并\" of 不合并|合并\n"
      "1,2 drop-down \"供应商往来科目\" of 成本科目对应科目|指定科目|供应商往来科目 locked C0FFFF\n"
      "2,2 text \"\" locked C0FFFF\n"
      "3,2 drop-down \"贷\" of 借|贷 locked C0FFFF\n"
      "4,2 drop-down \"合同金额\" of 合同金额|合同税额|结算金额 locked C0FFFF\n"
      "5,2 button\n"
      "6,2 button\n"
      "7,2 text \"\" locked C0FFFF\n"
      "8,2 drop-down \"不合并\" of 不合并|合并\n"
      "1,3 drop-down \"指定科目\" of 成本科目对应科目|指定科目|供应商往来科目 locked C0FFFF\n"
      "2,3 text \"银行存款\"\n"
      "3,3 drop-down \"贷\" of 借|贷 locked C0FFFF\n"
      "4,3 drop-down \"合同金额\" of 合同金额|合同税额|结算金额 locked C0FFFF\n"
      "5,3 button\n"
      "6,3 button\n"
      "7,3 text \"银行\" locked C0FFFF\n"
      "8,3 drop-down \"合并\" of 不合并|合并\n");
  // Inserting and deleting entries is hidden from the menu for a system template.
  EXPECT_FALSE(insertShown);
  EXPECT_FALSE(deleteShown);
  EXPECT_EQ(editor_->CurrentTemplate().MaxEntryID, 3);
  EXPECT_EQ(editor_->Entries().size(), 3u);
}

TEST_F(OpeningTest, ANewTemplateBeginsEmptyForTheTypeAndMethodGiven) {
  std::string header, grid, navigation;
  // The trailing 2 is the costing method: the header shows 计划成本 and CountPrice becomes 2.
  OpenNew(
      [&](TestEditor& e) {
        header = HeaderText(e);
        grid = e.Grid().Dump();
        auto& bar = Member<platform::controls::Toolbar>(e, "tlbTool");
        // Each key gets + when its button is visible and - when hidden.
        for (const char* key :
             {"MOVEFIRST", "MOVEPRIVOUS", "MOVENEXT", "MOVELAST", "MOVESEP", "LOOKUP", "EXIT"}) {
          navigation += std::string(key) + (bar.ButtonByKey(key).Visible() ? "+ " : "- ");
        }
        // mnuEditMove is an indexed set of four items. Each visible one adds an m.
        for (int i = 0; i < 4; ++i) {
          navigation +=
              e.FindAs<platform::controls::MenuItem>("mnuEditMove", i)->Visible() ? "m" : "";
        }
      },
      2);
  EXPECT_EQ(header,
            "模板编号:\n模板名称:\n事务类型:合同登记 [locked]\n计价方法:计划成本 [locked]\n"
            "制单人:管理员 [locked]\n凭证字:(none)\n");
  // A new template starts with two rows and nothing chosen. With costing method 2, the
  // amount-source list holds a single item, against three for the stored method-1 template.
  EXPECT_EQ(
      grid,
      "tSpread: 2 rows, 8 columns, active cell 1,1\n"
      "columns: 科目来源 | 科目 | 借贷方向 | 金额来源 | 摘要 | 核算项目 | 相同科目合并 (7 hidden)\n"
      "1,1 drop-down (none) of 成本科目对应科目|指定科目|供应商往来科目\n"
      "2,1 text \"\"\n"
      "3,1 drop-down (none) of 借|贷\n"
      "4,1 drop-down (none) of 计划成本金额\n"
      "5,1 button\n"
      "6,1 button\n"
      "8,1 drop-down (none) of 不合并|合并\n"
      "1,2 drop-down (none) of 成本科目对应科目|指定科目|供应商往来科目\n"
      "2,2 text \"\"\n"
      "3,2 drop-down (none) of 借|贷\n"
      "4,2 drop-down (none) of 计划成本金额\n"
      "5,2 button\n"
      "6,2 button\n"
      "8,2 drop-down (none) of 不合并|合并\n");
  EXPECT_EQ(navigation, "MOVEFIRST- MOVEPRIVOUS- MOVENEXT- MOVELAST- MOVESEP- LOOKUP+ EXIT+ mmmm")
      << "the navigation buttons go, the menu entries stay";
  const component::Template& t = editor_->CurrentTemplate();
  // The biller is user 1, the 管理员 named in the property string and shown in the header.
  EXPECT_EQ(t.BillerID, 1);
  EXPECT_EQ(t.CountPrice, 2);
  EXPECT_EQ(t.TplType, 101);
  EXPECT_EQ(t.MaxEntryID, 0);
  // The model holds one entry although the grid shows two rows.
  EXPECT_EQ(editor_->Entries().size(), 1u);
  EXPECT_TRUE(editor_->IsNewTemplate());
  EXPECT_TRUE(editor_->OpenedAsNew());
  EXPECT_FALSE(editor_->IsChanged());
  // A new template reads nothing stored, so no Load is made.
  EXPECT_TRUE(service_.object->CallsTo("Load").empty());
}

TEST_F(OpeningTest, TheMembersCanBeSetByName) {
  std::string header;
  // The first callback prepares the editor through late-bound Put on its own object reference. The
  // second reads the opened window.
  Open(
      [](TestEditor& e) {
        const platform::ObjectRef late = e.shared_from_this();
        platform::Put(late, "CountPrice", int16_t{2});
        platform::Put(late, "TplType", 101);
        // TplTypeName replaces the text of the transaction-type box, as the header shows.
        platform::Put(late, "TplTypeName", "合同登记(计划成本)");
        // IsNew set by name is what makes OpenedAsNew report true.
        platform::Put(late, "IsNew", true);
      },
      [&](TestEditor& e) { header = HeaderText(e); });
  EXPECT_EQ(
      header,
      "模板编号:\n模板名称:\n事务类型:合同登记(计划成本) [locked]\n计价方法:计划成本 [locked]\n"
      "制单人:管理员 [locked]\n凭证字:(none)\n");
  EXPECT_TRUE(editor_->OpenedAsNew());
}

TEST_F(OpeningTest, AFailedLoadIsReportedAndTheWindowStillOpens) {
  bool opened = false;
  // Template 404 is unknown to the fake, so the load fails, yet the callback still runs.
  OpenStored(404, [&](TestEditor&) { opened = true; });
  EXPECT_TRUE(opened);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"模板不存在"}));
  // After the failed load the screen pointer is back at Default.
  EXPECT_EQ(platform::controls::ScreenMousePointer(), platform::controls::MousePointer::Default);
}

TEST_F(OpeningTest, AFailedSetUpIsReportedAndTheTemplateStillLoads) {
  // GetVoucherGroup raises with this number and message, and the open carries on.
  service_.object->Raises("GetVoucherGroup", 10001, "凭证字服务不可用");
  std::string header;
  OpenStored(7, [&](TestEditor& e) { header = HeaderText(e); });
  // Without its choice lists the editor cannot show the entries: that is reported too.
  EXPECT_EQ(Reports(),
            (std::vector<std::string>{
                "凭证字服务不可用", platform::StandardDescription(platform::err::kObjectNotSet)}));
  // The header is still filled from Load despite the earlier failure.
  EXPECT_NE(header.find("模板编号:T001"), std::string::npos);
}

TEST_F(OpeningTest, TheHeaderMovesOnWithEnterAndKeepsOutApostrophes) {
  std::vector<std::string> focus;
  std::string number;
  bool changedBefore = true, changedAfter = false;
  OpenStored(7, [&](TestEditor& e) {
    auto& no = Member<QvText>(e, "txtTplNo");
    changedBefore = e.IsChanged();
    no.SetFocus();
    // The caret is placed after the four characters of T001, so typed text is appended.
    no.SetSelStart(4);
    // The apostrophe is dropped and only 2 lands, giving T0012.
    e.TypeText("'2");
    number = no.Text();
    changedAfter = e.IsChanged();
    // Six Enters walk the header with the group combo between name and type, and end on the grid.
    for (int i = 0; i < 6; ++i) {
      e.PressKey(platform::controls::key::kEnter);
      focus.push_back(e.ActiveControl()->Name());
    }
  });
  EXPECT_FALSE(changedBefore);
  EXPECT_EQ(number, "T0012");
  EXPECT_TRUE(changedAfter) << "typing in the number changes the template";
  EXPECT_EQ(focus, (std::vector<std::string>{"txtTplName", "cmbVchGroup", "txtTranType",
                                             "txtCountPrice", "txtBiller", "tSpread"}));
}

TEST_F(OpeningTest, APasteIntoTheHeaderKeepsOutApostrophesToo) {
  std::string name;
  OpenStored(7, [&](TestEditor& e) {
    auto& box = Member<QvText>(e, "txtTplName");
    box.SetFocus();
    // Ctrl+A selects the whole name, so the paste replaces it rather than inserting.
    e.PressKey(platform::controls::key::kA, platform::controls::shift::kCtrl);
    ui().SetClipboardText("it's 合同");
    e.PressKey(platform::controls::key::kV, platform::controls::shift::kCtrl);
    name = box.Text();
  });
  // The apostrophe is removed from pasted text just as from typed text.
  EXPECT_EQ(name, "its 合同");
}

TEST_F(OpeningTest, TheContentsFollowTheWindowsSize) {
  using platform::controls::Control;
  struct Case {
    const char* name;
    int width, height;  // the outer size asked
    std::string places;
  } const cases[] = {
      {"the design size", 9600, 6780,
       "txtTplNo 180,1140 2940x315 | txtTplName 3300,1140 3300x315 | Label1 6780,1170 1020x255 | "
       "cmbVchGroup 7800,1140 1500x315 | txtBiller 6780,1560 2520x315 | Label2 3300,600 "
       "2880x375 | tSpread 180,2010 9120x3600"},
      // 3870 twips wider: the three columns grow by 1470, 1650 and 750.
      {"wider and higher: the grid takes it all, the header spreads", 13470, 8780,
       "txtTplNo 180,1140 4410x315 | txtTplName 4770,1140 4950x315 | Label1 9900,1170 "
       "1020x255 | cmbVchGroup 10920,1140 2250x315 | txtBiller 9900,1560 3270x315 | Label2 "
       "5235,600 2880x375 | tSpread 180,2010 12990x5600"},
      {"smaller: nothing shrinks below its design", 6000, 4000,
       "txtTplNo 180,1140 2940x315 | txtTplName 3300,1140 3300x315 | Label1 6780,1170 1020x255 | "
       "cmbVchGroup 7800,1140 1500x315 | txtBiller 6780,1560 2520x315 | Label2 3300,600 "
       "2880x375 | tSpread 180,2010 9120x3600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string places;
    OpenStored(7, [&](TestEditor& e) {
      // Sizes are in twips. In the wider case, Label2 moves by 1935, half of the 3870 extra width,
      // which keeps it centred. The grid alone takes the 2000 extra height, and txtBiller widens
      // by the same 750 as the group combo.
      e.ResizeTo(c.width, c.height);
      for (const char* name :
           {"txtTplNo", "txtTplName", "Label1", "cmbVchGroup", "txtBiller", "Label2", "tSpread"}) {
        const auto& control = Member<Control>(e, name);
        if (!places.empty()) places += " | ";
        places += std::string(name) + " " + std::to_string(control.Left()) + "," +
                  std::to_string(control.Top()) + " " + std::to_string(control.Width()) + "x" +
                  std::to_string(control.Height());
      }
    });
    EXPECT_EQ(places, c.places);
  }
}

TEST_F(OpeningTest, ExitAndTheCloseBoxCloseTheEditor) {
  // Four routes are tried: the menu item, the toolbar EXIT button, Ctrl+X and the window's close
  // box.
  const std::function<void(TestEditor&)> ways[] = {
      [](TestEditor& e) { e.ClickMenu("mnuFileExit"); },
      [](TestEditor& e) { Member<platform::controls::Toolbar>(e, "tlbTool").ClickButton("EXIT"); },
      [](TestEditor& e) {
        e.PressKey(platform::controls::key::kX, platform::controls::shift::kCtrl);
      },
      [](TestEditor& e) { e.PressCloseBox(); },
  };
  for (const auto& way : ways) {
    bool closed = false;
    OpenStored(7, [&](TestEditor& e) {
      way(e);  // nothing changed: nothing is asked
      closed = !e.Visible();
    });
    EXPECT_TRUE(closed);
  }
  // boxes() spans all four iterations, so none of the routes showed a message box.
  EXPECT_TRUE(ui().boxes().empty());
}

TEST_F(OpeningTest, TheMenusAndToolbarCarryTheirCaptionsAndShortcuts) {
  std::string menus, buttons;
  OpenStored(7, [&](TestEditor& e) {
    for (const platform::controls::MenuItem* menu : e.Menus()) {
      menus += menu->Caption() + ":";
      for (const platform::controls::MenuItem* item : menu->Items()) {
        // Menu separators are skipped here, while toolbar separators are rendered as |.
        if (item->IsSeparator()) continue;
        menus += " " + item->Caption() +
                 (item->ShortcutLabel().empty() ? "" : "[" + item->ShortcutLabel() + "]");
      }
      menus += "\n";
    }
    auto& bar = Member<platform::controls::Toolbar>(e, "tlbTool");
    // Toolbar buttons are indexed from 1 through ButtonCount inclusive.
    for (int i = 1; i <= bar.ButtonCount(); ++i) {
      const auto& b = bar.ButtonAt(i);
      buttons += b.Key() + (b.Style() == platform::controls::ButtonStyle::Separator
                                ? std::string("|")
                                : "(" + b.Caption() + "," + b.ToolTipText() + ")");
      // Only check-style buttons report a state. RedBill is expected up and BlueBill down.
      if (b.Style() == platform::controls::ButtonStyle::Check) {
        buttons += b.Value() == platform::controls::ButtonValue::Pressed ? "down" : "up";
      }
      buttons += " ";
    }
  });
  EXPECT_EQ(menus,
            "文件(&F): 新增(&N)[Ctrl+N] 保存(&S)[Ctrl+S] 检查模板平衡性 退出(&E)[Ctrl+X]\n"
            "编辑(&E): 第一条(&F) 上一条(&P) 下一条(&N) 最后一条(&L) 插入分录(&I)[Ctrl+Insert] "
            "删除分录(&D)[Shift+Delete]\n"
            "查看(&V): 工具条(&T) 状态条(&S) 查看资料(&L)[F7] 凭证预览(&P)[F5]\n");
  EXPECT_EQ(buttons,
            "NEW(新增,新增(Ctrl+N)) SAVE(保存,保存(Ctrl+S)) FILESEP| PRINT(打印,打印) "
            "PRINTVIEW(预览,打印预览) PRINTSEP| CONVEY(下达,下达) CHECK(审核,审核(F4)) CHECKSEP| "
            "RedBill(红字,)up BlueBill(蓝字,)down ROBSEP| DelEntry(删除,删除分录) "
            "AddEntry(添加,添加分录) EntrySep| MOVEFIRST(首张,首张) MOVEPRIVOUS(前张,上一张) "
            "MOVENEXT(后张,下一张) MOVELAST(末张,末张) MOVESEP| LOOKUP(查看,查看资料(F7)) "
            "VOUCHER(凭证,凭证预览(F5)) LOOKUPSEP| EXIT(退出,退出) ");
}

}  // namespace
}  // namespace editor_testing
