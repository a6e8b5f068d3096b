#include "editor/set_grid_block.h"

#include <functional>

#include "platform/controls/grid.h"
#include "platform/error.h"

namespace editor {
namespace {

void TrySet(const std::function<void()>& set) {
  try {
    set();
  } catch (const platform::ComError&) {
    // One setting that fails does not stop the others.
  }
}

}  // namespace

void SetGridBlock(platform::controls::Grid& grid, const platform::Variant& Col,
                  const platform::Variant& Col2, const platform::Variant& Row,
                  const platform::Variant& Row2) {
  // The grid's size is read whether or not the argument is given.
  const int maxCols = grid.MaxCols();
  const int maxRows = grid.MaxRows();
  TrySet([&] { grid.SetCol(Col.IsMissing() ? 1 : Col.ToLong()); });
  TrySet([&] { grid.SetCol2(Col2.IsMissing() ? maxCols : Col2.ToLong()); });
  TrySet([&] { grid.SetRow(Row.IsMissing() ? 1 : Row.ToLong()); });
  TrySet([&] { grid.SetRow2(Row2.IsMissing() ? maxRows : Row2.ToLong()); });
}

}  // namespace editor
