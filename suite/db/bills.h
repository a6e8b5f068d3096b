#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/variant.h"

namespace soci {
class session;
}

// Sample bills, which a template is previewed on, and the accounting items
// their fields point at. Amounts are exact: stored as ten-thousandths, read
// as platform::Currency.
namespace suite::db {

// ---- accounting items -------------------------------------------------------

struct ItemRow {
  int32_t id = 0;
  int32_t itemClassId = 0;
  std::string number;
  std::string name;
};

// ---- bills --------------------------------------------------------------------

std::optional<std::string> BillTypeName(soci::session& sql, int32_t billType);

// A bill as a list shows it: its number, date, contract name ("" when it has
// none) and its own amount.
struct BillListRow {
  int32_t id = 0;
  std::string number;
  platform::Date date;
  std::string contractName;
  platform::Currency amount;
};
// The bills of a type by number.
std::vector<BillListRow> BillsOfType(soci::session& sql, int32_t billType);

// A field of a bill and the item it points at.
struct BillItem {
  std::string field;  // the bill field's id ("FSupplierID")
  ItemRow item;
};

// Everything a template can read from a bill.
struct BillRow {
  int32_t id = 0;
  int32_t billType = 0;
  std::string number;
  platform::Date date;
  std::string chargeCode;  // the cost charge it is booked to; "" for none
  std::string payAccount;  // the number of the bank account it pays from; "" for none
  platform::Currency amount;
  std::vector<std::pair<std::string, std::string>> texts;  // summary unit -> its text
  std::vector<BillItem> items;
  std::vector<std::pair<std::string, platform::Currency>> amounts;  // amount source name -> amount
};

// The bills of these numbers, in the order asked (a number asked twice is
// read once, at its first place). Numbers no bill has are put in `unknown`,
// in the order asked. Reads a few statements per few hundred bills.
std::vector<BillRow> BillsByNumber(soci::session& sql, const std::vector<std::string>& numbers,
                                   std::vector<std::string>& unknown);

int CountBills(soci::session& sql);

// ---- writing the demo company's bills ------------------------------------------

// Writes items, bill types and bills inside the caller's transaction, each
// kind of row by one statement prepared once.
class BillWriter {
 public:
  explicit BillWriter(soci::session& sql);
  ~BillWriter();
  BillWriter(const BillWriter&) = delete;
  BillWriter& operator=(const BillWriter&) = delete;

  void BillType(int32_t billType, const std::string& name);
  // The item's id is the next after the largest written, or given.
  int32_t Item(int32_t itemClassId, const std::string& number, const std::string& name);
  // Writes the bill with its texts, items (by item id) and amounts; its id is given back.
  int32_t Bill(const BillRow& bill);
  // One more amount of a bill written before.
  void Amount(int32_t billId, const std::string& name, platform::Currency amount);

 private:
  struct Statements;
  std::unique_ptr<Statements> st_;
};

}  // namespace suite::db
