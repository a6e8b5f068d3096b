/*
 * Turns a template and a batch of bills into a voucher, with one line for each non-empty entry and
 * each bill. LineMaker builds each line in four steps: it composes the summary from summary units,
 * resolves the account through the rule RuleOfSource picks for the entry's source, adds one item
 * per item class of that account from the bill field the entry maps to it, and takes the amount
 * its amount source names. Failures are not thrown. They are stored as messages on the line or the
 * voucher, and HasProblem and Sound test for them. Every lookup reads the References passed in, so
 * an account missing there counts as not in the chart.
 */
#include "suite/voucher/rules.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "platform/text.h"

namespace suite::voucher {
namespace {

using platform::Currency;

constexpr int32_t kGivenAccount = 2;  // the source whose account is in the template

// The length in bytes of the UTF-8 character that starts with `lead`.
std::size_t CharacterBytes(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// This is a linear search that returns the first match. The pointer stays valid only as long as
// `values` does.
template <typename T>
const T* FindByName(const std::vector<std::pair<std::string, T>>& values, const std::string& name) {
  for (const auto& [key, value] : values) {
    if (key == name) return &value;
  }
  return nullptr;
}

const db::ItemRow* ItemOfField(const db::BillRow& bill, const std::string& field) {
  for (const db::BillItem& item : bill.items) {
    if (item.field == field) return &item.item;
  }
  return nullptr;
}

// The field an entry maps an item class to; nullptr when the class has no
// field (none chosen, or "单据上无此资料").
const std::string* MappedField(const EntrySpec& entry, int32_t itemClassId) {
  // Only the first mapping for the class is looked at.
  for (const MappingSpec& m : entry.mapping) {
    if (m.itemClassId != itemClassId) continue;
    if (m.fieldName.empty() || m.fieldName == kNoBillField) return nullptr;
    return &m.fieldName;
  }
  return nullptr;
}

// The summary units longest first (by characters), so that where units
// overlap ("合同" in "合同名称") the longer one is taken.
class SummaryComposer {
 public:
  // Empty units are dropped because an empty unit would match at every position, and Compose would
  // then advance by zero bytes forever. The stable sort keeps the input order among units of equal
  // length, so the earlier unit wins a tie.
  explicit SummaryComposer(const std::vector<std::string>& units) {
    for (const std::string& unit : units) {
      if (!unit.empty()) units_.push_back(unit);
    }
    std::stable_sort(units_.begin(), units_.end(), [](const std::string& a, const std::string& b) {
      return platform::text::Length(a) > platform::text::Length(b);
    });
  }

  // The formula is scanned left to right, and each position is tested against the units longest
  // first. For example, with units "合同" and "合同名称", the formula "合同名称:" replaces "合同名称" and then
  // copies ":". Text that is not a unit is copied one whole UTF-8 character at a time, so a unit
  // is never matched starting inside a character.
  std::string Compose(const std::string& formula,
                      const std::vector<std::pair<std::string, std::string>>& texts,
                      std::vector<std::string>& missing) const {
    std::string out;
    out.reserve(formula.size() * 2);
    std::size_t at = 0;
    while (at < formula.size()) {
      const std::string* unit = UnitAt(formula, at);
      if (unit == nullptr) {
        // The min keeps a truncated character at the end of the formula from reading past its end.
        const std::size_t n =
            std::min(CharacterBytes(static_cast<unsigned char>(formula[at])), formula.size() - at);
        out.append(formula, at, n);
        at += n;
        continue;
      }
      // A unit with no text on the bill contributes nothing to the output. It is recorded in
      // `missing` once, in the order first seen.
      if (const std::string* text = FindByName(texts, *unit)) {
        out += *text;
      } else if (std::find(missing.begin(), missing.end(), *unit) == missing.end()) {
        missing.push_back(*unit);
      }
      at += unit->size();
    }
    return out;
  }

 private:
  // compare clips to the remaining characters, so a unit that runs past the end of the formula
  // does not match.
  const std::string* UnitAt(const std::string& formula, std::size_t at) const {
    for (const std::string& unit : units_) {
      if (formula.compare(at, unit.size(), unit) == 0) return &unit;
    }
    return nullptr;
  }

  std::vector<std::string> units_;
};

std::string Unresolved(const std::string& reason) {
  return "无法确定科目: " + reason;
}

class LineMaker {
 public:
  explicit LineMaker(const References& refs) : refs_(refs), composer_(refs.summaryUnits) {}

  // Every item class of the resolved account gets an item, even when unmapped. The empty item then
  // makes MissingItem true. The amount is resolved even when the account is not.
  Line Make(const EntrySpec& entry, int entryNumber, const db::BillRow& bill) const {
    Line line;
    line.entry = entryNumber;
    line.bills.push_back(bill.number);
    line.debit = entry.direction == 1;

    std::vector<std::string> missing;
    line.summary = composer_.Compose(entry.summary, bill.texts, missing);
    if (!missing.empty()) {
      std::string units;
      // Missing units are quoted and joined with "、", for example “合同”、“金额”.
      for (const std::string& unit : missing) units += (units.empty() ? "“" : "、“") + unit + "”";
      line.summaryProblem = "单据上没有摘要单元" + units + "的内容";
    }

    const ChartAccount* account = Account(entry, bill, line.accountProblem);
    if (account != nullptr) {
      line.account = account->account;
      for (const ItemClass& cls : account->itemClasses) {
        LineItem item;
        item.className = cls.name;
        if (const std::string* field = MappedField(entry, cls.id)) {
          if (const db::ItemRow* value = ItemOfField(bill, *field)) item.item = *value;
        }
        line.items.push_back(std::move(item));
      }
    }
    Amount(entry, bill, line);
    return line;
  }

 private:
  const ChartAccount* AccountById(int32_t id) const {
    const auto it = refs_.accounts.find(id);
    return it == refs_.accounts.end() ? nullptr : &it->second;
  }
  const ChartAccount* AccountByNumber(const std::string& number) const {
    const auto it = refs_.accountIds.find(number);
    return it == refs_.accountIds.end() ? nullptr : AccountById(it->second);
  }

  const ChartAccount* Account(const EntrySpec& entry, const db::BillRow& bill,
                              std::string& problem) const {
    // Source 0 means none was chosen.
    if (entry.accountSource == 0) {
      problem = Unresolved("分录没有指定科目来源");
      return nullptr;
    }
    const auto source = refs_.accountSources.find(entry.accountSource);
    const std::string sourceName = source == refs_.accountSources.end() ? "" : source->second;
    // Source 2 is accepted even when it is not among the type's sources, because its account comes
    // from the template itself.
    if (entry.accountSource != kGivenAccount && source == refs_.accountSources.end()) {
      problem =
          Unresolved(fmt::format("科目来源 {} 不是本事务类型的科目来源", entry.accountSource));
      return nullptr;
    }
    switch (RuleOfSource(entry.accountSource, sourceName)) {
      case AccountRule::kGiven:
        return Given(entry, problem);
      case AccountRule::kCostCharge:
        return OfCostCharge(bill, problem);
      case AccountRule::kSupplier:
        return OfSupplier(entry, bill, problem);
      case AccountRule::kBank:
        return OfBank(bill, problem);
      case AccountRule::kNone:
        break;
    }
    problem = Unresolved(fmt::format("科目来源“{}”没有取科目的规则", sourceName));
    return nullptr;
  }

  // A stored id is tried before the number. If the id is not loaded, the message shows the number,
  // or the id when there is no number.
  const ChartAccount* Given(const EntrySpec& entry, std::string& problem) const {
    if (entry.accountId != 0) {
      if (const ChartAccount* a = AccountById(entry.accountId)) return a;
      problem = Unresolved(fmt::format("科目 {} 不在科目表中", entry.accountNumber.empty()
                                                                   ? std::to_string(entry.accountId)
                                                                   : entry.accountNumber));
      return nullptr;
    }
    if (entry.accountNumber.empty()) {
      problem = Unresolved("分录没有输入科目");
      return nullptr;
    }
    if (const ChartAccount* a = AccountByNumber(entry.accountNumber)) return a;
    problem = Unresolved(fmt::format("科目 {} 不在科目表中", entry.accountNumber));
    return nullptr;
  }

  const ChartAccount* OfCostCharge(const db::BillRow& bill, std::string& problem) const {
    if (bill.chargeCode.empty()) {
      problem = Unresolved("单据上没有成本科目");
      return nullptr;
    }
    const auto charge = refs_.charges.find(bill.chargeCode);
    // The name is prefixed with a space only when it is known, so the message reads "code name" or
    // just "code".
    const std::string name = charge == refs_.charges.end() ? "" : " " + charge->second.chargeName;
    if (charge == refs_.charges.end() || charge->second.accountNumber.empty()) {
      problem = Unresolved(fmt::format("成本科目 {}{} 没有对应的会计科目", bill.chargeCode, name));
      return nullptr;
    }
    if (const ChartAccount* a = AccountByNumber(charge->second.accountNumber)) return a;
    problem = Unresolved(fmt::format("成本科目 {}{} 对应的科目 {} 不在科目表中", bill.chargeCode,
                                     name, charge->second.accountNumber));
    return nullptr;
  }

  // The field the entry maps to the supplier class is tried first. After that, the supplier
  // class's bill fields are tried in the order LoadReferences read them.
  const db::ItemRow* SupplierOf(const EntrySpec& entry, const db::BillRow& bill) const {
    if (refs_.supplierClass != 0) {
      if (const std::string* field = MappedField(entry, refs_.supplierClass)) {
        if (const db::ItemRow* item = ItemOfField(bill, *field)) return item;
      }
    }
    for (const std::string& field : refs_.supplierFields) {
      if (const db::ItemRow* item = ItemOfField(bill, field)) return item;
    }
    return nullptr;
  }

  const ChartAccount* OfSupplier(const EntrySpec& entry, const db::BillRow& bill,
                                 std::string& problem) const {
    const db::ItemRow* supplier = SupplierOf(entry, bill);
    if (supplier == nullptr) {
      problem = Unresolved("单据上没有供应商");
      return nullptr;
    }
    // The supplier is matched to a payables child account by name, not by id.
    const auto payable = refs_.payables.find(supplier->name);
    if (payable != refs_.payables.end()) {
      if (const ChartAccount* a = AccountById(payable->second)) return a;
    }
    problem = Unresolved(
        fmt::format("应付账款 {} 下没有供应商“{}”的明细科目", kPayables, supplier->name));
    return nullptr;
  }

  // The bill's pay account is used directly as an account number.
  const ChartAccount* OfBank(const db::BillRow& bill, std::string& problem) const {
    if (bill.payAccount.empty()) {
      problem = Unresolved("单据上没有付款银行账户");
      return nullptr;
    }
    if (const ChartAccount* a = AccountByNumber(bill.payAccount)) return a;
    problem = Unresolved(fmt::format("付款账户 {} 不在科目表中", bill.payAccount));
    return nullptr;
  }

  void Amount(const EntrySpec& entry, const db::BillRow& bill, Line& line) const {
    if (entry.amountSource == 0) {
      line.amountProblem = "分录没有指定金额来源";
      return;
    }
    const auto source = refs_.amountSources.find(entry.amountSource);
    if (source == refs_.amountSources.end()) {
      line.amountProblem = fmt::format("金额来源 {} 不是本事务类型的金额来源", entry.amountSource);
      return;
    }
    // An entry bill type of 0 accepts any bill. Otherwise the amount belongs only to bills of that
    // type.
    if (entry.billType != 0 && entry.billType != bill.billType) {
      line.amountProblem = fmt::format("“{}”不是这张单据的金额", source->second);
      return;
    }
    // The amount is looked up by the source's name, not its id.
    if (const Currency* amount = FindByName(bill.amounts, source->second)) {
      line.amount = *amount;
    } else {
      line.amountProblem = fmt::format("单据上没有“{}”", source->second);
    }
  }

  const References& refs_;
  SummaryComposer composer_;
};

// Lines that may be summed: the same account, side and items.
using MergeKey = std::tuple<int32_t, bool, std::vector<int32_t>>;

// A missing item counts as id 0, so two lines that both lack an item can merge. This must be
// called only when line.account is set.
MergeKey KeyOf(const Line& line) {
  std::vector<int32_t> items;
  items.reserve(line.items.size());
  for (const LineItem& item : line.items) items.push_back(item.item ? item.item->id : 0);
  return {line.account->id, line.debit, std::move(items)};
}

}  // namespace

AccountRule RuleOfSource(int32_t sourceId, std::string_view sourceName) {
  // The id check comes before the names, so source 2 is kGiven whatever its name.
  if (sourceId == kGivenAccount) return AccountRule::kGiven;
  if (sourceName == "成本科目对应科目" || sourceName == "预算科目对应科目" ||
      sourceName == "科目拆分的对应科目") {
    return AccountRule::kCostCharge;
  }
  if (sourceName == "供应商往来科目") return AccountRule::kSupplier;
  if (sourceName == "付款银行科目") return AccountRule::kBank;
  return AccountRule::kNone;
}

std::string ComposeSummary(const std::string& formula, const std::vector<std::string>& units,
                           const std::vector<std::pair<std::string, std::string>>& texts,
                           std::vector<std::string>& missing) {
  // A new composer is built and sorted on every call.
  return SummaryComposer(units).Compose(formula, texts, missing);
}

Voucher MakeVoucher(const TemplateSpec& spec, const std::vector<db::BillRow>& bills,
                    const References& refs) {
  Voucher v;
  v.templateNumber = spec.number;
  v.templateName = spec.name;
  v.group = refs.group;
  if (v.group.empty()) v.problems.emplace_back("模板没有指定凭证字");
  v.bills.reserve(bills.size());
  for (const db::BillRow& bill : bills) {
    v.bills.push_back(bill.number);
    // The voucher takes the latest bill date by serial, and the first bill always sets it.
    if (v.bills.size() == 1 || v.date.serial < bill.date.serial) v.date = bill.date;
  }

  const LineMaker maker(refs);
  std::map<MergeKey, std::size_t> merged;  // the line each key was summed into
  v.lines.reserve(spec.entries.size() * bills.size());
  for (std::size_t e = 0; e < spec.entries.size(); ++e) {
    const EntrySpec& entry = spec.entries[e];
    if (entry.IsEmpty()) continue;
    for (const db::BillRow& bill : bills) {
      Line line = maker.Make(entry, static_cast<int>(e) + 1, bill);
      // Only lines with both an account and an amount can merge.
      if (entry.merge && line.account && line.amount) {
        // The first line with a key keeps its place. Later lines with the same key add their
        // amount and bill number to it and are dropped, along with any summary or item problem of
        // their own.
        const auto [at, fresh] = merged.emplace(KeyOf(line), v.lines.size());
        if (!fresh) {
          Line& into = v.lines[at->second];
          *into.amount = *into.amount + *line.amount;
          into.bills.push_back(bill.number);
          continue;
        }
      }
      v.lines.push_back(std::move(line));
    }
  }
  // This also happens when there are no bills.
  if (v.lines.empty()) v.problems.emplace_back("模板没有可用的分录");

  for (const Line& line : v.lines) {
    // Lines without an amount add nothing to either total.
    if (!line.amount) continue;
    if (line.debit) {
      v.debitTotal = v.debitTotal + *line.amount;
    } else {
      v.creditTotal = v.creditTotal + *line.amount;
    }
  }
  return v;
}

// ---- the types' own members -------------------------------------------------------

int32_t TemplateSpec::BillType() const {
  // The first non-zero bill type among the entries is used, or 0 when there is none.
  // LoadReferences needs this type to look up the supplier fields.
  for (const EntrySpec& e : entries) {
    if (e.billType != 0) return e.billType;
  }
  return 0;
}

bool Line::MissingItem() const {
  for (const LineItem& item : items) {
    if (!item.item) return true;
  }
  return false;
}

bool Line::HasProblem() const {
  // A line has a problem when any one of these holds: a summary unit was missing, there is no
  // account, there is no amount, or an item is empty.
  return !summaryProblem.empty() || !account || !amount || MissingItem();
}

int Voucher::ProblemLines() const {
  int n = 0;
  for (const Line& line : lines) n += line.HasProblem() ? 1 : 0;
  return n;
}

bool Voucher::Sound() const {
  return Balanced() && ProblemLines() == 0 && problems.empty();
}

}  // namespace suite::voucher
