#pragma once

#include <string>
#include <string_view>

#include "platform/controls/control.h"

namespace platform::controls {

// A one-line text box, with an optional caption drawn beside it (the suite's
// captioned text box).
//
// Positions and lengths (SelStart, SelLength, MaxLength) count characters
// (code points), never bytes. Setting Text puts the caret at the start.
// Change is raised whenever the text changes, by code or by typing.
// A locked box still raises its key events but its text does not change.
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

  bool CanTakeFocus() const override { return true; }

  Event<> Change;

  // User action: focuses the box and types the text, one KeyPress per
  // character, through the window (and its key preview) when there is one.
  bool Type(std::string_view characters);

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
  int maxLength_ = 0;
  bool locked_ = false;
};

// The suite's captioned text box: a caption beside a one-line text. A locked
// box ignores what the user types, but the program may still set its text.
class QvText : public TextBox {
 public:
  explicit QvText(std::string name) : TextBox("QvText", std::move(name)) {}
};

}  // namespace platform::controls
