#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// `vchtemplate --voucher TEMPLATE-NUMBER --bill BILL-NUMBER ...`: the voucher
// a stored template makes from sample bills, printed as JSON or as a table.
struct VoucherRequest {
  std::string database;
  int user = 1;
  std::string templateNumber;
  std::vector<std::string> bills;
  std::string format = "json";  // or "table"
};

// Exit statuses of the voucher command.
inline constexpr int kVoucherSound = 0;    // made, balanced, every line whole
inline constexpr int kVoucherNotMade = 1;  // it cannot be made: the reason goes to `err`
inline constexpr int kVoucherFlawed = 3;   // made and printed, but unbalanced or with marked lines

// Makes the voucher through the voucher preview service (the classes are
// registered already) and prints it on `out`; only reads the database.
int PrintVoucher(const VoucherRequest& request, std::ostream& out, std::ostream& err);

}  // namespace host
