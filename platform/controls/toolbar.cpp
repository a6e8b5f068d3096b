/*
 * Implements a toolbar that owns its buttons in creation order and finds them by case-insensitive
 * key through byKey_, which maps lower-cased keys to those owned buttons. Each button keeps a
 * reference to its toolbar and reports any property change there as a "Buttons" change. Setters
 * given the value a button already has notify nothing. ClickButton applies check and group
 * behaviour before raising ButtonClick.
 */
#include "platform/controls/toolbar.h"

#include "platform/controls/errors.h"
#include "platform/text.h"

namespace platform::controls {

ToolbarButton::ToolbarButton(Toolbar& bar, int index, std::string key, std::string caption,
                             ButtonStyle style, int image)
    : bar_(bar),
      index_(index),
      key_(std::move(key)),
      caption_(std::move(caption)),
      style_(style),
      image_(image) {}

void ToolbarButton::Changed() {
  bar_.NotifyChanged("Buttons");
}

void ToolbarButton::SetCaption(std::string caption) {
  // Each setter returns early on an equal value, so no change is reported.
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  Changed();
}

void ToolbarButton::SetToolTipText(std::string tip) {
  if (toolTip_ == tip) return;
  toolTip_ = std::move(tip);
  Changed();
}

void ToolbarButton::SetStyle(ButtonStyle style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}

void ToolbarButton::SetValue(ButtonValue value) {
  if (value_ == value) return;
  value_ = value;
  Changed();
}

void ToolbarButton::SetImage(int image) {
  if (image_ == image) return;
  image_ = image;
  Changed();
}

void ToolbarButton::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Changed();
}

void ToolbarButton::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed();
}

bool ToolbarButton::Available() const {
  // Separators and placeholders can never be clicked, whatever their other state.
  if (style_ == ButtonStyle::Separator || style_ == ButtonStyle::Placeholder) return false;
  return visible_ && enabled_ && bar_.Available();
}

Toolbar::Toolbar(std::string name) : Control("Toolbar", std::move(name)) {
  SetDocking(Dock::Top);
  SetHeight(kDefaultHeight);
}

ToolbarButton& Toolbar::AddButton(std::string key, std::string caption, ButtonStyle style,
                                  int image) {
  const std::string lower = text::ToLowerAscii(key);
  // Empty keys are allowed any number of times and are not indexed, so such buttons are reached
  // only by ButtonAt.
  if (!key.empty() && byKey_.count(lower) != 0) RaiseKeyNotUnique();
  // The index is fixed at creation: the first button gets 1.
  buttons_.push_back(std::make_unique<ToolbarButton>(*this, ButtonCount() + 1, std::move(key),
                                                     std::move(caption), style, image));
  ToolbarButton* button = buttons_.back().get();
  if (!button->key_.empty()) byKey_[lower] = button;
  NotifyChanged("Buttons");
  return *button;
}

ToolbarButton& Toolbar::AddSeparator(std::string key) {
  return AddButton(std::move(key), {}, ButtonStyle::Separator);
}

ToolbarButton& Toolbar::ButtonAt(int index) {
  // Indexes are 1-based; 0 or anything above ButtonCount() raises.
  if (index < 1 || index > ButtonCount()) RaiseIndexOutOfBounds();
  return *buttons_[static_cast<std::size_t>(index - 1)];
}

ToolbarButton& Toolbar::ButtonByKey(std::string_view key) {
  ToolbarButton* button = FindButton(key);
  if (button == nullptr) RaiseElementNotFound();
  return *button;
}

ToolbarButton* Toolbar::FindButton(std::string_view key) const {
  if (key.empty()) return nullptr;
  const auto it = byKey_.find(text::ToLowerAscii(key));
  return it == byKey_.end() ? nullptr : it->second;
}

bool Toolbar::ClickButton(std::string_view key) {
  // An unknown key raises through ButtonByKey rather than returning false.
  ToolbarButton& button = ButtonByKey(key);
  if (!button.Available()) return false;
  if (button.Style() == ButtonStyle::Check) {
    button.SetValue(button.Value() == ButtonValue::Pressed ? ButtonValue::Unpressed
                                                           : ButtonValue::Pressed);
  } else if (button.Style() == ButtonStyle::ButtonGroup) {
    // Neighbouring group buttons act as one set: pressing one releases the others.
    const auto at = static_cast<std::size_t>(button.Index() - 1);
    // Example: with a Default button at 1 and group buttons at 2 to 4, clicking 3 releases 2,
    // stops at 1, then releases 4.
    for (std::size_t i = at; i > 0 && buttons_[i - 1]->style_ == ButtonStyle::ButtonGroup; --i) {
      buttons_[i - 1]->SetValue(ButtonValue::Unpressed);
    }
    for (std::size_t i = at + 1;
         i < buttons_.size() && buttons_[i]->style_ == ButtonStyle::ButtonGroup; ++i) {
      buttons_[i]->SetValue(ButtonValue::Unpressed);
    }
    button.SetValue(ButtonValue::Pressed);
  }
  // Default buttons change no value but still raise ButtonClick.
  ButtonClick.Raise(button);
  return true;
}

}  // namespace platform::controls
