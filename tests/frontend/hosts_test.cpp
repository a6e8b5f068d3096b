// Real widgets under the offscreen platform: the Qt hosts run nested event
// loops and real dialogs, which only a QApplication can run. Timers play
// the user inside those loops.

#include "frontend/qt_hosts.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/form_window.h"
#include "frontend/user_action.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

using frontend::FormWindow;
using frontend::QtUiHost;
using frontend::QtWindowHost;

// Runs `act` on the innermost modal window as soon as one is up, from a timer
// of the event loop that waits for it.
void WhenModalShows(std::function<void(QWidget*)> act) {
  // The timer lives on the heap and polls every 5 ms because it has to fire inside the modal
  // window's own event loop, after the call that opened that window has blocked.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks before a visible modal widget exists do nothing, so act runs against the first modal
    // that shows.
    if (modal == nullptr || !modal->isVisible()) return;
    // The timer is stopped before act, which may process events, so act runs once; deleteLater
    // frees it from its own slot.
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

// Clicks the button of a message box that carries this text.
void ClickButton(QWidget* modal, const QString& text) {
  // The text must match exactly, mnemonics such as (&Y) included; when no button matches, the box
  // is rejected so that the blocked call still returns instead of hanging the test.
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr) << "not a message box: " << Text(modal->objectName());
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << Text(text);
  box->reject();
}

// The sample window, which also counts its QueryUnload calls and may refuse to close.
class ClosingForm : public SampleForm {
 public:
  ClosingForm() {
    // Each QueryUnload is logged with its mode as a number; while refuse is above zero the close
    // is cancelled and refuse counts down, so a value of 1 turns down only the first close.
    QueryUnload.Connect([this](bool& cancel, ctl::UnloadMode mode) {
      log.push_back("QueryUnload " + std::to_string(static_cast<int>(mode)));
      if (refuse > 0) {
        --refuse;
        cancel = true;
      }
    });
  }
  int refuse = 0;
};

class QtHostTest : public FrontendTest {
 protected:
  // The host is declared before scopedHost, so it is constructed first; ScopedWindowHost installs
  // it for the test so that platform::ShowModal goes through the Qt host.
  std::shared_ptr<QtWindowHost> host = std::make_shared<QtWindowHost>();
  platform::ScopedWindowHost scopedHost{host};
};

TEST_F(QtHostTest, RunModalReturnsWhenTheFormsOwnCodeClosesIt) {
  ClosingForm form;
  bool wasModal = false;
  // While the window runs, the user clicks its Exit button.
  QTimer::singleShot(0, [&] {
    FormWindow* window = FormWindow::Of(form);
    ASSERT_NE(window, nullptr);
    wasModal =
        window->isVisible() && window->isModal() && QApplication::activeModalWidget() == window;
    QToolBar* bar = qobject_cast<QToolBar*>(window->WidgetFor("tbToolBar"));
    // The action at index 3 is the one later marked 退出.
    QTest::mouseClick(bar->widgetForAction(bar->actions().at(3)), Qt::LeftButton);
  });
  platform::ShowModal(form);

  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(form.IsLoaded());
  // A close through the form's own code logs mode 1, while closing the window itself logs 0 in the
  // next test.
  EXPECT_EQ(form.log.back(), "QueryUnload 1");
  EXPECT_EQ(FormWindow::Of(form), nullptr) << "the window is gone once RunModal returns";
}

TEST_F(QtHostTest, ClosingTheRealWindowIsTheCloseBoxAndMayBeRefused) {
  ClosingForm form;
  form.refuse = 1;
  bool openAfterRefusal = false;
  // WhenNextShown runs once the form is shown; the second close is queued on the window so that it
  // runs from the modal loop after this callback returns, and that close is allowed through.
  host->WhenNextShown([&](ctl::Form&) {
    FormWindow* window = FormWindow::Of(form);
    window->close();  // refused by QueryUnload
    openAfterRefusal = window->isVisible() && form.IsLoaded();
    QTimer::singleShot(0, window, [window] { window->close(); });
  });
  platform::ShowModal(form);

  EXPECT_TRUE(openAfterRefusal);
  EXPECT_FALSE(form.IsLoaded());
  // The last two entries are the refused close and the accepted close, both with mode 0, the mode
  // of closing the real window.
  const std::vector<std::string> closes(form.log.end() - 2, form.log.end());
  EXPECT_EQ(closes, (std::vector<std::string>{"QueryUnload 0", "QueryUnload 0"}));
}

TEST_F(QtHostTest, RunModalReturnsWhenTheFormHidesItself) {
  SampleForm form;
  // Hiding ends the modal loop but does not unload the form.
  host->WhenNextShown([](ctl::Form& f) { f.Hide(); });
  platform::ShowModal(form);
  EXPECT_TRUE(form.IsLoaded()) << "hidden, not unloaded";
  EXPECT_FALSE(form.Visible());
}

TEST_F(QtHostTest, AWindowOpenedFromAModalWindowNestsAndReturnsToIt) {
  SampleForm outer;
  SampleForm inner;
  inner.SetCaption("科目对应设置");
  outer.mnuFileNew.Click.Connect([&](ctl::MenuItem&) { platform::ShowModal(inner); });
  std::vector<std::string> seen;
  // Callbacks queued with WhenNextShown are used in order: this one for outer and the next for
  // inner, which is shown from inside this one, since ClickMenu blocks until inner closes.
  host->WhenNextShown([&](ctl::Form&) {
    outer.ClickMenu("mnuFileNew");  // opens the inner window and waits for it
    seen.push_back("inner closed");
    outer.Close();
  });
  host->WhenNextShown([&](ctl::Form& f) {
    FormWindow* window = FormWindow::Of(f);
    // Inner's window has outer's window as its parent, and 凭证模板设置 is the caption outer shows.
    seen.push_back(Text(window->windowTitle()) + " over " +
                   Text(window->parentWidget()->windowTitle()));
    EXPECT_EQ(host->OpenWindows().size(), 2u);
    f.Close();
  });
  platform::ShowModal(outer);
  EXPECT_EQ(seen, (std::vector<std::string>{"科目对应设置 over 凭证模板设置", "inner closed"}));
  EXPECT_FALSE(outer.IsLoaded());
  EXPECT_TRUE(host->OpenWindows().empty());
}

TEST_F(QtHostTest, ADriverPlaysEachWindowInsteadOfWaitingForAUser) {
  // The scenario driver's way: no event loop of the host's own, the driver
  // acts on the shown window and RunModal returns when it is done.
  SampleForm outer;
  SampleForm inner;
  outer.mnuFileNew.Click.Connect([&](ctl::MenuItem&) { platform::ShowModal(inner); });
  std::vector<std::string> seen;
  // With a driver set, ShowModal calls it on each shown form instead of waiting; outer's call
  // reaches ShowModal(inner), which runs the driver for inner before ClickMenu returns, so inner's
  // line comes between outer's and "back in outer", with 1 and then 2 windows open.
  host->SetDriver([&](ctl::Form& f) {
    FormWindow* window = FormWindow::Of(f);
    ASSERT_NE(window, nullptr);
    seen.push_back(f.Name() + (&f == &inner ? " inner" : " outer") +
                   (window->isVisible() && window->isModal() ? " shown modal" : " not shown") +
                   " of " + std::to_string(host->OpenWindows().size()));
    if (&f == &outer) {
      outer.ClickMenu("mnuFileNew");  // the inner window is driven before this returns
      seen.push_back("back in outer");
    }
    QToolBar* bar = qobject_cast<QToolBar*>(window->WidgetFor("tbToolBar"));
    QTest::mouseClick(bar->widgetForAction(bar->actions().at(3)), Qt::LeftButton);  // 退出
  });
  platform::ShowModal(outer);
  EXPECT_EQ(seen, (std::vector<std::string>{"frmSample outer shown modal of 1",
                                            "frmSample inner shown modal of 2", "back in outer"}));
  EXPECT_FALSE(inner.IsLoaded());
  EXPECT_FALSE(outer.IsLoaded());
  EXPECT_TRUE(host->OpenWindows().empty());
}

// ------------------------------------------------------------ message boxes

// A script that answers like the headless host and notes what was on the
// screen when it was asked.
class WatchingScript : public platform::HeadlessUi {
 public:
  explicit WatchingScript(std::function<std::string()> look) : look_(std::move(look)) {}
  // The screen is noted before the headless answer, so each entry shows what was up while the box
  // was asked.
  platform::MsgResult ShowMessageBox(const platform::MessageBoxInfo& box) override {
    seen.push_back(look_());
    return HeadlessUi::ShowMessageBox(box);
  }
  void ShowErrorReport(const platform::ErrorReportInfo& report) override {
    seen.push_back(look_());
    HeadlessUi::ShowErrorReport(report);
  }
  std::vector<std::string> seen;

 private:
  std::function<std::string()> look_;
};

// The dialogs of ours on the screen: "[title] text: buttons".
std::string DialogsShown() {
  // Only visible QDialogs among the top-level widgets count, in the order Qt lists them; for a
  // message box its text and button labels follow the title.
  std::string out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog == nullptr || !dialog->isVisible()) continue;
    out += "[" + Text(dialog->windowTitle()) + "]";
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      out += " " + Text(box->text()) + ":";
      for (QAbstractButton* b : box->buttons()) out += " " + Text(b->text());
    }
  }
  return out;
}

TEST_F(FrontendTest, AScriptAnswersTheDialogsShownOverTheWindowsAsTheyStand) {
  SampleForm form;
  form.Show();
  // The window is built directly over the form rather than through a host, so its title label
  // exists for the script to read.
  FormWindow window(form);
  window.show();
  auto* title = qobject_cast<QLabel*>(window.WidgetFor("SSPTitleItem"));
  auto script = std::make_shared<WatchingScript>(
      [&] { return Text(title->text()) + " | " + DialogsShown(); });
  QtUiHost host(script);
  // No is queued as the answer to the next message box.
  script->Answer(platform::MsgResult::No);

  platform::MsgResult answer = platform::MsgResult::OK;
  // The caption change and both dialogs happen in one user action, and the seen lines show the new
  // caption already on the label when each dialog is asked.
  frontend::RunUserAction([&] {
    form.SSPTitleItem.SetCaption(" 合同登记");
    answer = host.ShowMessageBox({"确认要删除该模板吗？", "Lumora提示", platform::MsgIcon::Question,
                                  platform::MsgButtons::YesNo});
    host.ShowErrorReport({{"请指定科目来源"}, ""});
  });

  EXPECT_EQ(answer, platform::MsgResult::No);
  EXPECT_EQ(script->seen, (std::vector<std::string>{
                              " 合同登记 | [Lumora提示] 确认要删除该模板吗？: 是(&Y) 否(&N)",
                              " 合同登记 | [错误报告]",
                          }))
      << "each shows over the window drawn as the action left it, the box alone";
  EXPECT_EQ(DialogsShown(), "") << "answered, they are gone";
  ASSERT_EQ(script->log().size(), 2u);
  EXPECT_EQ(script->log()[0].line, "[Lumora提示] 确认要删除该模板吗？ (question, YesNo) -> No");
  EXPECT_EQ(script->log()[1].line, "请指定科目来源 | ");

  // Without a scripted answer the box is noted as unexpected and answered as the headless host
  // does.
  EXPECT_EQ(host.ShowMessageBox({"分录数不能大于两条", "系统提示", platform::MsgIcon::None,
                                 platform::MsgButtons::OK}),
            platform::MsgResult::OK);
  // This box had no queued answer, so it gets OK, as the headless host gives, and is counted once
  // as unexpected.
  EXPECT_EQ(script->unexpectedBoxes().size(), 1u);
}

TEST_F(FrontendTest, MessageBoxesShowTheirTitleIconAndButtonsAndReturnTheButtonClicked) {
  using platform::MsgButtons;
  using platform::MsgIcon;
  using platform::MsgResult;
  // The buttons are compared after sorting both lists, so the order the box lays them out in does
  // not matter; Exclamation maps to QMessageBox::Warning.
  struct Case {
    const char* name;
    MsgButtons buttons;
    MsgIcon icon;
    const char* click;
    QStringList expectedButtons;
    QMessageBox::Icon expectedIcon;
    MsgResult expected;
  };
  const Case cases[] = {
      {"OK",
       MsgButtons::OK,
       MsgIcon::Information,
       "确定",
       {"确定"},
       QMessageBox::Information,
       MsgResult::OK},
      {"yes of yes/no",
       MsgButtons::YesNo,
       MsgIcon::Question,
       "是(&Y)",
       {"是(&Y)", "否(&N)"},
       QMessageBox::Question,
       MsgResult::Yes},
      {"no of yes/no",
       MsgButtons::YesNo,
       MsgIcon::Question,
       "否(&N)",
       {"是(&Y)", "否(&N)"},
       QMessageBox::Question,
       MsgResult::No},
      {"cancel of yes/no/cancel",
       MsgButtons::YesNoCancel,
       MsgIcon::Exclamation,
       "取消",
       {"是(&Y)", "否(&N)", "取消"},
       QMessageBox::Warning,
       MsgResult::Cancel},
      {"cancel of OK/cancel",
       MsgButtons::OKCancel,
       MsgIcon::Critical,
       "取消",
       {"确定", "取消"},
       QMessageBox::Critical,
       MsgResult::Cancel},
      {"retry",
       MsgButtons::RetryCancel,
       MsgIcon::None,
       "重试(&R)",
       {"重试(&R)", "取消"},
       QMessageBox::NoIcon,
       MsgResult::Retry},
      {"ignore",
       MsgButtons::AbortRetryIgnore,
       MsgIcon::Critical,
       "忽略(&I)",
       {"中止(&A)", "重试(&R)", "忽略(&I)"},
       QMessageBox::Critical,
       MsgResult::Ignore},
  };
  QtUiHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // This is set up before ShowMessageBox because that call blocks in the box's loop; the
    // captured values are read after it returns.
    WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      ClickButton(box, QString::fromUtf8(c.click));
    });
    // The text with its \r\n is checked below to reach the box unchanged.
    const MsgResult answer = host.ShowMessageBox(
        {"确实要删除模板吗？\r\n删除后不能恢复。", "Lumora提示", c.icon, c.buttons});
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(Text(title), "Lumora提示");
    EXPECT_EQ(Text(text), "确实要删除模板吗？\r\n删除后不能恢复。");
    EXPECT_EQ(icon, c.expectedIcon);
    buttons.sort();
    QStringList expected = c.expectedButtons;
    expected.sort();
    EXPECT_EQ(buttons, expected);
  }
}

TEST_F(FrontendTest, EscapeAnswersTheCancellingButton) {
  QtUiHost host;
  // On a yes/no/cancel box, Escape gives Cancel.
  WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(host.ShowMessageBox({"保存修改吗？", "Lumora提示", platform::MsgIcon::Question,
                                 platform::MsgButtons::YesNoCancel}),
            platform::MsgResult::Cancel);
}

TEST_F(FrontendTest, TheErrorReportShowsItsMessageBesideTheIconWhateverRaisedIt) {
  struct Case {
    const char* name;
    platform::ErrorReportInfo report;
    std::vector<std::string> messages;  // beside the icon
    const char* detail;                 // in the 错误信息 box; nullptr: no box
  } const cases[] = {
      {"messages and the error text below them",
       {{"读取科目失败", "请检查账套设置"}, "Object variable not set"},
       {"读取科目失败", "请检查账套设置"},
       "Object variable not set"},
      {"a message alone (添加 at two entries)",
       {{"模板分录数不能多于2条"}, ""},
       {"模板分录数不能多于2条"},
       nullptr},
      {"an error text alone", {{}, "凭证模板借贷不平衡!"}, {"凭证模板借贷不平衡!"}, nullptr},
  };
  QtUiHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> messages;
    std::optional<std::string> detail;
    // The report dialog is found by its object name; each message label is named "message", and
    // the errorText box is looked for but, in two of the cases, absent.
    WhenModalShows([&](QWidget* modal) {
      EXPECT_EQ(Text(modal->objectName()), "ErrorReport");
      for (const QLabel* label : modal->findChildren<QLabel*>(QStringLiteral("message"))) {
        messages.push_back(Text(label->text()));
      }
      if (const auto* box = modal->findChild<QPlainTextEdit*>(QStringLiteral("errorText"))) {
        detail = Text(box->toPlainText());
      }
      // Accepting closes the dialog so that ShowErrorReport returns.
      qobject_cast<QDialog*>(modal)->accept();
    });
    host.ShowErrorReport(c.report);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(detail.has_value(), c.detail != nullptr);
    if (c.detail != nullptr && detail) {
      EXPECT_EQ(*detail, c.detail);
    }
  }
}

TEST_F(FrontendTest, AMessageBoxIsWideEnoughForItsTitle) {
  // A short text under a long title: the title bar must show it whole.
  QtUiHost host;
  const std::string title = "Lumora提示 — 凭证模板维护";
  int width = 0;
  int titleWidth = 0;
  WhenModalShows([&](QWidget* modal) {
    width = modal->width();
    // The title's width is measured in the dialog's own font.
    titleWidth = modal->fontMetrics().horizontalAdvance(modal->windowTitle());
    ClickButton(modal, QStringLiteral("确定"));
  });
  host.ShowMessageBox({"好", title, platform::MsgIcon::Information, platform::MsgButtons::OK});
  ASSERT_GT(titleWidth, 0);
  // The title, with room for the window manager's icon and buttons beside it.
  EXPECT_GE(width, titleWidth + 100);
}

TEST_F(FrontendTest, TheErrorHandlerDialogSaysWhatItWasGiven) {
  QtUiHost host;
  std::string errorText;
  WhenModalShows([&](QWidget* modal) {
    errorText = Text(qobject_cast<QMessageBox*>(modal)->text());
    ClickButton(modal, QStringLiteral("确定"));
  });
  // 0x80044010 read as int32_t is 2147762192 - 4294967296 = -2147205104, and the dialog shows both
  // the signed number and its hex form.
  host.HandleError({static_cast<int32_t>(0x80044010u), "没有权限", "XRC_VchTemplate"});
  EXPECT_EQ(errorText,
            "错误号：-2147205104 (0x80044010)\n错误描述：没有权限\n错误来源：XRC_VchTemplate");
}

}  // namespace
}  // namespace frontend_test
