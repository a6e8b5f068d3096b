/*
 * Window members: ControlBase holds what controls and menu items share, and Control adds position,
 * size, focus, keys and mouse. Each constructor registers late-bound properties whose puts call
 * the typed setters, so a change by name takes the same path as a change from code. Every setter
 * goes through Assign, which compares first and calls NotifyChanged only on a real change.
 * NotifyChanged tells the parent Form first (focus, docking) and then raises Changed for
 * renderers. Focus and stacking are delegated to the parent Form, which owns the active control,
 * the tab order and the z-order.
 */
#include "platform/controls/control.h"

#include "platform/controls/errors.h"
#include "platform/controls/form.h"
#include "platform/error.h"

namespace platform::controls {

ControlBase::ControlBase(std::string typeName, std::string name, int index)
    : DispatchObject(std::move(typeName)), name_(std::move(name)), index_(index) {
  AddGet("Name", [this](Args&) { return Variant(name_); });
  // Reported as a 32-bit value; kNoIndex (-1) means the member is not in a control array.
  AddGet("Index", [this](Args&) { return Variant(static_cast<int32_t>(index_)); });
  AddGet("Visible", [this](Args&) { return Variant(visible_); });
  // The put converts with ToBool and goes through SetVisible, so a change by name also reaches the
  // window and renderers.
  AddPut("Visible", [this](const Variant& v, Args&) { SetVisible(v.ToBool()); });
  AddGet("Enabled", [this](Args&) { return Variant(enabled_); });
  AddPut("Enabled", [this](const Variant& v, Args&) { SetEnabled(v.ToBool()); });
  AddGet("Tag", [this](Args&) { return Variant(tag_); });
  AddPut("Tag", [this](const Variant& v, Args&) { SetTag(v.ToText()); });
}

void ControlBase::SetVisible(bool v) {
  Assign(visible_, v, "Visible");
}
void ControlBase::SetEnabled(bool v) {
  Assign(enabled_, v, "Enabled");
}
void ControlBase::SetTag(std::string v) {
  Assign(tag_, std::move(v), "Tag");
}

// Example: a visible, enabled control on a disabled window gives false; a member on no window
// depends on its own flags only.
bool ControlBase::Available() const {
  if (!visible_ || !enabled_) return false;
  return form_ == nullptr || form_->Enabled();
}

// The window hears first, so it can drop the focus or re-dock before renderers see Changed.
void ControlBase::NotifyChanged(std::string_view property) {
  if (form_ != nullptr) form_->MemberChanged(*this, property);
  Changed.Raise(property);
}

Control::Control(std::string typeName, std::string name, int index)
    : ControlBase(std::move(typeName), std::move(name), index) {
  AddGet("Left", [this](Args&) { return Variant(static_cast<int32_t>(left_)); });
  // Goes through SetLeft and Move, so puts of Width and Height also get Move's negative-size
  // check.
  AddPut("Left", [this](const Variant& v, Args&) { SetLeft(v.ToLong()); });
  AddGet("Top", [this](Args&) { return Variant(static_cast<int32_t>(top_)); });
  AddPut("Top", [this](const Variant& v, Args&) { SetTop(v.ToLong()); });
  AddGet("Width", [this](Args&) { return Variant(static_cast<int32_t>(width_)); });
  AddPut("Width", [this](const Variant& v, Args&) { SetWidth(v.ToLong()); });
  AddGet("Height", [this](Args&) { return Variant(static_cast<int32_t>(height_)); });
  AddPut("Height", [this](const Variant& v, Args&) { SetHeight(v.ToLong()); });
}

// The check runs before any Assign, so a rejected call changes nothing; `sized` is taken first
// because the Assigns overwrite width_ and height_. Each field notifies on its own, so one call
// can raise Changed up to four times. Move(10, 0, Width(), Height()) only moves and skips
// OnSizeChanged.
void Control::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0) RaiseInvalidPropertyValue();
  const bool sized = width != width_ || height != height_;
  Assign(left_, left, "Left");
  Assign(top_, top, "Top");
  Assign(width_, width, "Width");
  Assign(height_, height, "Height");
  if (sized) OnSizeChanged();
}

void Control::SetDocking(Dock d) {
  Assign(dock_, d, "Docking");
}

// A control on no window never has the focus.
bool Control::HasFocus() const {
  const Form* f = ParentForm();
  return f != nullptr && f->ActiveControl() == this;
}

void Control::SetFocus() {
  Form* f = ParentForm();
  // Raises 5 (kInvalidCall) before touching the window, so the focus stays where it was.
  if (f == nullptr || !CanTakeFocus() || !Available()) Raise(err::kInvalidCall);
  f->FocusControl(this);
}

// Any position other than 0 sends the control to the back; on no window nothing happens.
void Control::ZOrder(int position) {
  if (Form* f = ParentForm()) f->Restack(*this, position == 0);
}

bool Control::PressMouse(int button, int shift, int x, int y) {
  if (!Available()) return false;
  // Returns true once raised, whether or not any handler is connected.
  MouseDown.Raise(button, shift, x, y);
  return true;
}

bool Control::MoveMouse(int button, int shift, int x, int y) {
  if (!Available()) return false;
  MouseMove.Raise(button, shift, x, y);
  return true;
}

bool Control::ReleaseMouse(int button, int shift, int x, int y) {
  if (!Available()) return false;
  MouseUp.Raise(button, shift, x, y);
  return true;
}

void Control::FocusOnClick() {
  // Checks the same conditions SetFocus raises on, so a click never raises; an already focused
  // control gets no second GotFocus.
  if (ParentForm() != nullptr && CanTakeFocus() && Available() && !HasFocus()) SetFocus();
}

bool Control::FocusNextControl(bool forward) {
  Form* f = ParentForm();
  return f != nullptr && f->MoveFocus(forward);
}

void Control::DeliverCharacter(int character) {
  // Handlers receive `character` by reference; one that sets it to 0 skips the control's default
  // handling.
  KeyPress.Raise(character);
  if (character != 0) DefaultKeyPress(character);
}

}  // namespace platform::controls
