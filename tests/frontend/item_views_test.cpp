// Real widgets under the offscreen platform: how much of a QTreeWidget the
// tree and list views touch for a change of their model. A probe counts what
// the widget's item model tells its views (rows inserted, removed, items
// whose data or selection changed), which no headless test can see.

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/form_window.h"
#include "frontend/qt_hosts.h"
#include "frontend/user_action.h"
#include "platform/controls/window_host.h"
#include "platform/ui.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

using frontend::FormWindow;
using frontend::RunUserAction;

// What a widget's item model reports, from the moment the probe is made.
class ModelProbe {
 public:
  // Connects to the widget's own model and selection model, so only what happens after
  // construction is counted. `context_` is the receiver of every connection, so all of them end
  // when the probe is destroyed.
  explicit ModelProbe(QTreeWidget* widget) {
    QAbstractItemModel* model = widget->model();
    // Each insertion signal adds one entry holding its row count, so a single insertion of rows 0
    // to 499 records {500} and two separate insertions record two entries.
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, &context_,
        [this](const QModelIndex&, int first, int last) { inserted.push_back(last - first + 1); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context_,
                     [this](const QModelIndex&, int, int) { ++removals; });
    QObject::connect(model, &QAbstractItemModel::modelReset, &context_, [this] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &context_, [this] { ++layouts; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, &context_,
                     [this](const QModelIndex& from, const QModelIndex& to) {
                       // A dataChanged range can span several rows and columns. Every row in it is
                       // reduced to its column-0 index, so a row whose columns 1 and 4 both change
                       // is counted once.
                       for (int r = from.row(); r <= to.row(); ++r) {
                         // The test compares these pointers with QTreeWidgetItem pointers, so each
                         // entry stands for one widget item.
                         redrawn.insert(from.sibling(r, 0).internalPointer());
                       }
                     });
    QObject::connect(widget->selectionModel(), &QItemSelectionModel::selectionChanged, &context_,
                     [this](const QItemSelection& on, const QItemSelection& off) {
                       // Both the newly selected and the newly unselected parts are counted.
                       // indexes() returns one index per cell, so a six-column row yields six
                       // indexes but only one entry once reduced to column 0.
                       for (const QItemSelection* part : {&on, &off}) {
                         for (const QModelIndex& index : part->indexes()) {
                           reselected.insert(index.sibling(index.row(), 0).internalPointer());
                         }
                       }
                     });
  }

  // Counts from separate signals are not merged: {100, 1} means two insertions, not one of 101
  // rows.
  std::vector<int> inserted;   // rows added, per insertion
  int removals = 0;            // removals of rows
  int resets = 0;              // every row dropped at once
  int layouts = 0;             // rows moved
  std::set<void*> redrawn;     // items whose text or picture changed
  std::set<void*> reselected;  // items selected or unselected

 private:
  // Declared last, so it is destroyed first. That drops the connections before the counters they
  // write to are destroyed.
  QObject context_;
};

// The list's keys, top to bottom, as the widget shows them.
std::vector<std::string> WidgetKeys(const QTreeWidget* list) {
  std::vector<std::string> keys;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    // The widget keeps each row's key in column 0 under Qt::UserRole. Reading rows in widget order
    // gives the order the user sees, which can differ from the model's order.
    keys.push_back(Text(list->topLevelItem(r)->data(0, Qt::UserRole).toString()));
  }
  return keys;
}

// A browser-like window: a tree of many types under one root, a list of
// templates in six columns.
class ItemsForm : public ctl::Form {
 public:
  // `types` children go under the single root R1. Layout numbers are in form units, not pixels.
  explicit ItemsForm(int types) : Form("frmItems") {
    SetClientSize(8565, 6300);
    imlHot.AddImage("closed", "folder");
    imlHot.AddImage("open", "folder-open");
    imlHot.AddImage("tpl", "document");
    tvwTplType.Move(60, 945, 2670, 4785);
    tvwTplType.SetImages(&imlHot);
    // The root is expanded, so its children have visible rows that the tests can click. The tree
    // tests expect the second picture index (2, "folder-open") on the selected node.
    tvwTplType.AddNode("", "R1", "事务类型", 1, 2).SetExpanded(true);
    for (int t = 1; t <= types; ++t) {
      tvwTplType.AddNode("R1", "R1gi" + std::to_string(t), "类型" + std::to_string(t), 1, 2);
    }
    lvwTpl.Move(2745, 915, 5700, 4830);
    lvwTpl.SetSmallIcons(&imlHot);
    for (const char* header : {"模板编号", "模板名称", "创建时间", "制单人", "默认", "系统"}) {
      lvwTpl.AddColumn(header, 900);
    }
    // Starts with rows K1 to K3, numbered T101 to T103.
    for (int i = 1; i <= 3; ++i) AddTemplate(i, "T" + std::to_string(100 + i));
  }

  void AddTemplate(int id, const std::string& number) {
    // The key is "K" plus the id, so ids must not repeat within one fill.
    ctl::ListItem& item = lvwTpl.AddItem("K" + std::to_string(id), number, 3, 3);
    item.SetSubItem(1, "模板" + number);
    item.SetSubItem(2, "2024-01-01 09:30:00");
    item.SetSubItem(3, "管理员");
    item.SetSubItem(4, "否");
    item.SetSubItem(5, "否");
  }

  ctl::ImageList& imlHot = Add<ctl::ImageList>("imlHot");
  ctl::TreeView& tvwTplType = Add<ctl::TreeView>("tvwTplType");
  ctl::ListView& lvwTpl = Add<ctl::ListView>("lvwTpl");
};

class ItemViewsTest : public WindowTest<ItemsForm> {
 protected:
  // Defaults to 20 types. ManyTypesTest passes 2000.
  explicit ItemViewsTest(int types = 20) : WindowTest(types) {}
  QTreeWidget* Tree() const { return qobject_cast<QTreeWidget*>(window->WidgetFor("tvwTplType")); }
  QTreeWidget* List() const { return qobject_cast<QTreeWidget*>(window->WidgetFor("lvwTpl")); }
  // Fills the list as the browser does, in one user action: cleared, then
  // `count` templates whose numbers do not come in their sorted order.
  void Refill(int count) {
    RunUserAction([&] {
      form.lvwTpl.Clear();
      // The numbers are i*7919 mod 10007. i=1 gives T7919 and i=2 gives T5831 (15838-10007), so
      // the second row already sorts before the first.
      for (int i = 1; i <= count; ++i)
        form.AddTemplate(i, "T" + std::to_string((i * 7919) % 10007));
    });
  }
};

TEST_F(ItemViewsTest, AFillOfManyRowsAddsThemInOneGoInTheModelsOrder) {
  // Each case states exactly which model signals one user action should produce.
  struct Case {
    const char* name;
    bool sorted;
    std::function<void(ItemsForm&)> fill;
    std::vector<int> inserted;
    int removals;
    int resets;
  } const cases[] = {
      {"refilled, sorted",
       true,
       [](ItemsForm& f) {
         // Clearing and refilling within one action should produce one reset and one insertion of
         // all 500 rows, with no removals.
         f.lvwTpl.Clear();
         for (int i = 1; i <= 500; ++i) f.AddTemplate(i, "T" + std::to_string((i * 7919) % 10007));
       },
       {500},
       0,
       1},
      {"appended to an unsorted list",
       false,
       [](ItemsForm& f) {
         // Keys K4 to K203 are 200 new rows. Unsorted, they go after the three existing rows in
         // one insertion.
         for (int i = 4; i <= 203; ++i) f.AddTemplate(i, "T" + std::to_string(i));
       },
       {200},
       0,
       0},
      {"appended after the rows of a sorted list",
       true,
       [](ItemsForm& f) {
         // T9004 to T9203 sort after T101 to T103, so the sorted list can still append them in one
         // insertion.
         for (int i = 4; i <= 203; ++i) f.AddTemplate(i, "T" + std::to_string(9000 + i));
       },
       {200},
       0,
       0},
      {"added among the rows of a sorted list: all rows put back once",
       true,
       [](ItemsForm& f) {
         // T12 to T609 land among T101 to T103; i=34 gives T102, for example. The expected outcome
         // is one removal and all 203 rows inserted again, not 200 separate insertions.
         for (int i = 4; i <= 203; ++i) f.AddTemplate(i, "T" + std::to_string(i * 3));
       },
       {203},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own form, so the sorting mode is set before a window exists for it.
    ItemsForm sample(20);
    sample.LoadForm();
    sample.Show();
    sample.lvwTpl.SetSorted(c.sorted);
    FormWindow w(sample);
    auto* list = qobject_cast<QTreeWidget*>(w.WidgetFor("lvwTpl"));
    // The probe starts after the window has been built, so building the initial rows is not
    // counted.
    ModelProbe probe(list);
    RunUserAction([&] { c.fill(sample); });
    EXPECT_EQ(probe.inserted, c.inserted);
    EXPECT_EQ(probe.removals, c.removals);
    EXPECT_EQ(probe.resets, c.resets);
    // An empty `redrawn` means no row was changed after it was inserted.
    EXPECT_TRUE(probe.redrawn.empty()) << "rows are built before they join the widget";
    // Compares the widget's row order with the model's displayed order, key by key.
    EXPECT_EQ(WidgetKeys(list), sample.lvwTpl.ShownKeys());
    // ItemAt counts from 1, so ItemAt(1) is the widget's row 0.
    EXPECT_EQ(Text(list->topLevelItem(0)->text(1)), "模板" + sample.lvwTpl.ItemAt(1).Text());
  }
}

TEST_F(ItemViewsTest, ASelectionChangeTouchesTheOldAndTheNewRowOnly) {
  // Row 10 is selected before the probe exists, so the probe sees only the move from row 10 to row
  // 400.
  Refill(500);
  RunUserAction([&] { form.lvwTpl.ItemAt(10).SetSelected(true); });
  ShowWindow();
  ModelProbe probe(List());

  RunUserAction([&] { form.lvwTpl.ItemAt(400).SetSelected(true); });
  // Two entries: row 10 going off and row 400 coming on.
  EXPECT_EQ(probe.reselected.size(), 2u);
  EXPECT_TRUE(probe.redrawn.empty());
  EXPECT_TRUE(probe.inserted.empty());
  EXPECT_EQ(probe.resets + probe.removals + probe.layouts, 0);
  // ItemAt(400) is widget row 399 because ItemAt counts from 1.
  EXPECT_EQ(List()->currentItem(), List()->topLevelItem(399));

  // The user clicks a row: Qt selects it, the model is told, nothing else moves.
  ModelProbe click(List());
  // Scrolls first so the click point lies inside the viewport.
  List()->scrollToItem(List()->topLevelItem(420));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                    List()->visualItemRect(List()->topLevelItem(420)).center());
  // Widget row 420 is ItemAt(421).
  EXPECT_EQ(form.lvwTpl.SelectedItem(), &form.lvwTpl.ItemAt(421));
  EXPECT_EQ(click.reselected.size(), 2u);
  EXPECT_TRUE(click.redrawn.empty());
  EXPECT_EQ(click.resets + click.removals + click.layouts, 0);
}

TEST_F(ItemViewsTest, AChangedRowIsRedrawnAloneWhereItStands) {
  Refill(300);
  ModelProbe probe(List());
  RunUserAction([&] {
    ctl::ListItem& item = form.lvwTpl.ItemByKey("K7");
    item.SetSubItem(1, "改过的名称");
    item.SetSubItem(4, "是");
    item.SetSmallIcon(2);
  });
  // Two sub-item texts and the icon change on one row, yet only one entry is expected because
  // entries are reduced per row.
  EXPECT_EQ(probe.redrawn.size(), 1u);
  EXPECT_TRUE(probe.inserted.empty());
  // The row is looked up by key rather than assumed, since a sorted list may have moved K7.
  const int row = form.lvwTpl.ItemByKey("K7").Index() - 1;
  EXPECT_EQ(Text(List()->topLevelItem(row)->text(1)), "改过的名称");
  EXPECT_EQ(Text(List()->topLevelItem(row)->text(4)), "是");
}

// The tree of the browser at scale: 2,000 types under one root.
class ManyTypesTest : public ItemViewsTest {
 protected:
  ManyTypesTest() : ItemViewsTest(2000) {}
};

TEST_F(ManyTypesTest, ATreeClickTouchesTheTwoNodesWhoseSelectionChanged) {
  // Selects R1gi3, the third child (child index 2), before the window is shown.
  RunUserAction([&] { form.tvwTplType.ClickNode("R1gi3"); });
  ShowWindow();
  QTreeWidget* tree = Tree();
  QTreeWidgetItem* third = tree->topLevelItem(0)->child(2);
  QTreeWidgetItem* fifth = tree->topLevelItem(0)->child(4);
  ASSERT_EQ(PictureOf(third->icon(0)), "folderopen");
  ModelProbe probe(tree);

  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(fifth).center());

  EXPECT_EQ(form.tvwTplType.SelectedNode()->Key(), "R1gi5");
  // Changing the selection swaps pictures on both nodes, so exactly these two items should be
  // reported as redrawn.
  EXPECT_EQ(probe.redrawn, (std::set<void*>{third, fifth})) << "their pictures change";
  EXPECT_LE(probe.reselected.size(), 2u);
  EXPECT_TRUE(probe.inserted.empty());
  EXPECT_EQ(probe.resets + probe.removals + probe.layouts, 0) << "the tree is not rebuilt";
  EXPECT_EQ(PictureOf(fifth->icon(0)), "folderopen");
  EXPECT_EQ(PictureOf(third->icon(0)), "folder");
  EXPECT_TRUE(fifth->isSelected());
  // The count confirms the click neither rebuilt nor trimmed the 2000 children.
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2000);
}

TEST_F(ManyTypesTest, NodesAddedToADrawnTreeJoinTheirParentsInOneGoEach) {
  // Started on the already built tree, so the initial 2000 nodes are not counted.
  ModelProbe probe(Tree());
  RunUserAction([&] {
    form.tvwTplType.AddNode("", "R2", "计划成本法部分", 1, 2);
    for (int t = 1; t <= 300; ++t) {
      form.tvwTplType.AddNode("R2", "R2gi" + std::to_string(t), "计划" + std::to_string(t), 1, 2);
    }
    for (int t = 2001; t <= 2100; ++t) {
      form.tvwTplType.AddNode("R1", "R1gi" + std::to_string(t), "类型" + std::to_string(t), 1, 2);
    }
    // Making R2gi1 visible expands R2. The test checks this on the widget after the action.
    form.tvwTplType.NodeByKey("R2gi1").EnsureVisible();
  });
  // R1's hundred new children at once, then the new root with its own.
  EXPECT_EQ(probe.inserted, (std::vector<int>{100, 1}));
  EXPECT_TRUE(probe.redrawn.empty());
  // The text still starts with R1's caption, so the new root went after R1.
  EXPECT_EQ(TreeText(Tree()).substr(0, 12), "事务类型");
  ASSERT_EQ(Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(Tree()->topLevelItem(1)->childCount(), 300);
  EXPECT_TRUE(Tree()->topLevelItem(1)->isExpanded());
  // Index 2099 is the 2100th child: the 2000 original children plus 100 new ones, with the last
  // one last.
  EXPECT_EQ(Text(Tree()->topLevelItem(0)->child(2099)->text(0)), "类型2100");
}

TEST_F(ItemViewsTest, ANodesTooltipIsItsCaptionWhileTheTreesTooltipWindowIsEnabled) {
  ShowWindow();
  QTreeWidget* tree = Tree();
  // Child index 1 is R1gi2, whose caption starts out as 类型2.
  QTreeWidgetItem* node = tree->topLevelItem(0)->child(1);
  const auto tipOver = [&](QTreeWidgetItem* item) {
    // Any tooltip still up goes at once (hideText would let it fade).
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Checks the class name, since the tooltip label is a plain top-level widget.
      if (w->inherits("QTipLabel")) w->hide();
    }
    const QPoint at = tree->visualItemRect(item).center();
    // A synthetic tooltip request at the centre of the node, carrying both viewport and screen
    // coordinates. sendEvent delivers it immediately.
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &help);
    // "(none)" stands for no visible tooltip, so the expectations are plain strings either way.
    return QToolTip::isVisible() ? Text(QToolTip::text()) : std::string("(none)");
  };
  EXPECT_EQ(tipOver(node), "类型2");
  // Called outside RunUserAction; the next check expects the change to take effect at once.
  form.tvwTplType.SetToolTipWindowEnabled(false);
  EXPECT_EQ(tipOver(node), "(none)");
  // Enabled again (as the browser does on a mouse move), with a caption changed since.
  RunUserAction([&] {
    form.tvwTplType.SetToolTipWindowEnabled(true);
    form.tvwTplType.NodeByKey("R1gi2").SetText("付款申请");
  });
  EXPECT_EQ(tipOver(node), "付款申请");
}

TEST_F(ItemViewsTest, ChangesOfOneUserActionAreDrawnWhenItEnds) {
  std::vector<std::string> duringAction;
  std::string treeDuringAction;
  RunUserAction([&] {
    form.lvwTpl.Clear();
    form.AddTemplate(9, "T9");
    form.tvwTplType.NodeByKey("R1gi1").SetText("改名");
    // Read before the action ends: the widget still shows the rows from before Clear.
    duringAction = WidgetKeys(List());
    treeDuringAction = Text(Tree()->topLevelItem(0)->child(0)->text(0));
  });
  // The widget during the action still has K1 to K3, not K9.
  EXPECT_EQ(duringAction, (std::vector<std::string>{"K1", "K2", "K3"}));
  EXPECT_EQ(treeDuringAction, "类型1");
  EXPECT_EQ(WidgetKeys(List()), (std::vector<std::string>{"K9"}));
  EXPECT_EQ(Text(Tree()->topLevelItem(0)->child(0)->text(0)), "改名");
}

// Closes the next message box once it shows, writing down the list's rows behind it.
void WhenTheBoxShows(const QTreeWidget* list, std::vector<std::string>& seen) {
  // Has no parent and is freed with deleteLater once it finds the box. Every 5 ms it checks for a
  // visible modal QMessageBox; that works because MsgBox keeps the event loop running while it
  // waits.
  auto* timer = new QTimer;
  timer->setInterval(5);
  // `seen` is captured by reference, so the caller's vector must outlive the box.
  QObject::connect(timer, &QTimer::timeout, [timer, list, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    // Records the rows before clicking, while the box still covers the window.
    seen = WidgetKeys(list);
    // Clicks the first button, which ends the box and lets the action continue.
    box->buttons().front()->click();
  });
  timer->start();
}

TEST_F(ItemViewsTest, AMessageBoxShowsOverTheWindowAsTheActionLeftItSoFar) {
  // For this scope, MsgBox shows a real Qt message box instead of the headless host's.
  const platform::ScopedUi qtBoxes(std::make_shared<frontend::QtUiHost>());
  ShowWindow();
  std::vector<std::string> behindTheBox;
  WhenTheBoxShows(List(), behindTheBox);
  RunUserAction([&] {
    form.lvwTpl.Clear();
    form.AddTemplate(9, "T9");
    // The box appears halfway through the action. Rows added before it (K9) are expected to be
    // drawn behind it; K10 comes only afterwards.
    platform::MsgBox("确认要删除该模板吗？", platform::MsgButtons::YesNo,
                     platform::MsgIcon::Question, "Lumora提示");
    form.AddTemplate(10, "T10");
  });
  EXPECT_EQ(behindTheBox, (std::vector<std::string>{"K9"}));
  EXPECT_EQ(WidgetKeys(List()), (std::vector<std::string>{"K9", "K10"}));
}

TEST_F(ItemViewsTest, ANestedWindowSeesItsParentDrawnAndDrawsItsOwnActions) {
  // Kept as a named pointer so the test can register WhenNextShown on it.
  auto host = std::make_shared<frontend::QtWindowHost>();
  const platform::ScopedWindowHost qtWindows(host);
  ShowWindow();
  ItemsForm editor(3);
  std::vector<std::string> parentSeen;
  std::string editorSelectedAfterItsClick;
  // Runs while ShowModal is waiting inside the parent's action. It inspects the parent, clicks in
  // the nested window, then closes it, which lets ShowModal return.
  host->WhenNextShown([&](ctl::Form& shown) {
    parentSeen = WidgetKeys(List());
    FormWindow* nested = FormWindow::Of(shown);
    auto* tree = qobject_cast<QTreeWidget*>(nested->WidgetFor("tvwTplType"));
    // The user clicks in the nested window while the parent's action waits.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)->child(1)).center());
    // The click in the nested window is expected to be drawn right away, even though the parent's
    // action has not finished.
    editorSelectedAfterItsClick = PictureOf(tree->topLevelItem(0)->child(1)->icon(0));
    shown.Close();
  });
  RunUserAction([&] {
    form.lvwTpl.Clear();
    form.AddTemplate(8, "T8");
    platform::ShowModal(editor);
    form.AddTemplate(9, "T9");
    // K9 was added after the nested window closed, so it stays undrawn until this action ends.
    EXPECT_EQ(WidgetKeys(List()), (std::vector<std::string>{"K8"})) << "drawn when the action ends";
  });
  EXPECT_EQ(parentSeen, (std::vector<std::string>{"K8"}));
  EXPECT_EQ(editorSelectedAfterItsClick, "folderopen");
  EXPECT_EQ(WidgetKeys(List()), (std::vector<std::string>{"K8", "K9"}));
}

}  // namespace
}  // namespace frontend_test
