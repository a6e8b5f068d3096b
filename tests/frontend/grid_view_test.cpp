// Real widgets under the offscreen platform: the grid model drawn as a
// QTableView, and the mouse and keys on that table turned into the grid's
// user actions. What is checked here needs the widgets: the signals the
// table's model gives its view (what a change costs), the colour painted, the
// real list a drop-down cell opens, where Qt shows the current cell.

#include "frontend/grid_view.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/user_action.h"
#include "platform/list_item.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

using frontend::GridWidget;
using frontend::RunUserAction;

// Stored blue first, as the comment says. The locked-cell test expects this value to paint as
// RGB(255, 255, 192).
constexpr uint32_t kLightYellow = 0xC0FFFF;  // BGR

// A window with an entry grid of four columns: account source (drop-down),
// account (text), summary (button), merge (check box); and a captioned text box.
class GridForm : public ctl::Form {
 public:
  GridForm() : Form("frmGrid") {
    SetClientSize(9480, 6090);
    txtTplNo.SetCaption("模板编号:");
    txtTplNo.Move(180, 120, 2940, 315);
    tSpread.Move(180, 600, 9120, 3600);
    // The grid has four data columns and three data rows. Column 0 is the row header, sized at 8
    // characters, which the width test reads as the vertical header.
    tSpread.SetMaxCols(4);
    tSpread.SetMaxRows(3);
    tSpread.SetColWidth(0, 8);
    const struct {
      const char* header;
      ctl::CellType type;
      double width;
    } columns[] = {{"科目来源", ctl::CellType::ComboBox, 18},
                   {"科目", ctl::CellType::Edit, 12},
                   {"摘要", ctl::CellType::Button, 6.62},
                   {"合并", ctl::CellType::CheckBox, 9}};
    // Row 0 holds the column headers, and column numbers here are 1-based, hence columns[c - 1].
    for (int c = 1; c <= 4; ++c) {
      tSpread.SetCellText(c, 0, columns[c - 1].header);
      tSpread.SetColumnCellType(c, columns[c - 1].type);
      tSpread.SetColWidth(c, columns[c - 1].width);
    }
    tSpread.SetCol(1);
    tSpread.SetRow(-1);
    // Each item is built by list_item::Make from a name and an id, and each ends with a tab. The
    // drop-down test shows the names in the list and the id kept in the cell's text. The list is
    // given with the row at -1, yet it reaches row 2.
    tSpread.SetTypeComboBoxList(platform::list_item::Make("成本科目", "1") + "\t" +
                                platform::list_item::Make("指定科目", "2") + "\t");
    tSpread.SetRow(1);
    tSpread.LeaveCell.Connect([this](int c, int r, int nc, int nr, bool& cancel) {
      log.push_back("LeaveCell " + Cell(c, r) + " to " + Cell(nc, nr));
      // Setting cancel keeps the current cell where it was; refuseLeave lets a test turn that on.
      cancel = refuseLeave;
    });
    tSpread.ComboSelChange.Connect([this](int c, int r) { log.push_back("Choose " + Cell(c, r)); });
    tSpread.ButtonClicked.Connect(
        [this](int c, int r, int) { log.push_back("ButtonClicked " + Cell(c, r)); });
    // Only F1 to F12 are logged, numbered from 1. For example, F7's code minus kF1 plus 1 gives 7,
    // logged as "KeyDown F7".
    tSpread.KeyDown.Connect([this](int& code, int) {
      if (code >= ctl::key::kF1 && code <= ctl::key::kF12) {
        log.push_back("KeyDown F" + std::to_string(code - ctl::key::kF1 + 1));
      }
    });
  }

  // Column first, then row, as in "2,1".
  static std::string Cell(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

  ctl::QvText& txtTplNo = Add<ctl::QvText>("txtTplNo");
  ctl::Grid& tSpread = Add<ctl::Grid>("tSpread");
  std::vector<std::string> log;
  // While true, every LeaveCell is refused.
  bool refuseLeave = false;
};

// What a widget's table model reports, from the moment the probe is made.
class TableProbe {
 public:
  // The connections use context_ as their receiver, so they end when the probe goes. Each step can
  // make a fresh probe and count only its own signals.
  explicit TableProbe(GridWidget* view) {
    QAbstractItemModel* model = view->model();
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, &context_,
        [this](const QModelIndex&, int first, int last) { inserted.push_back(last - first + 1); });
    QObject::connect(
        model, &QAbstractItemModel::rowsRemoved, &context_,
        [this](const QModelIndex&, int first, int last) { removed.push_back(last - first + 1); });
    QObject::connect(model, &QAbstractItemModel::modelReset, &context_, [this] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, &context_,
                     [this](const QModelIndex& from, const QModelIndex& to) {
                       changed.push_back(Block(from, to));
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &context_,
                     [this](const QModelIndex& now, const QModelIndex& before) {
                       // Logged as before-after, so a move from nowhere to the first cell reads
                       // "0,0-1,1".
                       moves.push_back(Block(before, now));
                     });
  }

  // "c,r-c,r" in the grid's numbers.
  static std::string Block(const QModelIndex& a, const QModelIndex& b) {
    // Adds 1 to Qt's 0-based indexes to give the grid's 1-based numbers. An invalid index has row
    // and column -1, which shows as "0,0".
    return GridForm::Cell(a.column() + 1, a.row() + 1) + "-" +
           GridForm::Cell(b.column() + 1, b.row() + 1);
  }

  std::vector<int> inserted;
  std::vector<int> removed;
  int resets = 0;
  std::vector<std::string> changed;  // blocks of cells told as changed
  std::vector<std::string> moves;    // current cell: before-after

 private:
  // Declared last, so it is destroyed first, and the lambdas are disconnected before the vectors
  // they write to are destroyed.
  QObject context_;
};

// The cells a grid holds, one row a line ("text|text|..."), "*" after the
// active cell, "#" after a locked one; from the grid, or from what its widget shows.
std::string ModelCells(const ctl::Grid& grid) {
  std::string out;
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    for (int c = 1; c <= grid.MaxCols(); ++c) {
      const ctl::Grid::CellView cell = grid.CellAt(c, r);
      out += c > 1 ? "|" : "";
      // A check box shows its text: "1" is ticked and anything else is not, including an empty
      // cell. Other cells show the text the grid displays.
      out += cell.type == ctl::CellType::CheckBox ? (cell.text == "1" ? "[x]" : "[ ]") : cell.shown;
      if (cell.locked) out += "#";
      if (grid.ActiveCol() == c && grid.ActiveRow() == r) out += "*";
    }
    out += "\n";
  }
  return out;
}

// Builds the same format as ModelCells from the widget's table model, so the two can be compared
// as strings. A cell with a valid CheckStateRole is drawn as a check box.
std::string WidgetCells(const GridWidget* view) {
  const QAbstractItemModel* model = view->model();
  std::string out;
  for (int r = 0; r < model->rowCount(); ++r) {
    for (int c = 0; c < model->columnCount(); ++c) {
      const QModelIndex cell = model->index(r, c);
      out += c > 0 ? "|" : "";
      const QVariant tick = cell.data(Qt::CheckStateRole);
      out += tick.isValid() ? (tick.toInt() == Qt::Checked ? "[x]" : "[ ]")
                            : Text(cell.data().toString());
      if (cell.data(GridWidget::kLockedRole).toBool()) out += "#";
      if (view->currentIndex() == cell) out += "*";
    }
    out += "\n";
  }
  return out;
}

class GridViewTest : public WindowTest<GridForm> {
 protected:
  GridWidget* View() const { return dynamic_cast<GridWidget*>(window->WidgetFor("tSpread")); }
  ctl::Grid& grid() { return form.tSpread; }

  // Activates the window and waits for it, so the keys sent to the focus widget reach the table.
  void Show() {
    ShowWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void ClickAt(QPoint at) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, at);
    Settle();
  }
  // A click on the cell beside its button, box or arrow: it only moves there.
  void ClickCell(int col, int row) {
    const QRect cell = View()->CellRect(col, row);
    ClickAt(cell.topLeft() + QPoint(1, 1));
  }
  std::string Current() const {
    const QModelIndex at = View()->currentIndex();
    return GridForm::Cell(at.column() + 1, at.row() + 1);
  }
  // The keys go to whichever widget has the focus, which is the cell's line edit while a cell is
  // being edited.
  void Type(const char* keys) {
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(keys));
    Settle();
  }
};

TEST_F(GridViewTest, TheWidgetShowsWhatTheGridHoldsAfterEachUserAction) {
  // Each case is one user action: the widget draws its change record once,
  // at the end, with cells and rows moved by the row edits in between.
  struct Case {
    const char* name;
    std::function<void(ctl::Grid&)> act;
  };
  // Each case runs inside one RunUserAction on a fresh form and window. The widget must end up
  // showing exactly what the grid holds, with the current cell in the same place.
  const auto set = [](ctl::Grid& g, int c, int r, const char* text) { g.SetCellText(c, r, text); };
  const Case cases[] = {
      {"cells set one by one",
       [&](ctl::Grid& g) {
         set(g, 2, 1, "1002");
         set(g, 2, 3, "应付账款");
       }},
      {"a cell set, then a row inserted above it",
       [&](ctl::Grid& g) {
         set(g, 2, 2, "下移");
         // Inserting row 1 moves the cell set just before it down to row 3. The new row is then
         // set.
         g.InsertRows(1, 1);
         set(g, 2, 1, "新行");
       }},
      {"a cell set, then the row above it deleted",
       [&](ctl::Grid& g) {
         set(g, 2, 3, "上移");
         // Deleting row 1 moves 上移 up from row 3 to row 2, within the same action.
         g.DeleteRows(1, 1);
       }},
      {"rows inserted and deleted in one action",
       [&](ctl::Grid& g) {
         set(g, 2, 1, "甲");
         set(g, 2, 2, "乙");
         g.InsertRows(2, 1);
         set(g, 2, 2, "插入");
         // Two rows from row 1 are deleted after an insertion at row 2. The change record must
         // shift the cells already set twice.
         g.DeleteRows(1, 2);
         set(g, 2, 3, "末行");
       }},
      {"more rows, their cells set, a lock",
       [&](ctl::Grid& g) {
         g.SetMaxRows(6);
         set(g, 2, 6, "第六行");
         g.SetCol(2);
         g.SetRow(5);
         g.SetLock(true);
       }},
      {"fewer rows with the active cell in a row that goes",
       [&](ctl::Grid& g) {
         g.SetActiveCell(2, 3);
         // The active cell is in row 3 when the grid shrinks to one row, so the widget's current
         // cell must end where the grid's does.
         g.SetMaxRows(1);
       }},
      {"the whole grid emptied and locked in block mode",
       [&](ctl::Grid& g) {
         set(g, 2, 1, "清除前");
         // In block mode, SetText and SetLock apply to every cell from column 1 to 4 and row 1 to
         // 3.
         g.SetBlockMode(true);
         g.SetCol(1);
         g.SetCol2(4);
         g.SetRow(1);
         g.SetRow2(3);
         g.SetText("");
         g.SetLock(true);
         g.SetBlockMode(false);
       }},
      {"a drop-down's choice and a check box's tick",
       [&](ctl::Grid& g) {
         g.SetCol(1);
         g.SetRow(2);
         // Chooses the drop-down's second item in cell 1,2 and ticks the check box of row 2.
         g.SetTypeComboBoxCurSel(1);
         set(g, 4, 2, "1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridForm sample;
    sample.LoadForm();
    sample.Show();
    frontend::FormWindow w(sample);
    auto* view = dynamic_cast<GridWidget*>(w.WidgetFor("tSpread"));
    ASSERT_NE(view, nullptr);
    RunUserAction([&] { c.act(sample.tSpread); });
    EXPECT_EQ(WidgetCells(view), ModelCells(sample.tSpread));
  }
}

TEST_F(GridViewTest, EachChangeReachesTheTableAsTheFewestSignals) {
  // The grid is emptied before any probe is made, so the first step fills it from nothing.
  RunUserAction([&] { grid().SetMaxRows(0); });
  struct Step {
    const char* name;
    std::function<void(ctl::Grid&)> act;
    std::vector<int> inserted;
    std::vector<int> removed;
    std::vector<std::string> changed;
    std::vector<std::string> moves;
  };
  // The steps run in order on the same grid, each with a fresh probe. A step's expectations assume
  // the rows and current cell the earlier steps left.
  const Step steps[] = {
      {"a fill of 1000 rows: one insertion, one change over the cells read",
       [](ctl::Grid& g) {
         // The thousand rows arrive as one insertion. The thousand cell sets are joined into a
         // single dataChanged spanning all four columns, and the current cell moves from nowhere
         // to 1,1.
         g.SetMaxRows(1000);
         for (int r = 1; r <= 1000; ++r) g.SetCellText(2, r, "科目" + std::to_string(r));
       },
       {1000},
       {},
       {"1,1-4,1000"},
       {"0,0-1,1"}},
      {"one cell changed: that cell",
       [](ctl::Grid& g) { g.SetCellText(2, 500, "改过"); },
       {},
       {},
       {"2,500-2,500"},
       {}},
      {"the active cell moved: the old and the new cell repaint, no cell is read",
       [](ctl::Grid& g) { g.SetActiveCell(2, 700); },
       {},
       {},
       {},
       {"1,1-2,700"}},
      {"a row inserted in the middle: the last row goes, the new one is read; the "
       "current cell stays at its row, as the active cell does",
       [](ctl::Grid& g) { g.InsertRows(10, 1); },
       {1},
       {1},
       {"1,10-4,10"},
       {"2,701-2,700"}},
      {"the amount of rows lowered: the rows go, nothing is read",
       [](ctl::Grid& g) { g.SetMaxRows(900); },
       {},
       {100},
       {},
       {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    TableProbe probe(View());
    RunUserAction([&] { s.act(grid()); });
    EXPECT_EQ(probe.inserted, s.inserted);
    EXPECT_EQ(probe.removed, s.removed);
    // No step may redraw the whole table through a model reset.
    EXPECT_EQ(probe.resets, 0);
    EXPECT_EQ(probe.changed, s.changed);
    EXPECT_EQ(probe.moves, s.moves);
    EXPECT_EQ(WidgetCells(View()), ModelCells(grid()));
  }
}

TEST_F(GridViewTest, LockedCellsArePaintedLightYellowAndTakeNoTyping) {
  // Only cell 2,1 is locked, by a block of one cell.
  grid().SetBlockMode(true);
  grid().SetCol(2);
  grid().SetCol2(2);
  grid().SetRow(1);
  grid().SetRow2(1);
  grid().SetLockBackColor(kLightYellow);
  grid().SetLock(true);
  grid().SetBlockMode(false);
  Show();
  // Qt indexes are 0-based, so (0, 1) is cell 2,1 and (1, 1) is cell 2,2.
  const QModelIndex locked = View()->model()->index(0, 1);
  const QModelIndex open = View()->model()->index(1, 1);
  EXPECT_FALSE(locked.flags().testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(open.flags().testFlag(Qt::ItemIsEditable));

  // What the user sees: the locked cell's inside is RGB(255, 255, 192), the other is not.
  const QImage shown = View()->viewport()->grab().toImage();
  // The pixel is taken 4 px inside the cell, away from the grid lines and the text.
  const auto inside = [&](int col, int row) {
    const QRect cell = View()->CellRect(col, row);
    return shown.pixelColor(cell.left() + 4, cell.top() + 4);
  };
  EXPECT_EQ(inside(2, 1), QColor(255, 255, 192));
  EXPECT_NE(inside(2, 2), QColor(255, 255, 192));

  ClickCell(2, 1);
  // Typing into the locked cell changes neither the grid nor the widget. The open cell below takes
  // the same keys.
  Type("1002");
  EXPECT_EQ(grid().CellText(2, 1), "");
  EXPECT_EQ(Text(locked.data().toString()), "");
  ClickCell(2, 2);
  Type("1002");
  EXPECT_EQ(grid().CellText(2, 2), "1002");
  EXPECT_EQ(Text(open.data().toString()), "1002");
}

// Pixels of a strong red inside a rectangle of an image.
int RedPixels(const QImage& image, const QRect& inside) {
  int n = 0;
  // QRect's right and bottom are inclusive, so the loops include the last column and row of the
  // rectangle.
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 190 && c.green() < 90 && c.blue() < 90) ++n;
    }
  }
  return n;
}

TEST_F(GridViewTest, ACellsTextColourIsPaintedInThatCellOnly) {
  grid().SetCellText(2, 2, "无法确定科目");
  grid().SetCellText(2, 3, "无法确定科目");
  // Only cell 2,2 gets the colour, while cell 2,3 holds the same text in the default colour for
  // comparison.
  grid().SetCellForeColor(2, 2, 0x0000FF);
  Show();
  const auto red = [this](int col, int row) {
    // The cell is shrunk by 3 px on each side, so grid lines and neighbouring cells are not
    // counted.
    return RedPixels(View()->viewport()->grab().toImage(),
                     View()->CellRect(col, row).adjusted(3, 3, -3, -3));
  };
  EXPECT_GT(red(2, 2), 20) << "the red text's strokes";
  EXPECT_EQ(red(2, 3), 0) << "the same text in the window's colour";
  grid().SetCellForeColor(2, 2, ctl::Grid::kNoColor);
  Settle();
  EXPECT_EQ(red(2, 2), 0);
}

TEST_F(GridViewTest, ADropDownCellOpensARealListOfItsItemsAndTheChoiceReachesTheGrid) {
  Show();
  // A click on the arrow both moves to the cell and drops its list down at once.
  ClickAt(View()->ArrowRect(1, 2).center());
  EXPECT_EQ(Current(), "1,2");
  QComboBox* list = View()->OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->view()->isVisible()) << "the list drops down at once";
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  EXPECT_EQ(Text(items.join(QLatin1Char('|'))), "成本科目|指定科目") << "the names, not the ids";

  QAbstractItemView* popup = list->view();
  // The item's rect is clipped to the visible part of the popup, so the click lands on the item
  // even when the list is cut off.
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                    popup->visualRect(popup->model()->index(1, 0))
                        .intersected(popup->viewport()->rect())
                        .center());
  Settle();
  EXPECT_EQ(form.log.back(), "Choose 1,2");
  EXPECT_EQ(grid().CellAt(1, 2).selection, 1);
  // The cell's text carries the chosen item's id, while the widget shows its name.
  EXPECT_EQ(platform::list_item::Id(grid().CellText(1, 2)), "2");
  EXPECT_EQ(Text(View()->model()->index(1, 0).data().toString()), "指定科目");
  EXPECT_EQ(View()->OpenList(), nullptr) << "the list closes once chosen from";

  // Escape closes it without a choice; a click beside the arrow only moves.
  form.log.clear();
  ClickAt(View()->ArrowRect(1, 2).center());
  ASSERT_NE(View()->OpenList(), nullptr);
  QTest::keyClick(View()->OpenList()->view(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(View()->OpenList(), nullptr);
  ClickCell(1, 1);
  EXPECT_EQ(View()->OpenList(), nullptr);
  EXPECT_EQ(form.log, (std::vector<std::string>{"LeaveCell 1,2 to 1,1"}));
  EXPECT_EQ(grid().CellAt(1, 2).selection, 1);

  // A locked drop-down cell is clicked, but opens no list.
  grid().SetCol(1);
  grid().SetRow(3);
  grid().SetLock(true);
  ClickAt(View()->ArrowRect(1, 3).center());
  EXPECT_EQ(Current(), "1,3");
  EXPECT_EQ(View()->OpenList(), nullptr);
}

TEST_F(GridViewTest, AButtonIsPressedOnItsFaceAndACheckBoxOnItsBox) {
  Show();
  struct Case {
    const char* name;
    int col;
    int row;
    bool onFace;
    std::vector<std::string> log;
    std::string merge;  // the check box of row 1
  };
  // The cases run in sequence on one window, starting at 1,1, and each moves from where the last
  // one ended. Row 1's check box starts empty, so it shows unchecked until its box is clicked.
  const Case cases[] = {
      {"button face", 3, 1, true, {"LeaveCell 1,1 to 3,1", "ButtonClicked 3,1"}, ""},
      {"again: no move, another press", 3, 1, true, {"ButtonClicked 3,1"}, ""},
      {"beside the button: a move only", 3, 2, false, {"LeaveCell 3,1 to 3,2"}, ""},
      {"the box", 4, 1, true, {"LeaveCell 3,2 to 4,1", "ButtonClicked 4,1"}, "1"},
      {"the box again", 4, 1, true, {"ButtonClicked 4,1"}, "0"},
      {"beside the box", 4, 2, false, {"LeaveCell 4,1 to 4,2"}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.log.clear();
    if (c.onFace) {
      ClickAt(View()->FaceRect(c.col, c.row).center());
    } else {
      ClickCell(c.col, c.row);
    }
    EXPECT_EQ(form.log, c.log);
    EXPECT_EQ(Current(), GridForm::Cell(c.col, c.row));
    // A click on the box toggles the cell text between "1" and "0", and the widget's check state
    // follows.
    EXPECT_EQ(grid().CellText(4, 1), c.merge);
    EXPECT_EQ(View()->model()->index(0, 3).data(Qt::CheckStateRole).toInt(),
              c.merge == "1" ? Qt::Checked : Qt::Unchecked);
  }
}

TEST_F(GridViewTest, AMoveTheWindowRefusesKeepsTheCurrentCellWhereItWas) {
  Show();
  form.refuseLeave = true;
  ClickCell(2, 2);
  EXPECT_EQ(form.log, (std::vector<std::string>{"LeaveCell 1,1 to 2,2"}));
  EXPECT_EQ(Current(), "1,1");
  EXPECT_EQ(grid().ActiveCol(), 1);
  EXPECT_EQ(grid().ActiveRow(), 1);
  // Nor does a refused move open a drop-down's list, or press a button.
  ClickAt(View()->ArrowRect(1, 2).center());
  ClickAt(View()->FaceRect(3, 1).center());
  QTest::keyClick(View(), Qt::Key_Tab);
  EXPECT_EQ(Current(), "1,1");
  EXPECT_EQ(View()->OpenList(), nullptr);
  EXPECT_EQ(form.log.size(), 4u);
  EXPECT_EQ(form.log.back(), "LeaveCell 1,1 to 2,1");

  form.refuseLeave = false;
  ClickCell(2, 2);
  EXPECT_EQ(Current(), "2,2");
}

TEST_F(GridViewTest, KeysGoToTheGridsOwnKeyHandling) {
  Show();
  ClickCell(1, 1);
  ASSERT_EQ(form.ActiveControl(), &form.tSpread);
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* current;
  };
  // The steps run in order from 1,1, each from where the previous one left the current cell. F7
  // does not move it, but reaches the grid's KeyDown.
  const Step steps[] = {
      {Qt::Key_Tab, {}, "2,1"},  {Qt::Key_Right, {}, "3,1"},
      {Qt::Key_Down, {}, "3,2"}, {Qt::Key_Tab, Qt::ShiftModifier, "2,2"},
      {Qt::Key_Left, {}, "1,2"}, {Qt::Key_Up, {}, "1,1"},
      {Qt::Key_F7, {}, "1,1"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.current);
    QTest::keyClick(QApplication::focusWidget(), s.key, s.modifiers);
    Settle();
    EXPECT_EQ(Current(), s.current);
    EXPECT_EQ(GridForm::Cell(grid().ActiveCol(), grid().ActiveRow()), s.current);
  }
  EXPECT_EQ(form.log.back(), "KeyDown F7");
}

TEST_F(GridViewTest, ChineseLongAndEmptyTextsShowAsTheGridHoldsThem) {
  Show();
  ClickCell(2, 1);
  QInputMethodEvent chinese;
  chinese.setCommitString(QStringLiteral("应付账款"));
  // An input method commit on a cell that is not being edited puts its text into the cell.
  QCoreApplication::sendEvent(QApplication::focusWidget(), &chinese);
  Settle();
  EXPECT_EQ(grid().CellText(2, 1), "应付账款");

  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "很长的参考科目";
  RunUserAction([&] { grid().SetCellText(2, 2, longText); });
  const QModelIndex two = View()->model()->index(1, 1);
  // The model keeps the whole text even though the column cuts it off on screen, and the tooltip
  // carries it whole.
  EXPECT_EQ(Text(two.data().toString()), longText) << "whole, though the column cuts it";
  EXPECT_EQ(Text(two.data(Qt::ToolTipRole).toString()), longText);

  ClickCell(2, 2);
  // Delete empties the current cell without editing it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  Settle();
  EXPECT_EQ(grid().CellText(2, 2), "");
  EXPECT_EQ(Text(two.data().toString()), "");
  EXPECT_EQ(WidgetCells(View()), ModelCells(grid()));
}

TEST_F(GridViewTest, ColumnsFollowTheGridsWidthsInCharactersAndItsHiddenColumns) {
  GridWidget* view = View();
  const auto header = [&](int col) {
    // Header data is 0-based, hence col - 1. The vertical header shows row numbers from 1, so Qt's
    // row 2 reads "3".
    return Text(view->model()->headerData(col - 1, Qt::Horizontal).toString());
  };
  EXPECT_EQ(header(1) + "|" + header(2) + "|" + header(3) + "|" + header(4),
            "科目来源|科目|摘要|合并");
  EXPECT_EQ(Text(view->model()->headerData(2, Qt::Vertical).toString()), "3");
  // Widths are counted in characters of the digit 0. For example, with a 7 px digit, 18 characters
  // make 126 px, within 1 px of rounding.
  const double character = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  EXPECT_NEAR(view->columnWidth(0), 18 * character, 1);
  EXPECT_NEAR(view->columnWidth(1), 12 * character, 1);
  EXPECT_NEAR(view->verticalHeader()->width(), 8 * character, 1);

  RunUserAction([&] {
    // SetColHidden applies to the column SetCol chose, here grid column 3, which is view column 2.
    grid().SetCol(3);
    grid().SetColHidden(true);
    grid().SetColWidth(2, 20);
    grid().SetCellText(2, 0, "会计科目");
  });
  EXPECT_TRUE(view->isColumnHidden(2));
  EXPECT_FALSE(view->isColumnHidden(1));
  EXPECT_NEAR(view->columnWidth(1), 20 * character, 1);
  EXPECT_EQ(header(2), "会计科目");
  EXPECT_TRUE(view->CellRect(3, 1).isEmpty()) << "a hidden column cannot be clicked";
}

TEST_F(GridViewTest, AColumnStartsWithItsHeaderWholeAndTheUserWidensItByTheHeadersEdge) {
  // Real widgets: the header's measure of its text, and a drag of its edge.
  Show();
  GridWidget* view = View();
  QHeaderView* header = view->horizontalHeader();
  RunUserAction([&] {
    grid().SetCellText(3, 0, "借贷方向");
    // The width of 4.12 characters is smaller than the header text, and the check below shows the
    // column is widened to fit the header whole.
    grid().SetColWidth(3, 4.12);  // narrower than its header in characters of "0"
  });
  const int textWidth = header->fontMetrics().horizontalAdvance(QStringLiteral("借贷方向"));
  EXPECT_GE(view->columnWidth(2), textWidth) << "the header shows whole";

  const int before = view->columnWidth(1);
  // The last pixel of the section is where the header lets its edge be dragged. The drag moves in
  // two steps, 40 px in all.
  const int edge = header->sectionViewportPosition(1) + before - 1;
  const int y = header->height() / 2;
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
  QTest::mouseMove(header->viewport(), QPoint(edge + 20, y));
  QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
  Settle();
  EXPECT_NEAR(view->columnWidth(1), before + 40, 2);
  const double character = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The grid keeps the dragged width in characters. For example, 160 px with a 7 px digit gives
  // about 22.86.
  EXPECT_NEAR(grid().ColWidth(2), (before + 40) / character, 0.1) << "the grid keeps the width";
  // A change of the columns draws them afresh: the width stays.
  RunUserAction([&] {
    grid().SetCol(4);
    // Redrawing the columns after this change must keep the width the user dragged.
    grid().SetColHidden(true);
  });
  EXPECT_NEAR(view->columnWidth(1), before + 40, 2);
}

TEST_F(GridViewTest, TheCellBeingEditedShowsItsCaretAndSelection) {
  // Real widgets: the line edit over the cell, what it shows, and the mouse in it.
  Show();
  RunUserAction([&] { grid().SetCellText(2, 1, "1002.01"); });
  ClickCell(2, 1);
  // The cell editor is a single QLineEdit named cellEdit inside the viewport. It is laid over
  // whichever cell is being edited.
  auto* edit = View()->viewport()->findChild<QLineEdit*>(QStringLiteral("cellEdit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isHidden()) << "no cell is edited yet";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry().center(), View()->CellRect(2, 1).center());
  EXPECT_EQ(Text(edit->text()), "1002.01");
  // "1002.01" is 7 characters long, so the caret at the end is at 7. Two Shift+Left presses then
  // select "01" and leave the caret at 5.
  EXPECT_EQ(edit->cursorPosition(), 7) << "F2 edits at the end";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Text(edit->selectedText()), "01");
  EXPECT_EQ(edit->cursorPosition(), 5);
  Type("99");
  // Typing replaces the selection, and the grid's cell changes as each key arrives.
  EXPECT_EQ(grid().CellText(2, 1), "1002.99");
  EXPECT_EQ(Text(edit->text()), "1002.99");
  // A click in the text places the caret there, and the arrows move it.
  QPoint at;
  // Finds an x in the middle row that puts the caret at position 2. If none is found, at stays at
  // (0, 0).
  for (int x = 0; x < edit->width(); ++x) {
    if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == 2) {
      at = QPoint(x, edit->height() / 2);
      break;
    }
  }
  QTest::mouseClick(edit, Qt::LeftButton, {}, at);
  EXPECT_EQ(grid().EditCaret(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(grid().EditCaret(), 3);
  EXPECT_EQ(Current(), "2,1") << "Right moved the caret, not the cell";
  // Return closes the editor and gives the focus back to the table.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(edit->isHidden()) << "Enter ends the edit";
  EXPECT_TRUE(View()->hasFocus());
  // A double-click on a text cell edits it at the end.
  const QRect cell = View()->CellRect(2, 2);
  // The double-click moves to cell 2,2 and starts editing it.
  DoubleClick(View()->viewport(), cell.center());
  Settle();
  EXPECT_EQ(Current(), "2,2");
  EXPECT_TRUE(grid().Editing());
  EXPECT_TRUE(edit->isVisible());
}

TEST_F(GridViewTest, TheCaptionedTextBoxIsReadOnlyWhileLocked) {
  Show();
  QWidget* box = window->WidgetFor("txtTplNo");
  auto* edit = box->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Text(box->findChild<QLabel*>()->text()), "模板编号:");
  // Locking makes the line edit read-only, so typing leaves the model's text empty. Once unlocked,
  // the same keys go into both the model and the widget.
  RunUserAction([&] { form.txtTplNo.SetLocked(true); });
  EXPECT_TRUE(edit->isReadOnly());
  QTest::mouseClick(edit, Qt::LeftButton);
  Type("t101");
  EXPECT_EQ(form.txtTplNo.Text(), "");
  RunUserAction([&] { form.txtTplNo.SetLocked(false); });
  EXPECT_FALSE(edit->isReadOnly());
  Type("t101");
  EXPECT_EQ(form.txtTplNo.Text(), "t101");
  EXPECT_EQ(Text(edit->text()), "t101");
}

}  // namespace
}  // namespace frontend_test
