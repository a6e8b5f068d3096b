/*
 * Tests TabControl with a fixture that places a picture and a grid on tab 0 and a text box on tab
 * 1. A control counts as shown only when its own Visible is true and the tab control does not
 * conceal it. This keeps the window's hiding and the tab's hiding apart. Tabs count from 0, and
 * Click passes the previous tab. SetTab and taking tabs away raise Click just as a user click
 * does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/grid.h"
#include "platform/controls/picture.h"
#include "platform/controls/tab_control.h"
#include "platform/controls/text_box.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

class TabControlTest : public ::testing::Test {
 protected:
  TabControlTest() {
    tabs.SetTabs(2);
    tabs.SetTabCaption(0, "核算项目");
    tabs.SetTabCaption(1, "其他");
    tabs.PlaceOnTab(picture, 0);
    tabs.PlaceOnTab(grid, 0);
    tabs.PlaceOnTab(box, 1);
    tabs.Click.Connect([this](int previous) {
      // Click receives the previous tab, while Tab() already holds the new one.
      events.push_back("Click " + std::to_string(previous) + "->" + std::to_string(tabs.Tab()));
    });
    window.Show();
  }
  // "Picture1 iSpread | txtOther": what shows on the window, by tab.
  std::string Shown() const {
    std::string out;
    for (const Control* c : std::initializer_list<const Control*>{&picture, &grid, &box}) {
      // Visible is the window's own setting, and Concealed is what the tab control sets.
      if (c->Visible() && !c->Concealed()) out += (out.empty() ? "" : " ") + c->Name();
    }
    return out;
  }

  Form window{"frmAduit"};
  TabControl& tabs = window.Add<TabControl>("SSTab1");
  PictureBox& picture = window.Add<PictureBox>("Picture1");
  Grid& grid = window.Add<Grid>("iSpread");
  TextBox& box = window.Add<TextBox>("txtOther");
  std::vector<std::string> events;
};

TEST_F(TabControlTest, OnlyTheControlsOfTheCurrentTabShowAndTakeTheUser) {
  EXPECT_EQ(Shown(), "Picture1 iSpread");
  EXPECT_FALSE(box.Available());
  // While tab 0 is current, the box on tab 1 is not Available, and Type returns false.
  EXPECT_FALSE(box.Type("x")) << "a control on another tab takes no typing";

  EXPECT_TRUE(tabs.ClickTab(1));
  EXPECT_EQ(Shown(), "txtOther");
  EXPECT_TRUE(box.Type("x"));
  EXPECT_EQ(box.Text(), "x");
  EXPECT_EQ(events, (std::vector<std::string>{"Click 0->1"}));
  // Switching tabs conceals the grid but leaves its Visible untouched.
  EXPECT_TRUE(grid.Visible()) << "the window's own setting is kept";
}

TEST_F(TabControlTest, TheWindowsOwnHidingOutlastsTabSwitches) {
  box.SetVisible(false);
  tabs.ClickTab(1);
  EXPECT_EQ(Shown(), "");
  tabs.ClickTab(0);
  // The box hidden by the window stays hidden on tab 1. Showing it again on tab 0 still shows
  // nothing of it until tab 1 is current.
  box.SetVisible(true);
  EXPECT_EQ(Shown(), "Picture1 iSpread");
  tabs.SetTab(1);
  EXPECT_EQ(Shown(), "txtOther");
}

TEST_F(TabControlTest, HidingTheTabControlHidesWhatIsOnItAndTakesTheFocus) {
  grid.SetFocus();
  tabs.SetVisible(false);
  EXPECT_EQ(Shown(), "");
  // Hiding the tab control conceals everything on it and takes the focus from the grid. Clicks are
  // refused and no Click is raised.
  EXPECT_EQ(window.ActiveControl(), nullptr) << "a concealed control loses the focus";
  EXPECT_FALSE(tabs.ClickTab(1));
  tabs.SetVisible(true);
  EXPECT_EQ(Shown(), "Picture1 iSpread");
  EXPECT_TRUE(events.empty());
}

TEST_F(TabControlTest, TabsOutsideTheControlAreErrors) {
  // With two tabs, only 0 and 1 are valid.
  EXPECT_COM_ERROR(tabs.ClickTab(2), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(tabs.SetTabs(0), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(tabs.PlaceOnTab(box, -1), err::kInvalidPropertyValue, "Invalid property value");
  tabs.SetTab(1);
  // Taking away the current tab 1 drops the current tab to 0 and raises Click 1->0. The box is
  // left off the tabs that remain and is not shown.
  tabs.SetTabs(1);
  EXPECT_EQ(tabs.Tab(), 0) << "the current tab goes with the tabs taken away";
  EXPECT_EQ(Shown(), "Picture1 iSpread");
  EXPECT_EQ(tabs.Dump(), "SSTab1 tabs 核算项目, current \"核算项目\"");
  EXPECT_EQ(events, (std::vector<std::string>{"Click 0->1", "Click 1->0"}));
}

TEST_F(TabControlTest, ATabControlStartsWithOneTab) {
  TabControl& other = window.Add<TabControl>("SSTab2");
  EXPECT_EQ(other.Tabs(), 1);
  // A new tab control's only caption is "Tab 0".
  EXPECT_EQ(other.Dump(), "SSTab2 tabs Tab 0, current \"Tab 0\"");
  // Placing the box on tab 0 moves it off tab 1, so all three controls stand on tab 0.
  tabs.PlaceOnTab(box, 0);
  EXPECT_TRUE(tabs.ControlsOn(1).empty()) << "a control stands on one tab";
  EXPECT_EQ(tabs.ControlsOn(0).size(), 3u);
  EXPECT_TRUE(box.Available());
}

}  // namespace
}  // namespace platform::controls
