#pragma once

#include <string>
#include <string_view>

#include "platform/controls/control.h"
#include "platform/controls/text_editing.h"

namespace platform::controls {

// A one-line text box, with an optional caption drawn beside it (the suite's
// captioned text box).
//
// Positions and lengths (SelStart, SelLength, MaxLength) count characters
// (code points), never bytes. Setting Text puts the caret at the start.
// Change is raised whenever the text changes, by code or by typing.
// A locked box still raises its key events but its text does not change.
//
// The keys edit as in any desktop text field: Shift with the arrows, Home
// and End (Ctrl for words and the whole text) selects, Ctrl+A selects all,
// typing or Backspace/Delete replaces the selection, Ctrl+C / Ctrl+Insert
// copies, Ctrl+X / Shift+Delete cuts, Ctrl+V / Shift+Insert pastes (through
// KeyPress, one character at a time, so that the window's rules on typing
// hold for what is pasted), Ctrl+Z undoes and Ctrl+Y (Ctrl+Shift+Z) redoes.
// A key a window handles first (a menu shortcut, a KeyDown handler that
// swallows it) never gets here. The clipboard is the UI host's.
class TextBox : public Control {
 public:
  explicit TextBox(std::string name);

  const std::string& Text() const { return text_; }
  void SetText(std::string value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), "Caption"); }
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { Assign(locked_, v, "Locked"); }
  // Most characters typing may leave in the box; 0 for no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);

  // The caret, 0-based in characters, and the selection after it.
  int SelStart() const { return selStart_; }
  void SetSelStart(int pos);
  int SelLength() const { return selLength_; }
  void SetSelLength(int n);
  std::string SelText() const;
  // The ends of the selection: the caret is where the user moves it, the
  // anchor stays (Shift+Left from a selection made rightwards shrinks it).
  // Both are SelStart when nothing is selected.
  int Caret() const { return caretAtStart_ ? selStart_ : selStart_ + selLength_; }
  int Anchor() const { return caretAtStart_ ? selStart_ + selLength_ : selStart_; }

  bool CanTakeFocus() const override { return true; }

  Event<> Change;

  // User action: focuses the box and types the text, one KeyPress per
  // character, through the window (and its key preview) when there is one.
  bool Type(std::string_view characters);
  // User action: the mouse placed the caret at `caret` and the selection
  // from `anchor` (a click, a drag, a Shift+click, a double-click on a word).
  // Positions beyond the text stand for its end.
  bool Select(int anchor, int caret);

 protected:
  // For kinds of text box that are named otherwise.
  TextBox(std::string typeName, std::string name);

  // Delete removes the selection or the character after the caret; Left,
  // Right, Home and End move the caret.
  void DefaultKeyDown(int keyCode, int shift) override;
  // Backspace removes the selection or the character before the caret;
  // other control characters do nothing; any other character replaces the
  // selection, unless that would pass MaxLength.
  void DefaultKeyPress(int character) override;

  int Length() const;
  // Whether Enter types a line break and Up and Down move between lines.
  virtual bool MultiLine() const { return false; }
  // Replaces the selection by `insert` and puts the caret after it.
  void ReplaceSelection(std::string_view insert);
  // Called whenever the text changes, before anyone is told: the characters
  // from `start` (0-based), `removed` of them, were replaced by `inserted`.
  // For kinds of text box that keep something per character.
  virtual void TextReplaced(int /*start*/, int /*removed*/, std::string_view /*inserted*/) {}

 private:
  std::string text_;
  std::string caption_;
  int selStart_ = 0;
  int selLength_ = 0;
  // An editing command of a key (see the class comment); false when the key is none.
  bool RunCommand(const editing::KeyCommand& command);
  void SetSelection(int anchor, int caret);
  editing::Snapshot State() const;
  void Restore(const editing::Snapshot& state);
  // Sets the text as a user edit does: the undo history stays.
  void ReplaceAll(std::string value);
  void Paste(const std::string& clip);
  // Removes the characters between two positions as a user edit of `kind`.
  void DeleteRange(int from, int to, editing::UndoHistory::Kind kind);

  int maxLength_ = 0;
  bool locked_ = false;
  bool caretAtStart_ = false;  // the selection was made leftwards
  bool pasting_ = false;       // the characters typed are a paste: one undo step
  int inEdit_ = 0;             // a user edit is under way (its handlers run)
  editing::UndoHistory history_;
};

// The suite's captioned text box: a caption beside a one-line text. A locked
// box ignores what the user types, but the program may still set its text.
class QvText : public TextBox {
 public:
  explicit QvText(std::string name) : TextBox("QvText", std::move(name)) {}
};

}  // namespace platform::controls
