/*
 * Tests the browser window's frame. It checks the caption and fonts, the design placements before
 * showing, the toolbar and menu contents, and how the panes are laid out as the bars switch and
 * the window resizes. It also covers the splitter drag and its limits, column sorting, the toolbar
 * styler call, and the tree tooltips. Each test opens a RecordingBrowser through the fixture's
 * Open and acts on it inside the callback. Layouts are compared as text, one line per control:
 * name, left,top, width x height, and "hidden" when invisible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/registry.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/fake_object.h"

namespace browser_testing {
namespace {

using platform::Date;
using platform::controls::Control;
using platform::controls::mouse::kLeft;
using platform::controls::shift::kNone;

class LayoutTest : public BrowserTest {
 protected:
  // Two types and three templates of group 1, type 101, so the column sort tests have rows to
  // order.
  LayoutTest() {
    SetTypes({{101, 0, "合同登记", "合同"}, {201, 0, "付款申请", "付款"}});
    // Number, name and date orders all differ: names sort by pinyin,
    // 丙 bǐng < 甲 jiǎ < 乙 yǐ (by code point 丙 < 乙 < 甲).
    SetTemplates(1, 101,
                 {{11, "T001", "乙", Date::FromParts(2024, 3, 1), "管理员", 1, 0},
                  {12, "T002", "丙", Date::FromParts(2024, 1, 1), "张会计", 0, 0},
                  {13, "T010", "甲", Date::FromParts(2023, 12, 31), "管理员", 0, 0}});
  }
};

// The design client area is 8565 x 6300 inside a border of 120 x 690.
const std::string kStartLayout =
    "tbToolBar 0,0 8565x420\n"
    "SSPTitleClass 0,420 2670x315\n"
    "SSPTitleItem 2715,420 5835x315\n"
    "tvwTplType 0,735 2670x5220\n"
    "lvwTpl 2700,735 5835x5220\n"
    "imgSplitVer 2670,420 90x5535\n"
    "picSplitVer 2775,615 60x5400 hidden\n"
    "sbStatusBar 0,5985 8565x315\n";

TEST_F(LayoutTest, WindowHasItsCaptionFontAndDesignSize) {
  Open(0, [&](RecordingBrowser& b) {
    EXPECT_EQ(b.Caption(), "凭证模板设置");
    EXPECT_EQ(b.FontName(), "宋体");
    EXPECT_EQ(b.FontSize(), 9);
    EXPECT_EQ(b.ScaleWidth(), 8565);
    EXPECT_EQ(b.ScaleHeight(), 6300);
    EXPECT_TRUE(b.KeyPreview());
    EXPECT_EQ(Member<platform::controls::CaptionPanel>(b, "SSPTitleClass").Caption(), "事务类型");
    EXPECT_EQ(Member<platform::controls::CaptionPanel>(b, "SSPTitleItem").Caption(), " 凭证模板");
    EXPECT_EQ(Member<platform::controls::PictureBox>(b, "picSplitVer").BackColor(), 0x808080u);
    auto& status = Member<platform::controls::StatusBar>(b, "sbStatusBar");
    ASSERT_EQ(status.PanelCount(), 3);
    EXPECT_EQ(
        status.PanelAt(1).Key() + " " + status.PanelAt(2).Key() + " " + status.PanelAt(3).Key(),
        "Status Passtime wait");
    // Tree and list draw from imlHot: two pictures for nodes, two for templates.
    auto& hot = Member<platform::controls::ImageList>(b, "imlHot");
    EXPECT_EQ(Tree(b).Images(), &hot);
    EXPECT_EQ(List(b).Icons(), &hot);
    EXPECT_EQ(List(b).SmallIcons(), &hot);
    EXPECT_GE(hot.ImageCount(), 4);
  });
}

// A window that is only constructed keeps its design coordinates, which differ from kStartLayout.
// Arranging the panes happens only on showing.
TEST_F(LayoutTest, ControlsHaveTheirDesignPlacesUntilTheWindowIsShown) {
  const browser::frmTplList window;
  EXPECT_EQ(LayoutText(window),
            "tbToolBar 0,0 8565x420\n"
            "SSPTitleClass 90,600 2640x315\n"
            "SSPTitleItem 2775,600 4950x315\n"
            "tvwTplType 60,945 2670x4785\n"
            "lvwTpl 2745,915 6180x4830\n"
            "imgSplitVer 2730,615 90x5385\n"
            "picSplitVer 2775,615 60x5400 hidden\n"
            "sbStatusBar 0,5985 8565x315\n");
  // Building the window does not load it.
  EXPECT_FALSE(window.IsLoaded());
}

TEST_F(LayoutTest, ToolbarAndMenusCarryTheirKeysCaptionsAndShortcuts) {
  std::string buttons, menus;
  Open(0, [&](RecordingBrowser& b) {
    auto& bar = Member<platform::controls::Toolbar>(b, "tbToolBar");
    for (int i = 1; i <= bar.ButtonCount(); ++i) {
      const auto& button = bar.ButtonAt(i);
      // Separators show as "|"; other buttons show key, caption and tooltip.
      buttons += button.Style() == platform::controls::ButtonStyle::Separator
                     ? "| "
                     : button.Key() + " " + button.Caption() + " " + button.ToolTipText() + "; ";
    }
    for (const auto* menu : b.Menus()) {
      menus += menu->Name() + " " + menu->Caption() + ":";
      for (const auto* item : menu->Items()) {
        menus += " " + item->Name() + (item->IsSeparator() ? "" : " " + item->Caption());
        if (!item->ShortcutLabel().empty()) menus += " [" + item->ShortcutLabel() + "]";
        if (item->Checked()) menus += " checked";
        menus += ",";
      }
      menus += "\n";
    }
  });
  EXPECT_EQ(buttons,
            "| New 新增 新增; Modify 修改 修改; Copy 复制 复制为新模板; Delete 删除 删除; | "
            "Correspond 对应 "
            "设置科目对应关系; | "
            "Exit 退出 退出; ");
  EXPECT_EQ(
      menus,
      "mnuFile 文件(&F): mnuFileNew 新增(&N) [Ctrl+N], mnuFileSkip2, "
      "mnuFileImport 导入模板(&I)..., mnuFileExportSelected 导出选中的模板(&X)..., "
      "mnuFileExportType 导出本类型的模板..., mnuFileExportAll 导出全部模板..., mnuFileSkip1, "
      "mnuFileExit 退出(&E),\n"
      "mnuEdit 编辑(&E): mnuEditEdit 修改(&E) [Ctrl+E], mnuEditCopy 复制(&C), mnuEditDel 删除(&D) "
      "[Del], "
      "mnuEditDefault 设为默认模板 [F4], mnuEditCorrespond 科目对应设置, "
      "mnuEditProjectCorrespond 工程项目对应设置, mnuEditCheck 模板检查(&K),\n"
      "mnuView 视图(&V): mnuViewStatus 状态条(&S) checked, mnuViewToolBar 工具条(&T) checked, "
      "mnuViewSkip, mnuViewHistory 修改记录(&H), mnuViewDeleted 已删除的模板, "
      "mnuFileReresh 刷新(&F) [F9],\n"
      "mnuListPopup 模板: mnuPopupNew 新增(&N) [Ctrl+N], mnuPopupSkip1, mnuPopupEdit 修改(&E) "
      "[Ctrl+E], mnuPopupCopy 复制(&C), mnuPopupDel 删除(&D) [Del], mnuPopupDefault 设为默认模板 "
      "[F4], mnuPopupSkip2, mnuPopupHistory 修改记录(&H), mnuPopupSkip3, mnuPopupRefresh 刷新(&F) "
      "[F9],\n");
}

TEST_F(LayoutTest, PanesAreLaidOutForEachBarAndSize) {
  struct Case {
    const char* name;
    std::function<void(RecordingBrowser&)> act;
    std::string layout;
  };
  const Case cases[] = {
      {"shown at its design size", [](RecordingBrowser&) {}, kStartLayout},
      {"status bar hidden: the panes reach the bottom",
       [](RecordingBrowser& b) { b.ClickMenu("mnuViewStatus"); },
       "tbToolBar 0,0 8565x420\n"
       "SSPTitleClass 0,420 2670x315\n"
       "SSPTitleItem 2715,420 5835x315\n"
       "tvwTplType 0,735 2670x5565\n"
       "lvwTpl 2700,735 5835x5565\n"
       "imgSplitVer 2670,420 90x5880\n"
       "picSplitVer 2775,615 60x5400 hidden\n"
       "sbStatusBar 0,5985 8565x315 hidden\n"},
      {"toolbar hidden: the caption panels go to 15",
       [](RecordingBrowser& b) { b.ClickMenu("mnuViewToolBar"); },
       "tbToolBar 0,0 8565x420 hidden\n"
       "SSPTitleClass 0,15 2670x315\n"
       "SSPTitleItem 2715,15 5835x315\n"
       "tvwTplType 0,330 2670x5625\n"
       "lvwTpl 2700,330 5835x5625\n"
       "imgSplitVer 2670,15 90x5940\n"
       "picSplitVer 2775,615 60x5400 hidden\n"
       "sbStatusBar 0,5985 8565x315\n"},
      {"both switched twice: as at the start",
       [](RecordingBrowser& b) {
         // Two switches of each bar cancel out, so the layout must return exactly to kStartLayout.
         for (int i = 0; i < 2; ++i) {
           b.ClickMenu("mnuViewStatus");
           b.ClickMenu("mnuViewToolBar");
         }
       },
       kStartLayout},
      {"a larger window: the list takes the width, both panes the height",
       [](RecordingBrowser& b) { b.ResizeTo(10685, 7990); },
       "tbToolBar 0,0 10565x420\n"
       "SSPTitleClass 0,420 2670x315\n"
       "SSPTitleItem 2715,420 7835x315\n"
       "tvwTplType 0,735 2670x6220\n"
       "lvwTpl 2700,735 7835x6220\n"
       "imgSplitVer 2670,420 90x6535\n"
       "picSplitVer 2775,615 60x5400 hidden\n"
       "sbStatusBar 0,6985 10565x315\n"},
      {"a window too small for the panes keeps their sizes",
       [](RecordingBrowser& b) { b.ResizeTo(2000, 1200); },
       "tbToolBar 0,0 1880x420\n"
       "SSPTitleClass 0,420 2670x315\n"
       "SSPTitleItem 2715,420 5835x315\n"
       "tvwTplType 0,735 2670x5220\n"
       "lvwTpl 2700,735 5835x5220\n"
       "imgSplitVer 2670,420 90x5535\n"
       "picSplitVer 2775,615 60x5400 hidden\n"
       "sbStatusBar 0,195 1880x315\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string layout;
    Open(0, [&](RecordingBrowser& b) {
      c.act(b);
      layout = LayoutText(b);
    });
    EXPECT_EQ(layout, c.layout);
  }
}

TEST_F(LayoutTest, SplitterBarStaysWithinItsLimitsAndTheTreeTakesItsPlaceOnRelease) {
  struct Case {
    const char* name;
    // The bar's left is 2670 plus mouseX, clamped: "in between" gives 2670 + 330 = 3000.
    int mouseX;  // relative to the grip, whose left is 2670
    int barLeft;
  };
  // The window is 8685 wide outside: the bar keeps 1680 from either edge.
  const Case cases[] = {
      {"far left", -5000, 1680},
      {"far right", 10000, 8685 - 1680},
      {"in between", 330, 3000},
      {"just inside the left limit", 1680 - 2670, 1680},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(0, [&](RecordingBrowser& b) {
      auto& grip = Member<Control>(b, "imgSplitVer");
      auto& bar = Member<Control>(b, "picSplitVer");
      // Pressing on the grip shows the drag bar over the grip's place; the bar is not moved yet.
      grip.PressMouse(kLeft, kNone, 10, 100);
      // The bar is half as wide as the grip and 20 shorter, in front of the panes.
      EXPECT_EQ(PlaceText(bar), "picSplitVer 2670,420 45x5515");
      EXPECT_GT(b.ZPosition(bar), b.ZPosition(Member<Control>(b, "sbStatusBar")))
          << "brought to the front";
      EXPECT_TRUE(bar.Visible());

      // Moving moves only the bar; the tree and list keep their places until release.
      grip.MoveMouse(kLeft, kNone, c.mouseX, 100);
      EXPECT_EQ(bar.Left(), c.barLeft);
      EXPECT_EQ(Tree(b).Width(), 2670) << "the panes wait for the release";

      // On release the tree takes the bar's left as its width. With x = 3000 the list starts at
      // 3030 and is 8565 - 3030 - 30 = 5505 wide. Its caption panel starts 15 further, at 3045.
      grip.ReleaseMouse(kLeft, kNone, c.mouseX, 100);
      const int x = c.barLeft;
      const int listLeft = x + 30;
      const int listWidth = 8565 - listLeft - 30;
      EXPECT_EQ(LayoutText(b),
                "tbToolBar 0,0 8565x420\n"
                "SSPTitleClass 0,420 " +
                    std::to_string(x) +
                    "x315\n"
                    "SSPTitleItem " +
                    std::to_string(listLeft + 15) + ",420 " + std::to_string(listWidth) +
                    "x315\n"
                    "tvwTplType 0,735 " +
                    std::to_string(x) +
                    "x5220\n"
                    "lvwTpl " +
                    std::to_string(listLeft) + ",735 " + std::to_string(listWidth) +
                    "x5220\n"
                    "imgSplitVer " +
                    std::to_string(x) +
                    ",420 90x5535\n"
                    "picSplitVer " +
                    std::to_string(x) +
                    ",420 45x5515 hidden\n"
                    "sbStatusBar 0,5985 8565x315\n");

      // A later move without a press drags nothing.
      grip.MoveMouse(kLeft, kNone, 500, 100);
      EXPECT_EQ(bar.Left(), x);
    });
  }
}

TEST_F(LayoutTest, ReleasingTheSplitterInANarrowWindowSkipsAListWidthThatWouldBeNegative) {
  // Given a window whose inner width is 1680: the bar cannot leave 1680 and the
  // list would need a width of 1680 - 1710 - 30.
  Open(0, [&](RecordingBrowser& b) {
    // Outside width 1800 minus the 120 border gives the inner width of 1680.
    b.ResizeTo(1800, 6990);
    auto& grip = Member<Control>(b, "imgSplitVer");
    grip.PressMouse(kLeft, kNone, 0, 0);
    // Dragging far left clamps the bar to 1680.
    grip.MoveMouse(kLeft, kNone, -5000, 0);
    grip.ReleaseMouse(kLeft, kNone, -5000, 0);

    EXPECT_EQ(PlaceText(Tree(b)), "tvwTplType 0,735 1680x5220");
    // The list moves to 1680 + 30 = 1710. Its width would be -60, so it keeps 5835.
    EXPECT_EQ(PlaceText(List(b)), "lvwTpl 1710,735 5835x5220");
    EXPECT_EQ(PlaceText(Member<Control>(b, "SSPTitleItem")), "SSPTitleItem 1725,420 5835x315");
    EXPECT_EQ(PlaceText(Member<Control>(b, "imgSplitVer")), "imgSplitVer 1680,420 90x5535");
  });
}

TEST_F(LayoutTest, ColumnHeadersSortAscendingThenReverseOnTheSameColumn) {
  struct Step {
    const char* name;
    int column;  // 0: click the node R1gi201 then back on R1gi101
    std::string keys;
  };
  // Names order by pinyin, so the rows go 丙 K12, 甲 K13, 乙 K11. By date the order is K13
  // (2023-12-31), K12 (2024-01-01), K11 (2024-03-01). A new column starts ascending, and a second
  // click on the same column reverses it.
  const Step steps[] = {
      {"name: ascending", 2, "K12 K13 K11"},
      {"name again: descending", 2, "K11 K13 K12"},
      {"another list keeps the order", 0, "K11 K13 K12"},
      {"date: ascending", 3, "K13 K12 K11"},
      {"date again: descending", 3, "K11 K12 K13"},
      {"number: ascending", 1, "K11 K12 K13"},
      {"number again: descending", 1, "K13 K12 K11"},
  };
  Open(0, [&](RecordingBrowser& b) {
    EXPECT_EQ(ListKeys(b), "K11 K12 K13") << "by number at the start";
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      // Choosing another type and coming back refills the list, and the refilled list keeps the
      // last sort order.
      if (s.column == 0) {
        Tree(b).ClickNode("R1gi201");
        Tree(b).ClickNode("R1gi101");
      } else {
        List(b).ClickColumnHeader(s.column);
      }
      EXPECT_EQ(ListKeys(b), s.keys);
    }
  });
}

TEST_F(LayoutTest, FirstClickOnTheNumberColumnReversesIt) {
  // The number column counts as sorted last when the window opens.
  Open(0, [&](RecordingBrowser& b) {
    // The rows already stand by number ascending, so the first click on the number column gives
    // descending.
    List(b).ClickColumnHeader(1);
    EXPECT_EQ(ListKeys(b), "K13 K12 K11");
  });
}

TEST_F(LayoutTest, ToolbarSwitchHandsTheToolbarAndItsNewStateToTheStyler) {
  struct Case {
    const char* name;
    bool stylerFails;
  };
  const Case cases[] = {{"styler works", false}, {"styler fails: the switch goes on", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The process state is reset so that the util object is built through the factory below rather
    // than reused from an earlier case.
    component::ResetProcessStateForTesting();  // a fresh CommonUtil for this case
    testing_support::FakeClass util;
    if (c.stylerFails) util.object->Raises("StyleToolbar", 20003, "样式服务失败");
    // Registers the fake as the maker of the util class for the rest of this case.
    platform::ScopedFactory factory(platform::class_id::kCommonUtil, util.factory());

    std::string layout;
    Open(0, [&](RecordingBrowser& b) {
      // Hiding the toolbar hands the styler the toolbar and False; showing it again hands True.
      b.ClickMenu("mnuViewToolBar");
      layout = PlaceText(Member<Control>(b, "SSPTitleClass"));
      b.ClickMenu("mnuViewToolBar");
    });

    std::vector<std::string> styled;
    for (const auto& call : util.object->CallsTo("StyleToolbar")) {
      styled.push_back(testing_support::DescribeArgs(call.args));
    }
    EXPECT_EQ(styled, (std::vector<std::string>{"Object Toolbar, Boolean False",
                                                "Object Toolbar, Boolean True"}));
    // The panels moved to 15 even when the styler raised, so the switch is not stopped by the
    // styler's failure.
    EXPECT_EQ(layout, "SSPTitleClass 0,15 2670x315");
    // The styler's error is swallowed and shown to no one.
    EXPECT_TRUE(ui().log().empty()) << "nothing reported";
  }
}

TEST_F(LayoutTest, MouseOverTheTreeTurnsItsDisabledTooltipsBackOn) {
  Open(0, [&](RecordingBrowser& b) {
    Tree(b).SetToolTipWindowEnabled(false);
    // Any mouse move over the tree turns its tooltip window back on.
    Tree(b).MoveMouse(0, kNone, 100, 100);
    EXPECT_TRUE(Tree(b).ToolTipWindowEnabled());
  });
}

}  // namespace
}  // namespace browser_testing
