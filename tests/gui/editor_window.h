#pragma once

// The editor's real window for the real-widget tests: opened from the
// browser as the user opens it, and what the user reads and does there.

#include <QBrush>
#include <QColor>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "editor/frm_template.h"
#include "frontend/grid_view.h"
#include "tests/gui/grid_user.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {

using frontend::GridWidget;

// The editor's real window as the user meets it.
class EditorWindow {
 public:
  explicit EditorWindow(ctl::Form& form)
      : form_(dynamic_cast<editor::frmTemplate&>(form)), window_(frontend::FormWindow::Of(form)) {
    if (window_ == nullptr) BrowserWindow::Fail("the editor has no window");
    grid_ = dynamic_cast<GridWidget*>(window_->WidgetFor("tSpread"));
    if (grid_ == nullptr) BrowserWindow::Fail("the grid is not drawn as a table");
  }

  editor::frmTemplate& form() const { return form_; }
  GridWidget* grid() const { return grid_; }

  // The cells of a row as the table shows them, " | " between them, "#"
  // after a cell painted light yellow (the locked cells' colour), hidden
  // columns left out: "指定科目 | 土建工程 | 借 | ...".
  std::string Row(int row) const {
    std::string out;
    bool first = true;
    for (int c = 0; c < grid_->model()->columnCount(); ++c) {
      if (grid_->isColumnHidden(c)) continue;
      const QModelIndex cell = grid_->model()->index(row - 1, c);
      out += (first ? "" : " | ") + Text(cell.data().toString());
      first = false;
      if (cell.data(Qt::BackgroundRole).value<QBrush>().color() == QColor(255, 255, 192)) {
        out += "#";
      }
    }
    return out;
  }
  std::string Current() const {
    const QModelIndex at = grid_->currentIndex();
    return std::to_string(at.column() + 1) + "," + std::to_string(at.row() + 1);
  }
  std::string Box(std::string_view name) const {
    return Text(window_->WidgetFor(name)->findChild<QLineEdit*>()->text());
  }
  bool BoxLocked(std::string_view name) const {
    return window_->WidgetFor(name)->findChild<QLineEdit*>()->isReadOnly();
  }
  bool LabelShown(std::string_view name) const { return window_->WidgetFor(name)->isVisible(); }

  // Clicks a cell beside its button or arrow.
  void ClickCell(int col, int row) const {
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {},
                      grid_->CellRect(col, row).topLeft() + QPoint(2, 2));
    Settle();
  }
  // Opens the list of a drop-down cell by its arrow and clicks the item that
  // shows `item`; false when no list opened.
  bool Choose(int col, int row, const std::string& item) const {
    return ChooseInCell(grid_, col, row, item);
  }
  void Close() const { window_->close(); }

 private:
  editor::frmTemplate& form_;
  frontend::FormWindow* window_;  // Not owned: the window host's, while the editor is shown.
  GridWidget* grid_ = nullptr;
};

// Double-clicks the list row whose first column shows this text, through the
// window system (which makes the second press a double-click).
inline void DoubleClickRow(const BrowserWindow& b, const std::string& number) {
  const QList<QTreeWidgetItem*> found =
      b.list()->findItems(frontend::ToQString(number), Qt::MatchExactly, 0);
  if (found.size() != 1) BrowserWindow::Fail("no single row " + number);
  b.list()->scrollToItem(found.front());
  QWidget* top = b.list()->window();
  QTest::mouseDClick(
      top->windowHandle(), Qt::LeftButton, {},
      b.list()->viewport()->mapTo(top, b.list()->visualItemRect(found.front()).center()));
}

// Opens the editor from the browser with `open` and plays `user` in it.
inline void InEditor(const std::shared_ptr<frontend::QtWindowHost>& host,
                     const std::function<void()>& open,
                     const std::function<void(EditorWindow&)>& user) {
  bool shown = false;
  host->WhenNextShown([&](ctl::Form& form) {
    shown = true;
    try {
      EditorWindow e(form);
      user(e);
    } catch (const std::logic_error&) {
      // Reported where it was thrown; the window closes below.
    }
    if (frontend::FormWindow* w = frontend::FormWindow::Of(form); w != nullptr && !w->Finished()) {
      w->close();
    }
  });
  open();
  Settle();
  EXPECT_TRUE(shown) << "the editor never showed";
}

}  // namespace gui_test
