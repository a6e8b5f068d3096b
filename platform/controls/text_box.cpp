/*
 * Implements an editable text control that keeps its text, selection and undo history itself. Key
 * events reach RunCommand, DefaultKeyDown and DefaultKeyPress, which change the text only through
 * DeleteRange and ReplaceSelection; these rebuild the UTF-8 string from code-point positions. Each
 * user edit brackets its change with history_.BeforeEdit and AfterEdit. The inEdit_ counter tells
 * SetText and the selection setters that a change comes from inside such an edit, so they neither
 * clear the history nor end the current undo step.
 */
#include "platform/controls/text_box.h"

#include <algorithm>

#include "platform/controls/errors.h"
#include "platform/controls/form.h"
#include "platform/controls/keys.h"
#include "platform/controls/utf8.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace platform::controls {
namespace {

using editing::Command;
using Kind = editing::UndoHistory::Kind;

// Counts a user edit under way, so that what its handlers do to the
// selection does not end the undo step.
class EditScope {
 public:
  // The counter nests: an edit whose handlers start another edit raises it to 2, and the
  // destructor lowers it again even when a handler throws.
  explicit EditScope(int& depth) : depth_(depth) { ++depth_; }
  ~EditScope() { --depth_; }
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

TextBox::TextBox(std::string name) : TextBox("TextBox", std::move(name)) {}

TextBox::TextBox(std::string typeName, std::string name)
    : Control(std::move(typeName), std::move(name)) {
  AddGet("Text", [this](Args&) { return Variant(text_); });
  AddPut("Text", [this](const Variant& v, Args&) { SetText(v.ToText()); });
  AddGet("Caption", [this](Args&) { return Variant(caption_); });
  AddPut("Caption", [this](const Variant& v, Args&) { SetCaption(v.ToText()); });
  AddGet("Locked", [this](Args&) { return Variant(locked_); });
  AddPut("Locked", [this](const Variant& v, Args&) { SetLocked(v.ToBool()); });
}

int TextBox::Length() const {
  return static_cast<int>(text::Length(text_));
}

void TextBox::SetText(std::string value) {
  // The program's text is not the user's to undo; the handlers of a user
  // edit that rewrite the text (remove a quote) stay within that edit.
  if (inEdit_ == 0) history_.Clear();
  ReplaceAll(std::move(value));
}

void TextBox::ReplaceAll(std::string value) {
  if (text_ == value) return;
  // TextReplaced still sees the old text in text_, with the whole of it as the removed range.
  TextReplaced(0, Length(), value);
  text_ = std::move(value);
  selStart_ = 0;
  selLength_ = 0;
  caretAtStart_ = false;
  NotifyChanged("Text");
  Change.Raise();
}

void TextBox::SetMaxLength(int n) {
  if (n < 0) RaiseInvalidPropertyValue();
  Assign(maxLength_, n, "MaxLength");
}

void TextBox::SetSelStart(int pos) {
  if (pos < 0) RaiseInvalidPropertyValue();
  if (inEdit_ == 0) history_.Break();
  caretAtStart_ = false;
  // Both values are clamped to the text: with 10 characters, SelLength 4 and SetSelStart(8), the
  // start stays 8 and the length shrinks to 2, so the selection never runs past the end.
  Assign(selStart_, std::min(pos, Length()), "SelStart");
  Assign(selLength_, std::min(selLength_, Length() - selStart_), "SelLength");
}

void TextBox::SetSelLength(int n) {
  if (n < 0) RaiseInvalidPropertyValue();
  if (inEdit_ == 0) history_.Break();
  caretAtStart_ = false;
  Assign(selLength_, std::min(n, Length() - selStart_), "SelLength");
}

std::string TextBox::SelText() const {
  // The +1 turns the 0-based selStart_ into the 1-based position these text helpers take; the
  // count is in characters, not bytes.
  return text::Mid(text_, static_cast<std::size_t>(selStart_) + 1,
                   static_cast<std::size_t>(selLength_));
}

void TextBox::SetSelection(int anchor, int caret) {
  const int length = Length();
  anchor = std::clamp(anchor, 0, length);
  caret = std::clamp(caret, 0, length);
  // Example: anchor 5 and caret 2 give start 2, count 3 and a leftwards selection, so Caret()
  // reports 2 and Anchor() 5.
  const bool leftwards = caret < anchor;
  const int start = std::min(anchor, caret);
  const int count = std::abs(caret - anchor);
  if (start == selStart_ && count == selLength_ && leftwards == caretAtStart_) return;
  caretAtStart_ = leftwards;
  selStart_ = start;
  selLength_ = count;
  // One notification: a renderer reads caret and anchor together.
  NotifyChanged("SelStart");
}

bool TextBox::Select(int anchor, int caret) {
  if (!Available()) return false;
  if (anchor < 0 || caret < 0) RaiseInvalidPropertyValue();
  history_.Break();
  SetSelection(anchor, caret);
  return true;
}

void TextBox::ReplaceSelection(std::string_view insert) {
  // Character positions become byte offsets, so a multi-byte character is never split; both
  // offsets are taken from the old text before it changes.
  const std::size_t from = text::ByteOffset(text_, static_cast<std::size_t>(selStart_) + 1);
  const std::size_t to =
      text::ByteOffset(text_, static_cast<std::size_t>(selStart_ + selLength_) + 1);
  std::string next = text_.substr(0, from);
  next += insert;
  next += text_.substr(to);
  // Example: in "abcdef" with selStart_ 1 and selLength_ 2, inserting "XYZ" gives "aXYZdef" and
  // puts the caret at 4.
  const int caret = selStart_ + static_cast<int>(text::Length(insert));
  TextReplaced(selStart_, selLength_, insert);
  text_ = std::move(next);
  selStart_ = caret;
  selLength_ = 0;
  caretAtStart_ = false;
  NotifyChanged("Text");
  Change.Raise();
}

editing::Snapshot TextBox::State() const {
  return {text_, Anchor(), Caret()};
}

void TextBox::Restore(const editing::Snapshot& state) {
  // The scope keeps Change handlers that run during an undo or redo from clearing the history or
  // closing the step.
  const EditScope scope(inEdit_);
  ReplaceAll(state.text);
  SetSelection(state.anchor, state.caret);
}

void TextBox::DeleteRange(int from, int to, Kind kind) {
  if (from == to) return;
  const EditScope scope(inEdit_);
  history_.BeforeEdit(kind, State());
  // from and to may come in either order; Backspace passes the later position first, so
  // SetSelection makes the range leftwards before it is removed.
  SetSelection(from, to);
  ReplaceSelection({});
  history_.AfterEdit(Caret());
}

bool TextBox::Type(std::string_view characters) {
  if (!Available()) return false;
  Form* form = ParentForm();
  if (form == nullptr) {
    for (const char32_t cp : utf8::Decode(characters)) DeliverCharacter(static_cast<int>(cp));
    return true;
  }
  SetFocus();
  return form->TypeText(characters);
}

void TextBox::Paste(const std::string& clip) {
  // Characters as the keyboard gives them: a line break is Enter.
  std::string keys;
  // CR-LF and LF both become a single CR, so each line break is delivered once.
  if (MultiLine()) {
    keys = text::ReplaceAll(text::ReplaceAll(clip, "\r\n", "\r"), "\n", "\r");
  } else {
    keys = editing::FirstLine(clip);
  }
  if (keys.empty()) return;
  // One step covers the whole paste: while pasting_ is set, DefaultKeyPress records nothing of its
  // own, and Kind::Other closes the step at AfterEdit.
  history_.BeforeEdit(Kind::Other, State());
  pasting_ = true;
  try {
    if (Form* form = ParentForm()) {
      form->TypeText(keys);
    } else {
      for (const char32_t cp : utf8::Decode(keys)) DeliverCharacter(static_cast<int>(cp));
    }
  } catch (...) {
    pasting_ = false;
    throw;
  }
  pasting_ = false;
  history_.AfterEdit(Caret());
  history_.Break();
}

bool TextBox::RunCommand(const editing::KeyCommand& key) {
  const Command command = key.command;
  if (command == Command::None) return false;
  // A locked box swallows text-changing commands by returning true; moves, Copy and SelectAll
  // still work.
  if (locked_ && editing::Changes(command)) return true;
  const std::u32string points = editing::Decode(text_);
  const auto anchor = static_cast<std::size_t>(Anchor());
  const auto caret = static_cast<std::size_t>(Caret());
  // MoveOf returns a position only for caret moves; with Shift the anchor stays, otherwise both
  // ends go to the new position and the selection collapses.
  if (const auto to = editing::MoveOf(command, key.extend, points, anchor, caret)) {
    history_.Break();
    SetSelection(static_cast<int>(key.extend ? anchor : *to), static_cast<int>(*to));
    return true;
  }
  switch (command) {
    case Command::SelectAll:
      history_.Break();
      SetSelection(0, Length());
      break;
    case Command::Copy:
      if (selLength_ > 0) platform::Ui().SetClipboardText(SelText());
      break;
    case Command::Cut:
      if (selLength_ == 0) break;
      platform::Ui().SetClipboardText(SelText());
      DeleteRange(Anchor(), Caret(), Kind::Other);
      break;
    case Command::Paste:
      Paste(platform::Ui().ClipboardText());
      break;
    case Command::Undo:
    case Command::Redo: {
      const std::optional<editing::Snapshot> state =
          command == Command::Undo ? history_.Undo(State()) : history_.Redo(State());
      if (state) Restore(*state);
      break;
    }
    case Command::DeleteWordBack:
    case Command::DeleteWordForward:
      if (selLength_ > 0) {
        DeleteRange(Anchor(), Caret(), Kind::Other);
      } else {
        const std::size_t to = command == Command::DeleteWordBack
                                   ? editing::WordLeft(points, caret)
                                   : editing::WordRight(points, caret);
        DeleteRange(static_cast<int>(caret), static_cast<int>(to), Kind::Other);
      }
      break;
    default:
      return false;
  }
  return true;
}

void TextBox::DefaultKeyDown(int keyCode, int shiftState) {
  if (RunCommand(editing::CommandOfKey(keyCode, shiftState, MultiLine()))) return;
  if (keyCode != key::kDelete || locked_ || shiftState != shift::kNone) return;
  if (selLength_ > 0) {
    DeleteRange(Anchor(), Caret(), Kind::Other);
  } else if (selStart_ < Length()) {
    // Kind::Deleting lets successive single-character deletions at the same caret merge into one
    // undo step.
    DeleteRange(selStart_, selStart_ + 1, Kind::Deleting);
  }
}

void TextBox::DefaultKeyPress(int character) {
  if (locked_) return;
  if (character == chr::kBack) {
    if (selLength_ > 0) {
      DeleteRange(Anchor(), Caret(), Kind::Other);
    } else if (selStart_ > 0) {
      DeleteRange(selStart_, selStart_ - 1, Kind::Deleting);
    }
    return;
  }
  std::string insert;
  if (character == chr::kEnter && MultiLine()) {
    insert = "\n";
  } else {
    if (character < 32) return;
    // The new length must stay within maxLength_: with a limit of 5 and 5 characters, 5 - 0 + 1 =
    // 6 refuses a key with nothing selected, while 5 - 2 + 1 = 4 allows it over a 2-character
    // selection.
    if (maxLength_ > 0 && Length() - selLength_ + 1 > maxLength_) return;
    utf8::Append(insert, static_cast<char32_t>(character));
  }
  const EditScope scope(inEdit_);
  if (!pasting_) history_.BeforeEdit(Kind::Typing, State());
  ReplaceSelection(insert);
  if (!pasting_) history_.AfterEdit(Caret());
}

}  // namespace platform::controls
