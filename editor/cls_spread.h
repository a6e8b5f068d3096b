#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/variant.h"

namespace platform::controls {
class Grid;
}

namespace editor {

// Fills the drop-down columns of the entry grid with their choices and
// selects stored values in them:
//   column 1  account sources   FillCmbAcctPropety   (server GetAccountFrom)
//   column 3  debit or credit   FillCmbDc            ("借" 1, "贷" 0)
//   column 4  amount sources    FillCmbAmountSource  (server GetAmountInfo, kept)
//   column 8  merge option      FillMergeOption      ("不合并" 0, "合并" 1)
// A list becomes the cells' item text: MakeListItem(Name, ID) and a TAB for
// each record, in order. Columns are filled in rows 1 to the grid's row count,
// at least rows 1 and 2. A new XRS_VchTemplate.Template object is made for
// each server call, with the current props string.
class clsSpread {
 public:
  // The record at position Index + 1 (16-bit arithmetic) of the amount-source
  // list last read. Failures go to the caller.
  platform::ObjectRef GetAmountInfo(int16_t Index);
  // Failures go to the caller.
  void FillCmbAcctPropety(int32_t TplType);
  // costKind is the costing method less one (0 actual, 1 planned). Reports its
  // own failures in an ErrorReport and ends normally; a list already stored
  // before the failure stays stored.
  void FillCmbAmountSource(int32_t TplType, int16_t costKind);
  void FillCmbDc();
  void FillMergeOption();
  // The grid to fill. Not owned; set before anything else.
  void PutSpead(platform::controls::Grid* grid) { grid_ = grid; }
  // Selects in the drop-down cell (Col, Row) the first item whose id, as
  // ListItemId gives it, equals Value's text; no item equal leaves the cell's
  // choice as it was. Failures go to the caller.
  void SetCurrentSel(int16_t Col, int32_t Row, const platform::Variant& Value);

 private:
  platform::controls::Grid& Grid() const;
  void FillColumn(int col, const platform::ObjectRef& list);
  static std::string BuildComboList(const platform::ObjectRef& list);
  // A fixed list of (ID, Name) records built here.
  static platform::ObjectRef FixedList(
      std::initializer_list<std::pair<int16_t, const char*>> items);

  platform::controls::Grid* grid_ = nullptr;
  platform::ObjectRef amountSources_;
};

}  // namespace editor
