// What the user does in a grid: clicks, choices, typing and keys.

#include "platform/controls/errors.h"
#include "platform/controls/form.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/utf8.h"
#include "platform/list_item.h"

namespace platform::controls {
namespace {

// Removes the last character (code point) of a UTF-8 text.
void PopCharacter(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0u) != 0x80u) return;
  }
}

}  // namespace

void Grid::TakeFocus() {
  if (ParentForm() != nullptr && !HasFocus()) SetFocus();
}

bool Grid::TryMove(int col, int row) {
  bool cancel = false;
  LeaveCell.Raise(activeCol_, activeRow_, col, row, cancel);
  if (cancel) return false;
  editing_ = false;
  if (IsDataCell(col, row)) MoveActive(col, row);
  return true;
}

bool Grid::ClickCell(int col, int row) {
  RequireDataCell(col, row);
  if (!Available() || IsColumnHidden(col)) return false;
  TakeFocus();
  if (col != activeCol_ || row != activeRow_) TryMove(col, row);
  return true;
}

bool Grid::TypeIntoCell(std::string_view characters) {
  if (!Available()) return false;
  Form* form = ParentForm();
  if (form == nullptr) {
    for (const char32_t cp : utf8::Decode(characters)) DeliverCharacter(static_cast<int>(cp));
    return true;
  }
  TakeFocus();
  return form->TypeText(characters);
}

int Grid::FindItem(int col, int row, std::string_view shown) const {
  const Cell& cell = At(col, row);
  if (cell.type != CellType::ComboBox || !cell.combo) return -1;
  const auto& items = cell.combo->items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (list_item::Shown(items[i]) == shown) return static_cast<int>(i);
  }
  return -1;
}

bool Grid::ChooseItem(int col, int row, int index) {
  RequireDataCell(col, row);
  {
    const Cell& cell = At(col, row);
    if (cell.type != CellType::ComboBox) return false;
    const int count = cell.combo ? static_cast<int>(cell.combo->items.size()) : 0;
    if (index < 0 || index >= count) RaiseInvalidPropertyValue();
  }
  if (!ClickCell(col, row)) return false;
  if (col != activeCol_ || row != activeRow_) return true;  // the move was refused
  // The handlers of the click may have changed the cell.
  Cell& cell = MutableAt(col, row);
  const int count = cell.combo ? static_cast<int>(cell.combo->items.size()) : 0;
  if (cell.type != CellType::ComboBox || cell.locked || index >= count) return false;
  if (cell.selection != index || !cell.text.empty()) {
    cell.selection = index;
    cell.text.clear();
    RecordCell(col, row);
    Notify("Cells");
  }
  ComboSelChange.Raise(col, row);
  Change.Raise(col, row);
  return true;
}

bool Grid::ClickButtonCell(int col, int row) {
  RequireDataCell(col, row);
  if (At(col, row).type != CellType::Button) return false;
  if (!ClickCell(col, row)) return false;
  if (col != activeCol_ || row != activeRow_) return true;
  const Cell& cell = At(col, row);
  if (cell.type != CellType::Button || cell.locked) return false;
  ButtonClicked.Raise(col, row, 1);
  return true;
}

bool Grid::TickCheckBox(int col, int row) {
  RequireDataCell(col, row);
  if (At(col, row).type != CellType::CheckBox) return false;
  if (!ClickCell(col, row)) return false;
  if (col != activeCol_ || row != activeRow_) return true;
  const Cell& cell = At(col, row);
  if (cell.type != CellType::CheckBox || cell.locked) return false;
  ToggleCheckBox(col, row);
  return true;
}

void Grid::ToggleCheckBox(int col, int row) {
  Cell& cell = MutableAt(col, row);
  cell.text = cell.text == "1" ? "0" : "1";
  RecordCell(col, row);
  Notify("Cells");
  Change.Raise(col, row);
  ButtonClicked.Raise(col, row, 1);
}

// ---- keys ---------------------------------------------------------------------

int Grid::NextVisibleCol(int col, int step) const {
  for (int c = col + step; c >= 1 && c <= MaxCols(); c += step) {
    if (!IsColumnHidden(c)) return c;
  }
  return 0;
}

void Grid::TabKey(bool forward) {
  if (!IsDataCell(activeCol_, activeRow_)) return;
  const int step = forward ? 1 : -1;
  if (const int c = NextVisibleCol(activeCol_, step); c != 0) {
    TryMove(c, activeRow_);
    return;
  }
  const int edge = NextVisibleCol(forward ? 0 : MaxCols() + 1, step);
  if (edge == 0) return;
  if (forward && activeRow_ < MaxRows()) {
    TryMove(edge, activeRow_ + 1);
  } else if (forward) {
    // Out of the last cell: the row after the last is asked for; the focus
    // moves on when no handler refuses.
    if (TryMove(edge, MaxRows() + 1)) FocusNextControl(true);
  } else if (activeRow_ > 1) {
    TryMove(edge, activeRow_ - 1);
  } else {
    FocusNextControl(false);
  }
}

void Grid::ArrowKey(int dCol, int dRow) {
  if (!IsDataCell(activeCol_, activeRow_)) return;
  if (dCol != 0) {
    if (const int c = NextVisibleCol(activeCol_, dCol); c != 0) TryMove(c, activeRow_);
    return;
  }
  const int row = activeRow_ + dRow;
  if (row < 1) return;
  // Down from the last row asks for the row after it; the cursor stays.
  TryMove(activeCol_, row);
}

void Grid::DefaultKeyDown(int keyCode, int shiftState) {
  const bool plain = (shiftState & (shift::kCtrl | shift::kAlt)) == 0;
  if (!plain) return;
  switch (keyCode) {
    case key::kTab:
      TabKey((shiftState & shift::kShift) == 0);
      return;
    case key::kLeft:
      ArrowKey(-1, 0);
      return;
    case key::kRight:
      ArrowKey(1, 0);
      return;
    case key::kUp:
      ArrowKey(0, -1);
      return;
    case key::kDown:
      ArrowKey(0, 1);
      return;
    case key::kEnter:
    case key::kEscape:
      editing_ = false;
      return;
    case key::kDelete: {
      if (shiftState != shift::kNone || !IsDataCell(activeCol_, activeRow_)) return;
      Cell& cell = MutableAt(activeCol_, activeRow_);
      if (cell.type != CellType::Edit || cell.locked || cell.text.empty()) return;
      cell.text.clear();
      editing_ = false;
      RecordCell(activeCol_, activeRow_);
      Notify("Cells");
      Change.Raise(activeCol_, activeRow_);
      return;
    }
    default:
      return;
  }
}

void Grid::DefaultKeyPress(int character) {
  if (!IsDataCell(activeCol_, activeRow_)) return;
  Cell& cell = MutableAt(activeCol_, activeRow_);
  if (cell.locked) return;
  if (cell.type == CellType::CheckBox && character == ' ') {
    ToggleCheckBox(activeCol_, activeRow_);
    return;
  }
  if (cell.type == CellType::Edit) TypeCharacter(cell, character);
}

void Grid::TypeCharacter(Cell& cell, int character) {
  if (character == chr::kBack) {
    if (cell.text.empty()) return;
    editing_ = true;
    PopCharacter(cell.text);
  } else {
    if (character < 32) return;
    if (!editing_) cell.text.clear();  // the first character replaces the text
    editing_ = true;
    utf8::Append(cell.text, static_cast<char32_t>(character));
  }
  RecordCell(activeCol_, activeRow_);
  Notify("Cells");
  Change.Raise(activeCol_, activeRow_);
}

}  // namespace platform::controls
