#pragma once

#include <string>
#include <vector>

namespace platform::controls {

// One edit of a grid's content, in the order made: a cell whose text, lock,
// colour, type, items or choice changed, or rows inserted or deleted (rows
// below move). Row and column numbers are those at the time of the edit.
struct GridEdit {
  enum class Kind { Cell, RowsInserted, RowsDeleted };
  Kind kind = Kind::Cell;
  int col = 0;    // Cell
  int row = 0;    // Cell; the first row for rows
  int count = 0;  // rows

  friend bool operator==(const GridEdit& a, const GridEdit& b) {
    return a.kind == b.kind && a.col == b.col && a.row == b.row && a.count == b.count;
  }
};

// What changed in a grid since its renderer last looked (Grid::TakeChanges).
// A renderer that gets `reset` redraws everything first, then applies the
// edits made after it in order.
struct GridChanges {
  bool reset = false;
  std::vector<GridEdit> edits;
  bool activeCellMoved = false;
  bool columnsChanged = false;  // widths or hidden columns
  bool scrolled = false;        // ShowCell or TopRow/LeftCol: bring (showCol, showRow) into view
  int showCol = 0;
  int showRow = 0;

  bool Empty() const {
    return !reset && edits.empty() && !activeCellMoved && !columnsChanged && !scrolled;
  }
};

// "reset; cell 2,1; rows inserted 1+1; active cell; columns; show 1,2": for
// tests and failure messages.
std::string Describe(const GridChanges& changes);

}  // namespace platform::controls
