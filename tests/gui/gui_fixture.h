#pragma once

// Shared by the real-widget tests of the template browser: one QApplication
// on Qt's offscreen platform for the run; a fixture that opens the browser
// over a new demo database under Qt's window and message hosts; and a view
// of the browser's real window that acts on its widgets as a user would and
// flattens them into text as the user sees them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "browser/registration.h"
#include "component/mmts.h"  // CurrentPropsString
#include "component/process_state.h"
#include "component/registration.h"
#include "frontend/fonts.h"
#include "frontend/form_window.h"
#include "frontend/pictures.h"
#include "frontend/qt_hosts.h"
#include "frontend/qt_text.h"
#include "frontend/twip_scale.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/controls/window_host.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/qt_environment.h"
#include "tests/support/temp_dir.h"

namespace gui_test {

namespace ctl = platform::controls;

using testing_support::RowsText;
using testing_support::Settle;
using testing_support::Text;

// A caption without its mnemonic, as the user reads it: "是(&Y)" is "是",
// "工具条(&T)" is "工具条".
inline std::string Caption(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  return Text(text.section(QLatin1Char('\t'), 0, 0));
}

// The caption of the tree's current node, empty when there is none.
inline std::string CurrentNode(const QTreeWidget* tree) {
  return tree->currentItem() == nullptr ? std::string() : Text(tree->currentItem()->text(0));
}

// The first column of a list, rows joined by blanks: "SYS-201 T201-1-01".
inline std::string FirstColumn(const QTreeWidget* list) {
  std::string out;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    if (r > 0) out += ' ';
    out += Text(list->topLevelItem(r)->text(0));
  }
  return out;
}

// The name of the known picture an icon shows ("documentcheck"), "?" for
// another picture, "-" for none.
inline std::string PictureOf(const QIcon& icon) {
  if (icon.isNull()) return "-";
  const QImage shown = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
  for (const std::string& name : frontend::KnownPictures()) {
    if (frontend::DrawPicture(name, 16).toImage().convertToFormat(QImage::Format_ARGB32) == shown) {
      return name;
    }
  }
  return "?";
}

// The pictures in front of the rows of a list, joined by blanks.
inline std::string RowPictures(const QTreeWidget* list) {
  std::string out;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    if (r > 0) out += ' ';
    out += PictureOf(list->topLevelItem(r)->icon(0));
  }
  return out;
}

// The column the list shows as sorted and its direction: "创建时间 descending".
inline std::string SortShown(const QTreeWidget* list) {
  const QHeaderView* header = list->header();
  if (!header->isSortIndicatorShown()) return "unsorted";
  return Text(list->headerItem()->text(header->sortIndicatorSection())) +
         (header->sortIndicatorOrder() == Qt::AscendingOrder ? " ascending" : " descending");
}

// The buttons of a toolbar as the user sees them: "新增 修改(disabled) | 退出".
inline std::string ToolbarText(const QToolBar* bar) {
  std::string out;
  for (const QAction* action : bar->actions()) {
    if (!action->isVisible()) continue;
    if (!out.empty()) out += ' ';
    if (action->isSeparator()) {
      out += '|';
      continue;
    }
    out += Text(action->text());
    if (!action->isEnabled()) out += "(disabled)";
  }
  return out;
}

// ---------------------------------------------------------------- the window

// The browser's real window as the user meets it, and what the user does
// there: every action goes through the widgets' mouse and key events.
class BrowserWindow {
 public:
  explicit BrowserWindow(ctl::Form& form) : form_(form), window_(frontend::FormWindow::Of(form)) {
    if (window_ == nullptr) Fail("the browser has no window");
  }

  ctl::Form& form() const { return form_; }
  frontend::FormWindow& window() const { return *window_; }
  const frontend::TwipScale& scale() const { return window_->scale(); }

  // The widget that draws a member of the window.
  QWidget* Widget(std::string_view name) const {
    QWidget* w = window_->WidgetFor(name);
    if (w == nullptr) Fail("no widget for " + std::string(name));
    return w;
  }
  QTreeWidget* tree() const { return As<QTreeWidget>("tvwTplType"); }
  QTreeWidget* list() const { return As<QTreeWidget>("lvwTpl"); }
  QToolBar* toolbar() const { return As<QToolBar>("tbToolBar"); }
  // The captions of the list's column headers, joined by " | ".
  std::string Headers() const {
    std::string out;
    for (int c = 0; c < list()->columnCount(); ++c) {
      out += (c > 0 ? " | " : "") + Text(list()->headerItem()->text(c));
    }
    return out;
  }

  // Clicks the tree node that shows this caption, scrolled into view first.
  void ClickNode(const std::string& caption) const {
    const QList<QTreeWidgetItem*> found =
        tree()->findItems(frontend::ToQString(caption), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1) Fail("no single node " + caption);
    tree()->scrollToItem(found.front());
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                      tree()->visualItemRect(found.front()).center());
  }

  // Clicks the list row whose first column shows this text.
  void ClickRow(const std::string& number) const {
    const QList<QTreeWidgetItem*> found =
        list()->findItems(frontend::ToQString(number), Qt::MatchExactly, 0);
    if (found.size() != 1) Fail("no single row " + number);
    list()->scrollToItem(found.front());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(found.front()).center());
  }

  // Clicks the list's column header with this caption.
  void ClickHeader(const std::string& caption) const {
    QHeaderView* header = list()->header();
    for (int c = 0; c < list()->columnCount(); ++c) {
      if (Text(list()->headerItem()->text(c)) != caption) continue;
      const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                      header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
      return;
    }
    Fail("no column " + caption);
  }

  // Clicks the toolbar button with this caption.
  void ClickToolbarButton(const std::string& caption) const {
    for (QAction* action : toolbar()->actions()) {
      if (action->isSeparator() || Text(action->text()) != caption) continue;
      QTest::mouseClick(toolbar()->widgetForAction(action), Qt::LeftButton);
      return;
    }
    Fail("no toolbar button " + caption);
  }

  // Opens a menu of the menu bar with the mouse and clicks one of its items,
  // both given by the captions the user reads ("视图", "工具条").
  void ChooseMenuItem(const std::string& menuCaption, const std::string& itemCaption) const {
    QMenuBar* bar = window_->menuBar();
    QMenu* menu = nullptr;
    for (QAction* action : bar->actions()) {
      if (Caption(action->text()) != menuCaption) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
      menu = action->menu();
    }
    if (menu == nullptr || !menu->isVisible()) Fail("the menu " + menuCaption + " did not open");
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || Caption(action->text()) != itemCaption) continue;
      const QPoint at = menu->actionGeometry(action).center();
      QTest::mouseMove(menu, at);
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      return;
    }
    menu->hide();
    Fail("no item " + itemCaption + " in " + menuCaption);
  }

  // The place of a widget in the window's inner area, in pixels.
  QRect Place(std::string_view name) const { return Widget(name)->geometry(); }

  [[noreturn]] static void Fail(const std::string& why) {
    ADD_FAILURE() << why;
    throw std::logic_error(why);
  }

 private:
  template <typename W>
  W* As(std::string_view name) const {
    auto* w = qobject_cast<W*>(Widget(name));
    if (w == nullptr) Fail(std::string(name) + " is not drawn by the expected widget");
    return w;
  }

  ctl::Form& form_;
  frontend::FormWindow* window_;  // Not owned: the window host's, while the browser is shown.
};

// ---------------------------------------------------------------- safety nets

// Plays the user at the dialogs that open while a test runs (message boxes,
// the error report): a scripted answer clicks the button with that caption
// on the next dialog; a dialog nobody scripted is recorded and closed, so
// that no test waits on it. Past the deadline it closes the open windows
// too, innermost first, so a test that forgot a window fails instead of
// waiting for a user.
class DialogGuard {
 public:
  DialogGuard(const frontend::QtWindowHost& host, std::chrono::milliseconds deadline)
      : host_(host), deadline_(deadline) {
    clock_.start();
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  void Answer(std::string button) { answers_.push_back(std::move(button)); }
  // "[title] text -> button" for each dialog answered.
  const std::vector<std::string>& answered() const { return answered_; }
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  std::size_t unusedAnswers() const { return answers_.size(); }
  bool timedOut() const { return timedOut_; }

 private:
  void Poll() {
    if (!timedOut_ && clock_.elapsed() > deadline_.count()) {
      timedOut_ = true;
      for (auto it = host_.OpenWindows().rbegin(); it != host_.OpenWindows().rend(); ++it) {
        (*it)->close();
      }
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    std::string seen = "[" + Text(dialog->windowTitle()) + "]";
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) seen += " " + Text(box->text());
    QAbstractButton* chosen = nullptr;
    if (!answers_.empty()) {
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && Caption(button->text()) == answers_.front()) chosen = button;
      }
    }
    if (chosen == nullptr) {
      unexpected_.push_back(seen);
      dialog->reject();
      return;
    }
    answered_.push_back(seen + " -> " + answers_.front());
    answers_.pop_front();
    QTest::mouseClick(chosen, Qt::LeftButton);
  }

  const frontend::QtWindowHost& host_;
  std::chrono::milliseconds deadline_;
  QElapsedTimer clock_;
  QTimer timer_;
  std::deque<std::string> answers_;
  std::vector<std::string> answered_;
  std::vector<std::string> unexpected_;
  bool timedOut_ = false;
};

// Ends the test program when one test runs past `limit`: the last resort
// when a test hangs outside the event loop, where DialogGuard cannot reach.
class HangWatchdog {
 public:
  explicit HangWatchdog(std::chrono::seconds limit)
      : test_(CurrentTestName()), thread_([this, limit] { Watch(limit); }) {}
  ~HangWatchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    finished_.notify_all();
    thread_.join();
  }
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

 private:
  static std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? "a test" : std::string(info->test_suite_name()) + "." + info->name();
  }

  void Watch(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_.wait_for(lock, limit, [this] { return done_; })) return;
    std::fprintf(stderr, "%s still runs after %lld s: it hangs\n", test_.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::abort();
  }

  const std::string test_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the members it reads exist
};

// ---------------------------------------------------------------- the fixture

// A fresh registry with the browser, the component and the suite's services,
// a new demo database in a temporary folder, and the login context of the
// demo's administrator published in the store, as the host leaves them
// before it calls the component; Qt's window and message hosts show the
// windows for real.
class BrowserWindowTest : public testing_support::HeadlessTest {
 protected:
  BrowserWindowTest() : database_(dir_.File("演示 账套.db")) {
    component::ResetProcessStateForTesting();
    platform::ClassRegistry& registry = platform::ClassRegistry::Global();
    browser::RegisterBrowserClasses(registry);
    suite::RegisterServices(registry);
    component::RegisterComponentClasses(registry);
    suite::CreateDemoDatabase(database_);
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
        "UserID=1;UserName=管理员;Database={" + database_ + "};");
  }
  ~BrowserWindowTest() override {
    // Cached objects may hold this test's registry and database.
    component::ResetProcessStateForTesting();
    suite::db::CloseAllDatabases();
  }

  void TearDown() override {
    for (const std::string& dialog : guard_.unexpected()) {
      ADD_FAILURE() << "unexpected dialog " << dialog;
    }
    EXPECT_EQ(guard_.unusedAnswers(), 0u) << "scripted dialog answers left unused";
    EXPECT_FALSE(guard_.timedOut()) << "the browser was still open at the deadline";
    EXPECT_TRUE(host_->OpenWindows().empty());
    HeadlessTest::TearDown();
    Settle();
  }

  // The next dialog is answered by clicking its button with this caption
  // ("是" clicks "是(&Y)").
  void AnswerNextDialog(std::string button) { guard_.Answer(std::move(button)); }
  // The dialogs answered so far: "[Lumora提示] 确认要删除该模板吗？ -> 是".
  const std::vector<std::string>& DialogsAnswered() const { return guard_.answered(); }

  // Opens the browser as the host does: VcherTemplate created by its ProgID,
  // VoucherType set, Show called. `user` acts on the real window from inside
  // its modal loop; when it is done, the window is closed by its close box
  // if the user left it open, and Show returns.
  void OpenBrowser(int32_t voucherType, const std::function<void(BrowserWindow&)>& user) {
    bool shown = false;
    host_->WhenNextShown([&](ctl::Form& form) {
      shown = true;
      try {
        BrowserWindow browser(form);
        if (QTest::qWaitForWindowExposed(&browser.window())) {
          user(browser);
        } else {
          ADD_FAILURE() << "the browser's window never showed on the screen";
        }
      } catch (const std::logic_error&) {
        // Reported where it was thrown; the window closes below.
      }
      if (frontend::FormWindow* window = frontend::FormWindow::Of(form);
          window != nullptr && !window->Finished()) {
        window->close();
      }
    });
    const platform::ObjectRef entry = platform::CreateObject(platform::class_id::kVcherTemplate);
    platform::Put(entry, "VoucherType", voucherType);
    const platform::Variant result = platform::Call(entry, "Show");
    EXPECT_TRUE(result.IsEmpty()) << result.Describe();
    EXPECT_TRUE(shown) << "the browser never showed";
  }

  // The template numbers the database lists for a costing method and a
  // transaction type, in the service's order, "*" after the default one.
  std::string Stored(int16_t method, int32_t tplType) const {
    const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{component::CurrentPropsString(), method, tplType};
    const platform::ObjectRef records =
        platform::CallByRef(reader, "GetVchTplList", args).ToObject();
    std::string out;
    while (!platform::Get(records, "EOF").ToBool()) {
      if (!out.empty()) out += ' ';
      out += platform::Get(records, "Fields", {"FBillNo"}).ToText();
      if (platform::Get(records, "Fields", {"FIsDefault"}).ToLong() != 0) out += "*";
      platform::Call(records, "MoveNext");
    }
    return out;
  }

  std::shared_ptr<frontend::QtWindowHost> host_ = std::make_shared<frontend::QtWindowHost>();

 private:
  testing_support::TempDir dir_;
  std::string database_;
  platform::ScopedWindowHost scopedHost_{host_};
  platform::ScopedUi scopedUi_{std::make_shared<frontend::QtUiHost>()};
  DialogGuard guard_{*host_, std::chrono::seconds(30)};
  HangWatchdog watchdog_{std::chrono::seconds(60)};
};

}  // namespace gui_test
