/*
 * Tests of the template editor's entry grid: how far the cursor may move in a new template, how
 * validation is reported, how an account source locks the account cell, how a typed account is
 * resolved, how an amount source affects the accounting items, inserting and deleting within the
 * two-entry limit, and which rows' button cells and F7 lookups reach the editor's seams. Each test
 * opens an editor through the fixture with a callback that plays the user. It then checks the
 * shown cells, the entries read back through EntryAt, and the reports and message boxes the
 * headless host recorded. The grid columns used are: 1 source, 2 account, 3 direction, 4 amount
 * source, 5 summary button, 6 items button and 8 merge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "tests/editor/editor_fixture.h"

namespace editor_testing {
namespace {

using platform::controls::Grid;
using platform::controls::MenuItem;
using platform::controls::Toolbar;
namespace key = platform::controls::key;
namespace shift = platform::controls::shift;

// Formats a cell as "col,row", the form used by Active.
std::string Cell(int c, int r) {
  return std::to_string(c) + "," + std::to_string(r);
}

class EntryGridTest : public EditorTest {
 protected:
  static std::string Active(TestEditor& e) {
    return Cell(e.Grid().ActiveCol(), e.Grid().ActiveRow());
  }
  // What row r of the grid shows: "source | account | direction | amount | merge",
  // a "*" after a locked account cell.
  static std::string Row(TestEditor& e, int r) {
    Grid& g = e.Grid();
    return g.CellAt(1, r).shown + " | " + g.CellAt(2, r).shown +
           (g.CellAt(2, r).locked ? "*" : "") + " | " + g.CellAt(3, r).shown + " | " +
           g.CellAt(4, r).shown + " | " + g.CellAt(8, r).shown;
  }
  // Entry k as "source account-id number name dc amount bill sample note".
  static std::string Entry(TestEditor& e, int k) {
    // EntryAt gives null when entry k does not exist, and this is shown as "none". Empty strings
    // leave runs of spaces, as in "3 0   0 1 1 100 ".
    const component::TemplateEntry* x = e.EntryAt(k);
    if (x == nullptr) return "none";
    return std::to_string(x->AcctPropety) + " " + std::to_string(x->AcctID) + " " + x->AcctNumber +
           " " + x->AcctName + " " + std::to_string(x->Dc) + " " + std::to_string(x->AmountFrom) +
           " " + std::to_string(x->BillType) + " " + std::to_string(x->SampleAmount) + " " +
           x->FNote;
  }
  // The user fills row r of a new template: account 1002 given, debit, 合同金额,
  // and (row 1) a summary written in the summary dialog.
  static void FillRow(TestEditor& e, int r) {
    Grid& g = e.Grid();
    g.ChooseItem(1, r, g.FindItem(1, r, "指定科目"));
    g.ClickCell(2, r);
    g.TypeIntoCell("1002");
    g.ChooseItem(3, r, g.FindItem(3, r, "借"));
    g.ChooseItem(4, r, g.FindItem(4, r, "合同金额"));
    // With summaryToWrite set, the summary seam writes the note directly and no dialog opens.
    e.summaryToWrite = "合同编号";
    g.ClickButtonCell(5, r);
  }
  static bool LookupEnabled(TestEditor& e) {
    const bool menu = e.FindAs<MenuItem>("mnuViewLook")->Enabled();
    const bool button = e.FindAs<Toolbar>("tlbTool")->ButtonByKey("LOOKUP").Enabled();
    // The menu item and the toolbar button must always agree; if they differ, the test fails here.
    EXPECT_EQ(menu, button);
    return menu;
  }
  std::vector<std::string> BoxesShown() {
    std::vector<std::string> out;
    for (const auto& b : ui().boxes()) {
      out.push_back("[" + b.title + "] " + b.text + " (" + platform::MsgButtonsName(b.buttons) +
                    ")");
    }
    return out;
  }
};

// Before any entry exists, the click into row 2 is refused and gives the first report. A move
// within row 1 then creates entry 1, and leaving the completed row 1 creates entry 2. Going back
// from row 2 is refused while that row is empty. Once row 2 is partly filled, the refusal reports
// the first item still missing.
TEST_F(EntryGridTest, ANewTemplateKeepsTheCursorInRowOneUntilItIsComplete) {
  std::vector<std::string> seen;
  OpenNew([&](TestEditor& e) {
    Grid& g = e.Grid();
    g.ClickCell(1, 2);
    seen.push_back(Active(e) + " count " + std::to_string(e.CurrentTemplate().MaxEntryID));
    g.ClickCell(3, 1);  // a move within row 1 makes it the first entry
    seen.push_back(Active(e) + " count " + std::to_string(e.CurrentTemplate().MaxEntryID));
    FillRow(e, 1);
    e.summaryToWrite.clear();
    g.ClickCell(1, 2);
    seen.push_back(Active(e) + " count " + std::to_string(e.CurrentTemplate().MaxEntryID));
    // Back to row 1 while row 2 is empty: refused without a word.
    g.ClickCell(1, 1);
    seen.push_back(Active(e));
    // Row 2 partly filled: its first missing item is told.
    g.ChooseItem(1, 2, g.FindItem(1, 2, "供应商往来科目"));
    g.ClickCell(1, 1);
    seen.push_back(Active(e));
    g.ChooseItem(4, 2, g.FindItem(4, 2, "合同税额"));
    g.ClickCell(1, 1);  // row 2 needs no summary
    seen.push_back(Active(e));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1,1 count 0", "3,1 count 1", "1,2 count 2", "1,2",
                                            "1,2", "1,1"}));
  EXPECT_EQ(Reports(), (std::vector<std::string>{"请指定科目来源", "请选择金额来源"}));
  EXPECT_EQ(Entry(*editor_, 1), "2 11 1002 银行存款 1 1 1 100 合同编号");
  // Entry 2 has source 3, no account, direction 0, amount source 2, bill type 1 and sample 17; it
  // was never given a summary.
  EXPECT_EQ(Entry(*editor_, 2), "3 0   0 2 1 17 ");
  ASSERT_TRUE(editor_->Entries()[0].Aduit) << "the entry left for row 2 gets an empty mapping";
  EXPECT_EQ(platform::Get(editor_->Entries()[0].Aduit, "Size"), platform::Variant(int32_t{0}));
  EXPECT_FALSE(editor_->IsBusy());
}

TEST_F(EntryGridTest, RowOneNeedsItsSummaryAndEveryRowItsSourcesAndAccount) {
  struct Case {
    const char* name;
    std::function<void(TestEditor&)> fill;  // what the user does in row 1 of a new template
    const char* report;
  };
  // Each case opens a new template and clicks the merge cell to make row 1 an entry, runs its
  // fill, and then tries to move to row 2. The cursor must stay in row 1, and at most one report
  // may be added.
  const Case cases[] = {
      // An empty last row keeps the cursor without a word.
      {"nothing", [](TestEditor&) {}, ""},
      {"an account given, then one that is not there",
       [](TestEditor& e) {
         Grid& g = e.Grid();
         g.ChooseItem(1, 1, g.FindItem(1, 1, "指定科目"));
         g.ClickCell(2, 1);
         g.TypeIntoCell("1002");
         g.ClickCell(3, 1);
         g.ClickCell(2, 1);
         g.TypeIntoCell("没有的科目");
         g.ClickCell(3, 1);
       },
       "请选择科目"},
      {"no amount source",
       [](TestEditor& e) {
         // Index 0 picks the first item in the source column and in the direction column; no
         // amount source is chosen.
         e.Grid().ChooseItem(1, 1, 0);
         e.Grid().ChooseItem(3, 1, 0);
       },
       "请选择金额来源"},
      {"no summary",
       [](TestEditor& e) {
         FillRow(e, 1);
         // The note is cleared after a complete fill, so only the summary is missing.
         e.EntryAt(1)->FNote.clear();
       },
       "请输入摘要"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = ui().reports().size();
    std::string active;
    OpenNew([&](TestEditor& e) {
      e.Grid().ClickCell(8, 1);  // makes row 1 the first entry
      c.fill(e);
      e.Grid().ClickCell(1, 2);
      active = Active(e);
    });
    EXPECT_EQ(active.substr(active.size() - 2), ",1");
    const std::string report =
        ui().reports().size() > before ? ui().reports().back().errorText : "";
    EXPECT_EQ(report, c.report);
    EXPECT_LE(ui().reports().size(), before + 1);
  }
}

// Row 2 of template 7 has source 3 and no account. Choosing 指定科目 marks the template changed at
// once, but the entry keeps source 3 until the account cell is left. Switching row 1 to 成本科目对应科目
// locks its account cell (shown with "*") and sets its account id to 0, while the note is kept.
TEST_F(EntryGridTest, TheAccountSourceLocksOrUnlocksTheAccountCell) {
  std::vector<std::string> rows;
  std::vector<std::string> entries;
  bool changedAfterSource = false;
  OpenStored(7, [&](TestEditor& e) {
    Grid& g = e.Grid();
    g.ChooseItem(1, 2, g.FindItem(1, 2, "指定科目"));
    changedAfterSource = e.IsChanged();
    rows.push_back(Row(e, 2));
    entries.push_back(Entry(e, 2));  // the source is not recorded yet
    g.ClickCell(2, 2);
    g.TypeIntoCell("2202");
    g.ClickCell(3, 2);
    rows.push_back(Row(e, 2));
    entries.push_back(Entry(e, 2));
    g.ChooseItem(1, 1, g.FindItem(1, 1, "成本科目对应科目"));
    rows.push_back(Row(e, 1));
    entries.push_back(Entry(e, 1));
  });
  EXPECT_TRUE(changedAfterSource);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "指定科目 |  | 贷 | 合同金额 | 不合并",
                      "指定科目 | 应付账款 | 贷 | 合同金额 | 不合并",
                      "成本科目对应科目 | * | 借 | 合同金额 | 合并",
                  }));
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "3 0   0 1 1 100 ",
                         "2 12 2202 应付账款 0 1 1 100 ",
                         "1 0   1 1 1 100 合同编号",
                     }));
}

TEST_F(EntryGridTest, ATypedAccountResolvesByNumberOrNameWhenTheCellIsLeft) {
  struct Case {
    const char* typed;
    const char* shown;
    const char* entry;
    bool changed;
  };
  // Each case reopens template 7, whose first entry holds account 13. A number or a name resolves
  // to an account. Typing 13's own number changes nothing, and an unknown text clears the account.
  const Case cases[] = {
      {"1002", "银行存款", "2 11 1002 银行存款 1 1 1 100 合同编号", true},
      {"应付账款", "应付账款", "2 12 2202 应付账款 1 1 1 100 合同编号", true},
      {"5001.01", "开发成本-土建", "2 13 5001.01 开发成本-土建 1 1 1 100 合同编号", false},
      // The account the entry had is dropped: that is a change too.
      {"没有的科目", "", "2 0   1 1 1 100 合同编号", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string shown;
    bool changed = true;
    OpenStored(7, [&](TestEditor& e) {
      e.Grid().ClickCell(2, 1);
      e.Grid().TypeIntoCell(c.typed);
      e.Grid().ClickCell(4, 1);
      shown = e.Grid().CellText(2, 1);
      changed = e.IsChanged();
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Entry(*editor_, 1), c.entry);
    EXPECT_EQ(changed, c.changed) << "only another account, or none, changes the template";
  }
  // Four cases open four editors, so GetAccount is called four times.
  EXPECT_EQ(service_.object->CallsTo("GetAccount").size(), 4u) << "once per editor";
}

// 合同税额 has bill type 1, the same as the stored 合同金额, so the mapping object stays. 结算金额 has bill
// type 3, so the entry gets a new empty collection and takes amount source 3, bill type 3 and
// sample 100.
TEST_F(EntryGridTest, AnAmountSourceOfAnotherBillDropsTheAccountingItems) {
  platform::ObjectRef storedMapping, afterSameBill, afterOtherBill;
  std::string itemsCell;
  OpenStored(7, [&](TestEditor& e) {
    Grid& g = e.Grid();
    storedMapping = e.EntryAt(1)->Aduit;
    g.ChooseItem(4, 1, g.FindItem(4, 1, "合同税额"));
    afterSameBill = e.EntryAt(1)->Aduit;
    g.ChooseItem(4, 1, g.FindItem(4, 1, "结算金额"));
    afterOtherBill = e.EntryAt(1)->Aduit;
    itemsCell = g.CellText(6, 1);
  });
  EXPECT_EQ(afterSameBill, storedMapping) << "the same bill keeps the mapping itself";
  ASSERT_TRUE(afterOtherBill);
  EXPECT_NE(afterOtherBill, storedMapping);
  EXPECT_EQ(platform::Get(afterOtherBill, "Size"), platform::Variant(int32_t{0}));
  EXPECT_EQ(itemsCell, "3");
  EXPECT_EQ(Entry(*editor_, 1), "2 13 5001.01 开发成本-土建 1 3 3 100 合同编号");
  EXPECT_TRUE(editor_->IsChanged());
}

// Row 2 starts as credit (Dc 0) and not merged; choosing 借 and 合并 sets both to 1.
TEST_F(EntryGridTest, DirectionAndMergeChoicesChangeTheEntry) {
  int16_t dc = -1;
  int32_t merge = -1;
  bool changed = false;
  OpenStored(7, [&](TestEditor& e) {
    e.Grid().ChooseItem(3, 2, e.Grid().FindItem(3, 2, "借"));
    e.Grid().ChooseItem(8, 2, e.Grid().FindItem(8, 2, "合并"));
    dc = e.EntryAt(2)->Dc;
    merge = e.EntryAt(2)->FIsMergeEntry;
    changed = e.IsChanged();
  });
  EXPECT_EQ(dc, 1);
  EXPECT_EQ(merge, 1);
  EXPECT_TRUE(changed);
}

TEST_F(EntryGridTest, NoThirdEntry) {
  std::vector<std::string> seen;
  OpenStored(7, [&](TestEditor& e) {
    Grid& g = e.Grid();
    g.ClickCell(1, 2);
    // The answer is queued before the key press because the box is modal.
    ui().Answer(platform::MsgResult::OK);
    e.PressKey(key::kDown);
    seen.push_back(Active(e) + (e.IsBusy() ? " busy" : ""));
    g.ClickCell(1, 1);  // the next leave is handled as usual
    seen.push_back(Active(e));
    // Tab out of the last cell leaves the grid without a word.
    g.ClickCell(8, 2);
    e.PressKey(key::kTab);
    seen.push_back(Active(e) + " focus " + e.ActiveControl()->Name());
  });
  // Moving down from row 2 of a two-entry template shows the box, and the cursor stays where it
  // was without the editor being left busy.
  EXPECT_EQ(seen, (std::vector<std::string>{"1,2", "1,1", "8,2 focus txtTplNo"}));
  EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"[系统提示] 分录数不能大于两条 (OK)"}));
  EXPECT_EQ(ui().boxes().at(0).icon, platform::MsgIcon::None);
  EXPECT_EQ(editor_->CurrentTemplate().MaxEntryID, 2);
}

// The hidden menu entry's shortcut leaves the count at 1. AddEntry then inserts an empty row above
// the filled one, and a second AddEntry at two entries is refused with the maximum report. The
// inserted entry keeps the account number and name but has id 0, and it shares the mapping object
// of the entry pushed down.
TEST_F(EntryGridTest, InsertingAnEntryPushesTheRowDownAndStopsAtTwo) {
  std::vector<std::string> rows;
  OpenNew([&](TestEditor& e) {
    e.Grid().ClickCell(8, 1);
    FillRow(e, 1);
    e.Grid().ClickCell(1, 1);
    e.PressKey(key::kInsert, shift::kCtrl);  // the hidden menu entry's shortcut does nothing
    rows.push_back(std::to_string(e.CurrentTemplate().MaxEntryID));
    e.FindAs<Toolbar>("tlbTool")->ClickButton("AddEntry");
    rows.push_back(Row(e, 1));
    rows.push_back(Row(e, 2));
    e.FindAs<Toolbar>("tlbTool")->ClickButton("AddEntry");
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"1", " |  |  |  | ",
                                            "指定科目 | 银行存款 | 借 | 合同金额 | "}));
  EXPECT_EQ(editor_->CurrentTemplate().MaxEntryID, 2);
  EXPECT_EQ(Entry(*editor_, 1), "0 0 1002 银行存款 0 0 1 100 ")
      << "the new entry keeps what insertion does not clear";
  EXPECT_EQ(Entry(*editor_, 2), "2 11 1002 银行存款 1 1 1 100 合同编号");
  EXPECT_EQ(editor_->Entries()[0].Aduit, editor_->Entries()[1].Aduit);
  EXPECT_TRUE(editor_->IsChanged());
  EXPECT_EQ(Reports(), (std::vector<std::string>{"已经达到系统定义的最大分录数:2条！ / "}));
}

// AddEntry on a new template whose row 1 is incomplete asks for the account source first. System
// template 9 already has three entries, so adding one reports the maximum, and the count and grid
// rows stay at 3.
TEST_F(EntryGridTest, AnIncompleteRowTakesNoInsertionAndASystemTemplateNone) {
  OpenNew([&](TestEditor& e) { e.FindAs<Toolbar>("tlbTool")->ClickButton("AddEntry"); });
  OpenStored(9, [&](TestEditor& e) {
    e.Grid().ClickCell(1, 3);
    e.FindAs<Toolbar>("tlbTool")->ClickButton("AddEntry");
  });
  EXPECT_EQ(Reports(), (std::vector<std::string>{"请指定科目来源 / ",
                                                 "已经达到系统定义的最大分录数:2条！ / "}));
  EXPECT_EQ(editor_->CurrentTemplate().MaxEntryID, 3);
  EXPECT_EQ(editor_->Grid().MaxRows(), 3);
}

// Deleting row 1 of template 7 moves entry 2 up and empties row 2. Deleting row 2 instead leaves a
// locked, empty row 2. In both cases the cursor ends at 1,1.
TEST_F(EntryGridTest, DeletingAnEntryMovesTheRowsUp) {
  std::vector<std::string> seen;
  OpenStored(7, [&](TestEditor& e) {
    e.FindAs<Toolbar>("tlbTool")->ClickButton("DelEntry");
    seen.push_back(Row(e, 1) + " / " + Row(e, 2) + " @ " + Active(e));
    seen.push_back(Entry(e, 1) + " / " + Entry(e, 2));
  });
  OpenStored(7, [&](TestEditor& e) {
    e.Grid().ClickCell(3, 2);
    e.FindAs<Toolbar>("tlbTool")->ClickButton("DelEntry");
    seen.push_back(Row(e, 1) + " / " + Row(e, 2) + " @ " + Active(e));
    seen.push_back(Entry(e, 1) + " / " + Entry(e, 2));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "供应商往来科目 | * | 贷 | 合同金额 | 不合并 /  |  |  |  |  @ 1,1",
                      "3 0   0 1 1 100  / none",
                      "指定科目 | 开发成本-土建 | 借 | 合同金额 | 合并 /  | * |  |  |  @ 1,1",
                      "2 13 5001.01 开发成本-土建 1 1 1 100 合同编号 / none",
                  }))
      << "deleting a lower row puts the cursor in row 1";
  EXPECT_TRUE(editor_->IsChanged());
}

// Deleting the only entry keeps an entry count of 1. That entry has source 0, account id 0, amount
// source 0 and no note, but still holds the account's number and name, while the account cell
// shows nothing.
TEST_F(EntryGridTest, DeletingTheOnlyEntryLeavesAnEmptyOne) {
  OpenNew([&](TestEditor& e) {
    e.Grid().ClickCell(8, 1);
    FillRow(e, 1);
    e.FindAs<Toolbar>("tlbTool")->ClickButton("DelEntry");
  });
  EXPECT_EQ(editor_->CurrentTemplate().MaxEntryID, 1);
  EXPECT_EQ(Entry(*editor_, 1), "0 0 1002 银行存款 1 0 1 100 ");
  EXPECT_EQ(editor_->Grid().CellText(2, 1), "");
}

// Template 9 has three rows. The button cells work for rows 1 and 2 only, so the clicks in row 3
// never reach a seam.
TEST_F(EntryGridTest, ButtonCellsOpenTheirDialogsForEntryRowsOnly) {
  OpenStored(9, [&](TestEditor& e) {
    Grid& g = e.Grid();
    g.ClickButtonCell(5, 2);
    g.ClickButtonCell(6, 1);
    g.ClickButtonCell(6, 3);  // rows above 2 are left alone
    g.ClickButtonCell(5, 3);
  });
  EXPECT_EQ(editor_->seams, (std::vector<std::string>{"summary 2", "items 1"}));
}

// F7 does nothing in columns 1 and 3. In column 2, Shift+F7, the menu and the toolbar each reach
// the lookup seam, giving three calls. The last step disables the toolbar button by hand and
// checks that the grid regaining focus in column 2 enables the lookup again.
TEST_F(EntryGridTest, F7LooksUpTheAccountOnlyInTheAccountColumn) {
  std::vector<bool> enabled;
  OpenStored(7, [&](TestEditor& e) {
    Grid& g = e.Grid();
    e.PressKey(key::kF7);  // column 1
    g.ClickCell(2, 1);
    enabled.push_back(LookupEnabled(e));
    e.PressKey(key::kF7, shift::kShift);
    e.ClickMenu("mnuViewLook");
    e.FindAs<Toolbar>("tlbTool")->ClickButton("LOOKUP");
    g.ClickCell(3, 1);
    enabled.push_back(LookupEnabled(e));
    e.PressKey(key::kF7);
    // Focus coming back to the grid in the account column enables the lookup.
    g.ClickCell(2, 2);
    e.FindAs<platform::controls::QvText>("txtTplNo")->SetFocus();
    g.ClickCell(3, 1);
    e.FindAs<platform::controls::QvText>("txtTplNo")->SetFocus();
    e.FindAs<Toolbar>("tlbTool")->ButtonByKey("LOOKUP").SetEnabled(false);
    g.SetActiveCell(2, 1);
    g.SetFocus();
    enabled.push_back(LookupEnabled(e));
  });
  EXPECT_EQ(editor_->seams, (std::vector<std::string>{"lookup", "lookup", "lookup"}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

// The apostrophe is dropped from what is typed, and the account cell of row 3 ignores typing
// altogether.
TEST_F(EntryGridTest, TheGridKeepsOutApostrophesAndTypingInLockedRows) {
  std::string typed, row3;
  OpenStored(9, [&](TestEditor& e) {
    Grid& g = e.Grid();
    g.ClickCell(2, 1);
    g.TypeIntoCell("应付'账款");
    typed = g.CellText(2, 1);
    g.ClickCell(2, 3);
    g.TypeIntoCell("x");
    row3 = g.CellText(2, 3);
  });
  EXPECT_EQ(typed, "应付账款");
  EXPECT_EQ(row3, "银行存款") << "the account of a row above 2 takes no typing";
}

}  // namespace
}  // namespace editor_testing
