// Real widgets under the offscreen platform: the list box drawn as a
// QListWidget from its change record, and the tab control as a QTabWidget
// whose tabs show and hide the widgets of the controls placed on them. Only
// the widgets show whether what the model records reaches the screen, and
// whether a click on a real tab reaches the model.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "frontend/form_window.h"
#include "platform/controls/update_batch.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

class DialogForm : public ctl::Form {
 public:
  DialogForm() : Form("frmDialog") {
    SetClientSize(6000, 4000);
    tabs.Move(120, 120, 5700, 3600);
    tabs.SetTabs(2);
    tabs.SetTabCaption(0, "核算项目");
    tabs.SetTabCaption(1, "摘要");
    units.Move(240, 600, 2400, 1500);
    other.Move(240, 600, 2400, 315);
    tabs.PlaceOnTab(units, 0);
    tabs.PlaceOnTab(other, 1);
  }

  ctl::TabControl& tabs = Add<ctl::TabControl>("SSTab1");
  ctl::ListBox& units = Add<ctl::ListBox>("lstNoteUnit");
  ctl::TextBox& other = Add<ctl::TextBox>("txtOther");
};

class DialogControlViewsTest : public WindowTest<DialogForm> {
 protected:
  QListWidget* List() { return qobject_cast<QListWidget*>(window->WidgetFor("lstNoteUnit")); }
  QTabWidget* Tabs() { return qobject_cast<QTabWidget*>(window->WidgetFor("SSTab1")); }
  // The items the widget shows, "*" after the selected one.
  std::string Shown() {
    std::string out;
    for (int i = 0; i < List()->count(); ++i) {
      out += (i == 0 ? "" : " ") + Text(List()->item(i)->text());
      if (List()->item(i)->isSelected()) out += "*";
    }
    return out;
  }
};

TEST_F(DialogControlViewsTest, TheListShowsWhatItsModelRecorded) {
  ASSERT_NE(List(), nullptr);
  std::vector<std::string> seen;
  {
    // One user action: the widget is drawn once, at its end.
    const ctl::UpdateBatch batch;
    for (const char* unit : {"单据编号", "单据日期", "工程项目"}) form.units.AddItem(unit);
    form.units.SetListIndex(2);
    seen.push_back(Shown());
  }
  seen.push_back(Shown());
  form.units.AddItem("合同", 0);
  form.units.RemoveItem(2);
  seen.push_back(Shown());
  form.units.Clear();
  form.units.AddItem("付款单号");
  seen.push_back(Shown());
  EXPECT_EQ(seen, (std::vector<std::string>{"", "单据编号 单据日期 工程项目*",
                                            "合同 单据编号 工程项目*", "付款单号"}));
}

TEST_F(DialogControlViewsTest, AClickedItemIsTheModelsSelection) {
  ShowWindow();
  for (const char* unit : {"单据编号", "合同"}) form.units.AddItem(unit);
  std::vector<std::string> clicks;
  form.units.Click.Connect([&] { clicks.push_back(form.units.Text()); });
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                    List()->visualItemRect(List()->item(1)).center());
  EXPECT_EQ(clicks, (std::vector<std::string>{"合同"}));
  EXPECT_EQ(Shown(), "单据编号 合同*");
}

TEST_F(DialogControlViewsTest, AClickedTabShowsTheControlsPlacedOnIt) {
  ShowWindow();
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(Text(Tabs()->tabText(0)) + " " + Text(Tabs()->tabText(1)), "核算项目 摘要");
  EXPECT_TRUE(List()->isVisible());
  EXPECT_FALSE(window->WidgetFor("txtOther")->isVisible());

  QTabBar* bar = Tabs()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(form.tabs.Tab(), 1);
  EXPECT_FALSE(List()->isVisible());
  EXPECT_TRUE(window->WidgetFor("txtOther")->isVisible());

  form.tabs.SetTab(0);  // by code
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  EXPECT_TRUE(List()->isVisible());
}

}  // namespace
}  // namespace frontend_test
