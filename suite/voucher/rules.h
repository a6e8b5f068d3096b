#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "suite/db/bills.h"
#include "suite/voucher/voucher.h"

// The rules that turn a template and bills into a voucher. They read only
// what they are given: the data they look up is gathered once for the whole
// batch beforehand (references.h), so that a batch of bills costs in
// proportion to its bills.
namespace suite::voucher {

// How an account source finds a line's account. The source is known by its
// name in the transaction type's list; source 2 is always the account
// given in the template.
enum class AccountRule {
  kNone,        // no rule: the line says so
  kGiven,       // 指定科目: the entry's own account
  kCostCharge,  // 成本科目对应科目 (and 预算科目对应科目, 科目拆分的对应科目): the account the
                // bill's cost charge corresponds to
  kSupplier,  // 供应商往来科目: the supplier's account directly under 应付账款 (kPayables)
  kBank,      // 付款银行科目: the bank account the bill pays from
};
AccountRule RuleOfSource(int32_t sourceId, std::string_view sourceName);

// The payables of the chart, under which each supplier has an account of its name.
inline constexpr const char* kPayables = "2202";
// The accounting-item class whose item is the bill's supplier.
inline constexpr const char* kSupplierClass = "供应商";
// The mapping's choice "单据上无此资料": the bill has no such value.
inline constexpr const char* kNoBillField = "#####";

struct ItemClass {
  int32_t id = 0;
  std::string number;
  std::string name;
};

struct ChartAccount {
  AccountRef account;
  std::vector<ItemClass> itemClasses;  // in the account's order
};

struct Correspondence {
  std::string chargeName;
  std::string accountNumber;  // "" when the charge has none
};

// Everything the rules look up, for one template and one batch of bills.
struct References {
  std::string group;                                    // 凭证字 of the template; "" for none
  std::map<int32_t, std::string> accountSources;        // of the type: id -> name
  std::map<int32_t, std::string> amountSources;         // of the type and costing method
  std::vector<std::string> summaryUnits;                // of the type, in their order
  std::unordered_map<int32_t, ChartAccount> accounts;   // by id
  std::unordered_map<std::string, int32_t> accountIds;  // by number
  std::unordered_map<std::string, Correspondence> charges;  // by cost charge code
  std::unordered_map<std::string, int32_t> payables;        // supplier name -> account id
  int32_t supplierClass = 0;                                // 0: the suite has none
  std::vector<std::string> supplierFields;  // bill fields of the bill type with the supplier
};

// The text of a summary formula for a bill: every summary unit found in the
// formula (exactly, the longest first where units overlap) replaced by the
// bill's text of that unit; other text kept. Units the bill has no text for
// become empty and are added to `missing`.
std::string ComposeSummary(const std::string& formula, const std::vector<std::string>& units,
                           const std::vector<std::pair<std::string, std::string>>& texts,
                           std::vector<std::string>& missing);

// The voucher of the template for the bills (at least one), in the order
// given: for each entry in order, a line for each bill; lines of entries that
// say merge with the same account, side and items summed into the first.
Voucher MakeVoucher(const TemplateSpec& spec, const std::vector<db::BillRow>& bills,
                    const References& refs);

}  // namespace suite::voucher
