#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "correspondence/account_index.h"
#include "platform/controls/form.h"
#include "platform/object.h"

namespace platform::controls {
class Grid;
class ImageList;
class Toolbar;
class ToolbarButton;
}  // namespace platform::controls

namespace correspondence {

// "科目对应关系设置": every cost charge of the cost side with the account of
// the reference account set it corresponds to. One row a cost charge, in the
// order the server lists them:
//   column 1 code, 2 name (both read-only), 3 account number (typed or F7),
//   4 account name (looked up), 5 description (at most 500 characters),
//   6 hidden.
// "Save" stores what the user changed in one call, each changed charge with
// the version it was read at, so that another user's change since is never
// overwritten unseen (the save is refused, the edits stay); a service that
// keeps no versions is sent the whole mapping. Closing with unsaved changes
// asks first. Shown modally; every opening loads the lists afresh.
//
// Controls: tbToolBar (buttons "Save" and "Exit", pictures from ilsTool1)
// and the grid spdCorrespone below it.
class FrmCorrespond : public platform::controls::Form {
 public:
  static constexpr int kMaxDescriptionLength = 500;  // characters

  FrmCorrespond();
  ~FrmCorrespond() override;

  bool IsChanged() const { return mChanged; }

 private:
  void BuildControls();
  void ConnectHandlers();

  void Form_Load();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Resize();
  void Form_Unload(bool& cancel);
  void spdCorrespone_Change(int32_t col, int32_t row);
  void spdCorrespone_LeaveCell(int32_t col, int32_t row, int32_t newCol, int32_t newRow,
                               bool& cancel);
  void spdCorrespone_KeyDown(int& keyCode, int shift);
  void spdCorrespone_KeyPress(int& keyAscii);
  void tbToolBar_ButtonClick(platform::controls::ToolbarButton& button);

  // Reads the cost charges (current database) and the accounts their
  // mappings name (reference account set) and fills the grid. A mapping to an account the set no
  // longer has shows empty and leaves the window changed, so that the next
  // save drops it. Failures go to the caller.
  void LoadCorrespondence();
  // Stores the rows. True when stored; a failure is reported and leaves the
  // window changed, with its edits.
  bool SaveCorrespondence();
  // The rows whose account or description differs from what was read, with
  // the version each was read at.
  void SendChangedRows();
  // Every row with an account number: the whole mapping.
  void SendWholeMapping();
  void CloseWindow();
  // What leaving an account cell does: its number resolved, the name shown,
  // or both cleared when no account has that number. False when the number
  // could not be looked up (the user is told; the cell stays as typed).
  bool CheckAccountCell(int32_t row);
  // The check for the active cell, as if the user left it.
  bool LeaveActiveCell();
  void LookUpAccount();
  // A description longer than the limit is cut back to it, and the user told.
  void LimitDescription(int32_t row);
  void SetChanged(bool changed);

  // Controls. Owned by the window.
  platform::controls::ImageList* ilsTool1 = nullptr;
  platform::controls::Toolbar* tbToolBar = nullptr;
  platform::controls::Grid* spdCorrespone = nullptr;

  bool mChanged = false;
  // The input whose surplus was last told: a phrase typed at once is told once.
  std::optional<uint64_t> mToldTooLongAt;
  platform::ObjectRef mCostCharges;  // "CostCharge" of GetChargeCorrespond; item i is row i
  // What row i held when it was read (or last saved): account and description.
  struct StoredRow {
    std::string account;
    std::string description;
  };
  std::vector<StoredRow> mStored;
  // The version of each row's correspondence as read (or last saved); empty
  // when the service keeps none.
  std::vector<int32_t> mVersions;
  AccountIndex mAccounts;  // accounts of the reference account set, by number
};

}  // namespace correspondence
