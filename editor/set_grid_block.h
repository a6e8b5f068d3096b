#pragma once

#include "platform/variant.h"

namespace platform::controls {
class Grid;
}

namespace editor {

// Marks a block of the grid for a following block-wide setting: Col, Col2,
// Row and Row2 are set in that order, each to its argument or, when it is
// missing, to 1, MaxCols, 1 and MaxRows. A setting that fails (an argument
// that is no number) is skipped and the next one still made. With every
// argument missing the block is the whole grid.
void SetGridBlock(platform::controls::Grid& grid,
                  const platform::Variant& Col = platform::Variant::Missing(),
                  const platform::Variant& Col2 = platform::Variant::Missing(),
                  const platform::Variant& Row = platform::Variant::Missing(),
                  const platform::Variant& Row2 = platform::Variant::Missing());

}  // namespace editor
