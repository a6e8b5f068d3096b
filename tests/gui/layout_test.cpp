// Real widgets under the offscreen platform: the window is resized by the
// window system, the splitter dragged with the mouse, the toolbar switched
// from the real menu, and the screenshot drawn by Qt. The headless layout
// tests compute the browser's layout in twips; only real widgets show that
// the user's resize and drag reach it and that the widgets follow it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <functional>
#include <set>
#include <string>

#include "frontend/application.h"
#include "frontend/window_memory.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/temp_dir.h"

namespace gui_test {
namespace {

constexpr int32_t kGroupedKind = 2;

// The panes as the user sees them: their places in the window's inner area,
// in pixels.
struct Panes {
  explicit Panes(const BrowserWindow& b)
      : toolbar(b.Place("tbToolBar")),
        typeCaption(b.Place("SSPTitleClass")),
        listCaption(b.Place("SSPTitleItem")),
        tree(b.Place("tvwTplType")),
        list(b.Place("lvwTpl")),
        grip(b.Place("imgSplitVer")),
        statusBar(b.Place("sbStatusBar")) {}
  QRect toolbar, typeCaption, listCaption, tree, list, grip, statusBar;
};

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST_F(BrowserWindowTest, ResizingTheWindowGivesTheModelItsSizeAndTheListAndTreeTakeTheChange) {
  struct Case {
    const char* name;
    int width;  // of the inner area, in pixels
    int height;
  };
  const Case cases[] = {{"wider and taller", 900, 620}, {"narrower and shorter", 520, 380}};
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    QWidget* inner = b.window().clientArea();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const QSize before = inner->size();
      const Panes was(b);
      // When the user drags the window's corner to the new size.
      b.window().resize(c.width, c.height + b.window().menuBar()->height());
      Settle();

      // The window's logic has the new inner size, in twips.
      ASSERT_EQ(inner->size(), QSize(c.width, c.height));
      EXPECT_EQ(b.form().ScaleWidth(), b.scale().ToTwipsX(c.width));
      EXPECT_EQ(b.form().ScaleHeight(), b.scale().ToTwipsY(c.height));

      // The list takes all the change of width; tree, grip and list all the
      // change of height; the status bar stays docked at the bottom.
      const int dw = c.width - before.width();
      const int dh = c.height - before.height();
      const Panes now(b);
      EXPECT_EQ(Describe(now.list), Describe(was.list.adjusted(0, 0, dw, dh)));
      EXPECT_EQ(Describe(now.listCaption), Describe(was.listCaption.adjusted(0, 0, dw, 0)));
      EXPECT_EQ(Describe(now.tree), Describe(was.tree.adjusted(0, 0, 0, dh)));
      EXPECT_EQ(Describe(now.grip), Describe(was.grip.adjusted(0, 0, 0, dh)));
      EXPECT_EQ(Describe(now.typeCaption), Describe(was.typeCaption));
      EXPECT_EQ(Describe(now.statusBar), Describe(QRect(0, c.height - was.statusBar.height(),
                                                        c.width, was.statusBar.height())));
      // 30 twips stay free right of the list and above the status bar.
      const int gapX = b.scale().ToPixelsX(30);
      const int gapY = b.scale().ToPixelsY(30);
      EXPECT_EQ(c.width - (now.list.x() + now.list.width()), gapX);
      EXPECT_EQ(now.statusBar.y() - (now.list.y() + now.list.height()), gapY);
      EXPECT_EQ(now.statusBar.y() - (now.tree.y() + now.tree.height()), gapY);
    }
  });
}

TEST_F(BrowserWindowTest, DraggingTheSplitterGripMakesTheTreeNarrowerOrWider) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    QWidget* grip = b.Widget("imgSplitVer");
    QWidget* bar = b.Widget("picSplitVer");
    const int y = grip->height() / 2;

    // While the grip is dragged the grey bar follows the mouse; the panes stay.
    const Panes was(b);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(0, y));
    QTest::mouseMove(grip, QPoint(60, y));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->x(), grip->x() + 60);
    EXPECT_EQ(Describe(b.Place("tvwTplType")), Describe(was.tree));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(60, y));
    EXPECT_FALSE(bar->isVisible());

    // Then the tree is as wide as the bar was from the left edge, and the
    // list, its caption and the grip moved with it.
    const auto checkPanesAt = [&](int treeWidth, const Panes& before) {
      const Panes now(b);
      EXPECT_EQ(now.tree.width(), treeWidth);
      EXPECT_EQ(now.grip.x(), now.tree.x() + treeWidth);
      const int moved = now.tree.width() - before.tree.width();
      EXPECT_EQ(now.list.x(), before.list.x() + moved);
      EXPECT_EQ(now.list.x() + now.list.width(), before.list.x() + before.list.width())
          << "the list's right edge stays";
      EXPECT_EQ(now.listCaption.x(), before.listCaption.x() + moved);
      EXPECT_EQ(now.typeCaption.width(), treeWidth);
    };
    checkPanesAt(was.tree.width() + 60, was);

    struct Case {
      const char* name;
      int dx;  // how far the mouse moves from where it pressed the grip, in pixels
      std::function<int()> treeWidth;
    };
    const int margin = b.scale().ToPixelsX(1680);
    const Case cases[] = {
        {"narrower by 45 px", -45, [&] { return b.Place("tvwTplType").width() - 45; }},
        {"wider by 30 px", 30, [&] { return b.Place("tvwTplType").width() + 30; }},
        {"far to the left: stops 1680 twips from the left edge", -2000, [&] { return margin; }},
        {"far to the right: stops 1680 twips from the window's right edge", 2000,
         [&] { return b.scale().ToPixelsX(b.form().Width() - 1680); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Panes before(b);
      const int expected = c.treeWidth();
      QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(0, y));
      QTest::mouseMove(grip, QPoint(c.dx, y));
      QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(c.dx, y));
      checkPanesAt(expected, before);
    }
  });
}

TEST_F(BrowserWindowTest, TheBrowserOpensWithTheSizeAndSplitterTheUserLeftIt) {
  // Real widgets: the window's size the user gave it and the splitter the
  // user dragged, kept in the desktop's settings file of a home of our own.
  const testing_support::TempDir config;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
  frontend::RememberPlaces(true);
  QSize size;
  int treeWidth = 0;
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    EXPECT_EQ(b.form().ScaleWidth(), 8565) << "the first time: the design size";
    b.window().resize(b.window().width() + 120, b.window().height() + 80);
    Settle();
    QWidget* grip = b.Widget("imgSplitVer");
    const int y = grip->height() / 2;
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(0, y));
    QTest::mouseMove(grip, QPoint(50, y));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(50, y));
    size = b.window().size();
    treeWidth = b.Place("tvwTplType").width();
  });
  const std::string file = config.File("vchtemplate/vchtemplate.conf");
  struct stat written {};
  ASSERT_EQ(::stat(file.c_str(), &written), 0) << "the settings file is written on closing";
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    Settle();
    EXPECT_EQ(b.window().size(), size);
    EXPECT_EQ(b.Place("tvwTplType").width(), treeWidth);
  });
  // Closed where it opened: nothing new, so the file (replaced whole on every
  // write) is not written again and closing costs no disk sync.
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, written.st_ino) << "the settings file was written again unchanged";
  frontend::RememberPlaces(false);
  if (previous.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", previous);
  }
}

TEST_F(BrowserWindowTest, SwitchingTheToolbarOffFromTheMenuHidesItAndMovesThePanesUp) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    QAction* item = b.window().ActionFor("mnuViewToolBar");
    const Panes shown(b);
    ASSERT_TRUE(b.toolbar()->isVisible());
    EXPECT_EQ(shown.typeCaption.y(), shown.toolbar.y() + shown.toolbar.height());

    // When the user chooses 视图 > 工具条: the toolbar goes, and the caption
    // panels move up to 15 twips below the top, the panes under them.
    b.ChooseMenuItem("视图", "工具条");
    EXPECT_FALSE(b.toolbar()->isVisible());
    EXPECT_FALSE(item->isChecked());
    const Panes hidden(b);
    const int top = b.scale().ToPixelsY(15);
    const int up = shown.typeCaption.y() - top;
    EXPECT_EQ(hidden.typeCaption.y(), top);
    EXPECT_EQ(hidden.listCaption.y(), top);
    EXPECT_EQ(Describe(hidden.tree), Describe(shown.tree.adjusted(0, -up, 0, 0)))
        << "the tree starts higher and still ends above the status bar";
    EXPECT_EQ(Describe(hidden.list), Describe(shown.list.adjusted(0, -up, 0, 0)));
    EXPECT_EQ(hidden.grip.y(), top);

    // Choosing it again brings the toolbar and the panes back where they were.
    b.ChooseMenuItem("视图", "工具条");
    EXPECT_TRUE(b.toolbar()->isVisible());
    EXPECT_TRUE(item->isChecked());
    const Panes back(b);
    EXPECT_EQ(Describe(back.typeCaption), Describe(shown.typeCaption));
    EXPECT_EQ(Describe(back.tree), Describe(shown.tree));
    EXPECT_EQ(Describe(back.list), Describe(shown.list));
  });
}

TEST_F(BrowserWindowTest, AScreenshotIsAPngOfTheWholeWindow) {
  const testing_support::TempDir out;
  const std::string path = out.File("凭证模板设置.png");
  QSize windowSize;
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    b.ClickNode("付款申请(实际成本)");
    windowSize = b.window().size();
    EXPECT_TRUE(frontend::SaveScreenshot(b.form(), path));
  });
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
  EXPECT_EQ(image.size(), windowSize) << "menu bar and inner area, no frame";
  // Menus, panes, icons and texts are drawn, not an empty frame.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u);
}

}  // namespace
}  // namespace gui_test
