/*
 * Shows every accounting-item class in a grid and lets the user tick at most one, then stores the
 * ticked class id as a system profile value. The constructor builds the window through
 * ItemClassWindow and wires the handlers. At load, clsAduit fills the grid and LoadProjectItem
 * ticks the stored class. iSpread_ButtonClicked keeps a single tick by clearing every other row,
 * with mUpdating shutting the handler out until load ends and while it clears. cmdOk_Click sends
 * the choice together with mRead, the value read at load.
 */
#include "correspondence/frm_aduit_select.h"

#include <string>

#include "component/mmts.h"
#include "component/publics.h"
#include "component/xr_module.h"
#include "dialogs/cls_aduit.h"
#include "dialogs/item_class_window.h"
#include "platform/class_ids.h"
#include "platform/controls/command_button.h"
#include "platform/controls/grid.h"
#include "platform/controls/picture.h"
#include "platform/controls/tab_control.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/variant.h"

namespace correspondence {
namespace {

namespace ctl = platform::controls;

// Grid columns.
constexpr int32_t kTickCol = 3;
constexpr int32_t kClassIdCol = 4;

constexpr const char* kProfileKey = "ProjectItemCorrespond";
constexpr const char* kNoClass = "0";

bool Ticked(const ctl::Grid& grid, int32_t row) {
  // The check box cell holds "1" when ticked and an empty text when not.
  return grid.CellText(kTickCol, row) == "1";
}

}  // namespace

frmAduitSelect::frmAduitSelect() : Form("frmAduitSelect") {
  // Columns 5 to 7 carry nothing here.
  const double hiddenWidth = ctl::Grid::kDefaultColWidth;
  const dialogs::ItemClassWindow w =
      dialogs::ItemClassWindow::Build(*this, {{{"类别代码", ctl::CellType::StaticText, 10.5},
                                               {"类别名称", ctl::CellType::StaticText, 18},
                                               {"工程项目对应", ctl::CellType::CheckBox, 11.75},
                                               {"", ctl::CellType::Edit, hiddenWidth},
                                               {"", ctl::CellType::Edit, hiddenWidth},
                                               {"", ctl::CellType::Edit, hiddenWidth},
                                               {"", ctl::CellType::Edit, hiddenWidth}}});
  SSTab1 = w.SSTab1;
  Picture1 = w.Picture1;
  iSpread = w.iSpread;
  cmdOk = w.cmdOk;
  cmdCancel = w.cmdCancel;

  KeyDown.Connect([](int& keyCode, int) {
    component::WindowHelpOnF1(keyCode, component::help_page::kProjectItem);
  });
  Load.Connect([this] { Form_Load(); });
  iSpread->ButtonClicked.Connect(
      [this](int c, int r, int down) { iSpread_ButtonClicked(c, r, down); });
  cmdOk->Click.Connect([this] { cmdOk_Click(); });
  cmdCancel->Click.Connect([this] { cmdCancel_Click(); });
}

frmAduitSelect::~frmAduitSelect() = default;

void frmAduitSelect::Form_Load() {
  mAduit = std::make_unique<dialogs::clsAduit>();
  mAduit->PutSpead(iSpread);
  // Passed by reference because FillAduit writes back the account number the service returns.
  int32_t allAccounts = 0;  // account 0: every item class
  // FillAduit reports its own failures and leaves the grid with no rows, so LoadProjectItem then
  // finds nothing to tick.
  mAduit->FillAduit(allAccounts);
  LoadProjectItem();
  mUpdating = false;
}

void frmAduitSelect::LoadProjectItem() {
  const std::string stored = component::GetSysProfile(kProfileKey);
  // Kept even when it is "0" or empty, since OK sends it back as the value the choice replaces.
  mRead = stored;
  if (stored == kNoClass) return;
  ctl::Grid& grid = *iSpread;
  for (int32_t row = 1; row <= grid.MaxRows(); ++row) {
    if (grid.CellText(kClassIdCol, row) == stored) grid.SetCellText(kTickCol, row, "1");
  }
}

void frmAduitSelect::iSpread_ButtonClicked(int32_t col, int32_t row, int32_t buttonDown) {
  // Only a press on the check box column counts, and only after load has finished.
  if (buttonDown == 0 || mUpdating || col != kTickCol) return;
  ctl::Grid& grid = *iSpread;
  if (!Ticked(grid, row)) return;  // unticking leaves the others as they are
  mUpdating = true;
  // Ticking row 2 of four clears rows 1, 3 and 4, so at most one row stays ticked.
  for (int32_t other = 1; other <= grid.MaxRows(); ++other) {
    if (other != row) grid.SetCellText(kTickCol, other, "");
  }
  mUpdating = false;
}

void frmAduitSelect::cmdOk_Click() {
  try {
    const ctl::Grid& grid = *iSpread;
    std::string chosen = kNoClass;
    // Only the first ticked row is taken; when none is ticked, "0" is stored.
    for (int32_t row = 1; row <= grid.MaxRows(); ++row) {
      if (Ticked(grid, row)) {
        chosen = grid.CellText(kClassIdCol, row);
        break;
      }
    }
    {
      const platform::ObjectRef update = platform::CreateObject(platform::class_id::kSystemUpdate);
      // The value goes by reference; the last argument is the value read.
      platform::Args args{component::CurrentPropsString(), "FDC", kProfileKey,
                          platform::Variant(chosen),       "",    mRead};
      platform::CallByRef(update, "FreshSysProfile", args);
    }
    // Reached only when FreshSysProfile returned without raising, so a refused store keeps the
    // dialog and its tick.
    Close();
  } catch (const platform::ComError& e) {
    // The dialog stays: the user may try again or cancel.
    component::HandleCommandError(e);
  }
}

void frmAduitSelect::cmdCancel_Click() {
  Close();
}

}  // namespace correspondence
