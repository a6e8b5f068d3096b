/*
 * Provides the editing rules shared by text controls, working on code-point strings decoded from
 * UTF-8. CommandOfKey maps a key and shift state to a Command. MoveOf turns a move command into a
 * caret position using the word and line boundary functions, and Changes tells a locked control
 * which commands to refuse. UndoHistory keeps stacks of snapshots and merges consecutive typing or
 * deleting at the same caret into one step, so callers must call BeforeEdit and AfterEdit around
 * every edit and Break when the caret moves.
 */
#include "platform/controls/text_editing.h"

#include <algorithm>

#include "platform/controls/keys.h"
#include "platform/controls/utf8.h"

namespace platform::controls::editing {
namespace {

// Kinds of character a word is made of: a word is a run of one kind.
enum class CharKind { Space, Word, Ideograph, Punctuation };

CharKind KindOf(char32_t c) {
  // Space is tested first, so 0x3000 counts as a space even though it also lies in the punctuation
  // range below.
  if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x3000) return CharKind::Space;
  if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
      c == U'_') {
    return CharKind::Word;
  }
  // CJK ideographs, kana and hangul: a run of them reads as one word.
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF)) {
    return CharKind::Ideograph;
  }
  if (c < 0x80) return CharKind::Punctuation;
  // CJK and full-width punctuation.
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F) ||
      (c >= 0xFF1A && c <= 0xFF20)) {
    return CharKind::Punctuation;
  }
  // Any non-ASCII character outside the listed ranges falls through to Word.
  return CharKind::Word;  // letters of other scripts
}

}  // namespace

KeyCommand CommandOfKey(int keyCode, int shiftState, bool multiLine) {
  const bool s = (shiftState & shift::kShift) != 0;
  const bool ctrl = (shiftState & shift::kCtrl) != 0;
  if ((shiftState & shift::kAlt) != 0) return {};
  switch (keyCode) {
    case key::kLeft:
      return {ctrl ? Command::WordLeft : Command::Left, s};
    case key::kRight:
      return {ctrl ? Command::WordRight : Command::Right, s};
    case key::kHome:
      return {ctrl ? Command::TextStart : Command::LineStart, s};
    case key::kEnd:
      return {ctrl ? Command::TextEnd : Command::LineEnd, s};
    case key::kUp:
      return multiLine && !ctrl ? KeyCommand{Command::LineUp, s} : KeyCommand{};
    case key::kDown:
      return multiLine && !ctrl ? KeyCommand{Command::LineDown, s} : KeyCommand{};
    case key::kA:
      return ctrl && !s ? KeyCommand{Command::SelectAll} : KeyCommand{};
    case key::kC:
      return ctrl && !s ? KeyCommand{Command::Copy} : KeyCommand{};
    case key::kX:
      return ctrl && !s ? KeyCommand{Command::Cut} : KeyCommand{};
    case key::kV:
      return ctrl && !s ? KeyCommand{Command::Paste} : KeyCommand{};
    case key::kZ:
      if (!ctrl) return {};
      // Ctrl+Shift+Z redoes and plain Ctrl+Z undoes; Z without Ctrl is no command.
      return {s ? Command::Redo : Command::Undo};
    case key::kY:
      return ctrl && !s ? KeyCommand{Command::Redo} : KeyCommand{};
    case key::kInsert:
      if (ctrl && !s) return {Command::Copy};
      if (s && !ctrl) return {Command::Paste};
      return {};
    case key::kDelete:
      if (s && !ctrl) return {Command::Cut};
      if (ctrl && !s) return {Command::DeleteWordForward};
      return {};
    case key::kBack:
      return ctrl && !s ? KeyCommand{Command::DeleteWordBack} : KeyCommand{};
    default:
      return {};
  }
}

// Copy and SelectAll are not listed, so they still work in a locked box.
bool Changes(Command command) {
  switch (command) {
    case Command::Cut:
    case Command::Paste:
    case Command::Undo:
    case Command::Redo:
    case Command::DeleteWordBack:
    case Command::DeleteWordForward:
      return true;
    default:
      return false;
  }
}

// Example: in "foo  bar" from position 5, the two spaces are skipped back to 3 and then the run
// "foo" back to 0.
std::size_t WordLeft(std::u32string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && KindOf(text[pos - 1]) == CharKind::Space) --pos;
  if (pos == 0) return 0;
  const CharKind kind = KindOf(text[pos - 1]);
  while (pos > 0 && KindOf(text[pos - 1]) == kind) --pos;
  return pos;
}

std::size_t WordRight(std::u32string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  // From "foo  bar" at 0, the word run takes pos to 3 and the spaces take it to 5; a line feed
  // stops the space skip, so the caret stays on its line.
  if (pos < text.size() && KindOf(text[pos]) != CharKind::Space) {
    const CharKind kind = KindOf(text[pos]);
    while (pos < text.size() && KindOf(text[pos]) == kind) ++pos;
  }
  while (pos < text.size() && KindOf(text[pos]) == CharKind::Space && text[pos] != U'\n') ++pos;
  return pos;
}

std::size_t LineStart(std::u32string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && text[pos - 1] != U'\n') --pos;
  return pos;
}

std::size_t LineEnd(std::u32string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  while (pos < text.size() && text[pos] != U'\n') ++pos;
  return pos;
}

std::size_t LineUp(std::u32string_view text, std::size_t pos) {
  const std::size_t start = LineStart(text, pos);
  if (start == 0) return 0;
  const std::size_t column = pos - start;
  const std::size_t above = LineStart(text, start - 1);
  // Example: in "ab\ncdef" at 6 (column 3), the line above starts at 0, and 0 + 3 is clamped to 2,
  // the end of "ab".
  return std::min(above + column, start - 1);
}

std::size_t LineDown(std::u32string_view text, std::size_t pos) {
  const std::size_t end = LineEnd(text, pos);
  if (end >= text.size()) return text.size();
  const std::size_t column = pos - LineStart(text, pos);
  // Example: in "abcd\nxy" at 3, column 3 on the next line would be 8, which is clamped to that
  // line's end, 7.
  return std::min(end + 1 + column, LineEnd(text, end + 1));
}

std::optional<std::size_t> MoveOf(Command command, bool extend, std::u32string_view text,
                                  std::size_t anchor, std::size_t caret) {
  const std::size_t low = std::min(anchor, caret);
  const std::size_t high = std::max(anchor, caret);
  switch (command) {
    case Command::Left:
      // Without Shift, Left on a selection collapses it to its lower end rather than moving the
      // caret.
      if (!extend && low != high) return low;
      return caret > 0 ? caret - 1 : 0;
    case Command::Right:
      if (!extend && low != high) return high;
      return std::min(caret + 1, text.size());
    case Command::WordLeft:
      return WordLeft(text, caret);
    case Command::WordRight:
      return WordRight(text, caret);
    case Command::LineStart:
      return LineStart(text, caret);
    case Command::LineEnd:
      return LineEnd(text, caret);
    case Command::TextStart:
      return std::size_t{0};
    case Command::TextEnd:
      return text.size();
    case Command::LineUp:
      return LineUp(text, caret);
    case Command::LineDown:
      return LineDown(text, caret);
    default:
      return std::nullopt;
  }
}

std::u32string Decode(std::string_view utf8) {
  const std::vector<char32_t> points = utf8::Decode(utf8);
  return std::u32string(points.begin(), points.end());
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) utf8::Append(out, c);
  return out;
}

std::string FirstLine(std::string_view text) {
  // Without a line feed, find returns npos and the whole text is kept; carriage returns are
  // removed afterwards.
  std::string line(text.substr(0, text.find('\n')));
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  return line;
}

// ---- undo ------------------------------------------------------------------------

void UndoHistory::BeforeEdit(Kind kind, const Snapshot& before) {
  // The step stays open only for another Typing or Deleting edit, with nothing selected and the
  // caret where the last one left it. Example: typing "a" at 0 pushes a snapshot and AfterEdit
  // records 1, so typing "b" at 1 pushes none and one Undo removes both.
  const bool continues = open_ && kind == kind_ && kind != Kind::Other &&
                         before.anchor == before.caret && before.caret == caret_;
  if (!continues) {
    undo_.push_back(before);
    // Once more than kMaxSteps snapshots are held, the oldest is dropped.
    if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
  }
  redo_.clear();
  kind_ = kind;
  open_ = true;
}

void UndoHistory::AfterEdit(int caret) {
  caret_ = caret;
  // An Other edit is its own step: closing it here makes the next edit push a new snapshot.
  if (kind_ == Kind::Other) open_ = false;
}

void UndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  open_ = false;
}

std::optional<Snapshot> UndoHistory::Undo(const Snapshot& now) {
  // Undo and redo close the open step, so typing afterwards starts a new one; the current state
  // goes onto the opposite stack.
  open_ = false;
  if (undo_.empty()) return std::nullopt;
  Snapshot back = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(now);
  return back;
}

std::optional<Snapshot> UndoHistory::Redo(const Snapshot& now) {
  open_ = false;
  if (redo_.empty()) return std::nullopt;
  Snapshot forward = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(now);
  return forward;
}

}  // namespace platform::controls::editing
