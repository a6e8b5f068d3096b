/*
 * Tests saving from the template editor on the commands fixture. The fixture captures each record
 * sent to the update service in sent, each ledger-right query in ledgerAsked, and the message
 * boxes and error reports through ui(). Tests tell which stage stopped a save by what was sent,
 * boxed or reported. A refused ledger right stops the save before any validation. Otherwise the
 * header and the entries are checked, and only then is the record sent. A test queues the OK
 * answer with ui().Answer before each save whose success box it expects, and cases set
 * component::gVoucherType before opening.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/error.h"
#include "tests/editor/commands_fixture.h"

namespace editor_testing {
namespace {

using platform::MsgResult;
using platform::controls::ComboBox;
using platform::controls::Grid;
using platform::controls::QvText;
namespace key = platform::controls::key;
namespace shift = platform::controls::shift;

using SavingTest = CommandsTest;

// This is the success box as Boxes() renders it: title and text, then button and icon.
const char* const kSaved = "[Lumora提示] 模板保存成功! (OK, information)";

// Renders entry k of the record's Entrys collection as text. Items are indexed from 1, as the
// calls with 1 and 2 show.
std::string EntryText(const platform::ObjectRef& record, int k) {
  const auto entries = platform::As<suite::BrlRecord>(record)->value("Entrys").ToObject();
  return RecordText(platform::As<suite::BrlCollection>(entries)->item(k).ToObject());
}

TEST_F(SavingTest, ANewTemplateIsSentAsTheServiceReadsItAndIsStoredFromThenOn) {
  bool newAfter = true, changedAfter = true;
  int32_t idAfter = 0;
  OpenNew([&](TestEditor& e) {
    FillNewTemplate(e);
    // The OK reply is queued for the success box that the save shows.
    ui().Answer(MsgResult::OK);
    e.ClickMenu("mnuFileSave");
    newAfter = e.IsNewTemplate();
    changedAfter = e.IsChanged();
    idAfter = e.CurrentTemplate().InterID;
    // A second save, by its key: the stored template is updated.
    e.FindAs<QvText>("txtTplName")->Type("二");
    ui().Answer(MsgResult::OK);
    e.PressKey(key::kS, shift::kCtrl);
  });

  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].props, kProps);
  EXPECT_TRUE(sent[0].isNew);
  // A new template goes out with FInterID 0 and the time of the save as FDate.
  EXPECT_EQ(RecordText(sent[0].record),
            "FInterID Long 0, FCountPrice Integer 1, FTplType Long 101, FBillNo String \"T9\", "
            "FGroupID Long 1, FName String \"新模板\", FIsDefault Integer 0, FIsSystem Integer 0, "
            "FDate String \"2024/05/06 14:05:09\", FBillerID Long 1, Entrys list of 2");
  // FEntryID counts from 0, so the first row is entry 0.
  EXPECT_EQ(
      EntryText(sent[0].record, 1),
      "FEntryID Long 0, FNote String \"合同编号\", FAccID Long 11, FAccNum String \"1002\", "
      "FAccProperty Long 2, FAmountFrom Long 1, FAccDC Integer 1, FReferenceAcct String \"\", "
      "FBillType Long 1, FIsMergeEntry Long 0, Aduit list of 0");
  // The second row carries only source 3 and defaults: no account and FAccDC 0.
  EXPECT_EQ(
      EntryText(sent[0].record, 2),
      "FEntryID Long 1, FNote String \"\", FAccID Long 0, FAccNum String \"\", "
      "FAccProperty Long 3, FAmountFrom Long 1, FAccDC Integer 0, FReferenceAcct String \"\", "
      "FBillType Long 1, FIsMergeEntry Long 0, Aduit list of 0");
  EXPECT_FALSE(newAfter);
  EXPECT_FALSE(changedAfter);
  // The ID returned by the service is adopted, so the second send carries it with isNew false.
  EXPECT_EQ(idAfter, 41);
  EXPECT_FALSE(sent[1].isNew);
  EXPECT_NE(RecordText(sent[1].record).find("FInterID Long 41, "), std::string::npos);
  EXPECT_NE(RecordText(sent[1].record).find("FName String \"新模板二\""), std::string::npos);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kSaved, kSaved}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SavingTest, AStoredTemplateIsUpdatedWithItsOwnMappingsAndTheTimeOfTheSave) {
  platform::ObjectRef loadedMapping;
  OpenStored(7, [&](TestEditor& e) {
    loadedMapping = e.Entries()[0].Aduit;
    // Group index 0 is the group with ID 1, as FGroupID shows.
    e.FindAs<ComboBox>("cmbVchGroup")->Choose(0);
    ui().Answer(MsgResult::OK);
    e.FindAs<platform::controls::Toolbar>("tlbTool")->ClickButton("SAVE");
  });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].isNew);
  // FDate is the save time rather than the stored date, and the stored biller 2 is kept.
  EXPECT_EQ(RecordText(sent[0].record),
            "FInterID Long 7, FCountPrice Integer 1, FTplType Long 101, FBillNo String \"T001\", "
            "FGroupID Long 1, FName String \"合同登记(标准)\", FIsDefault Integer 0, "
            "FIsSystem Integer 0, FDate String \"2024/05/06 14:05:09\", FBillerID Long 2, "
            "Entrys list of 2");
  EXPECT_EQ(
      EntryText(sent[0].record, 1),
      "FEntryID Long 0, FNote String \"合同编号\", FAccID Long 13, FAccNum String \"5001.01\", "
      "FAccProperty Long 2, FAmountFrom Long 1, FAccDC Integer 1, FReferenceAcct String \"\", "
      "FBillType Long 1, FIsMergeEntry Long 1, Aduit list of 2");
  // The mapping sent is the very list the template was loaded with.
  const auto entries = platform::As<suite::BrlRecord>(sent[0].record)->value("Entrys").ToObject();
  const auto first = platform::As<suite::BrlCollection>(entries)->item(1).ToObject();
  // This compares object references, so it checks identity rather than equal contents.
  EXPECT_EQ(platform::As<suite::BrlRecord>(first)->value("Aduit").ToObject(), loadedMapping);
}

TEST_F(SavingTest, EachProblemIsReportedInItsTurnAndNothingIsSent) {
  struct Case {
    const char* name;
    std::function<void(TestEditor&)> spoil;  // after the whole template was filled in
    std::string report;
  };
  // box(name) builds a spoiler that empties that header box.
  const auto box = [](const char* name) {
    return [name](TestEditor& e) { e.FindAs<QvText>(name)->SetText(""); };
  };
  const Case cases[] = {
      {"no number", box("txtTplNo"), "请输入模板编号!"},
      {"no name", box("txtTplName"), "请输入模板名称!"},
      {"an account typed that is none",
       [](TestEditor& e) {
         // A code matching no account, followed by leaving the cell, leaves row 1 without an
         // account.
         e.Grid().ClickCell(2, 1);
         e.Grid().TypeIntoCell("9999");
         e.Grid().ClickCell(3, 1);
       },
       "第1条分录没有输入科目!"},
      {"two debits",
       [](TestEditor& e) { e.Grid().ChooseItem(3, 2, e.Grid().FindItem(3, 2, "借")); },
       "凭证模板借贷不平衡!"},
      {"amounts that differ",
       [](TestEditor& e) { e.Grid().ChooseItem(4, 2, e.Grid().FindItem(4, 2, "合同税额")); },
       "凭证模板借贷不平衡!"},
      {"the same account source twice",
       [](TestEditor& e) {
         Grid& g = e.Grid();
         g.ChooseItem(1, 2, g.FindItem(1, 2, "指定科目"));
         g.ClickCell(2, 2);
         g.TypeIntoCell("2202");
         g.ClickCell(3, 2);
       },
       "两条分录的科目来源不能相同!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sent and the report list build up across iterations, so the first is cleared and the
    // second is counted per case.
    sent.clear();
    const std::size_t reportsBefore = ui().reports().size();
    bool stillOpen = false, changed = false;
    OpenNew([&](TestEditor& e) {
      FillNewTemplate(e);
      c.spoil(e);
      e.ClickMenu("mnuFileSave");
      stillOpen = e.Visible();
      changed = e.IsChanged();
    });
    EXPECT_TRUE(sent.empty());
    // There is exactly one new report per case: the first problem found stops the save.
    ASSERT_EQ(ui().reports().size(), reportsBefore + 1);
    EXPECT_EQ(ui().reports().back().errorText, c.report);
    EXPECT_TRUE(ui().reports().back().messages.empty());
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(changed) << "the contents stay for the user to mend";
  }
}

TEST_F(SavingTest, AGroupAndTwoEntriesAreNeededAndAnEmptyLastEntryIsDropped) {
  // No group chosen: reported after the number and the name.
  OpenNew([&](TestEditor& e) {
    e.FindAs<QvText>("txtTplNo")->Type("T9");
    e.FindAs<QvText>("txtTplName")->Type("新模板");
    // No group is chosen, so this save stops at the group check and gives the first report.
    e.ClickMenu("mnuFileSave");
  });
  // Row 2 entered and left empty: it is dropped before the check.
  int32_t countAfter = -1;
  int rowsAfter = -1;
  OpenNew([&](TestEditor& e) {
    e.FindAs<QvText>("txtTplNo")->Type("T9");
    e.FindAs<QvText>("txtTplName")->Type("新模板");
    e.FindAs<ComboBox>("cmbVchGroup")->Choose(1);
    FillRow(e, 1, "指定科目", "1002", "借", "合同金额");
    // Row 2 is entered and left empty before saving.
    e.Grid().ClickCell(1, 2);
    e.ClickMenu("mnuFileSave");
    countAfter = e.CurrentTemplate().MaxEntryID;
    rowsAfter = e.Grid().MaxRows();
  });
  EXPECT_EQ(Reports(), (std::vector<std::string>{"请输入凭证字", "模板分录数不能少于2条"}));
  // MaxEntryID of 1 counts only the filled entry left after the empty one is dropped.
  EXPECT_EQ(countAfter, 1);
  EXPECT_EQ(rowsAfter, 2) << "the grid keeps its two rows";
  EXPECT_TRUE(sent.empty());
}

TEST_F(SavingTest, AnAccountStillBeingTypedIsResolvedAndSent) {
  OpenNew([&](TestEditor& e) {
    FillNewTemplate(e);
    e.Grid().ClickCell(2, 1);
    e.Grid().TypeIntoCell("应付账款");  // by its name, the cell not left
    ui().Answer(MsgResult::OK);
    e.PressKey(key::kS, shift::kCtrl);
  });
  ASSERT_EQ(sent.size(), 1u);
  // The name typed into a cell that was never left is resolved at save time to account 12, number
  // 2202.
  EXPECT_NE(EntryText(sent[0].record, 1).find("FAccID Long 12, FAccNum String \"2202\""),
            std::string::npos)
      << EntryText(sent[0].record, 1);
}

TEST_F(SavingTest, TheBalanceOptionDecidesForVoucherKindOneOnly) {
  // A template whose amounts differ (100 against 17), saved by kind and option.
  struct Case {
    int32_t kind;
    bool checked;
    bool stored;
  };
  // Only kind 1 without the balance option stores the unbalanced template. Kind 1 with the option,
  // and kinds 0 and 2, refuse it.
  const Case cases[] = {{1, false, true}, {1, true, false}, {0, false, false}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.checked ? " checked" : ""));
    component::gVoucherType = c.kind;
    sent.clear();
    bool checkMark = false;
    OpenNew([&](TestEditor& e) {
      FillNewTemplate(e);
      e.Grid().ChooseItem(4, 2, e.Grid().FindItem(4, 2, "合同税额"));
      // Clicking the menu item toggles its check mark.
      if (c.checked) e.ClickMenu("mnuFileCheckBal");
      checkMark = e.FindAs<platform::controls::MenuItem>("mnuFileCheckBal")->Checked();
      // The answer is queued only when a success box is expected.
      if (c.stored) ui().Answer(MsgResult::OK);
      e.ClickMenu("mnuFileSave");
    });
    EXPECT_EQ(checkMark, c.checked);
    EXPECT_EQ(sent.size(), c.stored ? 1u : 0u);
  }
}

// The ledger's right, asked by voucher kind: allowed, allowed for a template
// opened as new only, or refused.
TEST_F(SavingTest, TheLedgerRightByVoucherKindDecidesWhetherASaveIsAllowed) {
  struct Case {
    const char* name;
    int32_t kind;
    bool edit;     // the right to change any template (0x400000, kind 2: 0x200000)
    bool onlyNew;  // 0x20000
    bool opened;   // opened as new (else stored 7)
    bool allowed;
    std::vector<std::string> asked;
  };
  // These are each right query's arguments as DescribeArgs renders them. 4194304 is 0x400000,
  // 2097152 is 0x200000 and 131072 is 0x20000.
  const std::string kind1Edit = "Empty, Empty, Long 4194304";
  const std::string kind1New = "Empty, Empty, Long 131072";
  const std::string kind2Edit = "Integer 155, Integer 1, Long 2097152";
  const std::string kind2New = "Integer 155, Integer 1, Long 131072";
  // Kinds 1 and 2 query the edit right and then the new-only right, even when the edit right is
  // granted.
  const Case cases[] = {
      {"kind 0 asks nothing", 0, false, false, false, true, {}},
      {"kind 3 asks nothing", 3, false, false, true, true, {}},
      {"kind 1, the edit right", 1, true, false, false, true, {kind1Edit, kind1New}},
      {"kind 1, new only, opened as new", 1, false, true, true, true, {kind1Edit, kind1New}},
      {"kind 1, new only, stored", 1, false, true, false, false, {kind1Edit, kind1New}},
      {"kind 1, no right", 1, false, false, true, false, {kind1Edit, kind1New}},
      {"kind 2, the edit right", 2, true, false, false, true, {kind2Edit, kind2New}},
      {"kind 2, new only, opened as new", 2, false, true, true, true, {kind2Edit, kind2New}},
      {"kind 2, new only, stored", 2, false, true, false, false, {kind2Edit, kind2New}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    component::gVoucherType = c.kind;
    // Both edit-right codes follow c.edit, so each kind finds its own.
    ledgerRights = {{0x400000, c.edit}, {0x200000, c.edit}, {0x20000, c.onlyNew}};
    ledgerAsked.clear();
    sent.clear();
    const std::size_t boxesBefore = ui().boxes().size();
    const auto user = [&](TestEditor& e) {
      if (c.opened) FillNewTemplate(e);
      e.FindAs<QvText>("txtTplName")->Type("改");
      ui().Answer(MsgResult::OK);
      e.ClickMenu("mnuFileSave");
    };
    if (c.opened) {
      OpenNew(user);
    } else {
      OpenStored(7, user);
    }
    EXPECT_EQ(ledgerAsked, c.asked);
    EXPECT_EQ(sent.size(), c.allowed ? 1u : 0u);
    // (a refused save leaves the changes, which the close box asks about)
    ASSERT_GT(ui().boxes().size(), boxesBefore);
    // Boxes()[boxesBefore] is the first box this case showed: success when allowed, otherwise the
    // no-right message.
    EXPECT_EQ(Boxes()[boxesBefore],
              c.allowed ? kSaved : "[Lumora提示] 没有权限,请与系统管理员联系! (OK, information)");
  }
  EXPECT_TRUE(Reports().empty()) << "a refused save validates nothing";
}

TEST_F(SavingTest, AFailedSaveIsReportedAndKeepsTheWindowAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::string report;
  };
  const Case cases[] = {
      {"the service refuses",
       [this] {
         // saveError makes the fake update service fail with this code and text.
         saveError = {-2147217887, "数据库文件只读: /data/demo.db"};
       },
       "数据库文件只读: /data/demo.db"},
      {"the service cannot be created",
       [] {
         // A failing factory is registered for the update class, so creating the service raises
         // its message.
         platform::ClassRegistry::Global().Register(
             platform::class_id::kTemplateUpdate,
             testing_support::FailingFactory(429, "无法创建模板更新服务"));
       },
       "无法创建模板更新服务"},
      {"the ledger data object cannot be created",
       [] {
         component::gVoucherType = 1;
         // Kind 1 queries the ledger right. With the ledger data class unregistered, the report is
         // the standard object-not-set text.
         platform::ClassRegistry::Global().Unregister(platform::class_id::kGLData);
       },
       platform::StandardDescription(platform::err::kObjectNotSet)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt();
    bool stillNew = false, changed = false, open = false;
    OpenNew([&](TestEditor& e) {
      FillNewTemplate(e);
      e.ClickMenu("mnuFileSave");
      stillNew = e.IsNewTemplate();
      changed = e.IsChanged();
      open = e.Visible();
    });
    EXPECT_EQ(Reports().back(), c.report);
    EXPECT_TRUE(stillNew);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(open);
  }
  // No case may show a success box.
  for (const std::string& b : Boxes()) EXPECT_EQ(b.find("模板保存成功"), std::string::npos) << b;
}

}  // namespace
}  // namespace editor_testing
