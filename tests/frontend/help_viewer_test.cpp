// Real widgets under the offscreen platform: the help window over a small
// book of its own, so that what is checked is the window and not the pages
// the suite ships. It needs the widgets: a contents list that follows the
// page, history, search that moves the selection across pages, and a window
// a modal window must not block.

#include "frontend/help_viewer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/qt_hosts.h"
#include "frontend/window_memory.h"
#include "tests/frontend/qt_support.h"
#include "tests/support/help_window.h"

namespace frontend_test {
namespace {

using frontend::HelpViewer;
using testing_support::HelpWindow;

// Page puts the same text in the title element and in the h1, so one string serves both the
// window's page title and what PageHeading reads back.
std::string Page(const std::string& title, const std::string& body) {
  return "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>" + body +
         "</body></html>";
}

// Three pages: a start page with links, a page with two sections, a page
// with a picture.
platform::HelpBook SmallBook() {
  // Each contents entry reads as depth, label and target; the first test's expected list indents
  // two spaces per depth, so depths 0, 1 and 2 show no indent, two spaces and four spaces.
  platform::HelpBook book;
  book.title = "小册子 帮助";
  book.start = "start.html";
  book.contents = {{0, "开始", "start.html"},
                   {1, "窗口", "window.html"},
                   {2, "表格", "window.html#grid"},
                   {2, "按键", "window.html#keys"},
                   {1, "图片", "picture.html"}};
  // The third link points to missing.html, which no file of the book provides; the test of a link
  // to a page the book lacks depends on it.
  book.files["start.html"] =
      Page("开始",
           "<p>先看<a href=\"window.html\">窗口</a>，再看<a href=\"window.html#keys\">按键</a>。"
           "<a href=\"missing.html\">缺页</a></p>");
  // The ids grid and keys are the places that window.html#grid and window.html#keys reach, from
  // the contents list and from the start page's second link.
  book.files["window.html"] =
      Page("窗口",
           "<p>窗口的说明。</p><h2 id=\"grid\">表格</h2><p>表格有八列，按 F7 选科目。</p>"
           "<h2 id=\"keys\">按键</h2><p>Ctrl+S 保存。</p>");
  // F7 is on window.html and picture.html but not on start.html; the search test depends on this
  // to see the search leave the start page and come round.
  book.files["picture.html"] = Page("图片", "<p>再按一次 F7。</p><p><img src=\"dot.png\"></p>");
  // A 3 by 2 picture is encoded as PNG in memory, so the size drawn later can only have come from
  // the book's own bytes.
  QImage dot(3, 2, QImage::Format_RGB32);
  dot.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  dot.save(&buffer, "PNG");
  // The size is passed explicitly because PNG data holds zero bytes, which a conversion from a C
  // string would stop at.
  book.files["dot.png"] = std::string(png.constData(), static_cast<std::size_t>(png.size()));
  return book;
}

class HelpViewerTest : public FrontendTest {
 protected:
  // The viewer is one window for the process, so each test discards it before and after to keep
  // one test's book and history out of the next.
  HelpViewerTest() { HelpViewer::Discard(); }
  ~HelpViewerTest() override { HelpViewer::Discard(); }
};

TEST_F(HelpViewerTest, OpensAtTheStartPageWithTheContentsListMarkingIt) {
  HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  EXPECT_TRUE(help.viewer()->isVisible());
  EXPECT_EQ(Text(help.viewer()->windowTitle()), "小册子 帮助");
  // The line of the page shown ends in " *".
  EXPECT_EQ(help.Contents(),
            "开始 *\n"
            "  窗口\n"
            "    表格\n"
            "    按键\n"
            "  图片\n");
  EXPECT_EQ(help.PageHeading(), "开始");
  // The start page is the first page seen, so there is nothing to go back or forward to yet.
  EXPECT_FALSE(help.Enabled("back"));
  EXPECT_FALSE(help.Enabled("forward"));
}

TEST_F(HelpViewerTest, TheContentsListAndLinksLeadToPagesAndPlacesAndTheListFollows) {
  HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string page;
    std::string marked;
  };
  // The steps run in order, each starting where the last one left the window; the page checked
  // includes the place after '#', and home goes to book.start.
  const Step steps[] = {
      {"a line of the list", [&] { help.ClickContents("图片"); }, "picture.html", "图片"},
      {"a section's line", [&] { help.ClickContents("按键"); }, "window.html#keys", "按键"},
      {"home", [&] { help.ClickButton("home"); }, "start.html", "开始"},
      {"a link to a page", [&] { help.ClickLink("窗口"); }, "window.html", "窗口"},
      {"back to the start page", [&] { help.ClickButton("home"); }, "start.html", "开始"},
      {"a link to a section", [&] { help.ClickLink("按键"); }, "window.html#keys", "按键"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(help.viewer()->CurrentPage(), step.page);
    EXPECT_EQ(help.MarkedLine(), step.marked);
  }
  // The picture of a page is drawn from the book.
  help.ClickContents("图片");
  // The picture is read from the shown document's resource cache by its src name, so a 3 by 2 size
  // shows the page drew the book's PNG.
  const QImage drawn = help.page()
                           ->document()
                           ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("dot.png")))
                           .value<QImage>();
  EXPECT_EQ(drawn.size(), QSize(3, 2));
}

TEST_F(HelpViewerTest, BackAndForwardWalkThePagesSeen) {
  HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  // The pages seen are now start, window and picture, with picture current.
  help.ClickContents("窗口");
  help.ClickContents("图片");
  struct Step {
    const char* button;
    std::string page;
    bool back;
    bool forward;
  };
  // Back from picture reaches window with both buttons enabled, back again reaches start where
  // back is disabled, and two forwards return to picture where forward is disabled.
  const Step steps[] = {
      {"back", "window.html", true, true},
      {"back", "start.html", false, true},
      {"forward", "window.html", true, true},
      {"forward", "picture.html", true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.button) + " to " + step.page);
    help.ClickButton(step.button);
    EXPECT_EQ(help.viewer()->CurrentPage(), step.page);
    EXPECT_EQ(help.Enabled("back"), step.back);
    EXPECT_EQ(help.Enabled("forward"), step.forward);
  }
  // A new page after going back drops the pages ahead.
  help.ClickButton("back");
  // The current page is window.html here; opening start drops picture.html from ahead of it.
  help.ClickContents("开始");
  EXPECT_FALSE(help.Enabled("forward"));
}

TEST_F(HelpViewerTest, SearchFindsTheTextOnThePageThenOnTheNextPagesAndComesRound) {
  HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  // "F7" is on the second and the third page, not on the start page.
  help.Search("f7");
  EXPECT_EQ(help.viewer()->CurrentPage(), "window.html");
  EXPECT_EQ(help.Selected(), "F7");
  EXPECT_EQ(help.FindStatus(), "");
  help.ClickButton("findNext");
  EXPECT_EQ(help.viewer()->CurrentPage(), "picture.html");
  EXPECT_EQ(help.Selected(), "F7");
  help.ClickButton("findNext");  // round to the first page that has it
  EXPECT_EQ(help.viewer()->CurrentPage(), "window.html");
  // From window.html, searching back comes round to picture.html, the last page that holds F7.
  help.ClickButton("findPrevious");
  EXPECT_EQ(help.viewer()->CurrentPage(), "picture.html");

  // Text no page holds: said below the box, the page stays.
  help.Search("科目对应");
  EXPECT_EQ(help.viewer()->CurrentPage(), "picture.html");
  EXPECT_EQ(help.FindStatus(), "找不到“科目对应”");
  EXPECT_EQ(help.Selected(), "");
}

TEST_F(HelpViewerTest, ALinkToAPageTheBookLacksSaysSo) {
  HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  // Instead of leaving the current page unchanged, the viewer shows a page headed 找不到页面 that names
  // the missing file.
  help.ClickLink("缺页");
  EXPECT_EQ(help.PageHeading(), "找不到页面");
  EXPECT_NE(help.PageText().find("missing.html"), std::string::npos) << help.PageText();
}

TEST_F(HelpViewerTest, OneWindowForTheProcessShownAgainAtTheStartPage) {
  // Open returns a reference to the one viewer; its address is kept so later Open calls can be
  // compared against it.
  HelpViewer* first = &HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  help.ClickContents("图片");
  // Closing hides the window but keeps the object, as the second Open returning the same pointer
  // shows.
  first->close();
  Settle();
  EXPECT_FALSE(first->isVisible());

  HelpViewer* second = &HelpViewer::Open(SmallBook());
  Settle();
  EXPECT_EQ(second, first);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->CurrentPage(), "start.html");
  // The same book keeps the pages seen: back leads to the picture.
  help.ClickButton("back");
  EXPECT_EQ(second->CurrentPage(), "picture.html");

  // Another book replaces the pages, the contents and the history.
  platform::HelpBook other;
  other.title = "别的 帮助";
  other.start = "start.html";
  other.contents = {{0, "另一本", "start.html"}};
  other.files["start.html"] = Page("另一本", "<p>别的书。</p>");
  // A different book still gets the same window, but with its own contents and start page and with
  // no page to go back to.
  EXPECT_EQ(&HelpViewer::Open(other), first);
  Settle();
  EXPECT_EQ(help.Contents(), "另一本 *\n");
  EXPECT_EQ(help.PageHeading(), "另一本");
  EXPECT_FALSE(help.Enabled("back"));
}

TEST_F(HelpViewerTest, AModalWindowOpenedBeforeOrAfterDoesNotBlockIt) {
  // An application-modal dialog blocks input to other windows; the help window must take clicks
  // while one is up.
  QDialog first;
  first.setWindowModality(Qt::ApplicationModal);
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  HelpViewer::Open(SmallBook());
  Settle();
  HelpWindow help;
  help.ClickContents("窗口");
  EXPECT_EQ(help.viewer()->CurrentPage(), "window.html");

  // A second modal window over the first, then gone again.
  {
    // The second dialog is destroyed at the end of the block, so the clicks after it check that
    // the help still works once the stack of modal windows shrinks.
    QDialog second(&first);
    second.setWindowModality(Qt::ApplicationModal);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    Settle();
    help.ClickContents("图片");
    EXPECT_EQ(help.viewer()->CurrentPage(), "picture.html");
  }
  Settle();
  help.ClickContents("开始");
  EXPECT_EQ(help.viewer()->CurrentPage(), "start.html");
  help.ClickContents("窗口");
  EXPECT_EQ(help.viewer()->CurrentPage(), "window.html");
  first.hide();
}

TEST_F(HelpViewerTest, TheQtHostShowsTheHelpAndTellsTheScriptWithoutWaiting) {
  // HeadlessUi records the help topics it is told of; the test goes on past ShowHelp at once, so
  // the call does not wait for the window to close.
  auto script = std::make_shared<platform::HeadlessUi>();
  frontend::QtUiHost host(script);
  host.ShowHelp(450062, SmallBook());
  Settle();
  EXPECT_EQ(script->helpTopics(), std::vector<int32_t>{450062});
  ASSERT_NE(HelpViewer::Instance(), nullptr);
  EXPECT_TRUE(HelpViewer::Instance()->isVisible());
  EXPECT_EQ(HelpViewer::Instance()->CurrentPage(), "start.html");
}

TEST(PlaceBeside, PutsTheHelpBesideTheAskingWindowAsFarAsTheScreenLetsIt) {
  // On a 1600 by 1000 screen: a window from 100 to 700 leaves 900 on its right, so x is 700; one
  // from 900 to 1500 leaves 100 on the right but 900 on the left, so x = 900 - 800 = 100; one from
  // 515 to 1088 leaves 512 and 515, so the help narrows to the left 515 at x 0.
  const QRect screen(0, 0, 1600, 1000);
  struct Case {
    const char* name;
    QRect owner;
    QSize size;
    QRect place;
  } const cases[] = {
      {"right of the window, where there is room", QRect(100, 200, 600, 400), QSize(900, 640),
       QRect(700, 200, 900, 640)},
      {"left of it when the room is there", QRect(900, 200, 600, 400), QSize(800, 640),
       QRect(100, 200, 800, 640)},
      {"narrowed to the side with more room", QRect(515, 278, 573, 468), QSize(900, 640),
       QRect(0, 278, 515, 640)},
      {"over its right part when neither side has room", QRect(300, 100, 1000, 500),
       QSize(900, 640), QRect(400, 100, 900, 640)},
      {"kept within the screen's height", QRect(100, 700, 400, 200), QSize(900, 640),
       QRect(500, 360, 900, 640)},
      {"no larger than the screen", QRect(0, 0, 1600, 1000), QSize(2000, 1200),
       QRect(0, 0, 1600, 1000)},
  };
  // With 300 on either side of an owner from 300 to 1300, the help keeps 900 and ends at the
  // owner's right edge, x = 400; y 700 plus 640 passes 1000, so y becomes 360; 2000 by 1200 is cut
  // to the screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::PlaceBeside(c.owner, c.size, screen), c.place);
  }
}

}  // namespace
}  // namespace frontend_test
