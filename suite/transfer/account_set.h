#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "suite/db/chart.h"
#include "suite/db/reference_lists.h"
#include "suite/db/templates.h"

namespace soci {
class session;
}

// Everything of an account set that a template refers to, read once and
// indexed: its transaction types with their account and amount sources, the
// bill fields that fill each accounting-item class, its users, and from the
// reference account set (which may be the same database) the chart of
// accounts with each account's item classes, the item classes and the
// voucher groups. The export names references by it, the import resolves
// them by it, the check tests templates against it.
namespace suite::transfer {

struct ChartAccount {
  int32_t id = 0;
  std::string number;
  std::string name;
  bool detail = true;  // no account of the chart lies below it
};

class AccountSet {
 public:
  // `books`: the database of the templates; `reference`: the reference
  // account set's (the same session when it is the same database).
  static AccountSet Read(soci::session& books, soci::session& reference);

  const db::TypeInfoRow* Type(int32_t tplType) const;
  // The costing methods a type offers: 1 actual cost, 2 planned cost.
  static std::vector<int16_t> Methods(const db::TypeInfoRow& type);
  static bool Offers(const db::TypeInfoRow& type, int16_t costing);

  // The account source `id` of a type, or the one of that name when no
  // source has the id (nullptr when neither).
  const db::TypedChoiceRow* AccountSource(int32_t tplType, int32_t id) const;
  const db::TypedChoiceRow* AccountSourceNamed(int32_t tplType, const std::string& name) const;
  // countKind: 0 actual cost, 1 planned cost.
  const db::AmountSourceRow* AmountSource(int32_t tplType, int32_t countKind, int32_t id) const;
  const db::AmountSourceRow* AmountSourceNamed(int32_t tplType, int32_t countKind,
                                               const std::string& name) const;

  const ChartAccount* AccountById(int32_t id) const;
  const ChartAccount* AccountByNumber(const std::string& number) const;
  // The item classes of an account, in its order.
  const std::vector<int32_t>& ItemClassesOf(int32_t accountId) const;

  const db::ItemClassRow* ItemClass(int32_t id) const;
  const db::ItemClassRow* ItemClassNumbered(const std::string& number) const;

  // The fields of a bill type that can supply an item class.
  const std::vector<db::BillFieldRow>& BillFields(int32_t itemClassId, int32_t billType) const;
  const db::BillFieldRow* BillField(int32_t itemClassId, int32_t billType,
                                    const std::string& code) const;
  const db::BillFieldRow* BillFieldNamed(int32_t itemClassId, int32_t billType,
                                         const std::string& name) const;

  // Voucher groups, by id and by name.
  std::optional<std::string> GroupName(int32_t groupId) const;
  std::optional<int32_t> GroupNamed(const std::string& name) const;

  std::optional<std::string> UserName(int32_t userId) const;
  std::optional<int32_t> UserNamed(const std::string& name) const;

  const std::vector<db::TypeInfoRow>& types() const { return types_; }

 private:
  std::vector<db::TypeInfoRow> types_;
  std::unordered_map<int32_t, std::size_t> typeIndex_;
  std::vector<db::TypedChoiceRow> accountSources_;
  std::map<std::pair<int32_t, int32_t>, std::size_t> accountSourceIndex_;
  std::vector<db::TypedAmountSourceRow> amountSources_;
  std::map<std::pair<int32_t, int32_t>, std::vector<std::size_t>> amountSourcesOf_;
  std::vector<ChartAccount> accounts_;
  std::unordered_map<int32_t, std::size_t> accountById_;
  std::unordered_map<std::string, std::size_t> accountByNumber_;
  std::unordered_map<int32_t, std::vector<int32_t>> itemClassesOf_;
  std::vector<db::ItemClassRow> itemClasses_;
  std::map<std::pair<int32_t, int32_t>, std::vector<db::BillFieldRow>> billFields_;
  std::vector<db::VoucherGroupRow> groups_;
  std::vector<db::UserRow> users_;
};

}  // namespace suite::transfer
