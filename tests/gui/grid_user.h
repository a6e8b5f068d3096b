#pragma once

// The user at a grid drawn as a real table: clicks and drop-down choices
// made with the mouse where the cells are drawn.

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <string>

#include "frontend/grid_view.h"
#include "frontend/qt_text.h"
#include "tests/support/qt_environment.h"

namespace gui_test {

// The texts of a row as the table shows them, " | " between them, hidden
// columns left out.
inline std::string ShownRow(const frontend::GridWidget* grid, int row) {
  std::string out;
  bool first = true;
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    out += (first ? "" : " | ") +
           testing_support::Text(grid->model()->index(row - 1, c).data().toString());
    first = false;
  }
  return out;
}

// Opens the list of a drop-down cell by its arrow and clicks the item that
// shows `item`. False when no list opened or it shows no such item (the
// list is closed again then).
inline bool ChooseInCell(frontend::GridWidget* grid, int col, int row, const std::string& item) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->ArrowRect(col, row).center());
  testing_support::Settle();
  QComboBox* list = grid->OpenList();
  if (list == nullptr) return false;
  const int index = list->findText(frontend::ToQString(item));
  if (index < 0) {
    QTest::keyClick(list->view(), Qt::Key_Escape);
    testing_support::Settle();
    return false;
  }
  QAbstractItemView* view = list->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(index, 0))
                        .intersected(view->viewport()->rect())
                        .center());
  testing_support::Settle();
  return true;
}

// The items of the list a drop-down cell opens, "|" between them; the list
// is closed again.
inline std::string ListOfCell(frontend::GridWidget* grid, int col, int row) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->ArrowRect(col, row).center());
  testing_support::Settle();
  QComboBox* list = grid->OpenList();
  if (list == nullptr) return "(no list)";
  std::string out;
  for (int i = 0; i < list->count(); ++i) {
    out += (i == 0 ? "" : "|") + testing_support::Text(list->itemText(i));
  }
  QTest::keyClick(list->view(), Qt::Key_Escape);
  testing_support::Settle();
  return out;
}

}  // namespace gui_test
