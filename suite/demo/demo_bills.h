#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/variant.h"
#include "suite/db/bills.h"

namespace soci {
class session;
}

// The sample bills of the demo company and of its larger copies: a bill is
// described by what it is about (its project, supplier, contract, amounts
// ...), and every value a template can read from it is derived from that,
// so that its values agree with each other.
namespace suite::demo {

// The amounts of a bill in cents, from which every amount it holds follows.
struct BillMoney {
  int64_t gross = 0;           // what the bill is for: a contract's price, a request's amount due
  int64_t deduction = 0;       // a payment's retention (扣款金额)
  int64_t otherDeduction = 0;  // other deductions of a payment (其他扣款)
  int paidPercent = 0;         // of a settlement, paid already
  int64_t adjustment = 0;      // of a budget or a planned cost
};

// The amount a bill holds under an amount source's name, consistent with the
// others: 不含税金额 + 税额 = 金额 (9% tax included), 本次付款金额 + 扣款金额
// + 其他扣款 = 本次应付金额, 已付金额 + 未付金额 = 结算金额, 目标成本差额 +
// 计划成本调整额 = 计划成本金额. A name of no known kind holds the gross.
platform::Currency AmountNamed(const std::string& name, const BillMoney& money);

// An item a bill points at.
struct ItemRef {
  int32_t id = 0;
  std::string number;
  std::string name;
};

// What a sample bill is about.
struct SampleBill {
  int32_t billType = 0;
  std::string number;
  platform::Date date;
  BillMoney money;
  std::string chargeCode;  // the cost charge it is booked to
  std::string chargeName;
  std::string payAccount;  // the bank account it pays from ("" when it pays nothing)
  ItemRef project, supplier, payee, department, employee;
  ItemRef contract;          // id 0 for a bill without a contract
  std::string contractKind;  // 施工合同, 采购合同 ...
  std::string paymentKind;   // 进度款, 预付款 ...
  std::string budgetVersion;
  std::string feeNote;  // 费用说明
  std::string period;   // 分摊期间
};

// What the templates of a bill type can read: the amount sources' names,
// the summary units of the types whose amounts come from it, and the bill
// fields with their item class.
struct BillShape {
  std::vector<std::string> amounts;
  std::vector<std::string> units;
  std::vector<std::pair<std::string, int32_t>> fields;  // field id, item class
};
std::map<int32_t, BillShape> ReadBillShapes(soci::session& sql);

// The bill with every value its shape names: the text of each summary unit
// it knows, each amount, and the item of each field.
db::BillRow BillOf(const SampleBill& bill, const BillShape& shape);

}  // namespace suite::demo
