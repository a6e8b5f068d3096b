// Real widgets under the offscreen platform: what is tested here is the
// bridge between the control models and Qt's widgets (model changes drawn,
// mouse, keys and resizes turned into the models' user actions), which no
// headless test can reach.

#include "frontend/form_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

#include "frontend/qt_hosts.h"
#include "platform/error.h"
#include "platform/ui.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

using frontend::FormWindow;

// The tree and the list are both QTreeWidget. qobject_cast yields null when the widget found for
// the name is of another type, so a wrong name or type surfaces at the first use of the result.
QTreeWidget* TreeOf(const FormWindow& w) {
  return qobject_cast<QTreeWidget*>(w.WidgetFor("tvwTplType"));
}
QTreeWidget* ListOf(const FormWindow& w) {
  return qobject_cast<QTreeWidget*>(w.WidgetFor("lvwTpl"));
}
QToolBar* BarOf(const FormWindow& w) {
  return qobject_cast<QToolBar*>(w.WidgetFor("tbToolBar"));
}
// A top-level menu is reached through the QAction that stands for it in the menu bar; its menu()
// is the drop-down whose items MenuText reads.
QMenu* MenuOf(const FormWindow& w, std::string_view name) {
  return w.ActionFor(name)->menu();
}
// Captioned controls are read through the QLabel that WidgetFor returns for the name, and the
// QString is turned into a std::string by Text so it compares with the models' strings.
std::string LabelOf(const FormWindow& w, std::string_view name) {
  return Text(qobject_cast<QLabel*>(w.WidgetFor(name))->text());
}

// Clicks a node of the tree (or a row of the list) where the user would.
void ClickItem(QTreeWidget* view, QTreeWidgetItem* item) {
  // visualItemRect is in viewport coordinates, so the click goes to the viewport, where
  // QTreeWidget handles the mouse. The centre of the rect lands on the item's text, away from the
  // expand arrow. An item under a collapsed parent has an empty rect, so the click would miss it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

// Clicks the middle of a header section, given by its 0-based index. For example, a section
// starting at 200 px and 100 px wide is clicked at x 250, half the header's height down.
void ClickHeader(QTreeWidget* list, int section) {
  QHeaderView* header = list->header();
  const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The sample window, loaded and shown as the model sees it, and its real window.
class FormWindowTest : public WindowTest<SampleForm> {
 protected:
  // These use the same scale the window uses to place its widgets, so the expected pixels hold at
  // any screen resolution the offscreen platform reports.
  int PxX(int twips) const { return window->scale().ToPixelsX(twips); }
  int PxY(int twips) const { return window->scale().ToPixelsY(twips); }
};

// ------------------------------------------------------------ model to widget

TEST_F(FormWindowTest, DrawsTheModelsStateWhenBuilt) {
  // Nothing is changed after the fixture builds the window, so everything checked here was drawn
  // from the model's state at construction.
  EXPECT_EQ(Text(window->windowTitle()), "凭证模板设置");
  // In TreeText, each level is indented by two spaces and each node's picture is in brackets. A
  // trailing "+" marks an expanded node and "*" the selected one, as the later cases show.
  EXPECT_EQ(TreeText(TreeOf(*window)),
            "实际成本法部分 [folder] +\n"
            "  合同 [folder]\n"
            "  付款申请 [folder]\n");
  // Rows come in the model's order, not by key or code: T002 is first because the sample form
  // added it first.
  EXPECT_EQ(RowsText(ListOf(*window)),
            "T002 | 合同付款 | 2024-03-01 10:00:00\n"
            "T001 | 合同结算 | 2024-01-15 09:30:00\n"
            "T003 | 预算调整 | 2023-12-31 23:59:59\n");
  EXPECT_EQ(Text(ListOf(*window)->headerItem()->text(1)), "模板名称");
  EXPECT_EQ(ToolbarText(BarOf(*window)), "新增 删除 | 退出");
  EXPECT_EQ(Text(BarOf(*window)->actions().front()->toolTip()), "新增");
  EXPECT_EQ(MenuText(MenuOf(*window, "mnuFile")), "新增(&N)\tCtrl+N | - | 退出(&E)");
  EXPECT_EQ(MenuText(MenuOf(*window, "mnuView")), "状态条(&S)(checked)");
  EXPECT_EQ(Text(MenuOf(*window, "mnuFile")->title()), "文件(&F)");
  EXPECT_EQ(LabelOf(*window, "SSPTitleItem"), " 凭证模板");
  // The splitter bar exists from the start but is hidden; it only shows while the grip is dragged.
  EXPECT_TRUE(window->WidgetFor("picSplitVer")->isHidden());
  EXPECT_EQ(window->WidgetFor("imgSplitVer")->cursor().shape(), Qt::SizeHorCursor);
  // A control with no visible form of its own gets no widget, and WidgetFor returns null for its
  // name.
  EXPECT_EQ(window->WidgetFor("imlHot"), nullptr);
}

TEST_F(FormWindowTest, ACaptionsColourIsPaintedInItsPlace) {
  // Counts strong red pixels in a grab of the caption panel. The thresholds only accept a colour
  // close to pure red, so default text and background count as zero.
  const auto redInCaption = [this] {
    QWidget* label = window->WidgetFor("SSPTitleClass");
    const QImage image = label->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 190 && c.green() < 90 && c.blue() < 90) ++n;
      }
    }
    return n;
  };
  // Starting from zero proves that red pixels after the change can only come from the caption's
  // colour.
  EXPECT_EQ(redInCaption(), 0);
  // The colour is given in the form's own byte order; the check below expects this value to paint
  // red strokes.
  form.SSPTitleClass.SetForeColor(0x0000FF);
  Settle();
  EXPECT_GT(redInCaption(), 20) << "the caption's strokes";
  // kNoColor brings the default colour back, which again has no red.
  form.SSPTitleClass.SetForeColor(ctl::CaptionedControl::kNoColor);
  Settle();
  EXPECT_EQ(redInCaption(), 0);
}

// The window cannot only build its widgets once: it must also pick up a control added to the form
// later, and place and caption it at once.
TEST_F(FormWindowTest, AControlAddedAfterTheWindowIsBuiltAppears) {
  // Given the window already drawn, when the form gains a caption panel,
  // then the panel shows at its place with its caption.
  auto& panel = form.Add<platform::controls::CaptionPanel>("SSPLate");
  panel.SetCaption("后来的面板");
  panel.Move(90, 90, 1440, 315);
  ASSERT_NE(window->WidgetFor("SSPLate"), nullptr);
  EXPECT_EQ(LabelOf(*window, "SSPLate"), "后来的面板");
  // The panel's left edge of 90 twips must land at the pixel the window's own scale gives.
  EXPECT_EQ(window->WidgetFor("SSPLate")->geometry().left(), PxX(90));
}

// Each case checks one kind of model change, on a form and window of its own. That way no case
// sees another's changes, and the fixture's window is left untouched.
TEST_F(FormWindowTest, ModelChangesShowInTheWidgetsAtOnce) {
  using Reader = std::function<std::string(const FormWindow&)>;
  struct Case {
    const char* name;
    std::function<void(SampleForm&)> change;
    Reader read;
    std::string expected;
  };
  const Reader tree = [](const FormWindow& w) { return TreeText(TreeOf(w)); };
  const Reader rows = [](const FormWindow& w) { return RowsText(ListOf(w)); };
  const Reader toolbar = [](const FormWindow& w) { return ToolbarText(BarOf(w)); };
  // isHidden reports an explicit hide and not whether the widget is on screen. The case windows
  // are never shown, so isVisible would be false for every widget.
  const auto state = [](const char* name) -> Reader {
    return [name](const FormWindow& w) {
      const QWidget* widget = w.WidgetFor(name);
      return std::string(widget->isHidden() ? "hidden" : "shown") +
             (widget->isEnabled() ? "" : " disabled");
    };
  };
  const Case cases[] = {
      {"node added", [](SampleForm& f) { f.tvwTplType.AddNode("R1", "R1gi103", "结算", 1, 2); },
       tree, "实际成本法部分 [folder] +\n  合同 [folder]\n  付款申请 [folder]\n  结算 [folder]\n"},
      {"node renamed and selected",
       [](SampleForm& f) {
         // A selected node is drawn with its open picture and a "*", which shows that selection
         // reaches the widget as well as the text.
         f.tvwTplType.NodeByKey("R1gi101").SetText("合同（新）");
         f.tvwTplType.NodeByKey("R1gi101").SetSelected(true);
       },
       tree, "实际成本法部分 [folder] +\n  合同（新） [folderopen] *\n  付款申请 [folder]\n"},
      {"node collapsed", [](SampleForm& f) { f.tvwTplType.NodeByKey("R1").SetExpanded(false); },
       tree, "实际成本法部分 [folder]\n  合同 [folder]\n  付款申请 [folder]\n"},
      {"tree cleared", [](SampleForm& f) { f.tvwTplType.Clear(); }, tree, ""},
      {"item text and selection",
       [](SampleForm& f) {
         // Sub-item 1 is the list's second column. Row K2 is the one coded T001, which is also
         // marked selected with "*".
         f.lvwTpl.ItemByKey("K2").SetSubItem(1, "合同结算（改）");
         f.lvwTpl.ItemByKey("K2").SetSelected(true);
       },
       rows,
       "T002 | 合同付款 | 2024-03-01 10:00:00\n"
       "T001 | 合同结算（改） | 2024-01-15 09:30:00 *\n"
       "T003 | 预算调整 | 2023-12-31 23:59:59\n"},
      {"sorted by the model",
       [](SampleForm& f) {
         // With sort key 0 the rows are ordered by code. The widget must redraw them in the order
         // the model chose.
         f.lvwTpl.SetSortKey(0);
         f.lvwTpl.SetSorted(true);
       },
       rows,
       "T001 | 合同结算 | 2024-01-15 09:30:00\n"
       "T002 | 合同付款 | 2024-03-01 10:00:00\n"
       "T003 | 预算调整 | 2023-12-31 23:59:59\n"},
      {"pictures of the rows", [](SampleForm& f) { f.lvwTpl.ItemByKey("K2").SetSmallIcon(4); },
       [](const FormWindow& w) {
         std::string out;
         for (int r = 0; r < ListOf(w)->topLevelItemCount(); ++r) {
           out += "[" + PictureOf(ListOf(w)->topLevelItem(r)->icon(0)) + "]";
         }
         return out;
       },
       "[document][documentcheck][document]"},
      {"list cleared and refilled",
       [](SampleForm& f) {
         // Clearing the list and adding a template in the same change must leave only the new row
         // in the widget.
         f.lvwTpl.Clear();
         f.AddTemplate("K9", "T009", "新模板", "2024-05-05 05:05:05");
       },
       rows, "T009 | 新模板 | 2024-05-05 05:05:05\n"},
      {"check mark removed", [](SampleForm& f) { f.mnuViewStatus.SetChecked(false); },
       [](const FormWindow& w) { return MenuText(MenuOf(w, "mnuView")); }, "状态条(&S)"},
      {"menu item disabled and another hidden",
       [](SampleForm& f) {
         // A disabled item is marked "(disabled)" and a hidden one is left out entirely. The
         // separator before the hidden exit item stays in the menu.
         f.mnuFileNew.SetEnabled(false);
         f.mnuFileExit.SetVisible(false);
       },
       [](const FormWindow& w) { return MenuText(MenuOf(w, "mnuFile")); },
       "新增(&N)\tCtrl+N(disabled) | -"},
      {"menu caption", [](SampleForm& f) { f.mnuFile.SetCaption("档案(&F)"); },
       [](const FormWindow& w) { return Text(MenuOf(w, "mnuFile")->title()); }, "档案(&F)"},
      {"item added to a menu",
       [](SampleForm& f) { f.mnuView.AddItem("mnuViewToolBar", "工具条(&T)").SetChecked(true); },
       [](const FormWindow& w) { return MenuText(MenuOf(w, "mnuView")); },
       "状态条(&S)(checked) | 工具条(&T)(checked)"},
      {"toolbar button disabled and captioned",
       [](SampleForm& f) {
         f.tbToolBar.ButtonByKey("Delete").SetEnabled(false);
         f.tbToolBar.ButtonByKey("New").SetCaption("新建");
       },
       toolbar, "新建 删除(disabled) | 退出"},
      {"toolbar button hidden",
       [](SampleForm& f) { f.tbToolBar.ButtonByKey("New").SetVisible(false); }, toolbar,
       "删除 | 退出"},
      {"toolbar button added", [](SampleForm& f) { f.tbToolBar.AddButton("Correspond", "对应"); },
       toolbar, "新增 删除 | 退出 对应"},
      {"toolbar hidden", [](SampleForm& f) { f.tbToolBar.SetVisible(false); }, state("tbToolBar"),
       "hidden"},
      {"tree disabled", [](SampleForm& f) { f.tvwTplType.SetEnabled(false); }, state("tvwTplType"),
       "shown disabled"},
      {"splitter bar shown", [](SampleForm& f) { f.picSplitVer.SetVisible(true); },
       state("picSplitVer"), "shown"},
      {"caption panel", [](SampleForm& f) { f.SSPTitleItem.SetCaption(" 模板"); },
       [](const FormWindow& w) { return LabelOf(w, "SSPTitleItem"); }, " 模板"},
      {"status panel", [](SampleForm& f) { f.sbStatusBar.PanelByKey("wait").SetText("请稍候"); },
       [](const FormWindow& w) {
         std::string out;
         for (const QLabel* panel : w.WidgetFor("sbStatusBar")->findChildren<QLabel*>()) {
           out += "[" + Text(panel->text()) + "]";
         }
         return out;
       },
       "[就绪][][请稍候]"},
      {"window caption", [](SampleForm& f) { f.SetCaption("凭证模板"); },
       [](const FormWindow& w) { return Text(w.windowTitle()); }, "凭证模板"},
  };
  // The form is loaded and shown as the model sees it before the window is made. The change comes
  // right after construction and is read with no event loop in between, so the widgets must follow
  // the model at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleForm sample;
    sample.LoadForm();
    sample.Show();
    FormWindow w(sample);
    c.change(sample);
    EXPECT_EQ(c.read(w), c.expected);
  }
}

// Each edge is converted from twips on its own, and sizes are differences of converted edges. At
// 100 dpi, the tree's left edge of 60 twips gives 4 px and its right edge of 2730 gives 190, so
// its width is 186; converting 2670 alone would round to 185.
TEST_F(FormWindowTest, ControlsSitAtTheirTwipPositionsInPixels) {
  // Twips at the screen's logical resolution, each edge rounded on its own.
  const double dpiX = window->scale().DpiX();
  const double dpiY = window->scale().DpiY();
  const auto x = [dpiX](int twips) { return static_cast<int>(std::lround(twips * dpiX / 1440)); };
  const auto y = [dpiY](int twips) { return static_cast<int>(std::lround(twips * dpiY / 1440)); };
  EXPECT_EQ(window->WidgetFor("tvwTplType")->geometry(),
            QRect(x(60), y(945), x(60 + 2670) - x(60), y(945 + 4785) - y(945)));
  EXPECT_EQ(window->WidgetFor("lvwTpl")->geometry(),
            QRect(x(2745), y(915), x(2745 + 6180) - x(2745), y(915 + 4830) - y(915)));
  // The client area is the form's inner size in twips, converted the same way.
  EXPECT_EQ(window->clientArea()->size(), QSize(x(8565), y(6300)));
  // Docked controls span the inner width where the form put them.
  EXPECT_EQ(window->WidgetFor("tbToolBar")->geometry(),
            QRect(0, 0, x(8565), y(ctl::Toolbar::kDefaultHeight)));

  // When the window's code moves a control, the widget follows.
  form.tvwTplType.Move(0, 1440, 2880, 1440);
  EXPECT_EQ(window->WidgetFor("tvwTplType")->geometry(), QRect(0, y(1440), x(2880), y(1440)));
  form.SetClientSize(7200, 4320);
  EXPECT_EQ(window->clientArea()->size(), QSize(x(7200), y(4320)));
}

// ------------------------------------------------------------ widget to model

TEST_F(FormWindowTest, ClickingANodeRaisesNodeClickAndTheTreeShowsTheSelection) {
  // The log is cleared after showing, so only the click's events are compared.
  ShowWindow();
  form.log.clear();
  QTreeWidget* tree = TreeOf(*window);
  // The first root's second child is the node keyed R1gi102, drawn as 付款申请.
  ClickItem(tree, tree->topLevelItem(0)->child(1));
  EXPECT_EQ(form.log, (std::vector<std::string>{"NodeClick R1gi102"}));
  ASSERT_NE(form.tvwTplType.SelectedNode(), nullptr);
  EXPECT_EQ(form.tvwTplType.SelectedNode()->Key(), "R1gi102");
  EXPECT_EQ(form.ActiveControl(), &form.tvwTplType) << "the click gives the tree the focus";
  // The node clicked is drawn open and marked selected, as the model's selection says.
  EXPECT_EQ(TreeText(tree),
            "实际成本法部分 [folder] +\n  合同 [folder]\n  付款申请 [folderopen] *\n");
}

TEST_F(FormWindowTest, ArrowKeysMoveInTheTreeOnlyWhenTheHandlersLetThemThrough) {
  ShowWindow();
  QTreeWidget* tree = TreeOf(*window);
  // This first click gives the tree the focus and a current node, so the keys below go to the
  // tree.
  ClickItem(tree, tree->topLevelItem(0)->child(0));
  form.log.clear();

  // The window previews the key, the tree moves on it: moving is clicking.
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(form.log, (std::vector<std::string>{"KeyDown 40/0", "NodeClick R1gi102"}));

  // A handler that swallows the key keeps the tree where it is.
  form.KeyDown.Connect([](int& code, int) {
    if (code == ctl::key::kUp) code = 0;
  });
  form.log.clear();
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_EQ(form.log, (std::vector<std::string>{"KeyDown 38/0"}));
  // Neither the model's selection nor the widget's current item moved, so the widget did not act
  // on the consumed key by itself.
  EXPECT_EQ(form.tvwTplType.SelectedNode()->Key(), "R1gi102");
  EXPECT_EQ(Text(tree->currentItem()->text(0)), "付款申请");
}

TEST_F(FormWindowTest, ExpandingANodeWithTheMouseGoesThroughTheModel) {
  ShowWindow();
  QTreeWidget* tree = TreeOf(*window);
  std::vector<std::string> events;
  form.tvwTplType.Collapse.Connect([&](ctl::Node& n) { events.push_back("Collapse " + n.Key()); });
  form.tvwTplType.Expand.Connect([&](ctl::Node& n) { events.push_back("Expand " + n.Key()); });
  // A double-click on a node opens or closes it.
  DoubleClick(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
  EXPECT_EQ(events, (std::vector<std::string>{"Collapse R1"}));
  EXPECT_FALSE(form.tvwTplType.NodeByKey("R1").Expanded());
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
}

TEST_F(FormWindowTest, ClickingAHeaderRaisesColumnClickAndTheListShowsTheModelsOrder) {
  ShowWindow();
  form.log.clear();
  QTreeWidget* list = ListOf(*window);

  // Header sections are 0-based in Qt, while ColumnClick reports them 1-based, so section 2 is
  // logged as "ColumnClick 3". The widget shows the order the model sorted into, with a matching
  // sort indicator.
  ClickHeader(list, 2);  // 修改日期: ascending
  EXPECT_EQ(form.log, (std::vector<std::string>{"ColumnClick 3"}));
  EXPECT_EQ(RowsText(list),
            "T003 | 预算调整 | 2023-12-31 23:59:59\n"
            "T001 | 合同结算 | 2024-01-15 09:30:00\n"
            "T002 | 合同付款 | 2024-03-01 10:00:00\n");
  EXPECT_TRUE(list->header()->isSortIndicatorShown());
  EXPECT_EQ(list->header()->sortIndicatorSection(), 2);
  EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);

  // A second click on the same column flips the order to descending.
  ClickHeader(list, 2);  // the same column again: descending
  EXPECT_EQ(RowsText(list),
            "T002 | 合同付款 | 2024-03-01 10:00:00\n"
            "T001 | 合同结算 | 2024-01-15 09:30:00\n"
            "T003 | 预算调整 | 2023-12-31 23:59:59\n");
  EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

  // Clicking another column starts again at ascending, by code.
  ClickHeader(list, 0);  // another column: ascending
  EXPECT_EQ(RowsText(list),
            "T001 | 合同结算 | 2024-01-15 09:30:00\n"
            "T002 | 合同付款 | 2024-03-01 10:00:00\n"
            "T003 | 预算调整 | 2023-12-31 23:59:59\n");
}

TEST_F(FormWindowTest, ClickingARowSelectsItAndADoubleClickAddsDblClick) {
  ShowWindow();
  form.log.clear();
  QTreeWidget* list = ListOf(*window);
  // Row 1 of the widget is the item keyed K2. The double-click's first press selects it
  // (ItemClick), then DblClick follows, and the list takes the focus.
  const QPoint row = list->visualItemRect(list->topLevelItem(1)).center();
  DoubleClick(list->viewport(), row);
  EXPECT_EQ(form.log, (std::vector<std::string>{"ItemClick K2", "DblClick"}));
  EXPECT_EQ(form.lvwTpl.SelectedItem()->Key(), "K2");
  EXPECT_EQ(form.ActiveControl(), &form.lvwTpl);
}

TEST_F(FormWindowTest, MenuShortcutsAndF1GoThroughTheFormsKeys) {
  ShowWindow();
  QTreeWidget* tree = TreeOf(*window);
  form.log.clear();
  // A shortcut goes to its menu item and no further (Ctrl itself is a key too).
  QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(form.log, (std::vector<std::string>{"KeyDown 17/2", "mnuFileNew"}));

  // F1 reaches the window's KeyDown, where the windows open their help.
  form.log.clear();
  // F1 has no menu shortcut here, so only the form's KeyDown sees it.
  QTest::keyClick(tree, Qt::Key_F1);
  EXPECT_EQ(form.log, (std::vector<std::string>{"KeyDown 112/0"}));

  // The shortcut of a disabled item is an ordinary key.
  form.mnuFileNew.SetEnabled(false);
  form.log.clear();
  // Once the item is disabled, its shortcut no longer runs it: N reaches KeyDown with the same
  // modifier state as the Ctrl entry.
  QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(form.log, (std::vector<std::string>{"KeyDown 17/2", "KeyDown 78/2"}));
}

TEST_F(FormWindowTest, ChoosingAMenuItemRunsItAndTheCheckMarkFollowsTheModel) {
  // The action is triggered directly, with no window shown. A checkable QAction toggles its own
  // check when triggered, so the checks below show that the model's state, and not only Qt's,
  // changed. The status bar's visibility follows the check.
  QAction* status = window->ActionFor("mnuViewStatus");
  status->trigger();
  EXPECT_FALSE(form.mnuViewStatus.Checked());
  EXPECT_FALSE(status->isChecked());
  EXPECT_TRUE(window->WidgetFor("sbStatusBar")->isHidden());
  status->trigger();
  EXPECT_TRUE(status->isChecked());
  EXPECT_FALSE(window->WidgetFor("sbStatusBar")->isHidden());

  // A disabled item cannot be chosen.
  form.mnuFileNew.SetEnabled(false);
  form.log.clear();
  // Triggering a disabled action does not run the item, so nothing is logged.
  window->ActionFor("mnuFileNew")->trigger();
  EXPECT_TRUE(form.log.empty());
}

TEST_F(FormWindowTest, ClickingAToolbarButtonRaisesButtonClickByKey) {
  ShowWindow();
  form.log.clear();
  QToolBar* bar = BarOf(*window);
  // The toolbar's second action is the Delete button, after New; widgetForAction gives the button
  // widget that is actually clicked.
  QWidget* remove = bar->widgetForAction(bar->actions().at(1));
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_EQ(form.log, (std::vector<std::string>{"ButtonClick Delete"}));

  form.tbToolBar.ButtonByKey("Delete").SetEnabled(false);
  form.log.clear();
  // The same button, once disabled through the model, raises no ButtonClick.
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_TRUE(form.log.empty());
}

TEST_F(FormWindowTest, ResizingTheRealWindowRaisesResizeWithTheInnerSizeInTwips) {
  ShowWindow();
  form.log.clear();
  // The menu bar's height is added, so the client area below it comes out at exactly 700 by 500
  // px.
  const int bar = window->menuBar()->height();
  window->resize(700, 500 + bar);
  Settle();
  const int width = window->scale().ToTwipsX(700);
  const int height = window->scale().ToTwipsY(500);
  // Resize reports the inner size in twips, while the form's Width and Height add its border on
  // top.
  EXPECT_EQ(form.log, (std::vector<std::string>{"Resize " + std::to_string(width) + "x" +
                                                std::to_string(height)}));
  EXPECT_EQ(form.Width(), width + form.BorderWidth());
  EXPECT_EQ(form.Height(), height + form.BorderHeight());
  EXPECT_EQ(window->clientArea()->size(), QSize(700, 500));
  // The form keeps its docked status bar at the bottom of the new size.
  EXPECT_EQ(window->WidgetFor("sbStatusBar")->geometry().bottom(), 499);
}

TEST_F(FormWindowTest, DraggingTheSplitterGripGoesThroughTheGripsMouseEvents) {
  ShowWindow();
  QWidget* grip = window->WidgetFor("imgSplitVer");
  QWidget* splitBar = window->WidgetFor("picSplitVer");
  // A press on the grip starts the drag. The bar is shown and raised, so it is the widget found at
  // its own centre, above the grip and the panes.
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(2, 50));
  ASSERT_TRUE(form.splitMoving);
  EXPECT_FALSE(splitBar->isHidden());
  EXPECT_EQ(window->clientArea()->childAt(splitBar->geometry().center()), splitBar)
      << "the bar is drawn above the grip and the panes";

  QTest::mouseMove(grip, QPoint(62, 50));
  // The grip moved 62 px, so the bar's left edge is the grip's left plus 62 px converted to twips.
  // The widget's x is that edge converted back.
  const int left = form.imgSplitVer.Left() + window->scale().ToTwipsX(62);
  EXPECT_EQ(form.picSplitVer.Left(), left);
  EXPECT_EQ(splitBar->x(), PxX(left));

  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(62, 50));
  EXPECT_FALSE(form.splitMoving);
  EXPECT_TRUE(splitBar->isHidden());
  // On release the bar hides and the tree's width becomes the bar's left edge. The tree starts at
  // 60 twips, so its pixel width is the difference of its two converted edges.
  EXPECT_EQ(form.tvwTplType.Width(), left);
  EXPECT_EQ(window->WidgetFor("tvwTplType")->width(), PxX(60 + left) - PxX(60));
}

TEST_F(FormWindowTest, FocusFollowsTheModelAndTheMouse) {
  ShowWindow();
  // The window is activated and waited for, because focus is only given inside an active window,
  // even offscreen.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  form.lvwTpl.SetFocus();
  EXPECT_EQ(QApplication::focusWidget(), window->WidgetFor("lvwTpl"));
  // Tab goes through the form, which moves the focus to the next stop.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.tvwTplType);
  EXPECT_EQ(QApplication::focusWidget(), window->WidgetFor("tvwTplType"));
}

TEST_F(FormWindowTest, AFailureAHandlerLetsThroughIsReportedAndTheWindowGoesOn) {
  // The fixture is told to expect exactly the one handled error this test causes.
  expectedHandledErrors_ = 1;
  form.tvwTplType.NodeClick.Connect([](ctl::Node&) {
    platform::Raise(platform::err::kObjectErrorBase + 7, "无法读取模板", "frmSample");
  });
  ShowWindow();
  QTreeWidget* tree = TreeOf(*window);
  // The handler raises an error during the click. The window reports it with its number,
  // description and source, and carries on.
  ClickItem(tree, tree->topLevelItem(0)->child(0));
  ASSERT_EQ(ui().handledErrors().size(), 1u);
  EXPECT_EQ(ui().handledErrors()[0].number, platform::err::kObjectErrorBase + 7);
  EXPECT_EQ(ui().handledErrors()[0].description, "无法读取模板");
  EXPECT_EQ(ui().handledErrors()[0].source, "frmSample");
  EXPECT_TRUE(window->isVisible());
}

// A window with a text box that swallows the apostrophe and a drop-down list.
class EntryForm : public ctl::Form {
 public:
  // The constructor body runs after the base Form and after the members below have been added by
  // their initialisers, so it can use both controls.
  EntryForm() : Form("frmEntry") {
    SetClientSize(4800, 1800);
    txtTplName.Move(120, 120, 3000, 300);
    txtTplName.SetCaption("模板名称");
    // The handler takes the character by reference; setting it to 0 drops the apostrophe before
    // the text box sees it.
    txtTplName.KeyPress.Connect([](int& c) {
      if (c == ctl::chr::kApostrophe) c = 0;
    });
    cmbVchGroup.Move(120, 600, 2000, 300);
    cmbVchGroup.AddItem("记", 1);
    cmbVchGroup.AddItem("转", 2);
    // The drop-down starts on its first item; Click logs the index the model holds after each
    // choice.
    cmbVchGroup.SetListIndex(0);
    cmbVchGroup.Click.Connect(
        [this] { log.push_back("Click " + std::to_string(cmbVchGroup.ListIndex())); });
  }
  // Add runs in the member initialisers in declaration order, after the Form base and before the
  // constructor body.
  ctl::TextBox& txtTplName = Add<ctl::TextBox>("txtTplName");
  ctl::ComboBox& cmbVchGroup = Add<ctl::ComboBox>("cmbVchGroup");
  std::vector<std::string> log;
};

TEST_F(FrontendTest, TypingGoesThroughTheModelWhichEditsTheText) {
  EntryForm form;
  form.Show();
  FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* edit = window.WidgetFor("txtTplName")->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  ASSERT_EQ(form.ActiveControl(), &form.txtTplName);

  // The Latin keys are typed one by one, while the Chinese arrives as a single input method
  // commit, the way a real input method delivers it.
  QTest::keyClicks(edit, "a'b");
  QInputMethodEvent chinese;
  chinese.setCommitString(QStringLiteral("合同"));
  QCoreApplication::sendEvent(edit, &chinese);
  EXPECT_EQ(form.txtTplName.Text(), "ab合同") << "the apostrophe is swallowed by the window";
  EXPECT_EQ(Text(edit->text()), "ab合同");
  // The caret is counted in characters: a, b, 合, 同 makes 4, in both the model and the line edit.
  EXPECT_EQ(form.txtTplName.SelStart(), 4);
  EXPECT_EQ(edit->cursorPosition(), 4);

  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(Text(edit->text()), "ab合");
  // SetText from the model replaces the line edit's text, while the caption label keeps its own
  // text.
  form.txtTplName.SetText("凭证");
  EXPECT_EQ(Text(edit->text()), "凭证");
  EXPECT_EQ(Text(window.WidgetFor("txtTplName")->findChild<QLabel*>()->text()), "模板名称");
}

// What the user sees in the line edit after keys pressed on it: its text
// with the selection in brackets and the caret as "|" (as the model tests
// write it), read from the widget.
std::string Shown(const QLineEdit* edit) {
  // Inserting at the selection's end first keeps its start valid. For example, text 模板名称 with the
  // selection from 2 to 4 and the caret at 2 becomes 模板[|名称].
  QString text = edit->text();
  const int caret = edit->cursorPosition();
  if (!edit->hasSelectedText()) return Text(text.insert(caret, QLatin1Char('|')));
  const int from = edit->selectionStart();
  const int to = edit->selectionEnd();
  text.insert(to, caret == to ? QStringLiteral("|]") : QStringLiteral("]"));
  text.insert(from, caret == from ? QStringLiteral("[|") : QStringLiteral("["));
  return Text(text);
}

TEST_F(FrontendTest, TheKeysOfATextFieldSelectAndEditInTheLineEdit) {
  // Real widgets: the line edit takes no key itself; the model edits, and the
  // selection it makes must show with the caret at the end the keys move.
  EntryForm form;
  form.Show();
  FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* edit = window.WidgetFor("txtTplName")->findChild<QLineEdit*>();
  struct Case {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char* typed;  // typed after the keys, by an input method
    std::string shown;
  } const cases[] = {
      {"Shift+Home selects leftwards",
       {{Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_Home, Qt::ShiftModifier}},
       "",
       "[|模板名称]"},
      {"Shift+Left from the end",
       {{Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}},
       "",
       "模板[|名称]"},
      {"Ctrl+A selects all, typing replaces it",
       {{Qt::Key_A, Qt::ControlModifier}},
       "新名",
       "新名|"},
      {"Ctrl+A then Backspace empties the box",
       {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Backspace, {}}},
       "",
       "|"},
      {"Ctrl+Shift+Right selects a word",
       {{Qt::Key_Home, {}}, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}},
       "",
       "[模板名称|]"},
  };
  // Each case resets the text and clicks at the left edge, so the keys start from the caret at
  // position 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.txtTplName.SetText("模板名称");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    ASSERT_EQ(form.ActiveControl(), &form.txtTplName);
    for (const auto& [key, modifiers] : c.keys) QTest::keyClick(edit, key, modifiers);
    // An empty typed string means no input method commit.
    if (*c.typed != '\0') {
      // Chinese comes from an input method.
      QInputMethodEvent chinese;
      chinese.setCommitString(QString::fromUtf8(c.typed));
      QCoreApplication::sendEvent(edit, &chinese);
    }
    EXPECT_EQ(Shown(edit), c.shown);
    EXPECT_EQ(Text(edit->text()), form.txtTplName.Text()) << "the box holds what shows";
  }
}

TEST_F(FrontendTest, AShiftClickExtendsTheSelectionAndTheModelKeepsIt) {
  // Real widgets: the line edit's own mouse handling makes the selection,
  // which must reach the model (Select) with its direction.
  EntryForm form;
  form.Show();
  FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  form.txtTplName.SetText("模板名称");
  auto* edit = window.WidgetFor("txtTplName")->findChild<QLineEdit*>();
  // Finds the first x in the middle row where the line edit would put the caret at the given
  // position. If none is found, it clicks near the right edge.
  const auto at = [&](int position) {
    for (int x = 0; x < edit->width(); ++x) {
      if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == position) {
        return QPoint(x, edit->height() / 2);
      }
    }
    return QPoint(edit->width() - 2, edit->height() / 2);
  };
  QTest::mouseClick(edit, Qt::LeftButton, {}, at(3));
  // A Shift+click at position 1 after a click at 3 selects leftwards: the anchor stays at 3 and
  // the caret goes to 1.
  QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, at(1));
  EXPECT_EQ(form.txtTplName.Anchor(), 3);
  EXPECT_EQ(form.txtTplName.Caret(), 1);
  // Shift+Right now shrinks it from the caret's end, as in any text field.
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  // With the caret at 1, Shift+Right moves it to 2, leaving 名 selected. Typing x then replaces
  // just that character.
  EXPECT_EQ(Shown(edit), "模板[|名]称");
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(form.txtTplName.Text(), "模板x称");
}

TEST_F(FrontendTest, CopyAndPasteGoThroughTheDesktopsClipboard) {
  // Real widgets: the clipboard is the desktop's (Qt's), and what is pasted
  // is typed through the window, whose rules hold: the apostrophe is refused.
  EntryForm form;
  form.Show();
  FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // For the rest of the test the ui host is the Qt one, so copy and paste go through
  // QGuiApplication's clipboard.
  const platform::ScopedUi ui(std::make_shared<frontend::QtUiHost>());
  form.txtTplName.SetText("模板名称");
  auto* edit = window.WidgetFor("txtTplName")->findChild<QLineEdit*>();
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Text(QGuiApplication::clipboard()->text()), "模板名称");
  QGuiApplication::clipboard()->setText(QStringLiteral("it's\nsecond line"));
  QTest::keyClick(edit, Qt::Key_End);
  // The pasted text is typed through the window. The apostrophe is refused, and only the part
  // before the line break arrives, so "its" is added.
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.txtTplName.Text(), "模板名称its");
  EXPECT_EQ(Shown(edit), "模板名称its|");
  // One Ctrl+Z takes back the whole paste, not one character of it.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Shown(edit), "模板名称|") << "the paste is undone at once";
}

TEST_F(FrontendTest, ADropDownReachedByTabShowsItHasTheFocus) {
  // Real widgets: the focus frame is drawn by Qt's style, for focus the
  // keyboard moved only.
  EntryForm form;
  form.Show();
  FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* combo = qobject_cast<QComboBox*>(window.WidgetFor("cmbVchGroup"));
  auto* edit = window.WidgetFor("txtTplName")->findChild<QLineEdit*>();
  // The click puts the focus in the text box first, so the drop-down's unfocused image is grabbed
  // before Tab moves the focus to it.
  QTest::mouseClick(edit, Qt::LeftButton);
  const QImage unfocused = combo->grab().toImage();
  QTest::keyClick(edit, Qt::Key_Tab);
  ASSERT_EQ(form.ActiveControl(), &form.cmbVchGroup);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_NE(combo->grab().toImage(), unfocused) << "the drop-down draws its focus";
}

TEST_F(FrontendTest, AnArrowKeyInADropDownListChoosesThroughTheModel) {
  EntryForm form;
  form.Show();
  FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* combo = qobject_cast<QComboBox*>(window.WidgetFor("cmbVchGroup"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Text(combo->currentText()), "记");
  // The model gives the drop-down the focus. Down then selects the next item through the model,
  // which raises Click with the new index 1 and shows 转.
  form.cmbVchGroup.SetFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(form.log, (std::vector<std::string>{"Click 1"}));
  EXPECT_EQ(form.cmbVchGroup.ListIndex(), 1);
  EXPECT_EQ(Text(combo->currentText()), "转");
}

}  // namespace
}  // namespace frontend_test
