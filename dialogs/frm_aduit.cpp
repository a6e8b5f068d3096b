/*
 * Lets the user pick, for each accounting-item class of an account, the bill field that supplies
 * it. At load a clsAduit writes the class rows and then their drop-downs, and only then does
 * ShowCurrentMapping select in each row the field stored in TplAduit, because selecting needs both
 * rows and items. Every choice, whether made by the user or by SetCurrentSel, goes through
 * TakeChoice into hidden columns 5 and 7. OK rebuilds TplAduit from those columns.
 */
#include "dialogs/frm_aduit.h"

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "dialogs/cls_aduit.h"
#include "dialogs/item_class_window.h"
#include "platform/controls/command_button.h"
#include "platform/controls/grid.h"
#include "platform/controls/picture.h"
#include "platform/controls/tab_control.h"
#include "platform/error.h"

namespace dialogs {
namespace {

using platform::Variant;
namespace ctl = platform::controls;

// Grid columns.
constexpr int kNumberCol = 1;
constexpr int kNameCol = 2;
constexpr int kFieldCol = 3;
constexpr int kClassIdCol = 4;
constexpr int kFieldIdCol = 5;
constexpr int kFlagsCol = 6;
constexpr int kFlagCol = 7;

}  // namespace

frmAduit::frmAduit() : Form("frmAduit") {
  // Code and name are shown only; columns 4 to 7 carry what the rows need.
  const double hiddenWidth = ctl::Grid::kDefaultColWidth;
  // Column 6 is a drop-down rather than a plain cell so that its flag items can be picked by the
  // same index as the field chosen in column 3.
  const ItemClassWindow w =
      ItemClassWindow::Build(*this, {{{"类别代码", ctl::CellType::StaticText, 8},
                                      {"类别名称", ctl::CellType::StaticText, 14},
                                      {"对应单据上项目", ctl::CellType::ComboBox, 20.25},
                                      {"", ctl::CellType::Edit, hiddenWidth},
                                      {"", ctl::CellType::Edit, hiddenWidth},
                                      {"", ctl::CellType::ComboBox, hiddenWidth},
                                      {"", ctl::CellType::Edit, hiddenWidth}}});
  SSTab1 = w.SSTab1;
  Picture1 = w.Picture1;
  iSpread = w.iSpread;
  cmdOk = w.cmdOk;
  cmdCancel = w.cmdCancel;

  KeyDown.Connect([](int& keyCode, int) {
    component::WindowHelpOnF1(keyCode, component::help_page::kAccountingItems);
  });
  Load.Connect([this] { Form_Load(); });
  iSpread->ComboSelChange.Connect([this](int c, int r) { iSpread_ComboSelChange(c, r); });
  cmdOk->Click.Connect([this] { cmdOk_Click(); });
  cmdCancel->Click.Connect([this] { cmdCancel_Click(); });

  AddPut("BillType", [this](const Variant& v, platform::Args&) { SetBillType(v.ToLong()); });
  AddPut("AcctID", [this](const Variant& v, platform::Args&) { SetAcctID(v.ToLong()); });
  AddGet("TplAduit", [this](platform::Args&) { return Variant(mTplAduit); });
  AddPutRef("TplAduit", [this](const Variant& v, platform::Args&) { SetTplAduit(v.ToObject()); });
  // The third argument reaches SetCurrentSel as a Variant, so a Null only moves the current cell.
  AddMethod("SetCurrentSel", [this](platform::Args& a) {
    platform::ExpectArgs(a, 3, 3);
    SetCurrentSel(a[0].ToInteger(), a[1].ToLong(), a[2]);
    return Variant();
  });
}

frmAduit::~frmAduit() = default;

void frmAduit::Form_Load() {
  // The filler is made at load, so the BillType and AcctID set before the window is shown are the
  // values used.
  mAduit = std::make_unique<clsAduit>();
  mAduit->PutSpead(iSpread);
  mAduit->FillAduit(mAcctID);
  mAduit->FillCmbAduitInBill(mBillType);
  ShowCurrentMapping();
}

void frmAduit::ShowCurrentMapping() {
  for (int32_t row = 1; row <= iSpread->MaxRows(); ++row) {
    const int32_t classId = Variant(iSpread->CellText(kClassIdCol, row)).ToLong();
    // FieldForItemClass gives an empty string, not Null, when no record matches. SetCurrentSel
    // therefore still searches for an item with an empty id, and when it finds none the row stays
    // unchosen and columns 5 and 7 are not written.
    SetCurrentSel(kFieldCol, row, Variant(FieldForItemClass(classId)));
  }
}

std::string frmAduit::FieldForItemClass(int32_t classId) const {
  if (!mTplAduit) return {};
  const int32_t n = component::ListSize(mTplAduit);
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef item = component::ListItem(mTplAduit, i).ToObject();
    // ItemClassID is compared as a number because CollectMapping stores it as cell text: "12" and
    // 12 both match class 12.
    if (component::RecordValue(item, "ItemClassID").ToDouble() == classId) {
      return component::RecordValue(item, "FieldName").ToText();
    }
  }
  return {};
}

void frmAduit::SetCurrentSel(int16_t Col, int32_t Row, const Variant& Value) {
  ctl::Grid& grid = *iSpread;
  // The cell is made current first, even for Null, because the count and index reads below act on
  // the current cell.
  grid.SetCol(Col);
  grid.SetRow(Row);
  if (Value.IsNull()) return;  // Null equals no field
  const std::string wanted = Value.ToText();
  const int16_t count = Variant(static_cast<int32_t>(grid.TypeComboBoxCount())).ToInteger();
  for (int16_t index = 0; index < count; ++index) {
    grid.SetTypeComboBoxIndex(index);
    if (component::ListItemId(grid.TypeComboBoxString()) == wanted) {
      grid.SetValue(Variant(static_cast<int32_t>(index)));
      TakeChoice(Row, index);
      return;
    }
  }
}

void frmAduit::TakeChoice(int32_t row, int index) {
  ctl::Grid& grid = *iSpread;
  // Text() reads the current cell, so the caller must already have made the drop-down cell current
  // and set its choice. Column 6 of the same row then becomes current, and its item at the same
  // index is read: choice 2 in column 3 gives flag item 2, "1" or "0".
  grid.SetCellText(kFieldIdCol, row, component::ListItemId(grid.Text()));
  grid.SetCol(kFlagsCol);
  grid.SetTypeComboBoxIndex(index);
  grid.SetCellText(kFlagCol, row, grid.TypeComboBoxString());
}

void frmAduit::iSpread_ComboSelChange(int32_t col, int32_t row) {
  ctl::Grid& grid = *iSpread;
  grid.SetCol(col);
  grid.SetRow(row);
  TakeChoice(row, grid.TypeComboBoxCurSel());
}

void frmAduit::CollectMapping() {
  try {
    // The new collection replaces mTplAduit before any row is read, so after a failure part-way it
    // holds only the rows appended so far.
    mTplAduit = component::NewBrlCollection();
    for (int32_t row = 1; row <= iSpread->MaxRows(); ++row) {
      const platform::ObjectRef item = component::NewBrlRecord();
      component::SetRecordValue(item, "Number", iSpread->CellText(kNumberCol, row));
      component::SetRecordValue(item, "Name", iSpread->CellText(kNameCol, row));
      component::SetRecordValue(item, "ItemClassID", iSpread->CellText(kClassIdCol, row));
      component::SetRecordValue(item, "FieldName", iSpread->CellText(kFieldIdCol, row));
      // FIsEntry is stored as a number made from the flag text; the other four values stay cell
      // text.
      component::SetRecordValue(item, "FIsEntry", platform::Val(iSpread->CellText(kFlagCol, row)));
      component::AppendToList(mTplAduit, item);
    }
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

void frmAduit::cmdOk_Click() {
  // CollectMapping reports its own failures, so the window closes either way.
  CollectMapping();
  Close();
}

void frmAduit::cmdCancel_Click() {
  Close();
}

}  // namespace dialogs
