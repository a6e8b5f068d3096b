/*
 * Fills a grid handed to clsAduit with accounting-item classes, then gives each row choice lists
 * of the bill fields that supply its class. FillAduit asks the template service's GetAuditItem for
 * the classes and writes number, name and class id into columns 1, 2 and 4. FillCmbAduitInBill
 * reads the class id of each row back from column 4, so it needs FillAduit to have run first.
 * Grid() raises object-not-set when no grid was given. Both methods report a failure themselves
 * instead of passing it on.
 */
#include "dialogs/cls_aduit.h"

#include <string>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "component/xr_module.h"
#include "platform/class_ids.h"
#include "platform/controls/grid.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace dialogs {
namespace {

using platform::Variant;

// Grid columns.
constexpr int kNumberCol = 1;
constexpr int kNameCol = 2;
constexpr int kFieldCol = 3;
constexpr int kClassIdCol = 4;
constexpr int kFlagsCol = 6;

// The choice of a class that no field of the bill supplies.
constexpr const char* kNoFieldName = "单据上无此资料";
constexpr const char* kNoFieldId = "#####";

}  // namespace

platform::controls::Grid& clsAduit::Grid() const {
  if (grid_ == nullptr) platform::Raise(platform::err::kObjectNotSet);
  return *grid_;
}

void clsAduit::FillAduit(int32_t& AcctID) {
  try {
    // Blank rows of the design hold no class: a list that cannot be read
    // leaves none behind to be taken for classes.
    Grid().SetMaxRows(0);
    platform::ObjectRef classes;
    {
      const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
      platform::Args args{component::RefAccountPropsString(), AcctID};
      classes = platform::CallByRef(service, "GetAuditItem", args).ToObject();
      // The service may change the account number, and the caller's variable receives the changed
      // value.
      AcctID = args[1].ToLong();
    }
    platform::controls::Grid& grid = Grid();
    const int32_t n = component::ListSize(classes);
    grid.SetMaxRows(n);
    for (int32_t row = 1; row <= n; ++row) {
      const platform::ObjectRef cls = component::ListItem(classes, row).ToObject();
      grid.SetCellText(kNameCol, row, component::RecordValue(cls, "FName").ToText());
      grid.SetCellText(kNumberCol, row, component::RecordValue(cls, "FNumber").ToText());
      grid.SetCellText(kClassIdCol, row, component::RecordValue(cls, "FItemClassID").ToText());
    }
  } catch (const platform::ComError& e) {
    // Rows already cleared stay cleared, so a failed read shows an empty grid.
    component::ReportError({"填写核算项目列表发生错误：", e.description()}, "");
  }
}

void clsAduit::FillCmbAduitInBill(int32_t BillType) {
  try {
    platform::controls::Grid& grid = Grid();
    // One service object serves every row; each row makes its own GetAuditFromBill call with its
    // class id and the bill type.
    const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
    for (int32_t row = 1; row <= grid.MaxRows(); ++row) {
      platform::Args args{Variant(grid.CellText(kClassIdCol, row)), BillType,
                          component::CurrentPropsString()};
      const platform::ObjectRef fields =
          platform::CallByRef(service, "GetAuditFromBill", args).ToObject();
      std::string fieldList;
      std::string flagList;
      const int32_t n = component::ListSize(fields);
      // A class no field of the bill supplies gets the single choice "单据上无此资料" with id "#####" and
      // flag "0", with no trailing tab.
      if (n == 0) {
        fieldList = component::MakeListItem(kNoFieldName, kNoFieldId);
        flagList = "0";
      }
      for (int32_t i = 1; i <= n; ++i) {
        const platform::ObjectRef field = component::ListItem(fields, i).ToObject();
        fieldList +=
            component::MakeListItem(component::RecordValue(field, "FAuditName").ToText(),
                                    component::RecordValue(field, "FAuditField").ToText()) +
            "\t";
        // For fields A (an entry field) and B (not one), the flags become "1\t0\t", each in step
        // with its item in fieldList.
        flagList += component::RecordValue(field, "FIsEntry").ToBool() ? "1\t" : "0\t";
      }
      // The combo list goes to the cell chosen by SetRow and SetCol, so both are set again before
      // column 6.
      grid.SetRow(row);
      grid.SetCol(kFieldCol);
      grid.SetTypeComboBoxList(fieldList);
      grid.SetRow(row);
      grid.SetCol(kFlagsCol);
      grid.SetTypeComboBoxList(flagList);
    }
  } catch (const platform::ComError& e) {
    // A failure midway leaves earlier rows with their lists and later rows without, and the
    // message carries only the error's description.
    component::ReportError({}, e.description());
  }
}

}  // namespace dialogs
