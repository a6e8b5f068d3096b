// Real widgets under the offscreen platform: F1 pressed in the browser's and
// the editor's real windows opens the help window with the pages the suite
// builds in. What is checked needs the widgets: that the key reaches the
// window and the help shows, that the help window stays usable beside modal
// windows (a modal window blocks every other window's input), that it is one
// window raised again, and what its contents list and page show.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "frontend/help_viewer.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/help_window.h"

namespace gui_test {
namespace {

constexpr int32_t kGroupedKind = 2;
constexpr int32_t kTemplateTopic = 450062;

using testing_support::HelpWindow;

void PressF1(QWidget* w) {
  QTest::keyClick(w, Qt::Key_F1);
  Settle();
}

class HelpWindowTest : public BrowserWindowTest {
 protected:
  // Each test meets the help window as the user of a new program does.
  HelpWindowTest() { frontend::HelpViewer::Discard(); }
  ~HelpWindowTest() override { frontend::HelpViewer::Discard(); }
};

TEST_F(HelpWindowTest, F1InTheBrowserOpensTheTemplateHelpBesideIt) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    PressF1(b.tree());
    HelpWindow help;
    EXPECT_TRUE(help.viewer()->isVisible());
    EXPECT_FALSE(help.viewer()->isModal());
    EXPECT_EQ(Text(help.viewer()->windowTitle()), "凭证模板维护 帮助");
    EXPECT_EQ(help.TopContents(), "凭证模板维护");
    EXPECT_EQ(help.PageHeading(), "凭证模板维护");
    EXPECT_EQ(help.MarkedLine(), "凭证模板维护");

    // The browser goes on working while the help is open...
    b.ClickNode("付款申请(实际成本)");
    EXPECT_EQ(FirstColumn(b.list()), "SYS-201 T201-1-01 T201-1-02");
    // ...and so does the help, though the browser is modal.
    help.ClickContents("凭证模板维护");
    EXPECT_EQ(help.MarkedLine(), "凭证模板维护");
  });
}

}  // namespace
}  // namespace gui_test
