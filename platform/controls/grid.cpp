/*
 * Implements the grid's cell store, the addressing of the current cell or block, row and column
 * sizing, the active cell and the record of changes for renderers. Cells live in rows_ (row 0
 * holds the column headers, index 0 of each row the row header), and columns_ holds each column's
 * width, hidden flag and format cell. Property setters call Target to find the addressed cells,
 * then ForEachTarget, which applies a lambda to each one and records either each changed cell or a
 * single reset. Mutations feed changes_ through RecordCell, RecordRows and RecordReset, then call
 * Notify, which raises Changed or holds it back while ReDraw is false. TakeChanges hands the
 * record over and starts a new one.
 */
#include "platform/controls/grid.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/controls/errors.h"
#include "platform/controls/rich_text_box.h"  // ColorName
#include "platform/list_item.h"
#include "platform/text.h"

namespace platform::controls {
namespace {

// Edits of rows kept before the record is replaced by a reset: a renderer that
// has not looked for this long redraws everything.
constexpr std::size_t kMaxRowEdits = 256;

// Row goes in the high 32 bits and col in the low 32, each cast to unsigned first so a negative
// value cannot sign-extend into the other half; col 3, row 2 gives 0x0000000200000003.
uint64_t CellKey(int col, int row) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
}

// For "a\tb\t" the split gives "a", "b", "", and the empty last piece is dropped, leaving two
// items; a list without a trailing TAB keeps its last piece.
std::vector<std::string> SplitItems(const std::string& list) {
  std::vector<std::string> items = text::Split(list, "\t");
  // Every item is followed by a TAB: the piece after the last one is no item.
  if (!items.empty() && items.back().empty()) items.pop_back();
  return items;
}

// A function-local static so callers can compare a check box's text against a reference; "1" is
// the ticked text.
const std::string& Ticked() {
  static const std::string one = "1";
  return one;
}

}  // namespace

// "?" covers values cast into the enum that match none of its named cases.
std::string_view CellTypeName(CellType type) {
  switch (type) {
    case CellType::Edit:
      return "text";
    case CellType::StaticText:
      return "static";
    case CellType::Button:
      return "button";
    case CellType::ComboBox:
      return "drop-down";
    case CellType::CheckBox:
      return "check box";
  }
  return "?";
}

// Parts follow a fixed order (reset, edits in record order, active cell, columns, scroll) and are
// joined with "; ". A reset followed by RecordCell(2,3) gives "reset; cell 2,3"; an empty record
// gives "".
std::string Describe(const GridChanges& changes) {
  std::vector<std::string> parts;
  if (changes.reset) parts.emplace_back("reset");
  for (const GridEdit& e : changes.edits) {
    switch (e.kind) {
      case GridEdit::Kind::Cell:
        parts.push_back("cell " + std::to_string(e.col) + "," + std::to_string(e.row));
        break;
      case GridEdit::Kind::RowsInserted:
        parts.push_back("rows inserted " + std::to_string(e.row) + "+" + std::to_string(e.count));
        break;
      case GridEdit::Kind::RowsDeleted:
        parts.push_back("rows deleted " + std::to_string(e.row) + "+" + std::to_string(e.count));
        break;
    }
  }
  if (changes.activeCellMoved) parts.emplace_back("active cell");
  if (changes.columnsChanged) parts.emplace_back("columns");
  if (changes.scrolled) {
    parts.push_back("show " + std::to_string(changes.showCol) + "," +
                    std::to_string(changes.showRow));
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// MaxRows and MaxCols count the entries after index 0, so the grid starts with 0 rows and 0
// columns and holds only the corner cell 0,0.
Grid::Grid(std::string name) : Control("fpSpread", std::move(name)) {
  rows_.resize(1);
  columns_.resize(1);
  rows_[0].resize(1);
  AddMembers();
  // The focus leaving the grid ends the edit: typing back in starts afresh.
  LostFocus.Connect([this] { EndEdit(); });
}

// ---- cells --------------------------------------------------------------------

bool Grid::IsCell(int col, int row) const {
  // Includes the header row 0 and the header column 0.
  return col >= 0 && col <= MaxCols() && row >= 0 && row <= MaxRows();
}

bool Grid::IsDataCell(int col, int row) const {
  return col >= 1 && col <= MaxCols() && row >= 1 && row <= MaxRows();
}

void Grid::RequireDataCell(int col, int row) const {
  if (!IsDataCell(col, row)) RaiseInvalidPropertyValue();
}

// Reads outside the grid return a shared default cell, an empty Edit cell, instead of failing.
const Grid::Cell& Grid::At(int col, int row) const {
  static const Cell empty;
  if (!IsCell(col, row)) return empty;
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// No bounds check: callers must first check IsCell or iterate a range that Target has already
// clamped.
Grid::Cell& Grid::MutableAt(int col, int row) {
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// A drop-down with a valid selection reports the chosen item's full text. Otherwise the stored
// text is returned, which for a drop-down is text that matched no item.
std::string Grid::TextOf(const Cell& cell) {
  if (cell.type == CellType::ComboBox && cell.combo && cell.selection >= 0 &&
      cell.selection < static_cast<int>(cell.combo->items.size())) {
    return cell.combo->items[static_cast<std::size_t>(cell.selection)];
  }
  return cell.text;
}

// The first exact match wins over any shown-part match. With items x and y, text "y" selects 1 and
// clears the text, while "z" gives selection -1 and keeps "z". Empty text selects nothing and
// skips the search.
void Grid::SetTextOf(Cell& cell, const std::string& text) {
  if (cell.type == CellType::ComboBox) {
    // The item of that text (or, failing that, that shows that text) is chosen.
    int found = -1;
    if (cell.combo && !text.empty()) {
      const auto& items = cell.combo->items;
      for (std::size_t i = 0; i < items.size() && found < 0; ++i) {
        if (items[i] == text) found = static_cast<int>(i);
      }
      for (std::size_t i = 0; i < items.size() && found < 0; ++i) {
        if (list_item::Shown(items[i]) == text) found = static_cast<int>(i);
      }
    }
    cell.selection = found;
    cell.text = found >= 0 ? std::string() : text;
    return;
  }
  cell.text = text;
}

// Both selection and text are compared because a drop-down can change either one alone.
bool Grid::AssignText(Cell& cell, const std::string& text) {
  const int selection = cell.selection;
  const std::string before = cell.text;
  SetTextOf(cell, text);
  return cell.selection != selection || cell.text != before;
}

// Keeps the type, the shared item list, the lock, the lock colour and the button text. Drops what
// the cell says: its text, its selection and its foreColor.
Grid::Cell Grid::FormatOf(const Cell& cell) {
  Cell format = cell;
  format.text.clear();
  format.selection = -1;
  format.foreColor = kNoColor;
  return format;
}

Grid::RowCells Grid::BlankRowLike(const RowCells& model) const {
  RowCells row;
  row.reserve(model.size());
  for (const Cell& cell : model) row.push_back(FormatOf(cell));
  return row;
}

Grid::RowCells Grid::BlankRowFromColumns() const {
  RowCells row;
  row.reserve(columns_.size());
  for (const Column& column : columns_) row.push_back(FormatOf(column.format));
  return row;
}

// In span, -1 in a (or in b while in block mode) means the whole axis 1..max and returns true.
// Otherwise the ends are ordered in block mode and clamped to 0..max, and lo > hi marks an empty
// span. For example, block mode with Col 3, Col2 1 and MaxCols 5 gives columns 1..3, while Col 7
// gives 7..5, which is empty. Only the row result sets columnFormat, so a Row of -1 also reaches
// the column formats.
Grid::Range Grid::Target() const {
  const auto span = [](int a, int b, int max, bool block, int& lo, int& hi) {
    if (a == -1 || (block && b == -1)) {
      lo = 1;
      hi = max;
      return true;
    }
    lo = block ? std::min(a, b) : a;
    hi = block ? std::max(a, b) : a;
    lo = std::max(lo, 0);
    hi = std::min(hi, max);
    return false;
  };
  Range r{};
  span(col_, col2_, MaxCols(), blockMode_, r.col1, r.col2);
  r.columnFormat = span(row_, row2_, MaxRows(), blockMode_, r.row1, r.row2);
  return r;
}

// Column formats are set before any cells, so a Row of -1 on a grid with no rows still sets the
// formats even though no cell is reached.
template <typename F>
void Grid::ForEachTarget(F set) {
  const Range r = Target();
  if (r.columnFormat) {
    for (int c = std::max(r.col1, 0); c <= r.col2; ++c) {
      set(columns_[static_cast<std::size_t>(c)].format);
    }
  }
  if (r.col1 > r.col2 || r.row1 > r.row2) return;
  // A setting over every cell is a whole-grid change: one reset, not a record per cell.
  const bool whole = r.col1 <= 1 && r.col2 == MaxCols() && r.row1 <= 1 && r.row2 == MaxRows() &&
                     MaxRows() * MaxCols() > 1;
  bool any = false;
  for (int row = r.row1; row <= r.row2; ++row) {
    for (int col = r.col1; col <= r.col2; ++col) {
      if (!set(MutableAt(col, row))) continue;
      any = true;
      if (!whole) RecordCell(col, row);
    }
  }
  if (whole && any) RecordReset();
  if (any) Notify("Cells");
}

// Reads only the cell at Col, Row, even in block mode.
std::string Grid::Text() const {
  return TextOf(At(col_, row_));
}

void Grid::SetText(const std::string& text) {
  ForEachTarget([&](Cell& cell) { return AssignText(cell, text); });
}

// A check box's Value is 1 only when its text is exactly "1"; "0" and "" both read as 0.
Variant Grid::Value() const {
  const Cell& cell = At(col_, row_);
  switch (cell.type) {
    case CellType::ComboBox:
      return Variant(static_cast<int32_t>(cell.selection));
    case CellType::CheckBox:
      return Variant(static_cast<int32_t>(cell.text == Ticked() ? 1 : 0));
    default:
      return Variant(cell.text);
  }
}

// Each drop-down is checked against its own item count, so in a block a cell with fewer items
// raises. Returning false for unchanged cells keeps them out of the record.
void Grid::SetValue(const Variant& value) {
  ForEachTarget([&](Cell& cell) {
    switch (cell.type) {
      case CellType::ComboBox: {
        const int index = value.ToLong();
        const int count = cell.combo ? static_cast<int>(cell.combo->items.size()) : 0;
        if (index < -1 || index >= count) RaiseInvalidPropertyValue();
        if (cell.selection == index && cell.text.empty()) return false;
        cell.selection = index;
        cell.text.clear();
        return true;
      }
      case CellType::CheckBox: {
        // Any nonzero number ticks the box.
        const std::string next = value.ToDouble() != 0 ? "1" : "0";
        if (cell.text == next) return false;
        cell.text = next;
        return true;
      }
      default: {
        // Other types store the text as given, without the item matching that SetText does for
        // drop-downs.
        const std::string next = value.ToText();
        if (cell.text == next) return false;
        cell.text = next;
        return true;
      }
    }
  });
}

bool Grid::Lock() const {
  return At(col_, row_).locked;
}

void Grid::SetLock(bool locked) {
  // std::exchange returns the old value, so a change is reported only when it differed from the
  // new one.
  ForEachTarget([&](Cell& cell) { return std::exchange(cell.locked, locked) != locked; });
}

uint32_t Grid::LockBackColor() const {
  return At(col_, row_).lockColor;
}

void Grid::SetLockBackColor(uint32_t bgr) {
  ForEachTarget([&](Cell& cell) { return std::exchange(cell.lockColor, bgr) != bgr; });
}

uint32_t Grid::ForeColor() const {
  return At(col_, row_).foreColor;
}

void Grid::SetForeColor(uint32_t bgr) {
  ForEachTarget([&](Cell& cell) { return std::exchange(cell.foreColor, bgr) != bgr; });
}

CellType Grid::Type() const {
  return At(col_, row_).type;
}

// The displayed text carries across the change. An Edit cell holding "y" that becomes a drop-down
// with items x and y selects 1; a drop-down that becomes Edit keeps its chosen item's text. The
// selection is reset first so an old index cannot survive into a type that is not a drop-down.
void Grid::SetCellType(CellType type) {
  ForEachTarget([&](Cell& cell) {
    if (cell.type == type) return false;
    const std::string text = TextOf(cell);
    cell.type = type;
    cell.selection = -1;
    SetTextOf(cell, text);
    return true;
  });
}

std::string Grid::TypeComboBoxList() const {
  const Cell& cell = At(col_, row_);
  return cell.combo ? cell.combo->list : std::string();
}

// Cells whose list text equals the new one are left alone and count as unchanged. A cell's free
// text (with selection -1) is not touched.
void Grid::SetTypeComboBoxList(const std::string& list) {
  // Parsed once, shared by every cell of the block.
  auto combo = std::make_shared<const ComboItems>(ComboItems{list, SplitItems(list)});
  ForEachTarget([&](Cell& cell) {
    if (cell.combo && cell.combo->list == list) return false;
    // A chosen item that the new list holds too stays chosen.
    int keep = -1;
    if (cell.combo && cell.selection >= 0 &&
        cell.selection < static_cast<int>(cell.combo->items.size())) {
      const std::string& chosen = cell.combo->items[static_cast<std::size_t>(cell.selection)];
      // The chosen item is found by its full text. If the old items are x,y with y chosen and the
      // new list is "y\tz\t", index 0 stays chosen.
      const auto it = std::find(combo->items.begin(), combo->items.end(), chosen);
      if (it != combo->items.end()) keep = static_cast<int>(it - combo->items.begin());
    }
    cell.combo = combo;
    cell.selection = keep;
    return true;
  });
}

int Grid::TypeComboBoxCount() const {
  const Cell& cell = At(col_, row_);
  return cell.combo ? static_cast<int>(cell.combo->items.size()) : 0;
}

// comboIndex_ is independent of the cell's selection.
std::string Grid::TypeComboBoxString() const {
  const Cell& cell = At(col_, row_);
  if (!cell.combo || comboIndex_ < 0 || comboIndex_ >= static_cast<int>(cell.combo->items.size()))
    return {};
  return cell.combo->items[static_cast<std::size_t>(comboIndex_)];
}

int Grid::TypeComboBoxCurSel() const {
  return At(col_, row_).selection;
}

// Unlike SetValue, an equal index counts as no change even when the cell holds free text, so that
// text stays.
void Grid::SetTypeComboBoxCurSel(int index) {
  ForEachTarget([&](Cell& cell) {
    const int count = cell.combo ? static_cast<int>(cell.combo->items.size()) : 0;
    if (index < -1 || index >= count) RaiseInvalidPropertyValue();
    if (cell.selection == index) return false;
    cell.selection = index;
    cell.text.clear();
    return true;
  });
}

std::string Grid::TypeButtonText() const {
  return At(col_, row_).buttonText;
}

void Grid::SetTypeButtonText(const std::string& caption) {
  ForEachTarget([&](Cell& cell) {
    if (cell.buttonText == caption) return false;
    cell.buttonText = caption;
    return true;
  });
}

// Uses only the column span of Target, starting at 1 so the header column is never hidden; Row and
// Row2 are ignored.
void Grid::SetColHidden(bool hidden) {
  const Range r = Target();
  bool any = false;
  for (int c = std::max(r.col1, 1); c <= r.col2; ++c) {
    // The exchange comes before `|| any` so it runs for every column; putting any first would
    // short-circuit and skip the later columns.
    any = std::exchange(columns_[static_cast<std::size_t>(c)].hidden, hidden) != hidden || any;
  }
  if (!any) return;
  changes_.columnsChanged = true;
  Notify("Columns");
}

bool Grid::GetText(int col, int row, std::string& text) const {
  if (!IsCell(col, row)) {
    text.clear();
    return false;
  }
  text = TextOf(At(col, row));
  return true;
}

std::string Grid::CellText(int col, int row) const {
  return TextOf(At(col, row));
}

// Bypasses Col/Row addressing and also reaches the header row 0 and column 0. A record is made
// only when AssignText reports a change.
void Grid::SetCellText(int col, int row, const std::string& text) {
  if (!IsCell(col, row)) return;
  if (!AssignText(MutableAt(col, row), text)) return;
  RecordCell(col, row);
  Notify("Cells");
}

void Grid::SetCellForeColor(int col, int row, uint32_t bgr) {
  if (!IsCell(col, row)) return;
  if (std::exchange(MutableAt(col, row).foreColor, bgr) == bgr) return;
  RecordCell(col, row);
  Notify("Cells");
}

// Column 0, the row-header column, has a width too.
double Grid::ColWidth(int col) const {
  if (col < 0 || col > MaxCols()) RaiseInvalidPropertyValue();
  return columns_[static_cast<std::size_t>(col)].width;
}

void Grid::SetColWidth(int col, double width) {
  if (col < 0 || col > MaxCols() || width < 0) RaiseInvalidPropertyValue();
  double& w = columns_[static_cast<std::size_t>(col)].width;
  if (w == width) return;
  w = width;
  changes_.columnsChanged = true;
  Notify("Columns");
}

// Column 0 and columns outside the grid always read as not hidden.
bool Grid::IsColumnHidden(int col) const {
  return col >= 1 && col <= MaxCols() && columns_[static_cast<std::size_t>(col)].hidden;
}

// Temporarily addresses column col with Row -1 outside block mode, so Target covers rows
// 1..MaxRows plus the column format; the header row 0 keeps its type. The addressing is restored
// afterwards.
void Grid::SetColumnCellType(int col, CellType type) {
  if (col < 1 || col > MaxCols()) RaiseInvalidPropertyValue();
  const int savedCol = col_, savedRow = row_;
  const bool savedBlock = blockMode_;
  col_ = col;
  row_ = -1;
  blockMode_ = false;
  SetCellType(type);
  col_ = savedCol;
  row_ = savedRow;
  blockMode_ = savedBlock;
}

// Each column goes header, type, width. For a column beyond MaxCols the header is silently ignored
// and SetColumnCellType raises, while the earlier columns stay designed.
void Grid::DesignColumns(const ColumnDesign* columns, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const int col = static_cast<int>(i) + 1;
    SetCellText(col, 0, columns[i].header);
    SetColumnCellType(col, columns[i].type);
    SetColWidth(col, columns[i].width);
  }
}

Grid::CellView Grid::CellAt(int col, int row) const {
  const Cell& cell = At(col, row);
  CellView view;
  view.text = TextOf(cell);
  // Only drop-downs show the shown part of their text; other types show their text unchanged.
  view.shown = cell.type == CellType::ComboBox ? list_item::Shown(view.text) : view.text;
  view.type = cell.type;
  view.locked = cell.locked;
  view.lockBackColor = cell.lockColor;
  view.foreColor = cell.foreColor;
  if (cell.combo) {
    for (const std::string& item : cell.combo->items) view.items.push_back(list_item::Shown(item));
  }
  view.selection = cell.selection;
  view.buttonText = cell.buttonText;
  return view;
}

// ---- size and rows ------------------------------------------------------------

void Grid::SetMaxRows(int rows) {
  // Growing from 3 to 5 rows records RowsInserted at 4 with count 2; shrinking from 5 to 3 records
  // RowsDeleted at 4 with count 2.
  if (rows < 0) RaiseInvalidPropertyValue();
  const int old = MaxRows();
  if (rows == old) return;
  if (rows > old) {
    // The old >= 1 check matters because with no data rows rows_.back() would be the header row.
    const RowCells blank = old >= 1 ? BlankRowLike(rows_.back()) : BlankRowFromColumns();
    rows_.resize(static_cast<std::size_t>(rows) + 1, blank);
    RecordRows(GridEdit::Kind::RowsInserted, old + 1, rows - old);
  } else {
    rows_.resize(static_cast<std::size_t>(rows) + 1);
    RecordRows(GridEdit::Kind::RowsDeleted, rows + 1, old - rows);
    // The active row is clamped to max(rows, 1), so it stays 1 even when no rows remain; TopRow is
    // not adjusted.
    if (activeRow_ > std::max(rows, 1)) {
      activeRow_ = std::max(rows, 1);
      EndEdit();
      changes_.activeCellMoved = true;
    }
  }
  Notify("MaxRows");
}

// Every row, the header row included, is resized. New cells are default Edit cells without the
// column format, and since every row changes, a single reset is recorded.
void Grid::SetMaxCols(int cols) {
  if (cols < 0) RaiseInvalidPropertyValue();
  if (cols == MaxCols()) return;
  columns_.resize(static_cast<std::size_t>(cols) + 1);
  for (RowCells& row : rows_) row.resize(static_cast<std::size_t>(cols) + 1);
  if (activeCol_ > std::max(cols, 1)) {
    activeCol_ = std::max(cols, 1);
    EndEdit();
    changes_.activeCellMoved = true;
  }
  RecordReset();
  changes_.columnsChanged = true;
  Notify("MaxCols");
}

void Grid::InsertRows(int row, int count) {
  // With MaxRows 5, InsertRows(2, 10) cuts count to 4, so rows 2..5 are pushed out and four blank
  // rows take positions 2..5.
  if (row < 1 || row > MaxRows() || count < 1) return;
  count = std::min(count, MaxRows() - row + 1);
  const int max = MaxRows();
  // The model is copied before the erase, which can remove it: inserting one row at the last row
  // erases that very row.
  const RowCells blank = BlankRowLike(rows_[static_cast<std::size_t>(row)]);
  // The last rows are pushed out; row handles move, cells do not.
  rows_.erase(rows_.end() - count, rows_.end());
  rows_.insert(rows_.begin() + row, static_cast<std::size_t>(count), blank);
  // The deletion at the bottom is recorded before the insertion so a renderer can apply them in
  // order without exceeding MaxRows.
  RecordRows(GridEdit::Kind::RowsDeleted, max - count + 1, count);
  RecordRows(GridEdit::Kind::RowsInserted, row, count);
  // The active cell stays where it is, but its row now holds other content, so any edit in
  // progress ends.
  if (activeRow_ >= row) EndEdit();
  Notify("Rows");
}

void Grid::DeleteRows(int row, int count) {
  if (row < 1 || row > MaxRows() || count < 1) return;
  count = std::min(count, MaxRows() - row + 1);
  const int max = MaxRows();
  // The deleted rows go to the bottom, emptied but keeping their format.
  std::rotate(rows_.begin() + row, rows_.begin() + row + count, rows_.end());
  for (int r = max - count + 1; r <= max; ++r) {
    RowCells& cells = rows_[static_cast<std::size_t>(r)];
    cells = BlankRowLike(cells);
  }
  RecordRows(GridEdit::Kind::RowsDeleted, row, count);
  RecordRows(GridEdit::Kind::RowsInserted, max - count + 1, count);
  if (activeRow_ >= row) EndEdit();
  Notify("Rows");
}

// ---- active cell and scrolling ------------------------------------------------

void Grid::MoveActive(int col, int row) {
  // Runs even when the cell does not change, so setting the same active cell again still ends an
  // edit. No LeaveCell is raised here.
  EndEdit();
  if (col == activeCol_ && row == activeRow_) return;
  activeCol_ = col;
  activeRow_ = row;
  changes_.activeCellMoved = true;
  Notify("ActiveCell");
}

void Grid::SetActiveCell(int col, int row) {
  // Header cells and cells outside the grid raise.
  RequireDataCell(col, row);
  MoveActive(col, row);
}

// Only scrolls back, when the cell is above TopRow or left of LeftCol; scrolling forward is left
// to the renderer through showCol and showRow. Only the last cell shown before TakeChanges is
// kept.
void Grid::ShowCell(int col, int row) {
  if (row >= 1 && row < topRow_) topRow_ = row;
  if (col >= 1 && col < leftCol_) leftCol_ = col;
  changes_.scrolled = true;
  changes_.showCol = col;
  changes_.showRow = row;
  Notify("Scroll");
}

void Grid::SetTopRow(int row) {
  if (row < 1) RaiseInvalidPropertyValue();
  topRow_ = row;
  ShowCell(leftCol_, row);
}

void Grid::SetLeftCol(int col) {
  if (col < 1) RaiseInvalidPropertyValue();
  leftCol_ = col;
  ShowCell(col, topRow_);
}

// ---- change record ------------------------------------------------------------

void Grid::RecordCell(int col, int row) {
  // Each cell is recorded at most once between row edits, so repeated settings of the same cell
  // cost one entry.
  if (!changedCells_.insert(CellKey(col, row)).second) return;
  changes_.edits.push_back(GridEdit{GridEdit::Kind::Cell, col, row, 0});
}

void Grid::RecordRows(GridEdit::Kind kind, int row, int count) {
  // rowEdits_ counts the row edits since the last take or reset. The 257th one turns the record
  // into a reset.
  if (++rowEdits_ > kMaxRowEdits) {
    RecordReset();
    return;
  }
  // Cell numbers recorded before now mean other cells: record afresh after this.
  changedCells_.clear();
  changes_.edits.push_back(GridEdit{kind, 0, row, count});
}

// A reset replaces the edits recorded so far; edits made later are appended after it.
void Grid::RecordReset() {
  changes_.reset = true;
  changes_.edits.clear();
  changedCells_.clear();
  rowEdits_ = 0;
}

void Grid::Notify(std::string_view property) {
  if (redraw_) {
    NotifyChanged(property);
  } else {
    heldBack_ = true;
  }
}

// Turning ReDraw on raises a single Changed("Cells") however many properties were held back, and
// nothing when none were. Turning it off raises nothing.
void Grid::SetReDraw(bool v) {
  if (redraw_ == v) return;
  redraw_ = v;
  if (redraw_ && std::exchange(heldBack_, false)) NotifyChanged("Cells");
}

// The cell and row counters restart along with the record, so the next caller sees only later
// changes.
GridChanges Grid::TakeChanges() {
  changedCells_.clear();
  rowEdits_ = 0;
  return std::exchange(changes_, GridChanges{});
}

// ---- dump ---------------------------------------------------------------------

std::string Grid::Dump() const {
  std::string out = Name() + ": " + std::to_string(MaxRows()) + " rows, " +
                    std::to_string(MaxCols()) + " columns, active cell " +
                    std::to_string(activeCol_) + "," + std::to_string(activeRow_) + "\n";
  std::string headers;
  std::string hidden;
  for (int c = 1; c <= MaxCols(); ++c) {
    if (IsColumnHidden(c)) {
      hidden += (hidden.empty() ? "" : ", ") + std::to_string(c);
      continue;
    }
    headers += (headers.empty() ? "" : " | ") + CellText(c, 0);
  }
  out += "columns: " + headers + (hidden.empty() ? "" : " (" + hidden + " hidden)") + "\n";
  for (int r = 1; r <= MaxRows(); ++r) {
    for (int c = 1; c <= MaxCols(); ++c) {
      if (IsColumnHidden(c)) continue;
      const CellView cell = CellAt(c, r);
      out +=
          std::to_string(c) + "," + std::to_string(r) + " " + std::string(CellTypeName(cell.type));
      switch (cell.type) {
        case CellType::ComboBox: {
          // " (none)" appears only when no item is chosen and the cell holds no free text.
          out += cell.selection >= 0 || !cell.text.empty() ? " \"" + cell.shown + "\"" : " (none)";
          std::string items;
          for (const std::string& item : cell.items) items += (items.empty() ? "" : "|") + item;
          out += " of " + (items.empty() ? "(no items)" : items);
          break;
        }
        case CellType::CheckBox:
          out += cell.text == Ticked() ? " ticked" : " not ticked";
          break;
        case CellType::Button:
          if (!cell.buttonText.empty()) out += " [" + cell.buttonText + "]";
          if (!cell.text.empty()) out += " \"" + cell.text + "\"";
          break;
        default:
          out += " \"" + cell.text + "\"";
          break;
      }
      if (cell.foreColor != kNoColor) out += " " + ColorName(cell.foreColor);
      if (cell.locked) {
        out += " locked";
        if (cell.lockBackColor != kNoColor) {
          char colour[16];
          // The mask keeps the low 24 bits, so at most six hex digits are written; with the space
          // and the terminator they fit in the 16-byte buffer.
          std::snprintf(colour, sizeof colour, " %06X", cell.lockBackColor & 0xFFFFFFu);
          out += colour;
        }
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace platform::controls
