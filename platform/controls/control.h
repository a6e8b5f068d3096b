#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/controls/event.h"
#include "platform/object.h"

namespace platform::controls {

class Form;

// What every member of a window has: controls and menu items alike. A member
// is also a late-bound object, so that a window can hand it to an outside
// object (a toolbar to a styling service) in a Variant.
//
// The model holds state and raises events; it never draws. Setters raise
// `Changed` with the property's name when the value really changes, so that
// a renderer can redraw.
class ControlBase : public DispatchObject {
 public:
  static constexpr int kNoIndex = -1;

  ControlBase(std::string typeName, std::string name, int index = kNoIndex);
  ControlBase(const ControlBase&) = delete;
  ControlBase& operator=(const ControlBase&) = delete;
  ~ControlBase() override = default;

  const std::string& Name() const { return name_; }
  // Position in a control array (mnuEditMove(0..3)); kNoIndex when not in one.
  int Index() const { return index_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string v);

  // The window the member belongs to; nullptr until it is added to one. Not owned.
  Form* ParentForm() const { return form_; }

  // True when the user can reach it: visible and enabled, on an enabled
  // window. User actions on a member that is not available do nothing.
  virtual bool Available() const;

  // Raised after a change of state with the property's name ("Visible",
  // "Text", "Nodes", "SelectedItem", ...). For renderers; windows react to
  // the control's own events instead.
  Event<std::string_view> Changed;

 protected:
  void NotifyChanged(std::string_view property);

  // Assigns and notifies when the value differs; returns whether it did.
  template <typename T, typename V>
  bool Assign(T& field, V&& value, std::string_view property) {
    if (field == value) return false;
    field = std::forward<V>(value);
    NotifyChanged(property);
    return true;
  }

 private:
  friend class Form;

  std::string name_;
  int index_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string tag_;
  Form* form_ = nullptr;
};

// Edge of the window a control is docked to; a docked control spans the
// window's inner width and keeps to its edge when the window is resized.
enum class Dock { None, Top, Bottom };

// A control with a place on the window (twips), keys, mouse and focus.
class Control : public ControlBase {
 public:
  Control(std::string typeName, std::string name, int index = kNoIndex);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }
  // Sets all four at once. A negative width or height raises 380.
  void Move(int left, int top, int width, int height);

  Dock Docking() const { return dock_; }
  void SetDocking(Dock d);

  // Whether a container hides the control whatever its own Visible says (a
  // tab control hides the controls of its other tabs). A concealed control is
  // neither drawn nor available; its Visible keeps the window's own setting.
  bool Concealed() const { return concealed_; }
  void SetConcealed(bool v) { Assign(concealed_, v, "Concealed"); }
  bool Available() const override { return !concealed_ && ControlBase::Available(); }

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { Assign(tabStop_, v, "TabStop"); }
  // Whether this kind of control takes the keyboard focus at all.
  virtual bool CanTakeFocus() const { return false; }
  // Whether the control takes Tab itself while it has the focus (a grid moves
  // between its cells) rather than the window moving the focus on.
  virtual bool WantsTab() const { return false; }
  bool HasFocus() const;
  // Gives the control the focus; raises 5 when it cannot take it (not on a
  // window, hidden, disabled or a kind that takes no focus).
  void SetFocus();

  // 0 brings the control to the front of its window, 1 sends it to the back.
  void ZOrder(int position = 0);

  // Keys reach the control through its window (Form::PressKey, TypeText).
  // A handler sets the key code or character to 0 to swallow it.
  Event<int&, int> KeyDown;  // key code, shift
  Event<int&> KeyPress;      // character (a code point)
  Event<> GotFocus;
  Event<> LostFocus;
  Event<int, int, int, int> MouseDown;  // button, shift, x, y (twips, relative to the control)
  Event<int, int, int, int> MouseMove;
  Event<int, int, int, int> MouseUp;

  // User actions: the mouse over the control. They return false and raise
  // nothing when the control is not available.
  bool PressMouse(int button, int shift, int x, int y);
  bool MoveMouse(int button, int shift, int x, int y);
  bool ReleaseMouse(int button, int shift, int x, int y);

 protected:
  // Called after the width or height changed.
  virtual void OnSizeChanged() {}
  // What the control does with a key its handlers left alone.
  virtual void DefaultKeyDown(int /*keyCode*/, int /*shift*/) {}
  virtual void DefaultKeyPress(int /*character*/) {}
  // Delivers a character: KeyPress, then the default handling. For controls
  // that are driven without a window.
  void DeliverCharacter(int character);
  // A click of the user gives the control the focus first, as on the screen
  // (when it is on a window and can take it).
  void FocusOnClick();
  // Moves the window's focus to the next (or previous) control in tab order;
  // false when the control is on no window or no control can take the focus.
  bool FocusNextControl(bool forward);

 private:
  friend class Form;

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  Dock dock_ = Dock::None;
  bool tabStop_ = true;
  bool concealed_ = false;
};

}  // namespace platform::controls
