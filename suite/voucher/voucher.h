#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"
#include "suite/db/bills.h"

// The voucher a template makes from sample bills: what goes in (the
// template as the preview reads it) and what comes out.
namespace suite::voucher {

// ---- the template ----------------------------------------------------------------

// Which bill field supplies an accounting-item class.
struct MappingSpec {
  int32_t itemClassId = 0;
  std::string fieldName;  // a bill field's id, "#####" (the bill has none) or ""
};

struct EntrySpec {
  int32_t accountSource = 0;  // 0: none chosen
  int32_t accountId = 0;      // the account given in the template (source 2)
  std::string accountNumber;
  int16_t direction = 0;     // 1 debit, else credit
  int32_t amountSource = 0;  // 0: none chosen
  int32_t billType = 0;
  std::string summary;  // the summary formula
  bool merge = false;
  std::vector<MappingSpec> mapping;

  // An entry with nothing chosen yet (the editor's blank last row) makes no line.
  bool IsEmpty() const { return accountSource == 0 && accountId == 0 && amountSource == 0; }
};

struct TemplateSpec {
  std::string number;
  std::string name;
  int32_t tplType = 0;
  int16_t countPrice = 1;  // 2 planned cost, any other value actual cost
  int32_t groupId = 0;
  std::vector<EntrySpec> entries;

  // The bill type its entries read (the first entry that has one); 0 for none.
  int32_t BillType() const;
};

// ---- the voucher -------------------------------------------------------------------

struct AccountRef {
  int32_t id = 0;
  std::string number;
  std::string name;
};

// One accounting item of a line: its class and the item the bill gives, or
// none (the class is marked).
struct LineItem {
  std::string className;
  std::optional<db::ItemRow> item;
};

struct Line {
  int entry = 0;                   // the template's entry it comes from, 1-based
  std::vector<std::string> bills;  // the bills it comes from (several when merged)
  std::string summary;
  std::string summaryProblem;  // "" when every unit had its value
  std::optional<AccountRef> account;
  std::string accountProblem;  // "无法确定科目: ..." when there is no account
  bool debit = true;
  std::optional<platform::Currency> amount;
  std::string amountProblem;  // why there is no amount
  std::vector<LineItem> items;

  bool MissingItem() const;
  bool HasProblem() const;
};

struct Voucher {
  std::string templateNumber;
  std::string templateName;
  std::string group;  // 凭证字; "" when the template has none
  platform::Date date;
  std::vector<std::string> bills;
  std::vector<Line> lines;
  platform::Currency debitTotal;
  platform::Currency creditTotal;
  std::vector<std::string> problems;  // of the voucher as a whole

  platform::Currency Difference() const { return debitTotal - creditTotal; }
  bool Balanced() const { return debitTotal == creditTotal; }
  int ProblemLines() const;
  // Balanced, every line whole, nothing wrong with the voucher as a whole:
  // it could be posted as it is.
  bool Sound() const;
};

}  // namespace suite::voucher
