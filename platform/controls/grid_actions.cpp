// What the user does in a grid: clicks, choices, typing and keys.

#include <algorithm>
#include <cstdlib>

#include "platform/controls/errors.h"
#include "platform/controls/form.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/utf8.h"
#include "platform/list_item.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace platform::controls {
namespace {

using editing::Command;
using Kind = editing::UndoHistory::Kind;

// Lengths come from text::Length, not byte counts; caret and anchor positions below use these same
// units, which ByteOffset and Mid take 1-based.
int LengthOf(std::string_view text) {
  return static_cast<int>(text::Length(text));
}

}  // namespace

void Grid::TakeFocus() {
  // Focus is taken only when the grid sits on a form and does not already have it.
  if (ParentForm() != nullptr && !HasFocus()) SetFocus();
}

bool Grid::TryMove(int col, int row) {
  // LeaveCell handlers get the old cell, the new cell and a cancel flag; setting the flag stops
  // the move and leaves any edit open. Otherwise the edit ends, and the active cell moves only to
  // a data cell. The result is still true, which lets TabKey and ArrowKey ask for a row past the
  // last without moving.
  bool cancel = false;
  LeaveCell.Raise(activeCol_, activeRow_, col, row, cancel);
  if (cancel) return false;
  EndEdit();
  if (IsDataCell(col, row)) MoveActive(col, row);
  return true;
}

bool Grid::ClickCell(int col, int row) {
  // RequireDataCell runs before the availability check, so a bad cell raises even on an
  // unavailable grid.
  RequireDataCell(col, row);
  if (!Available() || IsColumnHidden(col)) return false;
  TakeFocus();
  // A click on the cell already active raises no LeaveCell. The result is true even when a handler
  // refused the move, so callers compare the active cell with the target afterwards.
  if (col != activeCol_ || row != activeRow_) TryMove(col, row);
  return true;
}

bool Grid::TypeIntoCell(std::string_view characters) {
  if (!Available()) return false;
  Form* form = ParentForm();
  // With no form, each code point decoded from the UTF-8 input goes straight to DeliverCharacter
  // and the grid does not take focus; with a form, the form's TypeText result is returned.
  if (form == nullptr) {
    for (const char32_t cp : utf8::Decode(characters)) DeliverCharacter(static_cast<int>(cp));
    return true;
  }
  TakeFocus();
  return form->TypeText(characters);
}

int Grid::FindItem(int col, int row, std::string_view shown) const {
  const Cell& cell = At(col, row);
  // Returns the zero-based index of the first item whose shown text matches exactly, so a
  // duplicate resolves to the lowest index; a cell that is not a combo box, or has no item list,
  // gives -1.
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
    // This reference lives only in this block because the click below runs handlers that may
    // change the cell. An index outside 0..count-1 raises, so on a combo with no items every index
    // raises.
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
  // The checks run again on the cell as the handlers left it: a changed type, a new lock or a
  // shorter list makes the choice fail.
  if (cell.type != CellType::ComboBox || cell.locked || index >= count) return false;
  // Re-choosing the selected item while the text is empty records nothing, but ComboSelChange and
  // Change below still fire.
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

bool Grid::ResizeColumn(int col, double width) {
  // Columns outside 1..MaxCols raise; widths under 1 are raised to 1, so 0.3 becomes 1.0.
  if (col < 1 || col > MaxCols()) RaiseInvalidPropertyValue();
  if (!Available() || IsColumnHidden(col)) return false;
  SetColWidth(col, std::max(width, 1.0));
  return true;
}

bool Grid::EditCell(int col, int row) {
  RequireDataCell(col, row);
  if (!ClickCell(col, row)) return false;
  if (col != activeCol_ || row != activeRow_) return true;
  const Cell& cell = At(col, row);
  if (cell.type != CellType::Edit || cell.locked) return false;
  // The edit opens with anchor and caret both at the end, so "abc" gives 3,3.
  const int end = LengthOf(cell.text);
  StartEdit(EditMode::InCell, end, end);
  return true;
}

bool Grid::SelectInCell(int anchor, int caret) {
  if (!Available() || !Editing()) return false;
  // Negative positions raise; positions past the text are clamped by SetEditSelection.
  if (anchor < 0 || caret < 0) RaiseInvalidPropertyValue();
  editHistory_.Break();
  // The mouse in the text: the arrows move the caret from now on.
  edit_ = EditMode::InCell;
  SetEditSelection(anchor, caret);
  return true;
}

int Grid::EditCaret() const {
  // Stored positions may lie past the text once it changes, so reads are capped at the current
  // length; outside an edit or off a data cell they read 0.
  if (!Editing() || !IsDataCell(activeCol_, activeRow_)) return 0;
  return std::min(editCaret_, LengthOf(At(activeCol_, activeRow_).text));
}

int Grid::EditAnchor() const {
  if (!Editing() || !IsDataCell(activeCol_, activeRow_)) return 0;
  return std::min(editAnchor_, LengthOf(At(activeCol_, activeRow_).text));
}

void Grid::StartEdit(EditMode mode, int anchor, int caret) {
  // The history is cleared only when an edit starts from none, so changing mode mid-edit keeps the
  // undo steps.
  if (edit_ == EditMode::None) editHistory_.Clear();
  edit_ = mode;
  editAnchor_ = anchor;
  editCaret_ = caret;
  Notify("Edit");
}

void Grid::EndEdit() {
  // Not editing is a no-op, so no "Edit" notification fires.
  if (edit_ == EditMode::None) return;
  edit_ = EditMode::None;
  editHistory_.Clear();
  Notify("Edit");
}

void Grid::SetEditSelection(int anchor, int caret) {
  // Uses the active cell's text, so the active cell must be a data cell. Both ends are clamped to
  // 0..length, so (5,-2) on "abc" becomes (3,0); "Edit" is notified only on a real change.
  const int length = LengthOf(At(activeCol_, activeRow_).text);
  anchor = std::clamp(anchor, 0, length);
  caret = std::clamp(caret, 0, length);
  if (anchor == editAnchor_ && caret == editCaret_) return;
  editAnchor_ = anchor;
  editCaret_ = caret;
  Notify("Edit");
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
  // Any text other than "1" becomes "1", so an empty cell ticks on its first toggle.
  cell.text = cell.text == "1" ? "0" : "1";
  RecordCell(col, row);
  Notify("Cells");
  Change.Raise(col, row);
  ButtonClicked.Raise(col, row, 1);
}

// ---- keys ---------------------------------------------------------------------

int Grid::NextVisibleCol(int col, int step) const {
  // The walk starts one step past col and stops at the first visible column, or gives 0 when none.
  // Starting from 0 or MaxCols()+1 finds the first or last visible column.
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
  // When no visible column remains in this row, the move wraps to the first visible column going
  // forward or the last going back.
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
    // Shift+Tab from the first row leaves the grid backward without raising LeaveCell.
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
  // Up from row 1 does nothing.
  if (row < 1) return;
  // Down from the last row asks for the row after it; the cursor stays.
  TryMove(activeCol_, row);
}

void Grid::DefaultKeyDown(int keyCode, int shiftState) {
  // During an edit keys go to EditKey, otherwise to CellClipboardKey; a key either one uses goes
  // no further.
  if (Editing() ? EditKey(keyCode, shiftState) : CellClipboardKey(keyCode, shiftState)) return;
  if (keyCode == key::kF2 && shiftState == shift::kNone && !Editing() &&
      IsDataCell(activeCol_, activeRow_)) {
    const Cell& cell = At(activeCol_, activeRow_);
    // F2 opens an in-cell edit only on an unlocked edit cell; on any other cell the key ends here.
    if (cell.type != CellType::Edit || cell.locked) return;
    const int end = LengthOf(cell.text);
    StartEdit(EditMode::InCell, end, end);
    return;
  }
  // Ctrl or Alt combinations stop here, but Shift passes, which is how Shift+Tab reaches TabKey
  // going back.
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
      EndEdit();
      return;
    case key::kDelete: {
      // Delete with any modifier does nothing here; a plain Delete empties the whole cell rather
      // than one character.
      if (shiftState != shift::kNone || !IsDataCell(activeCol_, activeRow_)) return;
      Cell& cell = MutableAt(activeCol_, activeRow_);
      if (cell.type != CellType::Edit || cell.locked || cell.text.empty()) return;
      cell.text.clear();
      EndEdit();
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
  // Locked cells ignore every character; space toggles a check box, and other cell types besides
  // edit ignore characters.
  if (cell.type == CellType::CheckBox && character == ' ') {
    ToggleCheckBox(activeCol_, activeRow_);
    return;
  }
  if (cell.type == CellType::Edit) TypeCharacter(cell, character);
}

void Grid::TypeCharacter(Cell& cell, int character) {
  if (character == chr::kBack) {
    // Backspace outside an edit first opens a Typing edit at the end, so on "abc" the caret goes
    // to 3 and the "c" is removed.
    if (!Editing()) {
      if (cell.text.empty()) return;
      const int end = LengthOf(cell.text);
      StartEdit(EditMode::Typing, end, end);
    }
    const int caret = EditCaret();
    const int anchor = EditAnchor();
    if (anchor == caret) {
      if (caret == 0) return;
      editHistory_.BeforeEdit(Kind::Deleting, {cell.text, anchor, caret});
      // With no selection, the selection is widened one character left of the caret and then
      // replaced by nothing.
      SetEditSelection(caret - 1, caret);
    } else {
      editHistory_.BeforeEdit(Kind::Other, {cell.text, anchor, caret});
    }
    ReplaceInCell(cell, {});
    return;
  }
  // Other control characters below 32 are ignored.
  if (character < 32) return;
  if (!Editing()) {
    // The first character replaces the text.
    cell.text.clear();
    StartEdit(EditMode::Typing, 0, 0);
  }
  // During a paste PasteIntoCell has already recorded the undo step, so the pasted characters do
  // not each add one.
  if (!pasting_) editHistory_.BeforeEdit(Kind::Typing, {cell.text, EditAnchor(), EditCaret()});
  std::string one;
  utf8::Append(one, static_cast<char32_t>(character));
  ReplaceInCell(cell, one);
}

void Grid::ReplaceInCell(Cell& cell, std::string_view insert) {
  const int from = std::min(EditAnchor(), EditCaret());
  const int to = std::max(EditAnchor(), EditCaret());
  // ByteOffset takes 1-based positions, hence the +1 on each end.
  const std::size_t begin = text::ByteOffset(cell.text, static_cast<std::size_t>(from) + 1);
  const std::size_t end = text::ByteOffset(cell.text, static_cast<std::size_t>(to) + 1);
  cell.text.replace(begin, end - begin, insert);
  // The selection collapses after the inserted text: replacing 1..3 with "xy" puts anchor and
  // caret at 3.
  const int caret = from + LengthOf(insert);
  editAnchor_ = caret;
  editCaret_ = caret;
  editHistory_.AfterEdit(caret);
  RecordCell(activeCol_, activeRow_);
  Notify("Cells");
  Notify("Edit");
  Change.Raise(activeCol_, activeRow_);
}

// Returns whether the key was used; false lets DefaultKeyDown treat it as a grid key.
bool Grid::EditKey(int keyCode, int shiftState) {
  if (!IsDataCell(activeCol_, activeRow_)) return false;
  const editing::KeyCommand command = editing::CommandOfKey(keyCode, shiftState, false);
  const bool plainArrow =
      (command.command == Command::Left || command.command == Command::Right) && !command.extend;
  // An edit begun by typing leaves the cell on Left and Right.
  if (plainArrow && edit_ == EditMode::Typing) return false;
  Cell& cell = MutableAt(activeCol_, activeRow_);
  const int anchor = EditAnchor();
  const int caret = EditCaret();
  if (command.command == Command::None) {
    if (keyCode != key::kDelete || shiftState != shift::kNone) return false;
    // Delete takes the selection, or the character after the caret.
    if (cell.locked) return true;
    if (anchor == caret && caret >= LengthOf(cell.text)) return true;
    editHistory_.BeforeEdit(anchor == caret ? Kind::Deleting : Kind::Other,
                            {cell.text, anchor, caret});
    if (anchor == caret) SetEditSelection(caret, caret + 1);
    ReplaceInCell(cell, {});
    return true;
  }
  // Locked cells still accept any command that editing::Changes reports as not changing the text.
  if (cell.locked && editing::Changes(command.command)) return true;
  const std::u32string points = editing::Decode(cell.text);
  if (const auto to =
          editing::MoveOf(command.command, command.extend, points, static_cast<std::size_t>(anchor),
                          static_cast<std::size_t>(caret))) {
    editHistory_.Break();
    // A movement with extend keeps the anchor and moves only the caret; without it both go to the
    // target.
    SetEditSelection(command.extend ? anchor : static_cast<int>(*to), static_cast<int>(*to));
    return true;
  }
  const auto selected = [&] {
    const int from = std::min(anchor, caret);
    // Mid takes a 1-based start and a length, so anchor 4, caret 1 reads Mid(text, 2, 3).
    return text::Mid(cell.text, static_cast<std::size_t>(from) + 1,
                     static_cast<std::size_t>(std::abs(caret - anchor)));
  };
  switch (command.command) {
    case Command::SelectAll:
      editHistory_.Break();
      SetEditSelection(0, static_cast<int>(points.size()));
      return true;
    case Command::Copy:
      if (anchor != caret) platform::Ui().SetClipboardText(selected());
      return true;
    case Command::Cut:
      // Cut with no selection does nothing and leaves the clipboard alone.
      if (anchor == caret) return true;
      platform::Ui().SetClipboardText(selected());
      editHistory_.BeforeEdit(Kind::Other, {cell.text, anchor, caret});
      ReplaceInCell(cell, {});
      return true;
    case Command::Paste:
      PasteIntoCell(platform::Ui().ClipboardText());
      return true;
    case Command::Undo:
    case Command::Redo: {
      const editing::Snapshot now{cell.text, anchor, caret};
      const std::optional<editing::Snapshot> state =
          command.command == Command::Undo ? editHistory_.Undo(now) : editHistory_.Redo(now);
      // No state to restore still counts as handled.
      if (!state) return true;
      // The restored text and positions are set directly without clamping; EditCaret and
      // EditAnchor cap them on reading.
      cell.text = state->text;
      editAnchor_ = state->anchor;
      editCaret_ = state->caret;
      RecordCell(activeCol_, activeRow_);
      Notify("Cells");
      Notify("Edit");
      Change.Raise(activeCol_, activeRow_);
      return true;
    }
    case Command::DeleteWordBack:
    case Command::DeleteWordForward: {
      // With no selection, the selection is widened to the word boundary; when the boundary is the
      // caret itself, nothing is deleted.
      if (anchor == caret) {
        const auto at = static_cast<std::size_t>(caret);
        const std::size_t to = command.command == Command::DeleteWordBack
                                   ? editing::WordLeft(points, at)
                                   : editing::WordRight(points, at);
        if (static_cast<int>(to) == caret) return true;
        editHistory_.BeforeEdit(Kind::Other, {cell.text, anchor, caret});
        SetEditSelection(caret, static_cast<int>(to));
      } else {
        editHistory_.BeforeEdit(Kind::Other, {cell.text, anchor, caret});
      }
      ReplaceInCell(cell, {});
      return true;
    }
    default:
      return false;
  }
}

bool Grid::CellClipboardKey(int keyCode, int shiftState) {
  const Command command = editing::CommandOfKey(keyCode, shiftState, false).command;
  if (command != Command::Copy && command != Command::Cut && command != Command::Paste) {
    return false;
  }
  // Copy, cut and paste off a data cell are swallowed without effect.
  if (!IsDataCell(activeCol_, activeRow_)) return true;
  const CellView view = CellAt(activeCol_, activeRow_);
  if (command == Command::Copy) {
    // Copy takes the shown text, except on buttons and check boxes, and never puts an empty string
    // on the clipboard.
    if (view.type != CellType::Button && view.type != CellType::CheckBox && !view.shown.empty()) {
      platform::Ui().SetClipboardText(view.shown);
    }
    return true;
  }
  Cell& cell = MutableAt(activeCol_, activeRow_);
  if (cell.type != CellType::Edit || cell.locked) return true;
  if (command == Command::Paste) {
    PasteIntoCell(platform::Ui().ClipboardText());
    return true;
  }
  // Cut outside an edit takes the whole text and opens no edit.
  if (cell.text.empty()) return true;
  platform::Ui().SetClipboardText(cell.text);
  cell.text.clear();
  RecordCell(activeCol_, activeRow_);
  Notify("Cells");
  Change.Raise(activeCol_, activeRow_);
  return true;
}

void Grid::PasteIntoCell(const std::string& clip) {
  // Only the first line of the clipboard is pasted; an empty first line does nothing.
  const std::string line = editing::FirstLine(clip);
  if (line.empty()) return;
  if (Editing()) {
    const Cell& cell = At(activeCol_, activeRow_);
    // A paste inside an edit records one undo step for all of its characters.
    editHistory_.BeforeEdit(Kind::Other, {cell.text, EditAnchor(), EditCaret()});
  }
  // Typed, so that the window's rules on typing hold for what is pasted.
  pasting_ = true;
  try {
    if (Form* form = ParentForm()) {
      form->TypeText(line);
    } else {
      for (const char32_t cp : utf8::Decode(line)) DeliverCharacter(static_cast<int>(cp));
    }
  } catch (...) {
    // The flag is reset before rethrowing, so later typing records undo steps again.
    pasting_ = false;
    throw;
  }
  pasting_ = false;
  editHistory_.Break();
}

}  // namespace platform::controls
