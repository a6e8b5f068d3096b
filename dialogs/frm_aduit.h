#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls/form.h"
#include "platform/object.h"
#include "platform/variant.h"

namespace platform::controls {
class CommandButton;
class Grid;
class PictureBox;
class TabControl;
}  // namespace platform::controls

namespace dialogs {

class clsAduit;

// "核算项目取数": maps every accounting-item class of an entry's account to the
// bill field that supplies it. One row per class of the account, in the
// server's order; column 3 offers the fields of the entry's bill type that can
// supply the class, and shows the stored choice.
//
// The caller sets BillType, AcctID and TplAduit (the entry's mapping, a
// BrlCollection), shows the window modally and reads TplAduit afterwards:
// after OK a new collection built from the grid, one record per row
// ("Number", "Name", "ItemClassID", "FieldName", "FIsEntry"); after Cancel
// or the close box the very collection given.
class frmAduit : public platform::controls::Form {
 public:
  frmAduit();
  ~frmAduit() override;

  void SetBillType(int32_t billType) { mBillType = billType; }
  void SetAcctID(int32_t acctId) { mAcctID = acctId; }
  const platform::ObjectRef& TplAduit() const { return mTplAduit; }
  void SetTplAduit(platform::ObjectRef mapping) { mTplAduit = std::move(mapping); }
  // Selects, in the drop-down (Col, Row), the bill field whose id equals
  // Value's text, and copies its id and flag into columns 5 and 7. No field
  // equal changes nothing.
  void SetCurrentSel(int16_t Col, int32_t Row, const platform::Variant& Value);

 private:
  void Form_Load();
  void iSpread_ComboSelChange(int32_t col, int32_t row);
  void cmdOk_Click();
  void cmdCancel_Click();
  void ShowCurrentMapping();
  // The field stored for a class: the "FieldName" of the first record of
  // TplAduit whose "ItemClassID" equals it as a number; empty when none does.
  std::string FieldForItemClass(int32_t classId) const;
  void CollectMapping();
  // Copies the id and the flag of the chosen item `index` of the drop-down in
  // `row` into columns 5 and 7.
  void TakeChoice(int32_t row, int index);

  // Controls. Owned by the window.
  platform::controls::TabControl* SSTab1 = nullptr;
  platform::controls::PictureBox* Picture1 = nullptr;
  platform::controls::Grid* iSpread = nullptr;
  platform::controls::CommandButton* cmdOk = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;

  int32_t mBillType = 0;
  int32_t mAcctID = 0;
  platform::ObjectRef mTplAduit;
  std::unique_ptr<clsAduit> mAduit;  // made at load
};

}  // namespace dialogs
