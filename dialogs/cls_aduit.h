#pragma once

#include <cstdint>

namespace platform::controls {
class Grid;
}

namespace dialogs {

// Fills a grid with the accounting-item classes of an account and, per class,
// the bill fields that can supply it:
//   column 1  class code             column 4  class id (hidden)
//   column 2  class name             column 6  the fields' "FIsEntry" flags, "1" or "0",
//   column 3  drop-down of the fields          parallel to the items of column 3 (hidden)
// Columns 5 and 7 (the chosen field's id and flag) are the caller's. Each
// server call is made on a new XRS_VchTemplate.Template object.
class clsAduit {
 public:
  // The grid to fill. Not owned; set before anything else.
  void PutSpead(platform::controls::Grid* grid) { grid_ = grid; }
  // One row per item class of the account (GetAuditItem, with the reference
  // account set's props string), and the row count. Reports its own
  // failures; rows written before one stay (none when the list cannot be read).
  void FillAduit(int32_t& AcctID);
  // The drop-downs of columns 3 and 6, row by row (GetAuditFromBill, one
  // server object for all rows). A class the bill supplies by no field gets
  // the one choice "单据上无此资料" ("#####", flag "0"). Reports its own
  // failures; rows filled before one keep their lists, later rows get none.
  void FillCmbAduitInBill(int32_t BillType);

 private:
  platform::controls::Grid& Grid() const;

  platform::controls::Grid* grid_ = nullptr;
};

}  // namespace dialogs
