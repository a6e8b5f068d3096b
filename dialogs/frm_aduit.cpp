#include "dialogs/frm_aduit.h"

#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "dialogs/cls_aduit.h"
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
  SetCaption("核算项目取数");
  SetClientSize(6180, 4200);
  SetSizable(false);

  SSTab1 = &Add<ctl::TabControl>("SSTab1");
  SSTab1->SetTabCaption(0, "核算项目");
  SSTab1->Move(120, 120, 5940, 3480);
  Picture1 = &Add<ctl::PictureBox>("Picture1");
  Picture1->Move(180, 480, 5820, 3060);
  iSpread = &Add<ctl::Grid>("iSpread");
  iSpread->Move(240, 540, 5700, 2940);
  SSTab1->PlaceOnTab(*Picture1, 0);
  SSTab1->PlaceOnTab(*iSpread, 0);
  cmdOk = &Add<ctl::CommandButton>("cmdOk");
  cmdOk->SetCaption("确定(&O)");
  cmdOk->Move(3660, 3720, 1100, 350);
  cmdCancel = &Add<ctl::CommandButton>("cmdCancel");
  cmdCancel->SetCaption("取消(&C)");
  cmdCancel->Move(4920, 3720, 1100, 350);

  ctl::Grid& grid = *iSpread;
  grid.SetMaxCols(7);
  grid.SetMaxRows(2);
  grid.SetColWidth(0, 3.25);
  struct ColumnSpec {
    const char* header;
    ctl::CellType type;
    double width;
  };
  // Code and name are shown only; columns 4 to 7 carry what the rows need.
  const ColumnSpec columns[] = {
      {"类别代码", ctl::CellType::StaticText, 8},
      {"类别名称", ctl::CellType::StaticText, 14},
      {"对应单据上项目", ctl::CellType::ComboBox, 20.25},
      {"", ctl::CellType::Edit, ctl::Grid::kDefaultColWidth},
      {"", ctl::CellType::Edit, ctl::Grid::kDefaultColWidth},
      {"", ctl::CellType::ComboBox, ctl::Grid::kDefaultColWidth},
      {"", ctl::CellType::Edit, ctl::Grid::kDefaultColWidth},
  };
  for (int c = 1; c <= 7; ++c) {
    const ColumnSpec& column = columns[c - 1];
    grid.SetCellText(c, 0, column.header);
    grid.SetColumnCellType(c, column.type);
    grid.SetColWidth(c, column.width);
  }
  grid.SetBlockMode(true);
  grid.SetCol(kClassIdCol);
  grid.SetCol2(kFlagCol);
  grid.SetColHidden(true);
  grid.SetBlockMode(false);
  grid.SetCol(1);
  grid.SetRow(1);

  Load.Connect([this] { Form_Load(); });
  iSpread->ComboSelChange.Connect([this](int c, int r) { iSpread_ComboSelChange(c, r); });
  cmdOk->Click.Connect([this] { cmdOk_Click(); });
  cmdCancel->Click.Connect([this] { cmdCancel_Click(); });

  AddPut("BillType", [this](const Variant& v, platform::Args&) { SetBillType(v.ToLong()); });
  AddPut("AcctID", [this](const Variant& v, platform::Args&) { SetAcctID(v.ToLong()); });
  AddGet("TplAduit", [this](platform::Args&) { return Variant(mTplAduit); });
  AddPutRef("TplAduit", [this](const Variant& v, platform::Args&) { SetTplAduit(v.ToObject()); });
  AddMethod("SetCurrentSel", [this](platform::Args& a) {
    platform::ExpectArgs(a, 3, 3);
    SetCurrentSel(a[0].ToInteger(), a[1].ToLong(), a[2]);
    return Variant();
  });
}

frmAduit::~frmAduit() = default;

void frmAduit::Form_Load() {
  mAduit = std::make_unique<clsAduit>();
  mAduit->PutSpead(iSpread);
  mAduit->FillAduit(mAcctID);
  mAduit->FillCmbAduitInBill(mBillType);
  ShowCurrentMapping();
}

void frmAduit::ShowCurrentMapping() {
  for (int32_t row = 1; row <= iSpread->MaxRows(); ++row) {
    const int32_t classId = Variant(iSpread->CellText(kClassIdCol, row)).ToLong();
    SetCurrentSel(kFieldCol, row, Variant(FieldForItemClass(classId)));
  }
}

std::string frmAduit::FieldForItemClass(int32_t classId) const {
  if (!mTplAduit) return {};
  const int32_t n = component::ListSize(mTplAduit);
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef item = component::ListItem(mTplAduit, i).ToObject();
    if (component::RecordValue(item, "ItemClassID").ToDouble() == classId) {
      return component::RecordValue(item, "FieldName").ToText();
    }
  }
  return {};
}

void frmAduit::SetCurrentSel(int16_t Col, int32_t Row, const Variant& Value) {
  ctl::Grid& grid = *iSpread;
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
    mTplAduit = component::NewBrlCollection();
    for (int32_t row = 1; row <= iSpread->MaxRows(); ++row) {
      const platform::ObjectRef item = component::NewBrlRecord();
      component::SetRecordValue(item, "Number", iSpread->CellText(kNumberCol, row));
      component::SetRecordValue(item, "Name", iSpread->CellText(kNameCol, row));
      component::SetRecordValue(item, "ItemClassID", iSpread->CellText(kClassIdCol, row));
      component::SetRecordValue(item, "FieldName", iSpread->CellText(kFieldIdCol, row));
      component::SetRecordValue(item, "FIsEntry", platform::Val(iSpread->CellText(kFlagCol, row)));
      component::AppendToList(mTplAduit, item);
    }
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

void frmAduit::cmdOk_Click() {
  CollectMapping();
  Close();
}

void frmAduit::cmdCancel_Click() {
  Close();
}

}  // namespace dialogs
