#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/grid_changes.h"
#include "platform/controls/text_editing.h"
#include "platform/variant.h"

namespace platform::controls {

// How a cell shows and takes its value.
enum class CellType : int16_t {
  Edit = 1,        // text the user types
  StaticText = 5,  // text the user cannot change
  Button = 7,      // a push button
  ComboBox = 8,    // a drop-down list of items
  CheckBox = 10,   // a box ticked (1) or not (0)
};

std::string_view CellTypeName(CellType type);

// A spreadsheet grid: MaxRows rows by MaxCols columns of typed cells, a
// column-header row 0 and a row-header column 0.
//
// Addressing. Cell properties (Text, Value, Lock, CellType, the combo members
// ...) are read at the cell (Col, Row). Setting one sets that cell, or, in
// BlockMode, every cell of the block Col..Col2 by Row..Row2. A Col or Row of -1
// stands for every column or row; a Row of -1 also sets the column's format,
// which rows added to a grid without rows take. Addresses outside the grid
// read as an empty text cell and take no settings.
//
// Cells. A drop-down cell holds its items as one text, each item followed by a
// TAB (TypeComboBoxList); its Text is the chosen item's text and its Value the
// chosen index (-1 for none). It shows the shown part of an item
// (platform/list_item.h): the name, not the id it carries. A check box's Text
// is "1" when ticked, "0" or "" when not; its Value is 1 or 0. Locked cells
// cannot be changed by the user and are drawn in their LockBackColor.
//
// Rows. InsertRows and DeleteRows keep MaxRows: an insertion pushes the last
// rows out, a deletion leaves blank rows at the bottom. A blank row keeps a
// format (cell types, items, locks, colours): an inserted row that of the row
// it displaces, a row left by a deletion that of the row deleted, a row added
// by raising MaxRows that of the last row (or the column format when the grid
// had no rows).
//
// The active cell is where the user works; code moves it with SetActiveCell
// without any event. The user moves it by clicking or with Tab, Shift+Tab and
// the arrows: each user move first raises LeaveCell, whose handler may cancel
// it (the cursor then stays). Tab from the last cell, and Down from the last
// row, ask for row MaxRows + 1: when no handler cancels, Tab moves the focus
// on to the next control and Down leaves the cursor where it is.
//
// Typing goes into the active cell: the first character replaces the cell's
// text, the next ones go in at the caret, Backspace starts an edit at the
// end (taking the last character off), Delete clears a cell not being
// edited; moving, Enter, Escape or the focus leaving the grid end the edit.
// F2 (or EditCell, a double-click) edits the cell with the caret at the end
// of its text. While a cell is edited its text edits as a desktop text field
// does (see platform/controls/text_editing.h: Shift and Ctrl with the arrows,
// Home and End, Ctrl+A, the clipboard, undo; Delete and Backspace take the
// selection or one character), except that Left and Right leave the cell of
// an edit begun by typing, as Up, Down, Tab and Enter leave any. On a cell
// not being edited, Ctrl+C copies its text, Ctrl+X cuts it and Ctrl+V pastes
// the clipboard's first line over it (typed, through KeyPress). Space ticks a
// check box. User actions on a locked cell change nothing.
//
// Renderers: every change is kept until TakeChanges hands it over (see
// grid_changes.h), and Changed is raised with "Cells", "Rows", "Columns",
// "ActiveCell", "Scroll" or "MaxRows"/"MaxCols". While ReDraw is false the
// changes gather and Changed is held back; setting ReDraw raises one
// Changed("Cells") for all of them. Work costs in proportion to what changed:
// setting cells, inserting or deleting rows and moving the active cell never
// walk the whole grid, except where the operation covers it.
class Grid : public Control {
 public:
  static constexpr uint32_t kNoColor = 0xFFFFFFFFu;
  static constexpr double kDefaultColWidth = 8.62;  // characters

  explicit Grid(std::string name);

  // ---- size
  int MaxRows() const { return static_cast<int>(rows_.size()) - 1; }
  // A negative count raises 380.
  void SetMaxRows(int rows);
  int MaxCols() const { return static_cast<int>(columns_.size()) - 1; }
  void SetMaxCols(int cols);

  // ---- the addressed cell or block
  int Col() const { return col_; }
  void SetCol(int col) { col_ = col; }
  int Row() const { return row_; }
  void SetRow(int row) { row_ = row; }
  int Col2() const { return col2_; }
  void SetCol2(int col) { col2_ = col; }
  int Row2() const { return row2_; }
  void SetRow2(int row) { row2_ = row; }
  bool BlockMode() const { return blockMode_; }
  void SetBlockMode(bool v) { blockMode_ = v; }

  // ---- properties of the addressed cell (or block)
  std::string Text() const;
  void SetText(const std::string& text);
  Variant Value() const;
  // A drop-down index outside -1..count-1 raises 380.
  void SetValue(const Variant& value);
  bool Lock() const;
  void SetLock(bool locked);
  uint32_t LockBackColor() const;
  void SetLockBackColor(uint32_t bgr);
  // The colour the text is drawn in (BGR), kNoColor for the window's own.
  // It belongs to what the cell says: a blank row starts without it.
  uint32_t ForeColor() const;
  void SetForeColor(uint32_t bgr);
  CellType Type() const;
  void SetCellType(CellType type);
  std::string TypeComboBoxList() const;
  void SetTypeComboBoxList(const std::string& list);
  int TypeComboBoxCount() const;
  // The item TypeComboBoxString reads.
  int TypeComboBoxIndex() const { return comboIndex_; }
  void SetTypeComboBoxIndex(int index) { comboIndex_ = index; }
  // The text of item TypeComboBoxIndex of the addressed cell; empty outside its items.
  std::string TypeComboBoxString() const;
  int TypeComboBoxCurSel() const;
  void SetTypeComboBoxCurSel(int index);
  std::string TypeButtonText() const;
  void SetTypeButtonText(const std::string& caption);
  // Whether column Col is hidden; setting it sets Col (or Col..Col2 in block mode).
  bool ColHidden() const { return IsColumnHidden(col_); }
  void SetColHidden(bool hidden);

  // ---- cells by coordinates
  // False, and an empty text, outside the grid (row 0 holds the column headers).
  bool GetText(int col, int row, std::string& text) const;
  std::string CellText(int col, int row) const;
  // Outside the grid nothing happens.
  void SetCellText(int col, int row, const std::string& text);
  void SetCellForeColor(int col, int row, uint32_t bgr);
  // Widths in characters; column 0 is the row-header column. Outside raises 380.
  double ColWidth(int col) const;
  void SetColWidth(int col, double width);
  bool IsColumnHidden(int col) const;
  // Sets a column's cell type in every row and in its format.
  void SetColumnCellType(int col, CellType type);
  // A column as a window designs it: its heading (row 0), the kind of its
  // cells and its width in characters.
  struct ColumnDesign {
    const char* header;
    CellType type;
    double width;
  };
  // Designs columns 1 to `count` in order (they must exist); the columns
  // after them keep what they have.
  void DesignColumns(const ColumnDesign* columns, std::size_t count);
  void DesignColumns(std::initializer_list<ColumnDesign> columns) {
    DesignColumns(columns.begin(), columns.size());
  }

  // A cell as a renderer draws it. Outside the grid: an empty text cell.
  struct CellView {
    std::string text;   // Text
    std::string shown;  // what the cell shows: a drop-down shows its item's shown part
    CellType type = CellType::Edit;
    bool locked = false;
    uint32_t lockBackColor = kNoColor;
    uint32_t foreColor = kNoColor;
    std::vector<std::string> items;  // a drop-down's items as shown
    int selection = -1;
    std::string buttonText;
  };
  CellView CellAt(int col, int row) const;

  // ---- rows (see the class comment). A row outside 1..MaxRows or a count
  // below 1 does nothing; the count is cut at the last row.
  void InsertRows(int row, int count);
  void DeleteRows(int row, int count);

  // ---- active cell and scrolling
  int ActiveCol() const { return activeCol_; }
  int ActiveRow() const { return activeRow_; }
  // By code: no LeaveCell. A cell outside the grid raises 380.
  void SetActiveCell(int col, int row);
  // Scrolls so that the cell can be seen.
  void ShowCell(int col, int row);
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int col);

  bool ReDraw() const { return redraw_; }
  void SetReDraw(bool v);
  // What changed since the last call, for the renderer; empties the record.
  GridChanges TakeChanges();

  bool CanTakeFocus() const override { return true; }
  bool WantsTab() const override { return true; }

  Event<int, int> ComboSelChange;              // col, row: the user chose an item
  Event<int, int, int, int, bool&> LeaveCell;  // col, row, new col, new row, cancel
  Event<int, int, int> ButtonClicked;          // col, row, button down (1): a button or check box
  Event<int, int> Change;                      // col, row: the user changed the cell's value

  // ---- user actions. They return false and do nothing when the grid is not
  // available, the column is hidden, or the cell does not take the action
  // (locked, or of another type). A cell outside the grid raises 380. Each
  // first clicks the cell; when the move there is cancelled, nothing more
  // happens (true is returned: the user did act).
  bool ClickCell(int col, int row);
  // Types into the active cell, one KeyPress per character, through the window.
  bool TypeIntoCell(std::string_view characters);
  // An index outside the cell's items raises 380.
  bool ChooseItem(int col, int row, int index);
  // The index of the first item of the cell that shows `shown`, or -1.
  int FindItem(int col, int row, std::string_view shown) const;
  bool ClickButtonCell(int col, int row);
  bool TickCheckBox(int col, int row);
  // The user dragged the edge of column `col`'s header to `width`
  // characters (at least one). Raises nothing: the grid keeps the width.
  bool ResizeColumn(int col, double width);
  // Clicks the cell and, when it is an unlocked text cell that became the
  // active cell, edits it with the caret at the end of its text.
  bool EditCell(int col, int row);
  // The mouse placed the caret (and the other end of a selection) in the
  // text of the cell being edited; false when no cell is edited.
  bool SelectInCell(int anchor, int caret);

  // The active cell being edited: whether it is, and the caret and the
  // other end of the selection in its text (characters).
  bool Editing() const { return edit_ != EditMode::None; }
  int EditCaret() const;
  int EditAnchor() const;

  // What the user sees, one line a visible cell:
  //   tSpread: 2 rows, 8 columns, active cell 1,1
  //   columns: 科目来源 | 科目 | ... (7 hidden)
  //   1,1 drop-down "指定科目" of 成本科目对应科目|指定科目
  //   2,1 text "" locked C0FFFF
  //   3,2 text "无法确定科目: 单据上没有供应商" red
  std::string Dump() const;

 protected:
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int character) override;

 private:
  struct ComboItems {
    std::string list;
    std::vector<std::string> items;
  };
  struct Cell {
    std::string text;  // a drop-down's text only while no item is chosen
    std::string buttonText;
    std::shared_ptr<const ComboItems> combo;
    int selection = -1;
    uint32_t lockColor = kNoColor;
    uint32_t foreColor = kNoColor;
    CellType type = CellType::Edit;
    bool locked = false;
  };
  using RowCells = std::vector<Cell>;  // index 0 is the row header
  struct Column {
    double width = kDefaultColWidth;
    bool hidden = false;
    Cell format;
  };
  // The cells a setting reaches.
  struct Range {
    int col1, col2, row1, row2;
    bool columnFormat;  // the columns' formats too
  };

  void AddMembers();
  bool IsCell(int col, int row) const;
  bool IsDataCell(int col, int row) const;
  void RequireDataCell(int col, int row) const;
  const Cell& At(int col, int row) const;
  Cell& MutableAt(int col, int row);
  Range Target() const;
  // Applies `set` to every addressed cell; `set` returns whether it changed the cell.
  template <typename F>
  void ForEachTarget(F set);
  static std::string TextOf(const Cell& cell);
  static void SetTextOf(Cell& cell, const std::string& text);
  // SetTextOf; returns whether the cell changed.
  static bool AssignText(Cell& cell, const std::string& text);
  static Cell FormatOf(const Cell& cell);
  RowCells BlankRowLike(const RowCells& model) const;
  RowCells BlankRowFromColumns() const;

  // Change record.
  void RecordCell(int col, int row);
  void RecordRows(GridEdit::Kind kind, int row, int count);
  void RecordReset();
  void Notify(std::string_view property);

  // Moves.
  bool TryMove(int col, int row);
  void MoveActive(int col, int row);
  void TakeFocus();
  int NextVisibleCol(int col, int step) const;
  void TabKey(bool forward);
  void ArrowKey(int dCol, int dRow);
  // User changes of the active cell's value.
  void TypeCharacter(Cell& cell, int character);
  void ToggleCheckBox(int col, int row);

  // The cell being edited.
  enum class EditMode {
    None,
    Typing,  // begun by typing: Left and Right leave the cell
    InCell,  // begun by F2, a double-click or the mouse in the text
  };
  void StartEdit(EditMode mode, int anchor, int caret);
  void EndEdit();
  void SetEditSelection(int anchor, int caret);
  // Replaces the selection of the edited cell by `insert` (a user edit): Change.
  void ReplaceInCell(Cell& cell, std::string_view insert);
  // An editing key while a cell is edited; false when it is none.
  bool EditKey(int keyCode, int shift);
  // A clipboard key on the active cell not being edited; false when it is none.
  bool CellClipboardKey(int keyCode, int shift);
  void PasteIntoCell(const std::string& clip);

  std::vector<RowCells> rows_;   // index 0 is the column-header row
  std::vector<Column> columns_;  // index 0 is the row-header column
  int col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
  bool blockMode_ = false;
  int comboIndex_ = 0;
  int activeCol_ = 1, activeRow_ = 1;
  int topRow_ = 1, leftCol_ = 1;
  EditMode edit_ = EditMode::None;
  int editAnchor_ = 0;
  int editCaret_ = 0;
  bool pasting_ = false;  // the characters typed are a paste: one undo step
  editing::UndoHistory editHistory_;
  bool redraw_ = true;
  bool heldBack_ = false;  // a Changed held back while ReDraw is false

  GridChanges changes_;
  std::unordered_set<uint64_t> changedCells_;  // cell edits since the last row edit
  std::size_t rowEdits_ = 0;
};

}  // namespace platform::controls
