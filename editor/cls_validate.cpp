/*
 * Checks a template header and its entries in a fixed order and returns the first failing message,
 * or an empty string when every check passes. Entries are walked by their 1-based position, so the
 * row numbers in the messages match the grid. Debit and credit sample amounts are summed before
 * entries 1 and 2 are compared for direction and account source. A platform::ComError raised
 * inside becomes the returned text.
 */
#include "editor/cls_validate.h"

#include "component/process_state.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace editor {
namespace {

constexpr int32_t kAccountGiven = 2;  // the account source whose account is in the template
constexpr int32_t kAccountSplitType = 10000;
constexpr int16_t kDebit = 1;

const component::TemplateEntry& EntryOf(const std::vector<component::TemplateEntry>& entries,
                                        std::size_t n) {
  // Positions are 1-based. If entries holds fewer than two items while MaxEntryID passed, asking
  // for entry 2 raises here, and Validate returns that error's description.
  if (n < 1 || n > entries.size()) platform::Raise(platform::err::kSubscriptOutOfRange);
  return entries[n - 1];
}

}  // namespace

std::string clsValidate::Validate(const component::Template& tpl,
                                  const std::vector<component::TemplateEntry>& entries,
                                  bool checkBalance) {
  try {
    if (tpl.Number.empty()) return "请输入模板编号!";
    if (tpl.Name.empty()) return "请输入模板名称!";
    if (tpl.GroupID == 0) return "请输入凭证字";
    if (tpl.MaxEntryID < 2) return "模板分录数不能少于2条";

    // Sample amounts are summed as currency: exactly.
    platform::Currency debit{}, credit{};
    for (std::size_t n = 1; n <= entries.size(); ++n) {
      const component::TemplateEntry& e = entries[n - 1];
      const std::string row = std::to_string(n);
      if (e.AcctPropety == 0) return "第" + row + "条分录没有指定科目来源!";
      if (e.AcctPropety == kAccountGiven && e.AcctID == 0)
        return "第" + row + "条分录没有输入科目!";
      if (e.AmountFrom == 0) return "第" + row + "条分录没有指定金额来源!";
      if (n == 1 && e.FNote.empty()) return "第一条分录必须输入摘要!";
      const platform::Currency amount = platform::Variant(e.SampleAmount).ToCurrency();
      // Any direction other than kDebit, including 0, is added to credit.
      if (e.Dc == kDebit) {
        debit = debit + amount;
      } else {
        credit = credit + amount;
      }
    }

    // Example: debit 100 against credit 90 fails when gVoucherType is 2, or when it is 1 and
    // checkBalance is true. With kind 1 and checkBalance false, only the direction test below can
    // fail.
    const bool unbalanced = debit != credit && (component::gVoucherType != 1 || checkBalance);
    const component::TemplateEntry& first = EntryOf(entries, 1);
    const component::TemplateEntry& second = EntryOf(entries, 2);
    if (second.Dc == first.Dc || unbalanced) return "凭证模板借贷不平衡!";
    if (tpl.TplType == kAccountSplitType) {
      if (second.AcctPropety == first.AcctPropety && first.AcctPropety != kAccountGiven) {
        return "两条分录不能都来自[科目拆分的对应科目]";
      }
    } else if (second.AcctPropety == first.AcctPropety) {
      return "两条分录的科目来源不能相同!";
    }
    return {};
  } catch (const platform::ComError& e) {
    return e.description();
  }
}

}  // namespace editor
