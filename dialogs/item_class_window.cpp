/*
 * Adds the controls of the shared item-class window to the given form and returns pointers to
 * them. The form owns the controls, so the returned struct only holds handles.
 */
#include "dialogs/item_class_window.h"

#include "platform/controls/command_button.h"
#include "platform/controls/form.h"
#include "platform/controls/picture.h"
#include "platform/controls/tab_control.h"

namespace dialogs {

namespace ctl = platform::controls;

ItemClassWindow ItemClassWindow::Build(ctl::Form& form, const Columns& columns) {
  form.SetCaption("核算项目取数");
  form.SetClientSize(6180, 4200);
  form.SetSizable(false);

  ItemClassWindow w;
  w.SSTab1 = &form.Add<ctl::TabControl>("SSTab1");
  w.SSTab1->SetTabCaption(0, "核算项目");
  w.SSTab1->Move(120, 120, 5940, 3480);
  w.Picture1 = &form.Add<ctl::PictureBox>("Picture1");
  w.Picture1->Move(180, 480, 5820, 3060);
  w.iSpread = &form.Add<ctl::Grid>("iSpread");
  w.iSpread->Move(240, 540, 5700, 2940);
  w.SSTab1->PlaceOnTab(*w.Picture1, 0);
  w.SSTab1->PlaceOnTab(*w.iSpread, 0);
  w.cmdOk = &form.Add<ctl::CommandButton>("cmdOk");
  w.cmdOk->SetCaption("确定(&O)");
  w.cmdOk->Move(3660, 3720, 1100, 350);
  w.cmdOk->SetDefault(true);  // Enter
  w.cmdCancel = &form.Add<ctl::CommandButton>("cmdCancel");
  w.cmdCancel->SetCaption("取消(&C)");
  w.cmdCancel->Move(4920, 3720, 1100, 350);
  w.cmdCancel->SetCancel(true);  // Esc
  // F1 reaches the window whatever control has the focus.
  form.SetKeyPreview(true);

  ctl::Grid& grid = *w.iSpread;
  const int count = static_cast<int>(columns.size());
  // The column count comes from the array of column designs, so it is always 7.
  grid.SetMaxCols(count);
  grid.SetMaxRows(2);
  grid.SetColWidth(0, 3.25);
  grid.DesignColumns(columns.data(), columns.size());
  grid.SetBlockMode(true);
  // In block mode, columns 4 through the last form one block, so they are hidden in a single call.
  grid.SetCol(4);
  grid.SetCol2(count);
  grid.SetColHidden(true);
  grid.SetBlockMode(false);
  // The first data cell is left current for the window's own code.
  grid.SetCol(1);
  grid.SetRow(1);
  return w;
}

}  // namespace dialogs
