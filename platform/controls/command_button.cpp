/*
 * A push button whose Default and Cancel roles are script properties kept unique within the window
 * by TakeRole. A mouse press and a key both raise Click, and only when the button is available;
 * only the mouse press moves the focus.
 */
#include "platform/controls/command_button.h"

#include "platform/controls/form.h"
#include "platform/controls/keys.h"

namespace platform::controls {

CommandButton::CommandButton(std::string name)
    : CaptionedControl("CommandButton", std::move(name)) {
  SetAlignment(TextAlignment::Center);
  AddGet("Default", [this](Args&) { return Variant(default_); });
  AddPut("Default", [this](const Variant& v, Args&) { SetDefault(v.ToBool()); });
  AddGet("Cancel", [this](Args&) { return Variant(cancel_); });
  AddPut("Cancel", [this](const Variant& v, Args&) { SetCancel(v.ToBool()); });
}

void CommandButton::SetDefault(bool v) {
  TakeRole(&CommandButton::default_, v, "Default");
}

void CommandButton::SetCancel(bool v) {
  TakeRole(&CommandButton::cancel_, v, "Cancel");
}

// `role` points to either flag, so one routine serves both. Setting false touches only this
// button, and a button without a form cannot clear the role on others.
void CommandButton::TakeRole(bool CommandButton::*role, bool v, std::string_view property) {
  // One button of a window holds a role: taking it clears it on the others.
  if (v && ParentForm() != nullptr) {
    for (ControlBase* member : ParentForm()->Members()) {
      auto* other = dynamic_cast<CommandButton*>(member);
      if (other != nullptr && other != this) other->Assign(other->*role, false, property);
    }
  }
  Assign(this->*role, v, property);
}

bool CommandButton::PressButton() {
  if (!Available()) return false;
  // Focus is taken only inside a form; ClickByKey leaves the focus where it is.
  if (ParentForm() != nullptr) SetFocus();
  Click.Raise();
  return true;
}

bool CommandButton::ClickByKey() {
  if (!Available()) return false;
  Click.Raise();
  return true;
}

void CommandButton::DefaultKeyDown(int keyCode, int shift) {
  // Space clicks only without Shift, Ctrl or Alt.
  if (keyCode == key::kSpace && shift == shift::kNone) ClickByKey();
}

}  // namespace platform::controls
