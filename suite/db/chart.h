#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soci {
class session;
}

// The chart of accounts, the accounting-item classes of its accounts and the
// bill fields that can fill them.
namespace suite::db {

// ---- accounts and accounting items -----------------------------------------

struct AccountRow {
  int32_t id = 0;
  std::string number;
  std::string name;
};
// The chart of accounts ordered by number: an account's parent (its number up
// to the last ".") comes before it.
std::vector<AccountRow> Accounts(soci::session& sql);
// The same, each account handed to `account` as it is read, its texts valid
// during the call only: a chart of 300,000 accounts is read without a copy
// of every value (straight from SQLite, whose backend in SOCI converts every
// value through text).
void ForEachAccount(
    soci::session& sql,
    const std::function<void(int32_t id, std::string_view number, std::string_view name)>& account);
std::optional<AccountRow> AccountById(soci::session& sql, int32_t id);

// The accounts of these ids, or of these numbers, in the chart's order
// (ids or numbers the chart lacks give nothing). A few statements for many.
std::vector<AccountRow> AccountsById(soci::session& sql, const std::vector<int32_t>& ids);
std::vector<AccountRow> AccountsByNumber(soci::session& sql,
                                         const std::vector<std::string>& numbers);
// The accounts one level below `parentNumber` ("2202" gives 2202.001, not
// 2202.001.01), by number: read through the numbers' index.
std::vector<AccountRow> ChildAccounts(soci::session& sql, const std::string& parentNumber);

// Adds an account under `parentNumber` ("" for a top-level account) in one
// transaction and returns it with its new id. The number is the parent's, a
// "." and one more level of digits and letters (a top-level number has no
// "."); every check is made inside the transaction, so two users cannot add
// one number twice. Raises kBadArgument for a number or name that breaks
// these rules, kNotFound for an unknown parent, kDuplicate for a number in use.
AccountRow AddAccount(soci::session& sql, const std::string& parentNumber,
                      const std::string& number, const std::string& name);

struct ItemClassRow {
  int32_t itemClassId = 0;
  std::string number;
  std::string name;
};
// The item classes of an account in its order; account 0 gives every class.
std::vector<ItemClassRow> ItemClassesOfAccount(soci::session& sql, int32_t accountId);
// The item classes of each of these accounts, in each account's order;
// accounts without any are left out.
std::map<int32_t, std::vector<ItemClassRow>> ItemClassesOfAccounts(soci::session& sql,
                                                                   const std::vector<int32_t>& ids);

struct BillFieldRow {
  std::string auditName;
  std::string auditField;
  int16_t isEntry = 0;
};
std::vector<BillFieldRow> BillFields(soci::session& sql, int32_t itemClassId, int32_t billType);

}  // namespace suite::db
