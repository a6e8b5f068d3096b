#pragma once

// The view of the grid model (platform::controls::Grid): a QTableView over a
// table model that keeps what the widget shows. Internal to the front end
// (see member_views.h), but its widget is public: the scenario driver and the
// tests find where to click and read what it shows.
//
// Why a QAbstractTableModel of our own and not a QTableWidget: the view is
// drawn from the grid's change record (Grid::TakeChanges), and the table
// model turns each record into the fewest signals Qt has for it: a fill of n
// rows is one rowsInserted and one dataChanged over the cells read, a changed
// cell one dataChanged of that cell, a move of the active cell a change of
// the current index (the old and the new cell repaint). A QTableWidget would
// build an item object and raise a signal for every cell it is given.
//
// What the user does goes to the grid's user actions, never to the table
// model: a click on a cell is Grid::ClickCell (the window may refuse the
// move: the current cell then stays), a click on a button cell's face
// ClickButtonCell, on a check box TickCheckBox, on a drop-down cell's arrow
// (or Alt+Down on the active drop-down cell) the cell is clicked and, when
// it became the active cell and is not locked, a real list opens
// (the delegate's QComboBox): choosing an item is ChooseItem. Keys and typing
// reach the grid through its window (FormWindow), as for every control.

#include <QTableView>

#include <memory>

#include "frontend/member_views.h"

class QComboBox;

namespace frontend {

class FormWindow;

// The table that draws a grid. Cells are addressed as the grid addresses
// them: columns and rows from 1 (Qt's row and column are one less).
class GridWidget : public QTableView {
 public:
  // What the table model holds for each cell, besides the text it shows
  // (Qt::DisplayRole: a drop-down shows its item's shown part), the locked
  // cells' colour (Qt::BackgroundRole) and a check box's state
  // (Qt::CheckStateRole).
  enum Role {
    kTypeRole = Qt::UserRole + 1,  // the CellType, as an int
    kTextRole,                     // the cell's whole text (a drop-down: its item's)
    kLockedRole,                   // bool
    kButtonTextRole,               // a button's caption
    kItemsRole,                    // a drop-down's items as shown (QStringList)
    kSelectionRole,                // the chosen item, -1 for none
  };

  explicit GridWidget(QWidget* parent);

  // The places the user clicks, in the viewport's coordinates (empty for a
  // hidden column or a cell outside the table).
  QRect CellRect(int col, int row) const;
  // The face of a button or check box cell: a click there presses it.
  QRect FaceRect(int col, int row) const;
  // The arrow of a drop-down cell: a click there opens its list.
  QRect ArrowRect(int col, int row) const;
  // The list a drop-down cell has open now, or nullptr.
  QComboBox* OpenList() const;
  // Closes an open list (its choice, if any, is the grid's business).
  void CloseList(QWidget* list);

  // Face and arrow within a cell's rectangle.
  QRect FaceIn(const QRect& cell, int type) const;
  static QRect ArrowIn(const QRect& cell);
};

namespace detail {

std::unique_ptr<MemberView> MakeGridView(FormWindow& window, platform::controls::Grid& grid);

}  // namespace detail
}  // namespace frontend
