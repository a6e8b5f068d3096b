#pragma once

#include <array>

#include "platform/controls/grid.h"

namespace platform::controls {
class CommandButton;
class Form;
class PictureBox;
class TabControl;
}  // namespace platform::controls

namespace dialogs {

// The make-up of the two windows "核算项目取数" that list accounting-item
// classes (frmAduit, and the project item dialog of the correspondence
// settings): a fixed window, a tab "核算项目" whose picture box Picture1
// holds the grid iSpread, and the buttons cmdOk "确定(&O)" (the default
// button: Enter) and cmdCancel "取消(&C)" (the cancel button: Esc); the
// window previews its keys, so that its F1 handler sees them. The grid has 7
// columns and, as designed, 2 rows: 1 class code,
// 2 class name, 3 the window's own, 4 the class id; 4 to 7 are hidden.
struct ItemClassWindow {
  using Column = platform::controls::Grid::ColumnDesign;
  using Columns = std::array<Column, 7>;

  platform::controls::TabControl* SSTab1 = nullptr;
  platform::controls::PictureBox* Picture1 = nullptr;
  platform::controls::Grid* iSpread = nullptr;
  platform::controls::CommandButton* cmdOk = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;

  // Adds the controls to `form` (owned by it) and sets the grid's columns.
  static ItemClassWindow Build(platform::controls::Form& form, const Columns& columns);
};

}  // namespace dialogs
