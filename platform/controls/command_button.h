#pragma once

#include <string>
#include <string_view>

#include "platform/controls/label.h"

namespace platform::controls {

// A push button with a caption ("确定", "取消").
//
// A window has at most one default button and one cancel button: making a
// button the default (or the cancel button) takes that role from any other
// button of its window. Enter clicks the button that has the focus, or else
// the default button; Esc clicks the cancel button (Form::PressKey). Space
// clicks the focused button.
class CommandButton : public CaptionedControl {
 public:
  explicit CommandButton(std::string name);

  bool IsDefault() const { return default_; }
  void SetDefault(bool v);
  bool IsCancel() const { return cancel_; }
  void SetCancel(bool v);

  bool CanTakeFocus() const override { return true; }

  Event<> Click;

  // User action: the mouse clicks the button. It takes the focus, then
  // raises Click. Returns false and raises nothing when it is not available.
  bool PressButton();

 protected:
  void DefaultKeyDown(int keyCode, int shift) override;

 private:
  friend class Form;
  // Raises Click for a key of the window (Enter, Esc, Space).
  bool ClickByKey();
  void TakeRole(bool CommandButton::*role, bool v, std::string_view property);

  bool default_ = false;
  bool cancel_ = false;
};

}  // namespace platform::controls
