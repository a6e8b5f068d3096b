#pragma once

// The widgets that draw one member of a window each. Internal to the front
// end: FormWindow makes them, one per member, and feeds them the members'
// Changed notifications.

#include <QObject>
#include <QPoint>

#include <memory>
#include <string_view>

#include "platform/controls/controls.h"

class QKeyEvent;
class QWidget;

namespace frontend {

class FormWindow;

namespace detail {

// Draws one member and forwards what the user does to its user actions.
class MemberView {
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

 protected:
  // The context of the view's connections to its widgets' signals: they end with the view.
  QObject* context() { return &context_; }

  FormWindow& window_;

 private:
  QObject context_;
  platform::controls::ControlBase& member_;
  platform::controls::ConnectionId changed_;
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
