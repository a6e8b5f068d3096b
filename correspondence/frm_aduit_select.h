#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/form.h"

namespace platform::controls {
class CommandButton;
class Grid;
class PictureBox;
class TabControl;
}  // namespace platform::controls

namespace dialogs {
class clsAduit;
}

namespace correspondence {

// "核算项目取数" for the construction project: every accounting-item class
// with a check box, of which at most one is ticked. OK stores the id of the
// ticked class ("0" when none is) as the system profile value
// "ProjectItemCorrespond" of category "FDC", giving back the value it read,
// so that a choice another user stored since is not overwritten unseen (the
// store is refused and the dialog stays with the user's tick); Cancel stores
// nothing.
//
// Grid iSpread: 1 class code, 2 class name, 3 the check box, 4 the class id
// (hidden); 5 to 7 hidden and unused.
class frmAduitSelect : public platform::controls::Form {
 public:
  frmAduitSelect();
  ~frmAduitSelect() override;

 private:
  void Form_Load();
  // Ticks the class stored now, when a row shows it.
  void LoadProjectItem();
  void iSpread_ButtonClicked(int32_t col, int32_t row, int32_t buttonDown);
  void cmdOk_Click();
  void cmdCancel_Click();

  // Controls. Owned by the window.
  platform::controls::TabControl* SSTab1 = nullptr;
  platform::controls::PictureBox* Picture1 = nullptr;
  platform::controls::Grid* iSpread = nullptr;
  platform::controls::CommandButton* cmdOk = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;

  std::unique_ptr<dialogs::clsAduit> mAduit;  // made at load
  bool mUpdating = true;  // the dialog itself is clearing ticks; false once loaded
  std::string mRead;      // the stored value as read at load
};

}  // namespace correspondence
