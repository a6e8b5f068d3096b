/*
 * Tests the Grid control through a fixture: a form holding a text box before and after a grid of 2
 * rows by 4 columns. Handlers on the grid log LeaveCell, ComboSelChange, Change and ButtonClicked,
 * and each test can refuse moves or swallow one character. The tests drive the grid by clicks,
 * keys and typing as well as by code. They then compare the event log, the active cell, the focus
 * and each cell's state. Property setters reach the cell at Col and Row, or in block mode the
 * rectangle out to Col2 and Row2, so tests set those first. Changes gather until TakeChanges hands
 * them over, and several tests compare their Describe text.
 */
#include "platform/controls/grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/keys.h"
#include "platform/controls/text_box.h"
#include "platform/list_item.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// Builds one drop-down item from a name and an id with list_item::Make, so tests compare Text and
// TypeComboBoxString against the same encoding the grid uses.
std::string Item(const char* name, const char* id) {
  return list_item::Make(name, id);
}

// A list of drop-down items as clsSpread builds it: every item followed by a TAB.
std::string Items(std::initializer_list<std::pair<const char*, const char*>> items) {
  std::string out;
  // The last item gets a TAB too, so two items give Item(a) TAB Item(b) TAB.
  for (const auto& [name, id] : items) out += Item(name, id) + "\t";
  return out;
}

// A window with a text box before the grid and one after it, and a grid of
// 2 rows by 4 columns: 1 drop-down, 2 text, 3 button, 4 check box. Every
// event of the grid is logged.
class GridTest : public ::testing::Test {
 protected:
  GridTest() {
    grid.SetMaxCols(4);
    grid.SetMaxRows(2);
    grid.SetColumnCellType(1, CellType::ComboBox);
    grid.SetColumnCellType(3, CellType::Button);
    grid.SetColumnCellType(4, CellType::CheckBox);
    // In block mode the Col, Col2, Row and Row2 set next make one rectangle, here column 1 rows 1
    // to 2, so the list reaches both drop-down cells.
    grid.SetBlockMode(true);
    grid.SetCol(1);
    grid.SetCol2(1);
    grid.SetRow(1);
    grid.SetRow2(2);
    grid.SetTypeComboBoxList(Items({{"借", "1"}, {"贷", "0"}}));
    // Back to single-cell mode, so later settings reach only the cell at Col and Row.
    grid.SetBlockMode(false);
    // Row 0 holds the headers H1 to H4 that Dump prints on its columns line.
    for (int c = 1; c <= 4; ++c) grid.SetCellText(c, 0, "H" + std::to_string(c));
    window.Show();
    // Throws away the changes the setup made, so each test's first TakeChanges holds only its own.
    grid.TakeChanges();

    grid.LeaveCell.Connect([this](int c, int r, int nc, int nr, bool& cancel) {
      log.push_back("LeaveCell " + Cell(c, r) + " -> " + Cell(nc, nr));
      // A move is cancelled only when refuse is set and returns true for the target cell, so with
      // no refuse every move goes through.
      cancel = refuse && refuse(nc, nr);
    });
    grid.ComboSelChange.Connect(
        [this](int c, int r) { log.push_back("ComboSelChange " + Cell(c, r)); });
    grid.Change.Connect([this](int c, int r) { log.push_back("Change " + Cell(c, r)); });
    grid.ButtonClicked.Connect([this](int c, int r, int down) {
      log.push_back("ButtonClicked " + Cell(c, r) + " " + std::to_string(down));
    });
    grid.KeyPress.Connect([this](int& ch) {
      // Setting ch to 0 drops the character, and swallow left at 0 drops nothing.
      if (swallow && ch == swallow) ch = 0;
    });
  }

  static std::string Cell(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
  std::string Active() const { return Cell(grid.ActiveCol(), grid.ActiveRow()); }

  Form window{"frmTest"};
  TextBox& before = window.Add<TextBox>("txtBefore");
  Grid& grid = window.Add<Grid>("tSpread");
  TextBox& after = window.Add<TextBox>("txtAfter");
  std::vector<std::string> log;
  std::function<bool(int, int)> refuse;  // cancels the moves it returns true for
  int swallow = 0;                       // a character the KeyPress handler swallows
};

TEST_F(GridTest, BlockSettingsReachExactlyTheBlock) {
  struct Case {
    const char* name;
    bool block;
    int col, row, col2, row2;
    std::string locked;  // the locked cells, row by row
  };
  const Case cases[] = {
      {"one cell", false, 2, 1, 4, 2, "2,1"},
      {"a block", true, 2, 1, 3, 2, "2,1 3,1 2,2 3,2"},
      {"a block given backwards", true, 3, 2, 2, 1, "2,1 3,1 2,2 3,2"},
      {"a whole column (row -1)", false, 2, -1, 0, 0, "2,1 2,2"},
      {"a whole row (col -1)", false, -1, 2, 0, 0, "1,2 2,2 3,2 4,2"},
      {"a block cut at the grid's edge", true, 4, 2, 9, 9, "4,2"},
      {"a cell outside the grid", false, 7, 7, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case relies on block mode with Col and Row -1 covering the whole grid, so it starts
    // with no cell locked.
    grid.SetBlockMode(true);
    grid.SetCol(-1);
    grid.SetRow(-1);
    grid.SetLock(false);
    // Outside block mode Col2 and Row2 do nothing: the "one cell" case gives col2 4 and row2 2 yet
    // locks only 2,1.
    grid.SetBlockMode(c.block);
    grid.SetCol(c.col);
    grid.SetRow(c.row);
    grid.SetCol2(c.col2);
    grid.SetRow2(c.row2);
    grid.SetLock(true);
    std::string locked;
    // Collects the locked cells row by row as space-separated "col,row", so a backwards block 3,2
    // to 2,1 must read "2,1 3,1 2,2 3,2".
    for (int r = 1; r <= 2; ++r) {
      for (int col = 1; col <= 4; ++col) {
        if (grid.CellAt(col, r).locked) locked += (locked.empty() ? "" : " ") + Cell(col, r);
      }
    }
    EXPECT_EQ(locked, c.locked);
  }
}

TEST_F(GridTest, DropDownCellsHoldTabSeparatedItemsAndShowTheirNames) {
  grid.SetCol(1);
  grid.SetRow(1);
  EXPECT_EQ(grid.TypeComboBoxCount(), 2);
  // Indices count from 0, so index 1 is the second item and index 2 lies past the two items.
  grid.SetTypeComboBoxIndex(1);
  EXPECT_EQ(grid.TypeComboBoxString(), Item("贷", "0"));
  grid.SetTypeComboBoxIndex(2);
  EXPECT_EQ(grid.TypeComboBoxString(), "") << "outside the items";
  // A drop-down with nothing chosen reports Value -1.
  EXPECT_EQ(grid.Value(), Variant(int32_t{-1})) << "nothing chosen yet";

  grid.SetValue(Variant(int32_t{1}));
  // Value 1 chooses the second item; Text gives the whole item with its id, while the cell shows
  // only the name.
  EXPECT_EQ(grid.Text(), Item("贷", "0")) << "the text carries the id";
  EXPECT_EQ(grid.CellAt(1, 1).shown, "贷") << "the cell shows the name";
  EXPECT_EQ(grid.TypeComboBoxCurSel(), 1);
  // With two items, value 2 is out of range and raises error 380.
  EXPECT_COM_ERROR(grid.SetValue(Variant(int32_t{2})), 380, "Invalid property value");

  // A new list keeps the choice when it holds the same item, and drops it otherwise.
  grid.SetTypeComboBoxList(Items({{"转", "9"}, {"贷", "0"}}));
  // 贷 is still in the new list, so the cell keeps showing it.
  EXPECT_EQ(grid.CellAt(1, 1).shown, "贷");
  EXPECT_EQ(grid.TypeComboBoxCurSel(), 1);
  grid.SetTypeComboBoxList(Items({{"转", "9"}}));
  // A list without the chosen item drops the choice to -1.
  EXPECT_EQ(grid.TypeComboBoxCurSel(), -1);
  grid.SetTypeComboBoxList("");
  EXPECT_EQ(grid.TypeComboBoxCount(), 0) << "an empty list offers nothing";

  // Setting the text of a drop-down chooses the item of that text, or the one showing it.
  grid.SetTypeComboBoxList(Items({{"借", "1"}, {"贷", "0"}}));
  // The full item text chooses that item, the bare name chooses the item showing it, and an empty
  // text clears the choice.
  grid.SetCellText(1, 2, Item("贷", "0"));
  EXPECT_EQ(grid.CellAt(1, 2).selection, 1);
  grid.SetCellText(1, 2, "借");
  EXPECT_EQ(grid.CellAt(1, 2).selection, 0);
  grid.SetCellText(1, 2, "");
  EXPECT_EQ(grid.CellAt(1, 2).selection, -1);
}

TEST_F(GridTest, ChoosingAnItemLeavesTheCellFirstAndACancelledMoveChoosesNothing) {
  grid.SetActiveCell(2, 1);
  // From active cell 2,1, choosing item 1 in 1,2 first moves the cursor through LeaveCell, then
  // raises ComboSelChange and Change, in that order.
  ASSERT_TRUE(grid.ChooseItem(1, 2, 1));
  EXPECT_EQ(log,
            (std::vector<std::string>{"LeaveCell 2,1 -> 1,2", "ComboSelChange 1,2", "Change 1,2"}));
  EXPECT_EQ(grid.CellAt(1, 2).shown, "贷");
  EXPECT_TRUE(grid.HasFocus());

  log.clear();
  refuse = [](int, int nr) { return nr == 1; };
  // ChooseItem still returns true when the move is refused, but only LeaveCell is logged and the
  // cell stays unchosen.
  EXPECT_TRUE(grid.ChooseItem(1, 1, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"LeaveCell 1,2 -> 1,1"}));
  EXPECT_EQ(Active(), "1,2") << "a refused move leaves the cursor where it was";
  EXPECT_EQ(grid.CellAt(1, 1).selection, -1);

  EXPECT_EQ(grid.FindItem(1, 1, "贷"), 1);
  EXPECT_EQ(grid.FindItem(1, 1, "不存在"), -1);
  EXPECT_COM_ERROR(grid.ChooseItem(1, 1, 5), 380, "Invalid property value");
  // Row 3 lies past MaxRows 2, so the click raises 380.
  EXPECT_COM_ERROR(grid.ClickCell(1, 3), 380, "Invalid property value");
}

TEST_F(GridTest, KeysMoveTheCursorThroughLeaveCell) {
  struct Case {
    const char* name;
    int fromCol, fromRow;
    int keyCode, shift;
    const char* leave;  // the LeaveCell raised, "" for none
    const char* active;
    const char* focus;  // the control with the focus afterwards
  };
  const Case cases[] = {
      {"Tab to the next column", 1, 1, key::kTab, shift::kNone, "1,1 -> 2,1", "2,1", "tSpread"},
      {"Tab skips a hidden column", 2, 1, key::kTab, shift::kNone, "2,1 -> 4,1", "4,1", "tSpread"},
      {"Tab at a row's end goes on in the next row", 4, 1, key::kTab, shift::kNone, "4,1 -> 1,2",
       "1,2", "tSpread"},
      {"Tab out of the last cell asks for the row after the last, then leaves the grid", 4, 2,
       key::kTab, shift::kNone, "4,2 -> 1,3", "4,2", "txtAfter"},
      {"Shift+Tab goes back", 1, 2, key::kTab, shift::kShift, "1,2 -> 4,1", "4,1", "tSpread"},
      {"Shift+Tab out of the first cell leaves the grid", 1, 1, key::kTab, shift::kShift, "", "1,1",
       "txtBefore"},
      {"Right", 1, 2, key::kRight, shift::kNone, "1,2 -> 2,2", "2,2", "tSpread"},
      {"Left at the first column", 1, 2, key::kLeft, shift::kNone, "", "1,2", "tSpread"},
      {"Up", 2, 2, key::kUp, shift::kNone, "2,2 -> 2,1", "2,1", "tSpread"},
      {"Up in the first row", 2, 1, key::kUp, shift::kNone, "", "2,1", "tSpread"},
      {"Down from the last row asks for the row after it", 2, 2, key::kDown, shift::kNone,
       "2,2 -> 2,3", "2,2", "tSpread"},
  };
  grid.SetCol(3);
  // With column 3 hidden, Tab from 2,1 must land on 4,1.
  grid.SetColHidden(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetActiveCell(c.fromCol, c.fromRow);
    // The focus is put back on the grid for each case, since some cases move it out to a text box.
    grid.SetFocus();
    log.clear();
    window.PressKey(c.keyCode, c.shift);
    // An empty leave text means no LeaveCell at all; a move past the grid's edge, such as Tab from
    // 4,2 toward 1,3, still raises one.
    EXPECT_EQ(log, c.leave[0] == 0 ? std::vector<std::string>{}
                                   : std::vector<std::string>{std::string("LeaveCell ") + c.leave});
    EXPECT_EQ(Active(), c.active);
    ASSERT_NE(window.ActiveControl(), nullptr);
    EXPECT_EQ(window.ActiveControl()->Name(), c.focus);
  }
}

TEST_F(GridTest, ARefusedMoveKeepsTheCursorAndTheFocus) {
  // Refusing every move: unlike the unrefused Tab from 4,2, which moves the focus to txtAfter,
  // these keys must keep both cursor and focus.
  refuse = [](int, int) { return true; };
  for (const auto& [keyCode, shiftState] :
       {std::pair{key::kTab, shift::kNone}, std::pair{key::kDown, shift::kNone}}) {
    grid.SetActiveCell(4, 2);
    grid.SetFocus();
    log.clear();
    window.PressKey(keyCode, shiftState);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Active(), "4,2");
    EXPECT_TRUE(grid.HasFocus());
  }
  log.clear();
  // A mouse click also goes through LeaveCell, so refusing it keeps the cursor at 4,2.
  grid.ClickCell(2, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"LeaveCell 4,2 -> 2,1"}));
  EXPECT_EQ(Active(), "4,2");
  log.clear();
  grid.SetActiveCell(1, 1);  // by code: no event
  EXPECT_TRUE(log.empty());
}

TEST_F(GridTest, TypingReplacesTheTextThenAddsToIt) {
  grid.SetCellText(2, 1, "银行存款");
  grid.ClickCell(2, 1);
  log.clear();
  // Each character typed raises its own Change, so "1002" gives four.
  grid.TypeIntoCell("1002");
  EXPECT_EQ(grid.CellText(2, 1), "1002") << "the first character replaces the text";
  EXPECT_EQ(log.size(), 4u) << "one Change per character";
  // Backspace takes off one whole character, the trailing 2, not a single byte.
  window.PressKey(key::kBack);
  grid.TypeIntoCell("应付账款");
  EXPECT_EQ(grid.CellText(2, 1), "100应付账款") << "Backspace takes a whole character off";
  // After Enter the edit has ended, so the next character replaces the text again.
  window.PressKey(key::kEnter);
  grid.TypeIntoCell("x");
  EXPECT_EQ(grid.CellText(2, 1), "x") << "Enter ends the edit";
  after.SetFocus();
  grid.ClickCell(2, 1);
  grid.TypeIntoCell("y");
  EXPECT_EQ(grid.CellText(2, 1), "y") << "the focus leaving the grid ends the edit";
  // The caret sits at the end after typing, so Delete in the edit finds nothing to take.
  window.PressKey(key::kDelete);
  EXPECT_EQ(grid.CellText(2, 1), "y") << "in an edit, Delete takes the character after the caret";
  window.PressKey(key::kEnter);
  // Enter ends the edit first; Delete on a cell not being edited empties it.
  window.PressKey(key::kDelete);
  EXPECT_EQ(grid.CellText(2, 1), "") << "Delete clears a cell not being edited";

  // A handler may swallow a character; a locked cell takes none.
  swallow = '\'';
  // The quote is set to 0 by the KeyPress handler and never reaches the cell.
  grid.TypeIntoCell("a'b");
  EXPECT_EQ(grid.CellText(2, 1), "ab");
  grid.SetCol(2);
  grid.SetRow(1);
  grid.SetLock(true);
  log.clear();
  grid.TypeIntoCell("z");
  window.PressKey(key::kDelete);
  EXPECT_EQ(grid.CellText(2, 1), "ab");
  EXPECT_TRUE(log.empty()) << "no Change for a locked cell";

  // Typing into a drop-down or a button cell changes nothing.
  grid.ClickCell(1, 1);
  grid.TypeIntoCell("借");
  // Typing a name the list holds still chooses nothing in a drop-down.
  EXPECT_EQ(grid.CellAt(1, 1).selection, -1);
}

TEST_F(GridTest, LongChineseAndEmptyTextsAreKeptWhole) {
  std::string longText;
  // 300 repeats of a two-character word make 600 characters, so 600 Backspaces should exactly
  // empty the cell.
  for (int i = 0; i < 300; ++i) longText += "科目";
  grid.ClickCell(2, 2);
  grid.TypeIntoCell(longText);
  EXPECT_EQ(grid.CellText(2, 2), longText);
  for (int i = 0; i < 600; ++i) window.PressKey(key::kBack);
  EXPECT_EQ(grid.CellText(2, 2), "") << "Backspace down to an empty cell";
  // A Backspace on an empty cell leaves it empty.
  window.PressKey(key::kBack);
  EXPECT_EQ(grid.CellText(2, 2), "");
  std::string text;
  // GetText returns true for a cell inside the grid even when its text is empty.
  EXPECT_TRUE(grid.GetText(2, 2, text));
  EXPECT_EQ(text, "");

  // A hidden column takes no click; a disabled grid takes nothing.
  grid.SetCol(2);
  grid.SetColHidden(true);
  EXPECT_FALSE(grid.ClickCell(2, 1));
  grid.SetColHidden(false);
  grid.SetEnabled(false);
  EXPECT_FALSE(grid.ClickCell(2, 1));
  EXPECT_FALSE(grid.TypeIntoCell("x"));
  // The hidden-column click and the disabled grid moved nothing, so the cursor is still where the
  // click on 2,2 left it.
  EXPECT_EQ(Active(), "2,2");
}

TEST_F(GridTest, ButtonAndCheckBoxCellsRaiseButtonClicked) {
  // The fixture leaves the cursor at 1,1, so the button click first leaves 1,1; a button logs
  // ButtonClicked with 1, and ticking a box also raises Change before ButtonClicked.
  ASSERT_TRUE(grid.ClickButtonCell(3, 2));
  ASSERT_TRUE(grid.TickCheckBox(4, 1));
  EXPECT_EQ(
      log, (std::vector<std::string>{"LeaveCell 1,1 -> 3,2", "ButtonClicked 3,2 1",
                                     "LeaveCell 3,2 -> 4,1", "Change 4,1", "ButtonClicked 4,1 1"}));
  grid.SetCol(4);
  grid.SetRow(1);
  EXPECT_EQ(grid.Value(), Variant(int32_t{1}));
  EXPECT_EQ(grid.Text(), "1");
  // After the tick the active cell is 4,1, so Space acts on that box.
  window.PressKey(key::kSpace);
  EXPECT_EQ(grid.Value(), Variant(int32_t{0})) << "Space unticks the active box";
  grid.SetValue(Variant(int32_t{1}));
  // Value is set to 1 first so the empty text has a ticked box to untick.
  grid.SetText("");
  EXPECT_EQ(grid.Value(), Variant(int32_t{0})) << "an empty text is not ticked";

  // Locked cells, and cells of another kind, do not take the action.
  grid.SetBlockMode(true);
  grid.SetCol(3);
  grid.SetCol2(4);
  grid.SetRow(1);
  grid.SetRow2(2);
  // Locks columns 3 and 4 in both rows.
  grid.SetLock(true);
  grid.SetBlockMode(false);
  log.clear();
  EXPECT_FALSE(grid.ClickButtonCell(3, 1));
  EXPECT_FALSE(grid.TickCheckBox(4, 2));
  EXPECT_FALSE(grid.ClickButtonCell(2, 1));
  EXPECT_EQ(grid.CellText(4, 2), "");
  // Locked cells still take the cursor through LeaveCell but raise no ButtonClicked or Change; 2,1
  // is a text cell, so that call fails without any event.
  EXPECT_EQ(log, (std::vector<std::string>{"LeaveCell 4,1 -> 3,1", "LeaveCell 3,1 -> 4,2"}));
}

TEST_F(GridTest, InsertAndDeleteKeepTheRowCountAndTheFormat) {
  grid.SetCellText(2, 1, "first");
  grid.SetCellText(2, 2, "second");
  grid.SetCellText(1, 1, "贷");
  grid.SetCol(2);
  grid.SetRow(1);
  grid.SetLock(true);

  // The row count stays 2, so the insert drops the bottom row, recorded as "rows deleted 2+1"
  // before "rows inserted 1+1".
  grid.InsertRows(1, 1);
  EXPECT_EQ(grid.MaxRows(), 2);
  EXPECT_EQ(grid.CellText(2, 1), "") << "a blank row";
  // The blank row 1 is locked and holds the item list because 2,1 was locked and column 1 held the
  // list before the insert.
  EXPECT_TRUE(grid.CellAt(2, 1).locked) << "with the format of the row it displaced";
  EXPECT_EQ(grid.CellAt(1, 1).items, (std::vector<std::string>{"借", "贷"}));
  EXPECT_EQ(grid.CellText(2, 2), "first");
  EXPECT_EQ(grid.CellAt(1, 2).shown, "贷");
  EXPECT_EQ(Describe(grid.TakeChanges()),
            "cell 2,1; cell 2,2; cell 1,1; rows deleted 2+1; rows inserted 1+1");

  // Deleting row 1 brings "first" up and adds a blank row at the bottom, recorded as "rows deleted
  // 1+1; rows inserted 2+1".
  grid.DeleteRows(1, 1);
  EXPECT_EQ(grid.MaxRows(), 2);
  EXPECT_EQ(grid.CellText(2, 1), "first");
  EXPECT_EQ(grid.CellText(2, 2), "") << "the deleted row comes back blank at the bottom";
  // The new bottom row is locked like the row above it.
  EXPECT_TRUE(grid.CellAt(2, 2).locked);
  EXPECT_EQ(grid.CellAt(1, 2).items.size(), 2u);
  EXPECT_EQ(Describe(grid.TakeChanges()), "rows deleted 1+1; rows inserted 2+1");

  // Row 3 is past the 2 rows, row 0 is before the first, and a count of 0 adds nothing, so none of
  // these is recorded.
  grid.InsertRows(3, 1);
  grid.DeleteRows(0, 1);
  grid.InsertRows(1, 0);
  EXPECT_TRUE(grid.TakeChanges().Empty()) << "rows outside the grid do nothing";
}

TEST_F(GridTest, RowsAddedTakeTheLastRowsFormatOrTheColumnFormat) {
  // Rows 3 and 4 copy row 2's format, item list included, recorded as start 3 count 2.
  grid.SetMaxRows(4);
  EXPECT_EQ(grid.CellAt(1, 4).items, (std::vector<std::string>{"借", "贷"}));
  EXPECT_EQ(Describe(grid.TakeChanges()), "rows inserted 3+2");
  grid.SetMaxRows(0);
  // Going to 0 rows and back leaves no row to copy, so the new row takes the column's cell type
  // without the item list set on the cells.
  grid.SetMaxRows(1);
  EXPECT_EQ(grid.CellAt(1, 1).type, CellType::ComboBox) << "the column's format";
  EXPECT_TRUE(grid.CellAt(1, 1).items.empty());
  EXPECT_EQ(grid.CellAt(4, 1).type, CellType::CheckBox);
  EXPECT_COM_ERROR(grid.SetMaxRows(-1), 380, "Invalid property value");
}

TEST_F(GridTest, ChangesAreRecordedOnceEachUntilTheRendererTakesThem) {
  int notified = 0;
  grid.Changed.Connect([&](std::string_view) { ++notified; });
  grid.SetCellText(2, 1, "a");
  grid.SetCellText(2, 1, "b");
  // Setting the same text again changes nothing, so 2,1 appears once and raises no Changed.
  grid.SetCellText(2, 1, "b");
  grid.SetActiveCell(2, 2);
  grid.ShowCell(2, 2);
  grid.SetColWidth(2, 12);
  EXPECT_EQ(Describe(grid.TakeChanges()), "cell 2,1; active cell; columns; show 2,2");
  EXPECT_TRUE(grid.TakeChanges().Empty());
  // Five real changes: "a", "b", the active cell, the shown cell and the column width.
  EXPECT_EQ(notified, 5) << "Changed for every real change";

  // A setting over the whole grid is one reset.
  grid.SetBlockMode(true);
  grid.SetCol(1);
  grid.SetCol2(4);
  grid.SetRow(1);
  grid.SetRow2(2);
  // Setting the text over the whole grid in block mode is recorded as one reset rather than eight
  // cell edits.
  grid.SetText("");
  grid.SetBlockMode(false);
  grid.SetCellText(2, 2, "c");
  EXPECT_EQ(Describe(grid.TakeChanges()), "reset; cell 2,2");

  // While ReDraw is off the changes gather and one Changed comes when it is on again.
  notified = 0;
  grid.SetReDraw(false);
  for (int r = 1; r <= 2; ++r) grid.SetCellText(2, r, "x" + std::to_string(r));
  EXPECT_EQ(notified, 0);
  grid.SetReDraw(true);
  // The two edits made while ReDraw was off raise a single Changed when it is switched back on.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(Describe(grid.TakeChanges()), "cell 2,1; cell 2,2");
}

TEST(GridScaleTest, WorkIsRecordedInProportionToWhatChanged) {
  Grid grid("spdCorrespone");
  grid.SetMaxCols(6);
  grid.SetMaxRows(100000);
  grid.TakeChanges();
  // Filling n cells records n cell edits; no reset.
  for (int r = 1; r <= 50; ++r) grid.SetCellText(3, r, "5001." + std::to_string(r));
  GridChanges fill = grid.TakeChanges();
  EXPECT_FALSE(fill.reset);
  EXPECT_EQ(fill.edits.size(), 50u);
  // Inserting a row and moving the cursor are one record each.
  grid.InsertRows(10, 1);
  grid.SetActiveCell(3, 99999);
  // The grid is full, so inserting at row 10 drops row 100000; that is one record, however many
  // rows move.
  EXPECT_EQ(Describe(grid.TakeChanges()), "rows deleted 100000+1; rows inserted 10+1; active cell");
  // The text filled into row 10 moved down to row 11.
  EXPECT_EQ(grid.CellText(3, 11), "5001.10");
}

TEST_F(GridTest, MembersAreReachableByName) {
  // Every member below is reached by its name through the shared ObjectRef, not by a C++ call.
  const ObjectRef spread = grid.shared_from_this();
  Put(spread, "BlockMode", true);
  Put(spread, "Col", 2);
  Put(spread, "Col2", 2);
  Put(spread, "Row", 1);
  Put(spread, "Row2", 2);
  Put(spread, "Lock", true);
  Put(spread, "LockBackColor", int32_t{0xC0FFFF});
  Put(spread, "BlockMode", false);
  EXPECT_TRUE(grid.CellAt(2, 2).locked);
  EXPECT_EQ(grid.CellAt(2, 2).lockBackColor, 0xC0FFFFu);

  Call(spread, "SetText", {2, 1, "银行存款"});
  Args args{2, 1, Variant()};
  // GetText fills the text into args[2] by reference and returns true.
  EXPECT_EQ(CallByRef(spread, "GetText", args), Variant(true));
  EXPECT_EQ(args[2], Variant("银行存款"));
  Args outside{9, 1, Variant("x")};
  // Column 9 lies outside the grid, so GetText returns false.
  EXPECT_EQ(CallByRef(spread, "GetText", outside), Variant(false));

  Put(spread, "Col", 1);
  Put(spread, "Row", 1);
  EXPECT_EQ(Get(spread, "TypeComboBoxCount"), Variant(int32_t{2}));
  Put(spread, "TypeComboBoxIndex", 1);
  EXPECT_EQ(Get(spread, "TypeComboBoxString"), Variant(Item("贷", "0")));
  Put(spread, "Value", 1);
  EXPECT_EQ(Get(spread, "Text"), Variant(Item("贷", "0")));
  EXPECT_EQ(Get(spread, "CellType"), Variant(int32_t{8}));

  // ColWidth takes the column as an index argument, here column 3.
  Put(spread, "ColWidth", 4.12, {3});
  EXPECT_EQ(Get(spread, "ColWidth", {3}), Variant(4.12));
  Put(spread, "MaxRows", 3);
  EXPECT_EQ(grid.MaxRows(), 3);
  Call(spread, "SetActiveCell", {2, 3});
  EXPECT_EQ(Get(spread, "ActiveRow"), Variant(int32_t{3}));
  Call(spread, "DeleteRows", {1, 1});
  // After MaxRows 3, deleting row 1 moves row 2 up, and its column 2 was empty.
  EXPECT_EQ(grid.CellText(2, 1), "") << "row 2 moved up";
  EXPECT_COM_ERROR(Put(spread, "CellType", 99), 380, "Invalid property value");
}

// A cell's colour belongs to what it says: a cell or a block takes it, the
// renderer is told, and a blank row starts without it.
TEST_F(GridTest, TextColoursAreSetByCellOrBlockAndNotCarriedIntoBlankRows) {
  constexpr uint32_t kRed = 0x0000FF;
  grid.SetCellText(2, 1, "无法确定科目");
  grid.SetCellForeColor(2, 1, kRed);
  // Setting the same colour again records nothing more than the first setting did.
  grid.SetCellForeColor(2, 1, kRed);  // the same again: nothing more to draw
  EXPECT_EQ(Describe(grid.TakeChanges()), "cell 2,1");
  EXPECT_EQ(grid.CellAt(2, 1).foreColor, kRed);
  EXPECT_EQ(grid.CellAt(2, 2).foreColor, Grid::kNoColor);
  grid.SetBlockMode(true);
  grid.SetCol(1);
  grid.SetCol2(2);
  grid.SetRow(2);
  grid.SetRow2(2);
  grid.SetForeColor(kRed);
  grid.SetBlockMode(false);
  EXPECT_EQ(grid.CellAt(1, 2).foreColor, kRed);
  EXPECT_EQ(grid.CellAt(2, 2).foreColor, kRed);
  EXPECT_EQ(grid.CellAt(3, 2).foreColor, Grid::kNoColor);
  // Row 3 copies row 2's format but not its colour.
  grid.SetMaxRows(3);
  EXPECT_EQ(grid.CellAt(2, 3).foreColor, Grid::kNoColor) << "a new row keeps the format only";
  // Inserting at row 1 pushes the red 2,1 to 2,2 and the red row 2 to row 3.
  grid.InsertRows(1, 1);
  EXPECT_EQ(grid.CellAt(2, 1).foreColor, Grid::kNoColor);
  EXPECT_EQ(grid.CellAt(2, 2).foreColor, kRed) << "the coloured cell moved down";
  EXPECT_EQ(grid.CellAt(2, 3).foreColor, kRed) << "and the coloured row";
  grid.SetCellForeColor(2, 2, Grid::kNoColor);
  EXPECT_EQ(grid.CellAt(2, 2).foreColor, Grid::kNoColor);
}

TEST_F(GridTest, DumpShowsEveryVisibleCellWithItsChoiceAndLock) {
  grid.SetCol(3);
  grid.SetColHidden(true);
  grid.SetCellText(1, 1, "借");
  grid.SetCellText(2, 1, "银行存款");
  grid.SetCol(2);
  grid.SetRow(2);
  grid.SetLock(true);
  grid.SetLockBackColor(0xC0FFFF);
  grid.SetActiveCell(2, 1);
  grid.SetCellForeColor(2, 1, 0x0000FF);
  grid.SetCellForeColor(4, 2, 0x808080);
  // The hidden column 3 is left out of the cells and named on the columns line; 0x0000FF is
  // printed as red, the other colours in hex.
  EXPECT_EQ(grid.Dump(),
            "tSpread: 2 rows, 4 columns, active cell 2,1\n"
            "columns: H1 | H2 | H4 (3 hidden)\n"
            "1,1 drop-down \"借\" of 借|贷\n"
            "2,1 text \"银行存款\" red\n"
            "4,1 check box not ticked\n"
            "1,2 drop-down (none) of 借|贷\n"
            "2,2 text \"\" locked C0FFFF\n"
            "4,2 check box not ticked 808080\n");
}

}  // namespace
}  // namespace platform::controls
