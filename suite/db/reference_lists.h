#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/db/chart.h"
#include "suite/db/templates.h"

namespace soci {
class session;
}

// Whole lists of what templates refer to, each read in one statement: every
// type, every account and amount source, every bill field, every account's
// item classes, every user. The transfer and the check index them once
// instead of asking type by type.
namespace suite::db {

struct TypeInfoRow {
  int32_t tplType = 0;
  std::string name;
  int16_t countPrice = 0;  // 0 actual cost only, 1 planned cost only, 2 both
};
std::vector<TypeInfoRow> AllTypes(soci::session& sql);

struct TypedChoiceRow {
  int32_t tplType = 0;
  int32_t id = 0;
  std::string name;
};
std::vector<TypedChoiceRow> AllAccountSources(soci::session& sql);

struct TypedAmountSourceRow {
  int32_t tplType = 0;
  int32_t countKind = 0;  // 0 actual cost, 1 planned cost
  AmountSourceRow source;
};
std::vector<TypedAmountSourceRow> AllAmountSources(soci::session& sql);

struct ClassBillFieldRow {
  int32_t itemClassId = 0;
  int32_t billType = 0;
  BillFieldRow field;
};
std::vector<ClassBillFieldRow> AllBillFields(soci::session& sql);

struct AccountItemRow {
  int32_t accountId = 0;
  int32_t itemClassId = 0;
};
// In each account's order.
std::vector<AccountItemRow> AllAccountItems(soci::session& sql);

struct UserRow {
  int32_t id = 0;
  std::string name;
};
std::vector<UserRow> AllUsers(soci::session& sql);

}  // namespace suite::db
