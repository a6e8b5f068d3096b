#pragma once

#include <optional>
#include <string>

#include "platform/controls/form.h"
#include "suite/db/store.h"

namespace platform::controls {
class CommandButton;
class TextBox;
}  // namespace platform::controls

namespace suite::ledger {

// "新增会计科目": a new account of the chart, under a parent account. The
// parent starts as the account selected in the picker, the number as the
// parent's and a "."; OK stores the account at once, and a number or name the
// chart refuses (a number already used among them) is told in a message box
// while the dialog keeps what the user typed. Cancel adds nothing.
//
// Controls: txtParent, txtNumber, txtName, cmdOK, cmdCancel.
class frmAccountNew : public platform::controls::Form {
 public:
  // `props` names the database the account is stored in.
  frmAccountNew(const std::string& parentNumber, std::string props);
  ~frmAccountNew() override;

  // The account stored, once the dialog is closed; nothing when cancelled.
  const std::optional<db::AccountRow>& Added() const { return added_; }

 private:
  void cmdOK_Click();

  std::string props_;
  std::optional<db::AccountRow> added_;

  // Controls. Owned by the window.
  platform::controls::TextBox* txtParent = nullptr;
  platform::controls::TextBox* txtNumber = nullptr;
  platform::controls::TextBox* txtName = nullptr;
  platform::controls::CommandButton* cmdOK = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;
};

}  // namespace suite::ledger
