#include "platform/controls/text_box.h"

#include <algorithm>

#include "platform/controls/errors.h"
#include "platform/controls/form.h"
#include "platform/controls/keys.h"
#include "platform/controls/utf8.h"
#include "platform/text.h"

namespace platform::controls {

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
  if (text_ == value) return;
  TextReplaced(0, Length(), value);
  text_ = std::move(value);
  selStart_ = 0;
  selLength_ = 0;
  NotifyChanged("Text");
  Change.Raise();
}

void TextBox::SetMaxLength(int n) {
  if (n < 0) RaiseInvalidPropertyValue();
  Assign(maxLength_, n, "MaxLength");
}

void TextBox::SetSelStart(int pos) {
  if (pos < 0) RaiseInvalidPropertyValue();
  Assign(selStart_, std::min(pos, Length()), "SelStart");
  Assign(selLength_, std::min(selLength_, Length() - selStart_), "SelLength");
}

void TextBox::SetSelLength(int n) {
  if (n < 0) RaiseInvalidPropertyValue();
  Assign(selLength_, std::min(n, Length() - selStart_), "SelLength");
}

std::string TextBox::SelText() const {
  return text::Mid(text_, static_cast<std::size_t>(selStart_) + 1,
                   static_cast<std::size_t>(selLength_));
}

void TextBox::ReplaceSelection(std::string_view insert) {
  const std::size_t from = text::ByteOffset(text_, static_cast<std::size_t>(selStart_) + 1);
  const std::size_t to =
      text::ByteOffset(text_, static_cast<std::size_t>(selStart_ + selLength_) + 1);
  std::string next = text_.substr(0, from);
  next += insert;
  next += text_.substr(to);
  const int caret = selStart_ + static_cast<int>(text::Length(insert));
  TextReplaced(selStart_, selLength_, insert);
  text_ = std::move(next);
  selStart_ = caret;
  selLength_ = 0;
  NotifyChanged("Text");
  Change.Raise();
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

void TextBox::DefaultKeyDown(int keyCode, int shiftState) {
  switch (keyCode) {
    case key::kDelete:
      if (locked_ || shiftState != shift::kNone) return;
      if (selLength_ == 0) {
        if (selStart_ >= Length()) return;
        selLength_ = 1;
      }
      ReplaceSelection({});
      return;
    case key::kLeft:
      SetSelLength(0);
      SetSelStart(std::max(0, selStart_ - 1));
      return;
    case key::kRight:
      SetSelLength(0);
      SetSelStart(selStart_ + 1);
      return;
    case key::kHome:
      SetSelLength(0);
      SetSelStart(0);
      return;
    case key::kEnd:
      SetSelLength(0);
      SetSelStart(Length());
      return;
    default:
      return;
  }
}

void TextBox::DefaultKeyPress(int character) {
  if (locked_) return;
  if (character == chr::kBack) {
    if (selLength_ == 0) {
      if (selStart_ == 0) return;
      --selStart_;
      selLength_ = 1;
    }
    ReplaceSelection({});
    return;
  }
  if (character < 32) return;
  if (maxLength_ > 0 && Length() - selLength_ + 1 > maxLength_) return;
  std::string one;
  utf8::Append(one, static_cast<char32_t>(character));
  ReplaceSelection(one);
}

}  // namespace platform::controls
