#include "frontend/form_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

#include "frontend/fonts.h"
#include "frontend/key_map.h"
#include "frontend/member_views.h"
#include "frontend/pictures.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"

namespace frontend {
namespace {

namespace ctl = platform::controls;

std::map<const ctl::Form*, FormWindow*>& Windows() {
  static std::map<const ctl::Form*, FormWindow*> windows;
  return windows;
}

bool IsMouseEvent(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

FormWindow::FormWindow(ctl::Form& form, QWidget* parent)
    : QWidget(parent, Qt::Window),
      form_(form),
      scale_(TwipScale::OfScreen(parent != nullptr ? parent->screen() : nullptr)),
      client_(new QWidget(this)),
      menuBar_(new QMenuBar(this)) {
  Windows()[&form_] = this;
  setObjectName(ToQString(form_.Name()));
  client_->setObjectName(QStringLiteral("client"));
  client_->setMouseTracking(true);
  menuBar_->setNativeMenuBar(false);  // the menu bar belongs to the window, on every desktop
  controlOfWidget_.insert(client_, &form_);
  Build();
  qApp->installEventFilter(this);
}

FormWindow::~FormWindow() {
  closing_ = true;
  qApp->removeEventFilter(this);
  form_.Changed.Disconnect(formChanged_);
  form_.Unloaded.Disconnect(formUnloaded_);
  UnwatchMenus();
  for (const auto& [control, id] : keyWatch_) control->KeyDown.Disconnect(id);
  // The views go first: their widgets' signals stop reaching them.
  views_.clear();
  const auto it = Windows().find(&form_);
  if (it != Windows().end() && it->second == this) Windows().erase(it);
}

void FormWindow::Build() {
  setWindowTitle(ToQString(form_.Caption()));
  setFont(WindowFont(form_.FontName(), form_.FontSize()));
  setEnabled(form_.Enabled());
  for (ctl::ControlBase* member : form_.Members()) AddView(detail::MakeView(*this, *member));
  for (const auto& view : views_) view->Refresh({});
  Restack();
  RebuildMenus();
  formChanged_ =
      form_.Changed.Connect([this](std::string_view property) { FormChanged(property); });
  formUnloaded_ = form_.Unloaded.Connect([this] { Finish(); });
  ApplyModelSize();
  FocusActiveControl();
}

void FormWindow::AddView(std::unique_ptr<detail::MemberView> view) {
  if (!view) return;
  viewOf_[&view->member()] = view.get();
  if (auto* control = dynamic_cast<detail::ControlView*>(view.get())) {
    controlOfWidget_.insert(control->widget(), &control->control());
    // Connected after the window's own handlers: it sees what they left of the key.
    const ctl::ConnectionId id =
        control->control().KeyDown.Connect([this](int& code, int) { keyPassed_ = code != 0; });
    keyWatch_.emplace_back(&control->control(), id);
  }
  views_.push_back(std::move(view));
}

void FormWindow::AddNewMembers() {
  const std::size_t before = views_.size();
  for (ctl::ControlBase* member : form_.Members()) {
    if (viewOf_.count(member) == 0) AddView(detail::MakeView(*this, *member));
  }
  if (views_.size() == before) return;
  for (std::size_t i = before; i < views_.size(); ++i) views_[i]->Refresh({});
  Restack();
}

QWidget* FormWindow::WidgetFor(const ctl::ControlBase& member) const {
  if (&member == &form_) return client_;
  const auto it = viewOf_.find(&member);
  return it == viewOf_.end() ? nullptr : it->second->widget();
}

QWidget* FormWindow::WidgetFor(std::string_view name, int index) const {
  const ctl::ControlBase* member = form_.Find(name, index);
  return member == nullptr ? nullptr : WidgetFor(*member);
}

QAction* FormWindow::ActionFor(const ctl::MenuItem& item) const {
  const auto it = actions_.find(&item);
  return it == actions_.end() ? nullptr : it->second;
}

QAction* FormWindow::ActionFor(std::string_view name, int index) const {
  const auto* item = form_.FindAs<ctl::MenuItem>(name, index);
  return item == nullptr ? nullptr : ActionFor(*item);
}

void FormWindow::OnFinished(std::function<void()> handler) {
  finishedHandler_ = std::move(handler);
}

FormWindow* FormWindow::Of(const ctl::Form& form) {
  const auto it = Windows().find(&form);
  return it == Windows().end() ? nullptr : it->second;
}

QIcon FormWindow::IconFor(const ctl::ImageList* list, int index) {
  if (list == nullptr || index < 1 || index > list->ImageCount()) return QIcon();
  const ctl::ListImage& image = list->ImageAt(index);
  // The picture names what to draw; a list that names its pictures by key only works too.
  const std::string& name =
      image.picture.empty() || (!IsKnownPicture(image.picture) && IsKnownPicture(image.key))
          ? image.key
          : image.picture;
  const QString key = ToQString(name);
  const auto it = icons_.constFind(key);
  if (it != icons_.constEnd()) return it.value();
  QIcon icon = PictureIcon(name);
  icons_.insert(key, icon);
  return icon;
}

void FormWindow::Restack() {
  std::vector<std::pair<int, QWidget*>> order;
  for (const auto& view : views_) {
    if (auto* control = dynamic_cast<detail::ControlView*>(view.get())) {
      order.emplace_back(form_.ZPosition(control->control()), control->widget());
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : order) entry.second->raise();
}

void FormWindow::ImagesChanged() {
  for (const auto& view : views_) view->Refresh("Images");
}

// ---------------------------------------------------------------- the form

void FormWindow::FormChanged(std::string_view property) {
  if (closing_) return;
  if (property == "Caption") {
    setWindowTitle(ToQString(form_.Caption()));
  } else if (property == "FontName" || property == "FontSize") {
    setFont(WindowFont(form_.FontName(), form_.FontSize()));
  } else if (property == "ScaleWidth" || property == "ScaleHeight" || property == "Sizable") {
    // The inner size is what the window shows; the border is the window
    // manager's. While the form takes the size from the window, width and
    // height change one after the other: the window waits for both.
    if (!takingSize_) ApplyModelSize();
  } else if (property == "Enabled") {
    setEnabled(form_.Enabled());
  } else if (property == "Members") {
    AddNewMembers();
  } else if (property == "Menus") {
    RebuildMenus();
  } else if (property == "ActiveControl") {
    FocusActiveControl();
  } else if (property == "Popup") {
    SyncPopup();
  } else if (property == "Visible") {
    if (!form_.Visible()) Finish();
  } else if (property == "Loaded") {
    if (!form_.IsLoaded()) Finish();
  }
}

int FormWindow::MenuBarHeight(int width) const {
  const auto& menus = form_.Menus();
  const bool any = std::any_of(menus.begin(), menus.end(),
                               [](const ctl::MenuItem* menu) { return menu->Visible(); });
  if (!any) return 0;
  const int h = menuBar_->heightForWidth(width);
  return h > 0 ? h : menuBar_->sizeHint().height();
}

void FormWindow::ApplyModelSize() {
  const int width = scale_.ToPixelsX(form_.ScaleWidth());
  const int height = scale_.ToPixelsY(form_.ScaleHeight()) + MenuBarHeight(width);
  if (form_.Sizable()) {
    if (minimumSize() != QSize(0, 0)) setMinimumSize(0, 0);
    if (maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // The window manager sizes a maximized or full-screen window, and the
    // size the form took from the window is the window's already (up to the
    // rounding of pixels to twips): asking again would end the maximized
    // state and move the window.
    const bool managed = (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    if (!managed && !ShowsModelSize()) resize(width, height);
  } else {
    setFixedSize(width, height);
  }
  LayOutChrome();
}

bool FormWindow::ShowsModelSize() const {
  return scale_.ToTwipsX(client_->width()) == form_.ScaleWidth() &&
         scale_.ToTwipsY(client_->height()) == form_.ScaleHeight() &&
         client_->y() == MenuBarHeight(width());
}

void FormWindow::LayOutChrome() {
  const int bar = MenuBarHeight(width());
  menuBar_->setGeometry(0, 0, width(), bar);
  menuBar_->setVisible(bar > 0);
  client_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutChrome();
  ClientResized();
}

void FormWindow::ClientResized() {
  if (closing_ || finished_) return;
  const int w = client_->width();
  const int h = client_->height();
  if (ShowsModelSize() ||
      (w == scale_.ToPixelsX(form_.ScaleWidth()) && h == scale_.ToPixelsY(form_.ScaleHeight()))) {
    return;
  }
  // The outer size the form knows is its inner size and its border: the
  // frame the window manager draws does not count.
  const int outerWidth = scale_.ToTwipsX(w) + form_.BorderWidth();
  const int outerHeight = scale_.ToTwipsY(h) + form_.BorderHeight();
  {
    const QScopedValueRollback<bool> taking(takingSize_, true);
    RunUserAction([&] { form_.ResizeTo(outerWidth, outerHeight); });
  }
  // The form may keep another size (not below its border, or not sizable).
  if (!closing_ && !finished_) ApplyModelSize();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The window goes when the form says so: QueryUnload and Unload may cancel.
  event->ignore();
  if (!closing_ && !finished_) RunUserAction([&] { form_.PressCloseBox(); });
}

void FormWindow::Finish() {
  if (finished_) return;
  finished_ = true;
  hide();
  if (finishedHandler_) {
    const auto handler = std::move(finishedHandler_);
    finishedHandler_ = nullptr;
    handler();
  }
}

void FormWindow::FocusActiveControl() {
  const ctl::Control* active = form_.ActiveControl();
  if (active == nullptr) return;
  // Focus moved by a key (Tab, Enter, a mnemonic) is drawn as keyboard
  // focus: a drop-down or a button shows its focus frame.
  if (QWidget* w = WidgetFor(*active))
    w->setFocus(inKey_ ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- menus

void FormWindow::UnwatchMenus() {
  for (const auto& [item, id] : menuWatch_) item->Changed.Disconnect(id);
  menuWatch_.clear();
}

void FormWindow::WatchMenuItem(ctl::MenuItem& item) {
  const ctl::ConnectionId id = item.Changed.Connect([this, &item](std::string_view property) {
    if (closing_) return;
    if (property == "Items")
      RebuildMenus();
    else
      RefreshMenuItem(item);
  });
  menuWatch_.emplace_back(&item, id);
}

void FormWindow::RebuildMenus() {
  UnwatchMenus();
  menuBar_->clear();
  for (QMenu* menu : menus_) menu->deleteLater();  // one of them may be open
  menus_.clear();
  actions_.clear();
  for (ctl::MenuItem* top : form_.Menus()) {
    auto* menu = new QMenu(menuBar_);
    menus_.push_back(menu);
    menuBar_->addMenu(menu);
    actions_[top] = menu->menuAction();
    // Opening a menu is choosing it: its Click lets the window prepare its items.
    connect(menu, &QMenu::aboutToShow, menu,
            [this, top] { RunUserAction([top] { top->Choose(); }); });
    connect(menu, &QMenu::aboutToHide, menu, [this, menu] { PopupHidden(menu); });
    AddMenuItems(menu, *top);
    WatchMenuItem(*top);
    RefreshMenuItem(*top);
  }
  ApplyModelSize();
}

QMenu* FormWindow::openPopup() const {
  return popup_ != nullptr && popup_->isVisible() ? popup_.data() : nullptr;
}

void FormWindow::SyncPopup() {
  if (closing_) return;
  ctl::MenuItem* open = form_.OpenPopup();
  QAction* action = open != nullptr ? ActionFor(*open) : nullptr;
  QMenu* menu = action != nullptr ? action->menu() : nullptr;
  if (popup_ != nullptr && popup_ != menu && popup_->isVisible()) popup_->hide();
  if (menu == nullptr) {
    popup_ = nullptr;
    return;
  }
  // A menu hidden on the bar shows its items all the same.
  for (ctl::MenuItem* item : open->Items()) RefreshMenuItem(*item);
  QPoint at = lastMousePos_.toPoint();
  if (const ctl::Control* anchor = form_.PopupAnchor()) {
    const auto it = viewOf_.find(anchor);
    auto* view = it == viewOf_.end() ? nullptr : dynamic_cast<detail::ControlView*>(it->second);
    if (view != nullptr) at = view->PopupPoint();
  } else if (lastMouseReceiver_ == nullptr) {
    at = QCursor::pos();
  }
  popup_ = menu;
  ++popupsShown_;
  menu->popup(at);
}

void FormWindow::PopupHidden(QMenu* menu) {
  if (menu != popup_) return;
  // A chosen item hides the menu before it is triggered: the dismissal
  // waits, and the choice (which closes the popup) goes first.
  const quint64 shown = popupsShown_;
  QTimer::singleShot(0, this, [this, shown] {
    if (closing_ || finished_ || shown != popupsShown_ || form_.OpenPopup() == nullptr) return;
    RunUserAction([this] { form_.DismissPopup(); });
  });
}

void FormWindow::AddMenuItems(QMenu* menu, ctl::MenuItem& parent) {
  for (ctl::MenuItem* item : parent.Items()) {
    QAction* action = nullptr;
    if (!item->Items().empty()) {
      QMenu* sub = menu->addMenu(QString());
      action = sub->menuAction();
      connect(sub, &QMenu::aboutToShow, sub, [item] { RunUserAction([item] { item->Choose(); }); });
      AddMenuItems(sub, *item);
    } else {
      action = menu->addAction(QString());
      connect(action, &QAction::triggered, action, [this, item] {
        RunUserAction([item] { item->Choose(); });
        // A check mark shows the model's state, whatever Qt toggled.
        if (!closing_) RefreshMenuItem(*item);
      });
    }
    actions_[item] = action;
    WatchMenuItem(*item);
    RefreshMenuItem(*item);
  }
}

void FormWindow::RefreshMenuItem(ctl::MenuItem& item) {
  QAction* action = ActionFor(item);
  if (action == nullptr) return;
  const QSignalBlocker blocker(action);
  action->setVisible(item.Visible());
  action->setSeparator(item.IsSeparator());
  if (!item.IsSeparator()) {
    QString text = ToQString(item.Caption());
    // Shown beside the caption only: the key itself goes through the form's PressKey.
    if (!item.ShortcutLabel().empty()) text += QLatin1Char('\t') + ToQString(item.ShortcutLabel());
    action->setText(text);
    action->setEnabled(item.Enabled());
    action->setCheckable(item.Checked());
    action->setChecked(item.Checked());
  }
  if (item.ParentMenu() == nullptr && menuBar_->isHidden() == (MenuBarHeight(width()) > 0)) {
    ApplyModelSize();
  }
}

// ---------------------------------------------------------------- events

ctl::Control* FormWindow::ControlAt(QWidget* w, QWidget** controlWidget) const {
  for (; w != nullptr && w != this; w = w->parentWidget()) {
    const auto it = controlOfWidget_.constFind(w);
    if (it != controlOfWidget_.constEnd()) {
      if (controlWidget != nullptr) *controlWidget = w;
      return it.value();
    }
  }
  if (controlWidget != nullptr) *controlWidget = client_;
  return w == this ? &form_ : nullptr;
}

detail::ControlView* FormWindow::ViewOf(const ctl::Control* control) const {
  const auto it = viewOf_.find(control);
  return it == viewOf_.end() ? nullptr : dynamic_cast<detail::ControlView*>(it->second);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (closing_ || deliveringNative_ || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (w->window() != this || w == menuBar_ || menuBar_->isAncestorOf(w)) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) return KeyPressed(w, static_cast<QKeyEvent*>(event));
  if (type == QEvent::InputMethod) {
    // Text from an input method (Chinese, as a rule) is typed like keys.
    const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
    if (!text.isEmpty()) RunUserAction([&] { form_.TypeText(ToUtf8(text)); });
    return true;
  }
  if (IsMouseEvent(type)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool middle = mouse->button() == Qt::MiddleButton;
    if (MouseEvent(w, mouse)) return true;
    // A line edit or a text edit (its viewport) would paste the X11 selection on its own.
    return middle && (qobject_cast<QLineEdit*>(w) != nullptr ||
                      qobject_cast<QTextEdit*>(w->parentWidget()) != nullptr);
  }
  if (type == QEvent::FocusIn) {
    // The mouse, or a label's mnemonic, put the focus there: the window is told.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) FocusArrived(w);
  }
  return false;
}

bool FormWindow::KeyPressed(QWidget* receiver, QKeyEvent* event) {
  const int code = KeyCodeOf(event->key(), event->modifiers());
  const int shift = ShiftOf(event->modifiers());
  const QString text = event->text();
  const bool plain = (shift & (ctl::shift::kCtrl | ctl::shift::kAlt)) == 0;
  const bool typing =
      plain && !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0) != QChar(0x7F);
  ctl::Control* target = ControlAt(receiver, nullptr);
  keyPassed_ = false;
  const QScopedValueRollback<bool> inKey(inKey_, true);
  RunUserAction([&] {
    if (code != 0) form_.PressKey(code, shift);
    // Characters the key code does not give ("." or "!") are typed as they are.
    if (typing && (code == 0 || ctl::CharacterOfKey(code, shift) == 0)) {
      form_.TypeText(ToUtf8(text));
    }
  });
  if (closing_ || finished_) return true;
  detail::ControlView* view = ViewOf(target);
  if (view != nullptr && view->Navigates() && IsNavigationKey(code) && keyPassed_ &&
      target == form_.ActiveControl()) {
    // The handlers let the key through: the tree, list or drop-down list moves on it too.
    deliveringNative_ = true;
    view->DeliverNativeKey(receiver, event);
    deliveringNative_ = false;
  }
  return true;
}

bool FormWindow::MouseEvent(QWidget* receiver, QMouseEvent* event) {
  // An event no widget accepted travels on to the parents: the model sees it once.
  const auto type = static_cast<int>(event->type());
  if (type == lastMouseType_ && event->timestamp() == lastMouseTime_ &&
      event->globalPosition() == lastMousePos_ && lastMouseReceiver_ != nullptr &&
      receiver->isAncestorOf(lastMouseReceiver_)) {
    return false;
  }
  lastMouseType_ = type;
  lastMouseTime_ = event->timestamp();
  lastMousePos_ = event->globalPosition();
  lastMouseReceiver_ = receiver;

  QWidget* controlWidget = nullptr;
  ctl::Control* control = ControlAt(receiver, &controlWidget);
  if (control == nullptr) return false;
  // The pointer may rest between pixels (a scaled screen): the twips keep the fraction.
  const QPointF pos =
      receiver == controlWidget
          ? event->position()
          : QPointF(receiver->mapTo(controlWidget, QPoint(0, 0))) + event->position();
  const int x = scale_.ToTwipsX(pos.x());
  const int y = scale_.ToTwipsY(pos.y());
  const int shift = ShiftOf(event->modifiers());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() == Qt::RightButton) {
        detail::ControlView* view = ViewOf(control);
        if (view != nullptr &&
            view->RightPressed(receiver, event->position().toPoint(), shift, x, y)) {
          return true;
        }
      }
      RunUserAction([&] { control->PressMouse(ButtonsOf(event->button()), shift, x, y); });
      break;
    case QEvent::MouseButtonDblClick:
      // The second press of a double-click raises DblClick, not MouseDown.
      if (detail::ControlView* view = ViewOf(control); view != nullptr && !closing_) {
        view->DoubleClicked(receiver, pos.toPoint());
      }
      break;
    case QEvent::MouseMove:
      RunUserAction([&] { control->MoveMouse(ButtonsOf(event->buttons()), shift, x, y); });
      break;
    case QEvent::MouseButtonRelease:
      RunUserAction([&] { control->ReleaseMouse(ButtonsOf(event->button()), shift, x, y); });
      break;
    default:
      break;
  }
  return false;
}

void FormWindow::FocusArrived(QWidget* receiver) {
  ctl::Control* control = ControlAt(receiver, nullptr);
  if (control == nullptr || control == &form_ || control->HasFocus() || !control->CanTakeFocus() ||
      !control->Available()) {
    return;
  }
  RunUserAction([&] { control->SetFocus(); });
}

}  // namespace frontend
