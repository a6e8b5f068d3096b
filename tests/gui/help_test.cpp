// Real widgets under the offscreen platform: F1 pressed in the browser's and
// the editor's real windows opens the help window with the pages the suite
// builds in. What is checked needs the widgets: that the key reaches the
// window and the help shows, that the help window stays usable beside modal
// windows (a modal window blocks every other window's input), that it is one
// window raised again, and what its contents list and page show.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "frontend/help_viewer.h"
#include "frontend/window_memory.h"
#include "tests/gui/editor_window.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/help_window.h"
#include "tests/support/temp_dir.h"

namespace gui_test {
namespace {

constexpr int32_t kGroupedKind = 2;

using frontend::HelpViewer;
using testing_support::HelpWindow;

void PressF1(QWidget* w) {
  QTest::keyClick(w, Qt::Key_F1);
  Settle();
}

class HelpWindowTest : public BrowserWindowTest {
 protected:
  // Each test meets the help window as the user of a new program does.
  HelpWindowTest() { HelpViewer::Discard(); }
  ~HelpWindowTest() override { HelpViewer::Discard(); }
};

TEST_F(HelpWindowTest, F1InTheBrowserOpensTheTemplateHelpBesideIt) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    PressF1(b.tree());
    HelpWindow help;
    EXPECT_TRUE(help.viewer()->isVisible());
    EXPECT_FALSE(help.viewer()->isModal());
    EXPECT_TRUE(help.viewer()->isActiveWindow());
    EXPECT_EQ(Text(help.viewer()->windowTitle()), "凭证模板维护 帮助");
    // The browser's own page.
    EXPECT_EQ(help.viewer()->CurrentPage(), "browser.html");
    EXPECT_EQ(help.PageHeading(), "凭证模板设置窗口");
    EXPECT_EQ(help.MarkedLine(), "凭证模板设置窗口");
    help.ClickButton("home");
    EXPECT_EQ(help.PageHeading(), "凭证模板维护");
    EXPECT_NE(help.PageText().find("凭证模板规定一张业务单据"), std::string::npos);
    // The contents: the first page, its sections and the other pages below
    // it, the windows' own sections and pages one level further down.
    EXPECT_EQ(help.TopContents(), "凭证模板维护");
    EXPECT_EQ(help.ContentsAt(1),
              "什么是凭证模板 | 单据怎样变成凭证 | 窗口一览 | 凭证模板设置窗口 | 凭证模板窗口 | "
              "修改记录 | 导出和导入模板 | 模板检查 | 科目对应关系和工程项目对应 | 按键与权限一览");
    EXPECT_EQ(help.MarkedLine(), "凭证模板维护");

    // The browser goes on working while the help is open...
    b.ClickNode("付款申请(实际成本)");
    EXPECT_EQ(FirstColumn(b.list()), "SYS-201 T201-1-01 T201-1-02");
    // ...and so does the help, though the browser is modal: a page's line,
    // then a link on it.
    help.ClickContents("凭证模板设置窗口");
    EXPECT_EQ(help.viewer()->CurrentPage(), "browser.html");
    EXPECT_EQ(help.MarkedLine(), "凭证模板设置窗口");
    help.ClickLink("科目对应关系设置");
    EXPECT_EQ(help.viewer()->CurrentPage(), "correspondence.html#account");
    EXPECT_EQ(help.MarkedLine(), "科目对应关系设置");
    help.ClickButton("back");
    EXPECT_EQ(help.viewer()->CurrentPage(), "browser.html");
  });
}

TEST_F(HelpWindowTest, F1InTheEditorRaisesTheOneHelpWindowAgain) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    PressF1(b.tree());
    HelpViewer* first = HelpViewer::Instance();
    ASSERT_NE(first, nullptr);
    first->close();  // the user closes the help and goes on
    Settle();
    InEditor(
        host_, [&] { DoubleClickRow(b, "T101-1-01"); },
        [&](EditorWindow& e) {
          PressF1(e.grid());
          HelpWindow help;
          EXPECT_EQ(help.viewer(), first) << "one help window for the process";
          EXPECT_TRUE(help.viewer()->isVisible());
          EXPECT_TRUE(help.viewer()->isActiveWindow());
          EXPECT_EQ(help.viewer()->CurrentPage(), "editor.html") << "the editor's own page";
          // Usable beside the modal editor: a section far down its page is
          // scrolled into view.
          help.ClickContents("保存模板");
          EXPECT_EQ(help.viewer()->CurrentPage(), "editor.html#save");
          EXPECT_GT(help.page()->verticalScrollBar()->value(), 0);
          // The search goes through every page.
          help.Search("科目对应关系已改变");
          EXPECT_EQ(help.viewer()->CurrentPage(), "correspondence.html");
          EXPECT_EQ(help.Selected(), "科目对应关系已改变");
          help.Search("没有这句话");
          EXPECT_EQ(help.FindStatus(), "找不到“没有这句话”");

          // Back in the editor (the window system activates the window
          // clicked), the help behind it: the next F1 raises it.
          e.grid()->window()->activateWindow();
          Settle();
          EXPECT_FALSE(help.viewer()->isActiveWindow());
          PressF1(e.grid());
          EXPECT_TRUE(help.viewer()->isActiveWindow());
          EXPECT_EQ(help.viewer()->CurrentPage(), "editor.html");
          // A fresh start: nothing left of the search before.
          EXPECT_EQ(Text(help.viewer()->findChild<QLineEdit*>(QStringLiteral("find"))->text()), "");
          EXPECT_EQ(help.FindStatus(), "");
        });
    EXPECT_EQ(HelpViewer::Instance(), first);
  });
}

TEST_F(HelpWindowTest, TheHelpComesBackWhereTheUserPutIt) {
  // Real widgets: the help window's place, kept across runs in the desktop's
  // settings file (of a home of our own); a new program's help is a new window.
  const testing_support::TempDir config;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
  frontend::RememberPlaces(true);
  QRect put;
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    PressF1(b.tree());
    HelpViewer* help = HelpViewer::Instance();
    ASSERT_NE(help, nullptr);
    help->setGeometry(40, 50, 700, 500);
    Settle();
    put = help->geometry();
    HelpViewer::Discard();  // the program ends
  });
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    PressF1(b.tree());
    ASSERT_NE(HelpViewer::Instance(), nullptr);
    EXPECT_EQ(HelpViewer::Instance()->geometry(), put);
  });
  frontend::RememberPlaces(false);
  if (previous.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", previous);
  }
}

TEST_F(HelpWindowTest, ATopicWithoutHelpShowsAPageThatSaysSoInTheSameWindow) {
  platform::Call(platform::CreateObject(platform::class_id::kHelp), "ShowHELP",
                 {1, int16_t{0}, "", 0, "", 0});
  Settle();
  HelpWindow help;
  EXPECT_TRUE(help.viewer()->isVisible());
  EXPECT_EQ(Text(help.viewer()->windowTitle()), "帮助");
  EXPECT_EQ(help.Contents(), "没有这个主题的帮助 *\n");
  EXPECT_EQ(help.PageHeading(), "没有这个主题的帮助");
  EXPECT_NE(help.PageText().find("帮助主题 1 没有帮助页面。"), std::string::npos)
      << help.PageText();

  // F1 in the browser then shows the template help in that window.
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    PressF1(b.tree());
    EXPECT_EQ(HelpViewer::Instance(), help.viewer());
    EXPECT_EQ(help.TopContents(), "凭证模板维护");
    EXPECT_FALSE(help.Enabled("back")) << "the other book's pages are not in the history";
  });
}

}  // namespace
}  // namespace gui_test
