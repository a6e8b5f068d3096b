/*
 * Plays the scenario's user on real Qt widgets. QtUserActions looks up the widget the frontend's
 * FormWindow draws for each control model and checks that it is visible and enabled. It then
 * scrolls the target into sight, sends synthetic mouse, key and input-method events, and lets
 * pending events run with Settle so the window reacts before the next step. When the widgets
 * differ from the model it reports through the mismatch callback and still counts the action as
 * done. Describe writes widget state in the headless dump's form so both hosts' output can be
 * compared. QtSession bundles the application, window host, UI host and user, activating each
 * shown window before the driver runs on it.
 */
#include "host/scenario_qt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "frontend/application.h"
#include "frontend/fonts.h"
#include "frontend/form_window.h"
#include "frontend/grid_view.h"
#include "frontend/help_viewer.h"
#include "frontend/key_map.h"
#include "frontend/qt_hosts.h"
#include "frontend/qt_text.h"
#include "platform/controls/controls.h"
#include "platform/controls/utf8.h"
#include "platform/ui.h"

namespace host {
namespace {

namespace ctl = platform::controls;
using frontend::FormWindow;
using frontend::GridWidget;
using frontend::ToQString;
using frontend::ToUtf8;

// Lets what the input set going (layout, posted events) run.
void Settle() {
  // Runs the events queued so far, once. Where a reaction takes two rounds, as with a closing menu
  // telling its window, the caller calls it twice.
  QCoreApplication::processEvents();
}

// A mouse event as the window system delivers it, at a point that may lie
// between pixels.
void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // The global position is derived from the widget, so the event carries a matching pair of local
  // and screen points.
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier,
                    QPointingDevice::primaryPointingDevice());
  // Marked so the event reports spontaneous() as true, like input from the window system, for
  // widgets that treat the two differently.
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::sendEvent(w, &event);
}

void Click(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = {},
           Qt::MouseButton button = Qt::LeftButton) {
  // A click on a window that is not active (a message box has just closed
  // over it) activates it first, as the window system does, so that the
  // focus the click gives reaches the window's controls.
  if (auto* window = dynamic_cast<FormWindow*>(w->window());
      window != nullptr && !window->isActiveWindow()) {
    window->activateWindow();
    // The wait lasts at most 100 ms and its result is ignored, so a window that does not become
    // active still gets the click.
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window, 100);
  }
  // QTest::mouseClick sends the press and the release at `at`, in the widget's own coordinates.
  QTest::mouseClick(w, button, modifiers, at);
  Settle();
}

// The key a US keyboard types a character with; none for what it has no key
// for (Chinese, as a rule), which an input method gives.
struct Stroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// Letters map onto Key_A by offset: 'c' gives Key_A + 2 with no modifier, and 'C' the same key
// with Shift. Digits work the same way from Key_0. The two symbol strings hold a US layout's
// unshifted and shifted symbols; for those, the key value is the character code itself.
std::optional<Stroke> StrokeOf(char32_t c) {
  static const std::u32string kPlain = U" `-=[]\\;',./";
  static const std::u32string kShifted = U"~!@#$%^&*()_+{}|:\"<>?";
  if (c >= U'a' && c <= U'z') return Stroke{static_cast<Qt::Key>(Qt::Key_A + (c - U'a')), {}};
  if (c >= U'A' && c <= U'Z') {
    return Stroke{static_cast<Qt::Key>(Qt::Key_A + (c - U'A')), Qt::ShiftModifier};
  }
  if (c >= U'0' && c <= U'9') return Stroke{static_cast<Qt::Key>(Qt::Key_0 + (c - U'0')), {}};
  // Qt's keys of the printable ASCII symbols are their codes.
  if (kPlain.find(c) != std::u32string::npos) return Stroke{static_cast<Qt::Key>(c), {}};
  if (kShifted.find(c) != std::u32string::npos) {
    return Stroke{static_cast<Qt::Key>(c), Qt::ShiftModifier};
  }
  // Anything else, such as a Chinese character or an accented letter, has no stroke, and TypeText
  // commits it through an input method event.
  return std::nullopt;
}

// Text from an input method: how Chinese reaches a widget.
void Commit(QWidget* w, const QString& text) {
  // Only a commit string is set, with no preedit text, so the widget inserts the text at once as a
  // finished composition.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(w, &event);
  Settle();
}

// Through the window system, which makes the second press a double-click.
void DoubleClick(QWidget* w, QPoint at) {
  // The double click goes to the top-level window's handle, at the point mapped into that window's
  // coordinates. Qt's window layer then pairs the two presses and delivers the double click to the
  // widget under the point.
  QWidget* top = w->window();
  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
  Settle();
}

bool Available(const QWidget* w) {
  // isVisible is false while any ancestor is hidden, so a control on a hidden tab page counts as
  // unavailable too.
  return w != nullptr && w->isVisible() && w->isEnabled();
}

bool Within(const QWidget* inner, const QWidget* outer) {
  // A widget counts as within itself. Focus on a child, such as the line edit inside a text box's
  // widget, thus counts as focus on the control.
  return inner != nullptr && (inner == outer || outer->isAncestorOf(inner));
}

// ---------------------------------------------------------------- the user

class QtUserActions : public UserActions {
 public:
  // `mismatch_` receives each difference between what the widgets show and what the model holds;
  // the run goes on after it.
  explicit QtUserActions(std::function<void(const std::string&)> mismatch)
      : mismatch_(std::move(mismatch)) {}

  bool ClickNode(ctl::TreeView& tree, const std::string& key) override {
    // Asking the model first makes an unknown key raise the model's own error before any widget is
    // touched; the node it returns is not needed.
    tree.NodeByKey(key);  // a key the tree does not know: its own error
    auto* view = As<QAbstractItemView>(tree);
    if (!Available(view)) return false;
    return ClickRow(view, key, "the tree shows no node ");
  }

  bool ClickItem(ctl::ListView& list, const std::string& key) override {
    list.ItemByKey(key);
    auto* view = As<QAbstractItemView>(list);
    if (!Available(view)) return false;
    return ClickRow(view, key, "the list shows no item ");
  }

  bool DoubleClickItem(ctl::ListView& list, const std::string& key) override {
    list.ItemByKey(key);
    auto* view = As<QAbstractItemView>(list);
    if (!Available(view)) return false;
    const QModelIndex row = FindRow(view, key);
    // A key the model knows but the view does not show is a mismatch, which still returns true.
    if (!row.isValid()) return Mismatch("the list shows no item " + key);
    view->scrollTo(row);
    Settle();
    // visualRect is in viewport coordinates, so the double click aims at the viewport.
    DoubleClick(view->viewport(), view->visualRect(row).center());
    return true;
  }

  bool ClickColumnHeader(ctl::ListView& list, int column) override {
    // ColumnAt only lets the model refuse an unknown column. The list is expected to be drawn as a
    // QTreeWidget so it has a header.
    list.ColumnAt(column);
    auto* view = As<QTreeWidget>(list);
    QHeaderView* header = view->header();
    if (!Available(view) || !Available(header)) return false;
    // The model's columns are 1-based and the header's sections 0-based: column 1 is section 0,
    // clicked at the middle of its width and height.
    const int section = column - 1;
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    Click(header->viewport(), at);
    return true;
  }

  bool RightClickItem(ctl::ListView& list, const std::string& key) override {
    if (!key.empty()) list.ItemByKey(key);
    auto* view = As<QAbstractItemView>(list);
    if (!Available(view)) return false;
    QWidget* port = view->viewport();
    // Three pixels above the viewport's bottom edge. This is below the last row only when the rows
    // do not fill the view; indexAt then finds no row there.
    QPoint at(port->width() / 2, port->height() - 3);  // below the rows
    if (key.empty()) {
      if (view->indexAt(at).isValid()) return Mismatch("the list shows no empty part");
    } else {
      const QModelIndex row = FindRow(view, key);
      if (!row.isValid()) return Mismatch("the list shows no item " + key);
      view->scrollTo(row);
      Settle();
      at = view->visualRect(row).center();
    }
    Click(port, at, {}, Qt::RightButton);
    return true;
  }

  bool ChoosePopupItem(ctl::Form& window, const std::string& name) override {
    auto* item = window.FindAs<ctl::MenuItem>(name);
    // A name that is no menu item of the window goes to the model's own ChoosePopupItem, so it
    // raises the same error as on the headless host.
    if (item == nullptr) return window.ChoosePopupItem(name);  // the window's own error
    FormWindow& shown = WindowOf(window);
    QMenu* menu = shown.openPopup();
    if (menu == nullptr) return Mismatch("no popup menu shows");
    QAction* action = shown.ActionFor(*item);
    // An item the open menu does not hold, or that is hidden, disabled or a separator, is not
    // available: false, with no mismatch.
    if (action == nullptr || !menu->actions().contains(action) || !action->isVisible() ||
        !action->isEnabled() || action->isSeparator()) {
      return false;
    }
    // The menu takes no click until the pointer moved in it, as a hand does.
    const QPoint at = menu->actionGeometry(action).center();
    // The pointer moves twice, first to the menu's far corner and then onto the item, so the menu
    // sees it arrive and highlights the item before the click.
    SendMouse(menu, QEvent::MouseMove, menu->rect().bottomRight(), Qt::NoButton, Qt::NoButton);
    SendMouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Click(menu, at);
    return true;
  }

  bool DismissPopup(ctl::Form& window) override {
    QMenu* menu = WindowOf(window).openPopup();
    if (menu == nullptr) return false;
    QTest::keyClick(menu, Qt::Key_Escape);
    // The window hears of it once the menu has gone.
    Settle();
    Settle();
    return true;
  }

  // Compares the model's open popup with the widgets and only reports, never acts. It reports an
  // open QMenu the model has closed, a model popup whose action does not own the shown menu, a
  // missing action, and any item whose caption, enabled state or visibility differs.
  void CheckPopup(ctl::Form& window) override {
    FormWindow& shown = WindowOf(window);
    QMenu* menu = shown.openPopup();
    const ctl::MenuItem* open = window.OpenPopup();
    if (open == nullptr) {
      if (menu != nullptr) mismatch_("a popup menu shows that the window has closed");
      return;
    }
    const QAction* own = shown.ActionFor(*open);
    if (menu == nullptr || own == nullptr || own->menu() != menu) {
      mismatch_("the popup menu " + open->Name() + " does not show");
      return;
    }
    for (const ctl::MenuItem* item : open->Items()) {
      const QAction* action = shown.ActionFor(*item);
      if (action == nullptr || !menu->actions().contains(action)) {
        mismatch_("the popup menu shows no " + item->Name());
        continue;
      }
      // A separator has no caption or state to compare; only its presence is checked.
      if (item->IsSeparator()) continue;
      // The text after a tab is the shortcut drawn at the right, so only the part before it is
      // compared with the model's caption.
      const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
      if (caption != ToQString(item->Caption()) || action->isEnabled() != item->Enabled() ||
          action->isVisible() != item->Visible()) {
        mismatch_("the popup menu shows " + item->Name() + " as \"" + ToUtf8(caption) + "\"" +
                  (action->isEnabled() ? "" : " disabled") +
                  (action->isVisible() ? "" : " hidden"));
      }
    }
  }

  bool DoubleClickNode(ctl::TreeView& tree, const std::string& key) override {
    tree.NodeByKey(key);
    auto* view = As<QAbstractItemView>(tree);
    if (!Available(view)) return false;
    const QModelIndex row = FindRow(view, key);
    if (!row.isValid()) return Mismatch("the tree shows no node " + key);
    view->scrollTo(row);
    Settle();
    QWidget* top = view->window();
    // This does the same as the DoubleClick helper, mapping the row's centre from the viewport
    // into the top-level window.
    const QPoint at = view->viewport()->mapTo(top, view->visualRect(row).center());
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
    Settle();
    return true;
  }

  bool ClickMenu(ctl::Form& window, const std::string& name, int index) override {
    auto* item = window.FindAs<ctl::MenuItem>(name, index);
    if (item == nullptr) return window.ClickMenu(name, index);  // the window's own error
    FormWindow& shown = WindowOf(window);
    std::vector<ctl::MenuItem*> chain;
    // The chain grows from the item up through ParentMenu, each step inserted at the front, so it
    // runs from the menu bar title down: for a command Text under Export under File it is File,
    // Export, Text.
    for (ctl::MenuItem* i = item; i != nullptr; i = i->ParentMenu()) chain.insert(chain.begin(), i);
    // Every step must be visible, enabled and no separator before anything is clicked. One
    // unavailable step makes the whole click unavailable, and no menu opens.
    for (ctl::MenuItem* i : chain) {
      const QAction* action = shown.ActionFor(*i);
      if (action == nullptr || !action->isVisible() || !action->isEnabled() ||
          action->isSeparator()) {
        return false;
      }
    }
    QMenuBar* bar = shown.menuBar();
    if (!Available(bar)) return false;
    // The menu bar's title opens the menu, each submenu opens from its parent.
    QAction* top = shown.ActionFor(*chain.front());
    Click(bar, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    for (std::size_t i = 1; i < chain.size(); ++i) {
      // Each step after the first needs the menu the previous click opened; a menu that did not
      // show is a mismatch.
      if (menu == nullptr || !menu->isVisible()) return Mismatch("the menu did not open");
      QAction* action = shown.ActionFor(*chain[i]);
      Click(menu, menu->actionGeometry(action).center());
      // For the last step, a plain command, action->menu() is null.
      menu = action->menu();
    }
    if (chain.size() == 1 && menu != nullptr && menu->isVisible()) {
      // Only the menu itself was chosen: it closes again.
      QTest::keyClick(menu, Qt::Key_Escape);
      Settle();
    }
    return true;
  }

  bool ClickButton(ctl::Toolbar& bar, const std::string& key) override {
    // ButtonByKey raises the model's error for an unknown key.
    const ctl::ToolbarButton& button = bar.ButtonByKey(key);
    auto* toolbar = As<QToolBar>(bar);
    if (!Available(toolbar)) return false;
    const QList<QAction*> actions = toolbar->actions();
    // Button indexes are 1-based: Index 1 is the toolbar's first action. An index beyond the
    // widget's actions is a mismatch.
    if (button.Index() < 1 || button.Index() > actions.size()) {
      return Mismatch("the toolbar shows no button " + key);
    }
    QAction* action = actions[button.Index() - 1];
    if (!action->isVisible() || !action->isEnabled()) return false;
    QWidget* w = toolbar->widgetForAction(action);
    // An enabled button with no visible widget counts as a mismatch, not as unavailable.
    if (w == nullptr || !w->isVisible()) return Mismatch("the button " + key + " is out of sight");
    Click(w, w->rect().center());
    return true;
  }

  void PressKey(ctl::Form& window, int keyCode, int shift) override {
    FormWindow& shown = WindowOf(window);
    const int qtKey = frontend::QtKeyOf(keyCode);
    // QtKeyOf gives 0 for a key code that has no Qt key; that is reported and no event is sent.
    if (qtKey == 0) {
      Mismatch("no key gives the code " + std::to_string(keyCode));
      return;
    }
    // The character the key types with that shift state travels with the event as its text, so a
    // line edit inserts it. A key that types no character sends empty text.
    const int character = ctl::CharacterOfKey(keyCode, shift);
    const QString text = character > 0 ? QString(QChar(character)) : QString();
    QTest::sendKeyEvent(QTest::Click, KeyTarget(shown), static_cast<Qt::Key>(qtKey), text,
                        frontend::ModifiersOf(shift));
    Settle();
  }

  bool Resize(ctl::Form& window, int width, int height) override {
    FormWindow& shown = WindowOf(window);
    // A disabled window, or one whose minimum and maximum sizes are equal, takes no resize.
    if (!shown.isEnabled() || shown.minimumSize() == shown.maximumSize()) return false;
    const frontend::TwipScale& scale = shown.scale();
    const int chrome = shown.height() - shown.clientArea()->height();  // the menu bar
    // Width and height are outer sizes in twips. The model's border width and height are taken
    // off, clamped at 0, and scaled to pixels; the pixel height the window has above its client
    // area is then added back.
    shown.resize(scale.ToPixelsX(std::max(width - window.BorderWidth(), 0)),
                 scale.ToPixelsY(std::max(height - window.BorderHeight(), 0)) + chrome);
    Settle();
    return true;
  }

  bool Maximize(ctl::Form& window) override {
    FormWindow& shown = WindowOf(window);
    if (!shown.isEnabled() || shown.minimumSize() == shown.maximumSize()) return false;
    // showMaximized only asks for the size. The wait that follows polls for up to 2 seconds until
    // the window reports maximized and visible, and goes on either way.
    shown.showMaximized();
    // The window manager (or the offscreen platform) gives it the screen's size.
    [[maybe_unused]] const bool sized =
        QTest::qWaitFor([&] { return shown.isMaximized() && shown.isVisible(); }, 2000);
    Settle();
    return true;
  }

  void Drag(ctl::Control& grip, int dx) override {
    QWidget* w = WidgetOf(grip);
    // Twips become pixels as dx times the dpi over the twips in an inch: at 96 dpi, with 1440
    // twips to the inch, 150 twips is 10 pixels. The value stays fractional, which SendMouse
    // accepts.
    const double px = dx * WindowOf(grip).scale().DpiX() / frontend::TwipScale::kTwipsPerInch;
    // Press at the grip's top-left corner, one move with the left button held, then release at the
    // end point; there are no moves in between.
    SendMouse(w, QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, QPointF(px, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, QPointF(px, 0), Qt::LeftButton, Qt::NoButton);
    Settle();
  }

  bool PressCloseBox(ctl::Form& window) override {
    FormWindow& shown = WindowOf(window);
    if (!shown.isEnabled()) return false;
    // close() goes through the window's close event, so the window can refuse to close as it can
    // with the real close box.
    shown.close();
    Settle();
    return true;
  }

  bool ClickCell(ctl::Grid& grid, int col, int row) override {
    GridWidget* view = GridOf(grid);
    if (!Reachable(view, col, row)) return false;
    // PlainPoint aims away from a button face, check box or arrow, so the click only makes the
    // cell active.
    Click(view->viewport(), PlainPoint(view, col, row));
    return true;
  }

  bool ChooseItem(ctl::ComboBox& list, int index) override {
    auto* combo = As<QComboBox>(list);
    if (!Available(combo)) return false;
    const QPoint at = combo->rect().center();
    // The first click opens the drop-down's list. ChooseFromOpenList then checks that item `index`
    // shows the model's text and clicks it; the global point of the opening click makes it move
    // away before clicking.
    Click(combo, at);
    ChooseFromOpenList(combo, index, ToQString(list.List(index)), combo->mapToGlobal(at));
    return true;
  }

  bool ChooseCellItem(ctl::Grid& grid, int col, int row, int index) override {
    GridWidget* view = GridOf(grid);
    if (!Reachable(view, col, row)) return false;
    // A click on the arrow both moves the active cell there and, when the window lets it, opens
    // the cell's list.
    Click(view->viewport(), view->ArrowRect(col, row).center());
    if (!IsActive(view, col, row)) return true;  // the window kept the cursor where it was
    QComboBox* list = view->OpenList();
    if (list == nullptr) return false;  // locked, or nothing to choose
    // An index past the model's items expects an empty text, so ChooseFromOpenList reports a
    // mismatch unless the widget's item is empty too.
    const std::vector<std::string> items = grid.CellAt(col, row).items;
    const QString expected = index < static_cast<int>(items.size())
                                 ? ToQString(items[static_cast<std::size_t>(index)])
                                 : QString();
    ChooseFromOpenList(list, index, expected, std::nullopt);
    return true;
  }

  bool Type(ctl::TextBox& box, const std::string& text) override {
    QWidget* w = WidgetOf(box);
    if (!Available(w)) return false;
    // Typing needs the focus inside the box. Without it, a click at the model's own caret position
    // gives the focus and leaves the caret where it was. A widget with neither a QTextEdit nor a
    // child QLineEdit takes no typing.
    if (!Within(WindowOf(box).focusWidget(), w) && !ClickAtCaret(w, box)) return false;
    TypeText(WindowOf(box), text);
    return true;
  }

  bool TypeIntoCell(ctl::Grid& grid, const std::string& text) override {
    GridWidget* view = GridOf(grid);
    if (!Available(view)) return false;
    FormWindow& shown = WindowOf(grid);
    // The grid gets the focus by a click on its active cell, so typing goes into that cell.
    if (!Within(shown.focusWidget(), view)) FocusGrid(grid, view);
    TypeText(shown, text);
    return true;
  }

  // Button cells and check box cells are both pressed on their face. The commands have already
  // checked the cell type against the model.
  bool ClickButtonCell(ctl::Grid& grid, int col, int row) override {
    return PressFace(grid, col, row);
  }

  bool TickCheckBox(ctl::Grid& grid, int col, int row) override {
    return PressFace(grid, col, row);
  }

  bool Focus(ctl::Control& control) override {
    QWidget* w = WidgetOf(control);
    // A widget that passes its focus to a proxy is judged by the proxy's focus policy, and the
    // proxy is what gets the focus.
    QWidget* target = w->focusProxy() != nullptr ? w->focusProxy() : w;
    if (!Available(w) || target->focusPolicy() == Qt::NoFocus) return false;
    FormWindow& shown = WindowOf(control);
    // Focus already inside the control: nothing to do, and the action counts as done.
    if (Within(shown.focusWidget(), w)) return true;
    if (auto* grid = dynamic_cast<ctl::Grid*>(&control)) {
      FocusGrid(*grid, GridOf(*grid));
    } else if (auto* box = dynamic_cast<ctl::TextBox*>(&control)) {
      ClickAtCaret(w, *box);
    } else {
      // As a click on a part of it that does nothing else.
      target->setFocus(Qt::MouseFocusReason);
      // The other branches click, which settles on its own; setting the focus directly needs its
      // own Settle.
      Settle();
    }
    return true;
  }

  bool PressButton(ctl::CommandButton& button) override {
    QWidget* w = WidgetOf(button);
    if (!Available(w)) return false;
    Click(w, w->rect().center());
    return true;
  }

  bool ClickListItem(ctl::ListBox& list, int index) override {
    QListWidget* view = ListBoxOf(list);
    if (!Available(view)) return false;
    QListWidgetItem* item = ShownItem(list, view, index);
    // A shown item that differs has been reported; the user did act, so true.
    if (item == nullptr) return true;
    Click(view->viewport(), view->visualItemRect(item).center());
    return true;
  }

  bool DoubleClickListItem(ctl::ListBox& list, int index) override {
    QListWidget* view = ListBoxOf(list);
    if (!Available(view)) return false;
    QListWidgetItem* item = ShownItem(list, view, index);
    if (item == nullptr) return true;
    DoubleClick(view->viewport(), view->visualItemRect(item).center());
    return true;
  }

  bool ClickTab(ctl::TabControl& tabs, int tab) override {
    const std::string& caption = tabs.TabCaption(tab);  // a tab it does not have: its own error
    auto* widget = As<QTabWidget>(tabs);
    QTabBar* bar = widget->tabBar();
    if (!Available(widget) || !Available(bar)) return false;
    // The widget's tab at the same index must show the model's caption; a shorter tab bar or a
    // different caption is a mismatch.
    if (tab >= bar->count() || bar->tabText(tab) != ToQString(caption)) {
      return Mismatch("the tab control shows no tab \"" + caption + "\"");
    }
    Click(bar, bar->tabRect(tab).center());
    return true;
  }

  // A click where the selection starts, a shift-click where it ends.
  bool PutCaret(ctl::TextBox& box, int start, int length) override {
    QWidget* w = WidgetOf(box);
    if (!Available(w)) return false;
    if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      // The selection is made as a user makes it: a plain click at start, then a shift click at
      // the end. The widget's resulting selection is read back in code points and compared with
      // what was aimed at.
      ClickInText(rich, start, {});
      if (length > 0) ClickInText(rich, start + length, Qt::ShiftModifier);
      const QTextCursor cursor = rich->textCursor();
      const QString text = rich->toPlainText();
      ExpectSelection(box, frontend::CodePointPosition(text, cursor.selectionStart()),
                      frontend::CodePointPosition(text, cursor.selectionEnd()), start, length);
      return true;
    }
    // A one-line text box is drawn as a widget holding a QLineEdit, beside a caption label that
    // Describe reads.
    auto* edit = w->findChild<QLineEdit*>();
    if (edit == nullptr) return false;
    ClickInLine(edit, start, {});
    if (length > 0) ClickInLine(edit, start + length, Qt::ShiftModifier);
    // Without a selection, the cursor position stands for both ends, so the result is compared as
    // start+0.
    const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int to = edit->hasSelectedText() ? edit->selectionEnd() : from;
    ExpectSelection(box, frontend::CodePointPosition(edit->text(), from),
                    frontend::CodePointPosition(edit->text(), to), start, length);
    return true;
  }

  std::string Describe(const ctl::ControlBase& member) override;

  bool SavePicture(ctl::Form& window, const std::string& path) override {
    return frontend::SaveScreenshot(window, path);
  }

 private:
  bool Mismatch(const std::string& what) {
    mismatch_(what);
    return true;  // the user did act; what the widgets showed was wrong
  }

  static FormWindow& WindowOf(const ctl::ControlBase& member) {
    // A form is its own window; any other control is found through ParentForm. A form the frontend
    // does not show raises runtime_error, not a UsageError.
    const auto* form = dynamic_cast<const ctl::Form*>(&member);
    if (form == nullptr) form = member.ParentForm();
    FormWindow* window = form != nullptr ? FormWindow::Of(*form) : nullptr;
    if (window == nullptr)
      throw std::runtime_error("the window of " + member.Name() + " is not shown");
    return *window;
  }

  static QWidget* WidgetOf(const ctl::ControlBase& member) {
    QWidget* w = WindowOf(member).WidgetFor(member);
    if (w == nullptr) throw std::runtime_error(member.Name() + " is not drawn");
    return w;
  }

  template <typename W>
  static W* As(const ctl::ControlBase& member) {
    // A control drawn by another widget class than expected raises runtime_error rather than a
    // mismatch, since the action cannot be played at all.
    auto* w = dynamic_cast<W*>(WidgetOf(member));
    if (w == nullptr) throw std::runtime_error(member.Name() + " is not drawn as expected");
    return w;
  }

  static GridWidget* GridOf(const ctl::Grid& grid) { return As<GridWidget>(grid); }

  // The widget the keys go to: the one with the focus in that window.
  static QWidget* KeyTarget(FormWindow& window) {
    // The application's focus widget is used only when it lies in this window. Otherwise the
    // window's own focus widget is used, and failing that the window itself, so keys never go to
    // another window.
    QWidget* w = QApplication::focusWidget();
    if (w != nullptr && w->window() == &window) return w;
    w = window.focusWidget();
    return w != nullptr ? w : &window;
  }

  // Types as a keyboard does, with an input method for what it has no key for.
  void TypeText(FormWindow& window, const std::string& text) {
    // Characters without a stroke gather in `pending` and are committed in one event when a keyed
    // character comes or the text ends. For "ab", two Chinese characters, then "c", it sends a and
    // b as keys, commits the two Chinese characters together, then sends c.
    QString pending;
    const auto flush = [&] {
      if (pending.isEmpty()) return;
      Commit(KeyTarget(window), pending);
      pending.clear();
    };
    for (const char32_t c : ctl::utf8::Decode(text)) {
      const std::optional<Stroke> stroke = StrokeOf(c);
      // fromUcs4 makes a surrogate pair for a character beyond the 16-bit range, so such a
      // character goes into one QString too.
      const QString character = QString::fromUcs4(&c, 1);
      if (!stroke) {
        pending += character;
        continue;
      }
      flush();
      // The target is looked up again for each key, since a key such as Tab may move the focus to
      // another widget.
      QTest::sendKeyEvent(QTest::Click, KeyTarget(window), stroke->key, character,
                          stroke->modifiers);
      Settle();
    }
    flush();
  }

  // The row of a key, in a tree or list view whose rows answer their key as
  // their data of Qt::UserRole (every row, in sight or under a closed node).
  static QModelIndex FindRow(const QAbstractItemView* view, const std::string& key) {
    const QAbstractItemModel* model = view->model();
    const QString wanted = ToQString(key);
    // A depth-first walk with an explicit stack, starting from the model's root, the invalid
    // index. The children of every row are searched whether or not the node is expanded. Only
    // column 0 is read, and keys compare without regard to case.
    std::vector<QModelIndex> parents{QModelIndex()};
    while (!parents.empty()) {
      const QModelIndex parent = parents.back();
      parents.pop_back();
      for (int r = 0, rows = model->rowCount(parent); r < rows; ++r) {
        const QModelIndex row = model->index(r, 0, parent);
        if (row.data(Qt::UserRole).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
          return row;
        }
        if (model->hasChildren(row)) parents.push_back(row);
      }
    }
    return {};
  }

  bool ClickRow(QAbstractItemView* view, const std::string& key, const std::string& missing) {
    const QModelIndex row = FindRow(view, key);
    if (!row.isValid()) return Mismatch(missing + key);
    // The view has to scroll and lay out before visualRect gives the row's place in sight.
    view->scrollTo(row);
    Settle();
    Click(view->viewport(), view->visualRect(row).center());
    return true;
  }

  // The caret where the box has it: a click there changes nothing else.
  // False when the widget is no text box.
  bool ClickAtCaret(QWidget* w, const ctl::TextBox& box) {
    if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      // SelStart is the model's caret, so the click gives the focus without moving the caret the
      // model holds.
      ClickInText(rich, box.SelStart(), {});
      return true;
    }
    auto* edit = w->findChild<QLineEdit*>();
    if (edit == nullptr) return false;
    ClickInLine(edit, box.SelStart(), {});
    return true;
  }

  // Clicks a one-line box where the caret goes before character `position`
  // (the end when it is out of sight).
  static void ClickInLine(QLineEdit* edit, int position, Qt::KeyboardModifiers modifiers) {
    // The model counts positions in characters, the widget in UTF-16 units, so the position is
    // converted first. Each pixel column at mid-height is tried from the left, and the first whose
    // cursor position is the wanted one wins. If none is, the point two pixels inside the right
    // edge puts the caret at the end of the visible text.
    const int wanted = frontend::Utf16Position(edit->text(), position);
    const int y = edit->height() / 2;
    QPoint at(edit->width() - 2, y);
    for (int x = 0; x < edit->width(); ++x) {
      if (edit->cursorPositionAt(QPoint(x, y)) == wanted) {
        at = QPoint(x, y);
        break;
      }
    }
    Click(edit, at, modifiers);
  }

  // Clicks a text of several lines where the caret goes before character
  // `position`, scrolled into sight first as the user would.
  static void ClickInText(QTextEdit* edit, int position, Qt::KeyboardModifiers modifiers) {
    QTextCursor cursor(edit->document());
    cursor.setPosition(frontend::Utf16Position(edit->toPlainText(), position));
    QRect caret = edit->cursorRect(cursor);
    const QRect port = edit->viewport()->rect();
    // A caret outside the viewport's height scrolls the bar by the distance from the caret's
    // centre to the viewport's centre, which centres the caret line. The rectangle is read again
    // after the layout has run.
    if (caret.top() < port.top() || caret.bottom() > port.bottom()) {
      QScrollBar* bar = edit->verticalScrollBar();
      bar->setValue(bar->value() + caret.center().y() - port.center().y());
      Settle();
      caret = edit->cursorRect(cursor);
    }
    // The click lands at the caret's left edge, halfway down the line.
    Click(edit->viewport(), QPoint(caret.left(), caret.center().y()), modifiers);
  }

  // The widget put the caret or selection elsewhere than the user aimed.
  void ExpectSelection(const ctl::TextBox& box, int from, int to, int start, int length) {
    // With start 2 and length 3, the widget must report from 2 and to 5; anything else is a
    // mismatch, and the action still counts as done.
    if (from == start && to == start + length) return;
    Mismatch(box.Name() + " put the caret at " + std::to_string(from) + "+" +
             std::to_string(to - from) + ", not at " + std::to_string(start) + "+" +
             std::to_string(length));
  }

  // ---- list box

  static QListWidget* ListBoxOf(const ctl::ListBox& list) { return As<QListWidget>(list); }

  // The item the user aims at, in sight; none (and told) when the widget
  // shows another text there.
  QListWidgetItem* ShownItem(const ctl::ListBox& list, QListWidget* view, int index) {
    // item(index) is null past the widget's count. The widget's text is compared with the model's
    // text at the same index, so a list whose rows differ from the model's is reported rather than
    // clicked.
    QListWidgetItem* item = view->item(index);
    if (item == nullptr || item->text() != ToQString(list.List(index))) {
      Mismatch(list.Name() + " shows no item \"" + list.List(index) + "\" as item " +
               std::to_string(index));
      return nullptr;
    }
    view->scrollToItem(item);
    Settle();
    return item;
  }

  // ---- grid

  static bool Reachable(GridWidget* view, int col, int row) {
    // Column and row are 1-based; a hidden column makes the cell unavailable. scrollTo brings the
    // cell into sight before its rectangle is read.
    if (!Available(view) || view->isColumnHidden(col - 1)) return false;
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    view->scrollTo(index);
    Settle();
    return true;
  }

  static bool IsActive(const GridWidget* view, int col, int row) {
    const QModelIndex current = view->currentIndex();
    return current.column() == col - 1 && current.row() == row - 1;
  }

  // A point of the cell that only clicks it: beside a button's face or a
  // check box, left of a drop-down's arrow.
  static QPoint PlainPoint(const GridWidget* view, int col, int row) {
    const QRect cell = view->CellRect(col, row);
    const auto type = static_cast<ctl::CellType>(
        view->model()->index(row - 1, col - 1).data(GridWidget::kTypeRole).toInt());
    // The points stay off the active parts: one pixel in from the top-left corner for a button,
    // two pixels in from the left for a check box, and halfway across the part left of the arrow
    // for a drop-down.
    switch (type) {
      case ctl::CellType::Button:
        return cell.topLeft() + QPoint(1, 1);
      case ctl::CellType::CheckBox:
        return QPoint(cell.left() + 2, cell.center().y());
      case ctl::CellType::ComboBox:
        return QPoint(cell.left() + (cell.width() - GridWidget::ArrowIn(cell).width()) / 2,
                      cell.center().y());
      default:
        return cell.center();
    }
  }

  // Clicking the active cell gives the grid the focus and does nothing more.
  void FocusGrid(const ctl::Grid& grid, GridWidget* view) {
    // An invalid current index has row and column -1, which gives 0 here and a mismatch.
    const int col = view->currentIndex().column() + 1;
    const int row = view->currentIndex().row() + 1;
    if (col < 1 || row < 1) {
      Mismatch(grid.Name() + " shows no active cell");
      return;
    }
    if (!Reachable(view, col, row)) return;
    Click(view->viewport(), PlainPoint(view, col, row));
  }

  // A button's or a check box's face. The click moves there first; a locked
  // cell takes no press.
  bool PressFace(ctl::Grid& grid, int col, int row) {
    GridWidget* view = GridOf(grid);
    if (!Reachable(view, col, row)) return false;
    Click(view->viewport(), view->FaceRect(col, row).center());
    // A click that did not make the cell active was refused by the window, yet the user did act:
    // true. On the active cell, a locked cell means the press was not taken: false.
    if (!IsActive(view, col, row)) return true;
    return !view->model()->index(row - 1, col - 1).data(GridWidget::kLockedRole).toBool();
  }

  // Clicks item `index` of the list that is open, after checking it shows
  // `expected`. `pressedAt` is where the click that opened it was: the list
  // takes no click until the pointer moved away from there.
  void ChooseFromOpenList(QComboBox* combo, int index, const QString& expected,
                          std::optional<QPoint> pressedAt) {
    QAbstractItemView* view = combo->view();
    if (view == nullptr || !view->isVisible()) {
      Mismatch("the list of " + ToUtf8(combo->objectName()) + " did not open");
      return;
    }
    // The item is read in the combo's model column, the column the list shows.
    const QModelIndex item = view->model()->index(index, combo->modelColumn());
    if (!item.isValid() || item.data().toString() != expected) {
      Mismatch("the list shows \"" + ToUtf8(item.data().toString()) + "\" as item " +
               std::to_string(index) + ", not \"" + ToUtf8(expected) + "\"");
      // After a mismatch the list is closed, so it does not stay open over the steps that follow.
      combo->hidePopup();
      Settle();
      return;
    }
    view->scrollTo(item);
    QWidget* port = view->viewport();
    // Where the item shows: a narrow list cuts off the right of its rows.
    const QPoint at = view->visualRect(item).intersected(port->rect()).center();
    if (pressedAt) {
      // The move away goes to the viewport's top-left, or to its bottom-right when the top-left
      // lies within 10 pixels (Manhattan distance) of the opening press. Either way the pointer
      // moves a real distance away.
      QPoint away = port->rect().topLeft();
      if ((port->mapToGlobal(away) - *pressedAt).manhattanLength() < 10)
        away = port->rect().bottomRight();
      SendMouse(port, QEvent::MouseMove, away, Qt::NoButton, Qt::NoButton);
    }
    SendMouse(port, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Click(port, at);
  }

  std::function<void(const std::string&)> mismatch_;
};

// ---------------------------------------------------------------- what the widgets show

std::string Quoted(const QString& text) {
  return "\"" + ToUtf8(text) + "\"";
}

// The grid as its widget shows it, in the grid dump's form.
std::string DescribeGrid(const ctl::Grid& grid, const GridWidget& view) {
  // Reads every cell through the widget model's roles and skips hidden columns. It writes one line
  // per cell: the 1-based column,row, the type name and the state that type has, then a colour and
  // the lock.
  const QAbstractItemModel& model = *view.model();
  const int rows = model.rowCount();
  const int cols = model.columnCount();
  const QModelIndex current = view.currentIndex();
  // A table without cells holds no current cell: the grid's own stands, as
  // the headless dump shows it.
  const bool noCells = rows == 0 || cols == 0;
  // With cells present, an invalid current index gives 0,0, which tells that the widget has no
  // active cell.
  const int activeCol = noCells ? grid.ActiveCol() : current.column() + 1;
  const int activeRow = noCells ? grid.ActiveRow() : current.row() + 1;
  std::string out = grid.Name() + ": " + std::to_string(rows) + " rows, " + std::to_string(cols) +
                    " columns, active cell " + std::to_string(activeCol) + "," +
                    std::to_string(activeRow) + "\n";
  std::string headers;
  std::string hidden;
  for (int c = 0; c < cols; ++c) {
    if (view.isColumnHidden(c)) {
      hidden += (hidden.empty() ? "" : ", ") + std::to_string(c + 1);
      continue;
    }
    headers +=
        (headers.empty() ? "" : " | ") + ToUtf8(model.headerData(c, Qt::Horizontal).toString());
  }
  out += "columns: " + headers + (hidden.empty() ? "" : " (" + hidden + " hidden)") + "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (view.isColumnHidden(c)) continue;
      const QModelIndex cell = model.index(r, c);
      const auto type = static_cast<ctl::CellType>(cell.data(GridWidget::kTypeRole).toInt());
      out += std::to_string(c + 1) + "," + std::to_string(r + 1) + " " +
             std::string(ctl::CellTypeName(type));
      const QString shown = cell.data(Qt::DisplayRole).toString();
      switch (type) {
        case ctl::CellType::ComboBox: {
          // A drop-down cell counts as chosen when its selection index is 0 or more or it holds a
          // text; otherwise it shows "(none)".
          const bool chosen = cell.data(GridWidget::kSelectionRole).toInt() >= 0 ||
                              !cell.data(GridWidget::kTextRole).toString().isEmpty();
          out += chosen ? " " + Quoted(shown) : std::string(" (none)");
          const QStringList items = cell.data(GridWidget::kItemsRole).toStringList();
          out += " of " + (items.isEmpty() ? std::string("(no items)")
                                           : ToUtf8(items.join(QLatin1Char('|'))));
          break;
        }
        case ctl::CellType::CheckBox:
          out += cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " ticked" : " not ticked";
          break;
        case ctl::CellType::Button: {
          const QString caption = cell.data(GridWidget::kButtonTextRole).toString();
          if (!caption.isEmpty()) out += " [" + ToUtf8(caption) + "]";
          if (!shown.isEmpty()) out += " " + Quoted(shown);
          break;
        }
        default:
          out += " " + Quoted(shown);
          break;
      }
      const QVariant foreground = cell.data(Qt::ForegroundRole);
      if (foreground.isValid()) {
        // The colour is packed with red in the low byte, then green, then blue, the order
        // ColorName reads.
        const QColor color = foreground.value<QBrush>().color();
        out += " " + ctl::ColorName(static_cast<uint32_t>(color.red()) |
                                    (static_cast<uint32_t>(color.green()) << 8) |
                                    (static_cast<uint32_t>(color.blue()) << 16));
      }
      if (cell.data(GridWidget::kLockedRole).toBool()) {
        out += " locked";
        const QVariant background = cell.data(Qt::BackgroundRole);
        if (background.isValid()) {
          const QColor colour = background.value<QBrush>().color();
          // A locked cell's background is written as six hex digits in blue, green, red order: red
          // 0x12, green 0x34 and blue 0x56 give " 563412".
          char bgr[16];
          std::snprintf(bgr, sizeof bgr, " %02X%02X%02X", colour.blue(), colour.green(),
                        colour.red());
          out += bgr;
        }
      }
      out += "\n";
    }
  }
  return out;
}

// A rich text box as its widget shows it, in the form of its dump: the text,
// the caret and every run drawn in a colour of its own.
std::string DescribeRichText(const ctl::ControlBase& member, const QTextEdit& edit) {
  const QString text = edit.toPlainText();
  const auto oneLine = [](QString shown) {
    return ToUtf8(shown.replace(QLatin1Char('\n'), QLatin1String("\\n")));
  };
  const QTextCursor cursor = edit.textCursor();
  const int from = frontend::CodePointPosition(text, cursor.selectionStart());
  const int to = frontend::CodePointPosition(text, cursor.selectionEnd());
  std::string out = member.Name() + " \"" + oneLine(text) + "\" caret " + std::to_string(from);
  if (to > from) out += ", selected " + std::to_string(to - from);
  // The colour of each character, from the formats of the fragments that hold it.
  std::vector<uint32_t> colors;
  std::vector<QString> characters;
  // Colours are gathered one character at a time. A newline in the window text colour is put
  // between blocks, where toPlainText has one, so the positions match the text written above.
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    if (block != edit.document()->begin()) {
      colors.push_back(ctl::RichTextBox::kWindowText);
      characters.push_back(QStringLiteral("\n"));
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      // A fragment without its own foreground takes the window text colour and is never written as
      // a run.
      uint32_t color = ctl::RichTextBox::kWindowText;  // the desktop's text colour
      if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = format.foreground().color();
        color = static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
                (static_cast<uint32_t>(c.blue()) << 16);
      }
      const QString piece = fragment.text();
      for (qsizetype i = 0; i < piece.size(); ++i) {
        // A high surrogate with its partner is one character, so positions count code points like
        // the caret positions.
        const qsizetype n = piece.at(i).isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
        colors.push_back(color);
        characters.push_back(piece.mid(i, n));
        i += n - 1;
      }
    }
  }
  // Neighbouring characters of one colour form a run. Colours red, red, text, red give the runs
  // red 0+2 and red 3+1; runs in the window text colour are left out.
  for (std::size_t start = 0; start < colors.size();) {
    std::size_t end = start;
    QString run;
    while (end < colors.size() && colors[end] == colors[start]) run += characters[end++];
    if (colors[start] != ctl::RichTextBox::kWindowText) {
      out += ", " + ctl::ColorName(colors[start]) + " " + std::to_string(start) + "+" +
             std::to_string(end - start) + " \"" + oneLine(run) + "\"";
    }
    start = end;
  }
  return out;
}

std::string QtUserActions::Describe(const ctl::ControlBase& member) {
  FormWindow& shown = WindowOf(member);
  QWidget* w = shown.WidgetFor(member);
  if (w == nullptr) return DescribeModel(member);  // not drawn (an image list)
  const bool hidden = w->isHidden();
  // isEnabledTo the client area asks whether the control is disabled by itself or by a parent
  // below the client area; the window's own state does not count.
  std::string flags = w->isEnabledTo(shown.clientArea()) ? "" : ", disabled";
  if (Within(shown.focusWidget(), w)) flags += ", focused";
  // A grid's lines carry no hidden, disabled or focus flags.
  if (const auto* grid = dynamic_cast<const ctl::Grid*>(&member)) {
    return DescribeGrid(*grid, *GridOf(*grid));
  }
  if (const auto* rich = qobject_cast<const QTextEdit*>(w)) {
    return DescribeRichText(member, *rich) + (rich->isReadOnly() ? ", locked" : "") +
           (hidden ? ", hidden" : "") + flags + "\n";
  }
  if (const auto* list = qobject_cast<const QListWidget*>(w)) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return member.Name() + " " +
           (items.isEmpty() ? std::string("(no items)") : ToUtf8(items.join(QLatin1Char('|')))) +
           ", selected " + (selected.isEmpty() ? "none" : Quoted(selected.front()->text())) +
           (hidden ? ", hidden" : "") + flags + "\n";
  }
  if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
    QStringList captions;
    for (int t = 0; t < tabs->count(); ++t) captions << tabs->tabText(t);
    return member.Name() + " tabs " + ToUtf8(captions.join(QLatin1Char('|'))) + ", current " +
           Quoted(tabs->tabText(tabs->currentIndex())) + (hidden ? ", hidden" : "") + flags + "\n";
  }
  if (const auto* push = qobject_cast<const QPushButton*>(w)) {
    return member.Name() + " " + Quoted(push->text()) + (hidden ? " hidden" : " shown") + flags +
           "\n";
  }
  // A plain text box is a widget holding a caption QLabel and a QLineEdit. When either child is
  // missing, the model's own description is used.
  if (dynamic_cast<const ctl::TextBox*>(&member) != nullptr) {
    const auto* caption = w->findChild<QLabel*>();
    const auto* edit = w->findChild<QLineEdit*>();
    if (caption == nullptr || edit == nullptr) return DescribeModel(member);
    return member.Name() + " " + Quoted(caption->text()) + " " + Quoted(edit->text()) +
           (edit->isReadOnly() ? " locked" : " unlocked") + (hidden ? ", hidden" : "") + flags +
           "\n";
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return member.Name() + " " +
           (items.isEmpty() ? std::string("(no items)") : ToUtf8(items.join(QLatin1Char('|')))) +
           ", chosen " + (combo->currentIndex() < 0 ? "none" : Quoted(combo->currentText())) +
           (hidden ? ", hidden" : "") + flags + "\n";
  }
  const std::string visibility = hidden ? " hidden" : " shown";
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    std::string color;
    // A colour is written only when the label has a palette set on itself; a label using the
    // colour it inherits shows none.
    if (label->testAttribute(Qt::WA_SetPalette)) {
      const QColor c = label->palette().color(QPalette::WindowText);
      color = " " + ctl::ColorName(static_cast<uint32_t>(c.red()) |
                                   (static_cast<uint32_t>(c.green()) << 8) |
                                   (static_cast<uint32_t>(c.blue()) << 16));
    }
    return member.Name() + " " + Quoted(label->text()) + color + visibility + flags + "\n";
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    return member.Name() + " " + Quoted(button->text()) + visibility + flags + "\n";
  }
  return member.Name() + visibility + flags + "\n";
}

}  // namespace

// ---------------------------------------------------------------- application

QtApplication::QtApplication() {
  // An existing QApplication is reused and own_ stays empty, so the destructor leaves the help
  // viewer alone.
  if (QApplication::instance() != nullptr) return;
  // Without a display, the offscreen platform is chosen through the environment before the
  // QApplication is made, since that is when it reads the setting.
  if (!frontend::DisplayAvailable()) qputenv("QT_QPA_PLATFORM", "offscreen");
  own_ = std::make_unique<QApplication>(argc_, argv_);
  QApplication::setFont(frontend::WindowFont("宋体", 9));
}

QtApplication::~QtApplication() {
  // The help window goes before the QApplication it belongs to.
  if (own_) frontend::HelpViewer::Discard();
}

// The same screenshot as QtUserActions::SavePicture, for callers that have no session.
bool SaveWindowPicture(ctl::Form& window, const std::string& path) {
  return frontend::SaveScreenshot(window, path);
}

// ---------------------------------------------------------------- session

struct QtSession::Parts {
  QtApplication application;  // first made, last gone
  std::shared_ptr<frontend::QtWindowHost> windows = std::make_shared<frontend::QtWindowHost>();
  std::shared_ptr<frontend::QtUiHost> ui;
  std::unique_ptr<QtUserActions> user;
};

QtSession::QtSession(std::function<void(ctl::Form&)> drive,
                     std::shared_ptr<platform::UiHost> answers,
                     std::function<void(const std::string&)> mismatch)
    : parts_(std::make_unique<Parts>()) {
  parts_->ui = std::make_shared<frontend::QtUiHost>(std::move(answers));
  parts_->user = std::make_unique<QtUserActions>(std::move(mismatch));
  // Each form the window host shows runs through this hook. It waits until the window is exposed,
  // activates it for up to 100 ms, settles, and then runs the scenario's drive on the form.
  parts_->windows->SetDriver([drive = std::move(drive)](ctl::Form& form) {
    if (FormWindow* window = FormWindow::Of(form)) {
      if (QTest::qWaitForWindowExposed(window)) {
        // The keys go where the focus is, in the active window.
        window->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window, 100);
      }
    }
    Settle();
    drive(form);
  });
}

QtSession::~QtSession() = default;

platform::WindowHost& QtSession::windows() {
  return *parts_->windows;
}

std::shared_ptr<platform::UiHost> QtSession::ui() const {
  return parts_->ui;
}

UserActions& QtSession::user() {
  return *parts_->user;
}

std::string QtSession::ClipboardText() const {
  // The system clipboard's text, as UTF-8.
  return ToUtf8(QGuiApplication::clipboard()->text());
}

}  // namespace host
