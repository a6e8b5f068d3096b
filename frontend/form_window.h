#pragma once

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/twip_scale.h"
#include "platform/controls/controls.h"

class QAction;
class QMenu;
class QMenuBar;
class QKeyEvent;
class QMouseEvent;

namespace frontend {

namespace detail {
class MemberView;
class ControlView;
}  // namespace detail

// A real window for a Form: every control model becomes a widget placed at
// the model's position (twips to pixels at the screen's resolution), and
// the menus become a menu bar.
//
// The window only draws and forwards: a click, a key or a resize calls the
// model's user action (ClickNode, ClickColumnHeader, PressKey, ResizeTo,
// PressCloseBox, ...), and every change of a model shows at once. Keys typed
// anywhere in the window go to the form's PressKey, so key preview, F1 and
// the menu shortcuts work as the window's logic expects; tree, list and
// drop-down list also move on the arrow keys the window's handlers let
// through.
//
// The window does not show itself: QtWindowHost shows it modally,
// SaveScreenshot for a moment. It follows the form while both live; the form
// must outlive it.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(platform::controls::Form& form, QWidget* parent = nullptr);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  platform::controls::Form& form() const { return form_; }
  const TwipScale& scale() const { return scale_; }
  // The area below the menu bar where the controls sit; its size is the
  // form's inner size.
  QWidget* clientArea() const { return client_; }
  QMenuBar* menuBar() const { return menuBar_; }

  // The widget that draws a control, or nullptr (image lists, menu items, unknown names).
  QWidget* WidgetFor(const platform::controls::ControlBase& member) const;
  QWidget* WidgetFor(std::string_view name,
                     int index = platform::controls::ControlBase::kNoIndex) const;
  // The menu open as a popup (Form::PopupMenu), or nullptr.
  QMenu* openPopup() const;
  // The action that stands for a menu item (a top-level menu's is its menu's action).
  QAction* ActionFor(const platform::controls::MenuItem& item) const;
  QAction* ActionFor(std::string_view name,
                     int index = platform::controls::ControlBase::kNoIndex) const;

  // `handler` runs once, when the form is unloaded or hidden (by its code or
  // the user). The window hides itself then.
  void OnFinished(std::function<void()> handler);
  bool Finished() const { return finished_; }

  // The window that draws that form now, or nullptr.
  static FormWindow* Of(const platform::controls::Form& form);

  // For the member views. The icon of picture `index` of an image list
  // (none for no list or index 0).
  QIcon IconFor(const platform::controls::ImageList* list, int index);
  // Restacks the controls' widgets in the window's z-order.
  void Restack();
  // An image list changed: everything that shows its pictures redraws.
  void ImagesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Build();
  void AddView(std::unique_ptr<detail::MemberView> view);
  // Views for members the form gained after the window was built.
  void AddNewMembers();
  void FormChanged(std::string_view property);
  void ApplyModelSize();
  // Whether the client area has the form's inner size (in twips).
  bool ShowsModelSize() const;
  int MenuBarHeight(int width) const;
  void LayOutChrome();
  void ClientResized();
  void Finish();
  void FocusActiveControl();

  void RebuildMenus();
  void AddMenuItems(QMenu* menu, platform::controls::MenuItem& parent);
  void WatchMenuItem(platform::controls::MenuItem& item);
  void RefreshMenuItem(platform::controls::MenuItem& item);
  void UnwatchMenus();
  // Shows the form's open popup menu, or hides the one shown when it closed.
  void SyncPopup();
  // The user closed the popup without choosing (Escape, a click elsewhere).
  void PopupHidden(QMenu* menu);

  // Events of the window's widgets, seen before the widgets see them.
  bool KeyPressed(QWidget* receiver, QKeyEvent* event);
  // True when the widget must not see the event (a view handled it).
  bool MouseEvent(QWidget* receiver, QMouseEvent* event);
  void FocusArrived(QWidget* receiver);
  // The control whose widget holds `w` (the form for the client area), or nullptr.
  platform::controls::Control* ControlAt(QWidget* w, QWidget** controlWidget) const;
  detail::ControlView* ViewOf(const platform::controls::Control* control) const;

  platform::controls::Form& form_;
  TwipScale scale_;
  QWidget* client_;
  QMenuBar* menuBar_;
  std::vector<std::unique_ptr<detail::MemberView>> views_;
  std::map<const platform::controls::ControlBase*, detail::MemberView*> viewOf_;
  QHash<const QWidget*, platform::controls::Control*> controlOfWidget_;
  std::map<const platform::controls::MenuItem*, QAction*> actions_;
  std::vector<QMenu*> menus_;
  QPointer<QMenu> popup_;    // the menu shown as a popup now
  quint64 popupsShown_ = 0;  // popups shown so far: a late dismissal knows its own
  std::vector<std::pair<platform::controls::MenuItem*, platform::controls::ConnectionId>>
      menuWatch_;
  std::vector<std::pair<platform::controls::Control*, platform::controls::ConnectionId>> keyWatch_;
  QHash<QString, QIcon> icons_;
  platform::controls::ConnectionId formChanged_ = 0;
  platform::controls::ConnectionId formUnloaded_ = 0;
  std::function<void()> finishedHandler_;
  bool finished_ = false;
  bool closing_ = false;
  bool keyPassed_ = false;         // the last key went through every KeyDown handler of its control
  bool deliveringNative_ = false;  // a key is being handed to a widget's own handling
  bool inKey_ = false;             // the window's logic is running a key
  bool takingSize_ = false;        // the form is taking the window's new size
  // The last mouse event forwarded: Qt hands an unaccepted event on to the
  // parent widgets, and the model must see it once.
  int lastMouseType_ = 0;
  quint64 lastMouseTime_ = 0;
  QPointF lastMousePos_;
  QPointer<QWidget> lastMouseReceiver_;
};

}  // namespace frontend
