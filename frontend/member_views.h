#pragma once

// The widgets that draw one member of a window each. Internal to the front
// end: FormWindow makes them, one per member. Each listens to its member's
// Changed notifications and draws them in update batches: the properties
// that changed during a user action are drawn once, when it ends (see
// platform::controls::UpdateBatch); outside one, at once.

#include <QColor>
#include <QObject>
#include <QPoint>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/update_batch.h"

class QKeyEvent;
class QWidget;

namespace frontend {

class FormWindow;

namespace detail {

// True while a view writes the model's state into its widget, so that the
// widget's signals are not taken for the user's doing.
class Syncing {
 public:
  explicit Syncing(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~Syncing() { flag_ = before_; }
  Syncing(const Syncing&) = delete;
  Syncing& operator=(const Syncing&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// Whether a refresh of `property` concerns one of `names` (an empty property concerns all).
inline bool Any(std::string_view property, std::initializer_list<std::string_view> names) {
  if (property.empty()) return true;
  for (std::string_view name : names) {
    if (name == property) return true;
  }
  return false;
}

// A colour of the models (0x00BBGGRR) as Qt's.
inline QColor FromBgr(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                static_cast<int>((bgr >> 16) & 0xFFu));
}

// Draws one member and forwards what the user does to its user actions.
class MemberView : public platform::controls::BatchClient {
 public:
  MemberView(FormWindow& window, platform::controls::ControlBase& member);
  virtual ~MemberView();
  MemberView(const MemberView&) = delete;
  MemberView& operator=(const MemberView&) = delete;

  platform::controls::ControlBase& member() const { return member_; }
  // The widget, or nullptr for a member that is not drawn.
  virtual QWidget* widget() const { return nullptr; }
  // Brings the drawing in line with the model after a change of `property`;
  // an empty property redraws everything.
  virtual void Refresh(std::string_view property) = 0;
  // Draws the properties that changed since the last time, each once.
  void FlushBatch() final;

 protected:
  // The context of the view's connections to its widgets' signals: they end with the view.
  QObject* context() { return &context_; }

  FormWindow& window_;

 private:
  void MemberChanged(std::string_view property);

  QObject context_;
  platform::controls::ControlBase& member_;
  platform::controls::ConnectionId changed_;
  // Properties changed and not drawn yet, in the order they changed; "" stands for all.
  std::vector<std::string> pending_;
};

// A control with a place on the window.
class ControlView : public MemberView {
 public:
  ControlView(FormWindow& window, platform::controls::Control& control, QWidget* widget);

  platform::controls::Control& control() const { return control_; }
  QWidget* widget() const override { return widget_; }
  void Refresh(std::string_view property) final;

  // Whether the arrow and paging keys also move within the widget.
  virtual bool Navigates() const { return false; }
  // Hands a key to the widget's own handling (after the model saw it).
  virtual void DeliverNativeKey(QWidget* receiver, QKeyEvent* event);
  // The second press of a double-click, at a point of the control's widget.
  virtual void DoubleClicked(QWidget* /*receiver*/, QPoint /*pos*/) {}
  // The right button pressed at `local` (a point of `receiver`), `shift`,
  // `x` and `y` as the model's mouse events take them. True when the view
  // told the model itself (a list selects the row under the pointer) and
  // the widget must not handle the press on its own.
  virtual bool RightPressed(QWidget* /*receiver*/, QPoint /*local*/, int /*shift*/, int /*x*/,
                            int /*y*/) {
    return false;
  }
  // Where a popup menu opened from the keyboard shows, in global
  // coordinates: under the control's selected item, or at its top left.
  virtual QPoint PopupPoint() const;

 protected:
  // The control's own state (its place, visibility and enabling are done).
  virtual void RefreshContent(std::string_view property) = 0;

 private:
  platform::controls::Control& control_;
  QWidget* widget_;  // Owned by the window's client area.
};

// The view for any member of the window; nullptr for menu items and the form.
std::unique_ptr<MemberView> MakeView(FormWindow& window, platform::controls::ControlBase& member);

}  // namespace detail
}  // namespace frontend
