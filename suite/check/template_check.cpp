/*
 * Checks every template against the account set and gathers one Problem per finding, sorted for
 * the report. CheckTemplates hands each template row to Checker::Template, which checks its type,
 * entries, accounts, amount sources and balance at once, and records its default flag and its
 * number. Finish runs only after every template has been seen: it reports numbers shared within a
 * type and type/method pairs with no default template, then sorts everything. Every problem goes
 * through Push, which attaches its sort keys as a Found.
 */
#include "suite/check/template_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "platform/costing_method.h"
#include "suite/db/template_sets.h"

namespace suite::check {
namespace {

constexpr int32_t kGivenAccount = 2;  // the account source "given in the template"
constexpr const char* kNoBillField = "#####";

// Gives the code alone when the name is empty, otherwise "code name".
std::string Named(const std::string& code, const std::string& name) {
  return name.empty() ? code : fmt::format("{} {}", code, name);
}

// "第2条分录": an entry as a problem names it.
struct Where {
  // One-based: Template builds it from the entry's index plus one.
  std::size_t entry;
};

}  // namespace
}  // namespace suite::check

template <>
struct fmt::formatter<suite::check::Where> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const suite::check::Where& w, Context& ctx) const {
    return fmt::format_to(ctx.out(), "第{}条分录", w.entry);
  }
};

namespace suite::check {
namespace {

// A problem with what it is sorted by: the type's place, the template's
// number and id, the order it was found in.
struct Found {
  // The type's index in books.types(); a type the books lack gets the number of known types, so
  // its problems sort after every known type's.
  std::size_t typeRank;
  std::string billNo;
  int32_t interId;
  // The order Push was called in. std::sort is not stable, so this last key keeps each template's
  // problems in the order they were found, which is entry order.
  std::size_t sequence;
  Problem problem;
};

class Checker {
 public:
  // Ranks each type by its position in books.types(). If one tplType appeared twice, the later
  // index would win, because the assignment overwrites.
  explicit Checker(const transfer::AccountSet& books) : books_(books) {
    for (std::size_t i = 0; i < books.types().size(); ++i) {
      typeRank_[books.types()[i].tplType] = i;
    }
  }

  // The default and number are recorded before the type lookup, so a template whose type is gone
  // still counts for duplicate numbers.
  void Template(const db::TemplateRow& tpl) {
    // Only countPrice 2 gives method 2; any other value, 0 included, is treated as method 1.
    const int method = tpl.countPrice == 2 ? 2 : 1;
    if (tpl.isDefault != 0) defaults_.insert({tpl.tplType, method});
    std::string key = std::to_string(tpl.tplType);
    key += '\x1f';
    key += tpl.billNo;
    numbers_[std::move(key)].push_back({tpl.interId, tpl.countPrice, tpl.name});
    // Add builds each problem's header from tpl_, so this must be set before the first Add. The
    // pointer is used only during this call.
    tpl_ = &tpl;
    const db::TypeInfoRow* type = books_.Type(tpl.tplType);
    if (type == nullptr) {
      Add(fmt::format("事务类型 {} 已不存在", tpl.tplType));
      return;
    }
    if (!transfer::AccountSet::Offers(*type, tpl.countPrice)) {
      Add(fmt::format("事务类型已不用{}", platform::CostingMethodName(method)));
    }
    // Amount sources are looked up under kind 1 for method 2 and kind 0 for method 1.
    const int32_t kind = method == 2 ? 1 : 0;
    long long debit = 0;
    long long credit = 0;
    for (std::size_t i = 0; i < tpl.entries.size(); ++i) {
      const db::EntryRow& e = tpl.entries[i];
      const Where where{i + 1};  // formatted only for a problem
      if (books_.AccountSource(tpl.tplType, e.accProperty) == nullptr) {
        Add(fmt::format("{}的科目来源 {} 已不是本类型的科目来源", where, e.accProperty));
      }
      const transfer::ChartAccount* account = nullptr;
      // An account is looked up when the source is the given account or the entry carries an id.
      // Otherwise account stays null and the item-class checks below are skipped.
      if (e.accProperty == kGivenAccount || e.accId != 0) {
        account = books_.AccountById(e.accId);
        if (account == nullptr) {
          // With no number and id 0 the entry has no account at all. Otherwise the message names
          // the number, or the id when the number is empty.
          Add(e.accNumber.empty() && e.accId == 0
                  ? fmt::format("{}没有科目", where)
                  : fmt::format("{}的科目 {} 已不存在", where,
                                e.accNumber.empty() ? std::to_string(e.accId) : e.accNumber));
        } else if (!account->detail) {
          Add(fmt::format("{}的科目 {} 已不是明细科目", where,
                          Named(account->number, account->name)));
        }
      }
      const db::AmountSourceRow* amount = books_.AmountSource(tpl.tplType, kind, e.amountFrom);
      if (amount == nullptr) {
        Add(fmt::format("{}的金额来源 {} 已不是本类型{}的金额来源", where, e.amountFrom,
                        platform::CostingMethodName(method)));
      } else {
        (e.accDc == 1 ? debit : credit) += amount->sampleAmount;
      }
      for (const db::AduitRow& a : e.aduit) {
        // strtol yields 0 for text that is not a number, and that 0 is then used as the class id.
        const int32_t classId =
            static_cast<int32_t>(std::strtol(a.itemClassId.c_str(), nullptr, 10));
        if (account != nullptr) {
          const auto& classes = books_.ItemClassesOf(account->id);
          if (std::find(classes.begin(), classes.end(), classId) == classes.end()) {
            Add(fmt::format("{}的科目 {} 已没有核算项目 {}", where, account->number,
                            Named(a.number, a.name)));
          }
        }
        // An empty field name, or one equal to kNoBillField, means no bill field, so it is not
        // looked up.
        if (!a.fieldName.empty() && a.fieldName != kNoBillField &&
            books_.BillField(classId, e.billType, a.fieldName) == nullptr) {
          Add(fmt::format("{}的核算项目 {} 取自单据字段 {}, 单据已没有这个字段", where,
                          Named(a.number, a.name), a.fieldName));
        }
      }
    }
    // When entries 1 and 2 are on the same side, only that is reported. The sample sums are
    // compared only otherwise, for example debit 300 against credit 250.
    if (tpl.entries.size() >= 2 && tpl.entries[0].accDc == tpl.entries[1].accDc) {
      Add(fmt::format("凭证模板借贷不平衡: 第1条和第2条分录同为{}方",
                      tpl.entries[0].accDc == 1 ? "借" : "贷"));
    } else if (debit != credit) {
      Add(fmt::format("凭证模板借贷不平衡: 借方样本金额 {}, 贷方 {}", debit, credit));
    }
  }

  // Call once, after the last Template. Problems about numbers and defaults are known only when
  // every template has been seen.
  std::vector<Problem> Finish() {
    // Two templates of one type with one number: each is told.
    for (const auto& [key, holders] : numbers_) {
      if (holders.size() < 2) continue;
      // The type is the text before the separator, parsed by strtol; the number is everything
      // after it, so a number that contains no separator survives whole.
      const std::size_t cut = key.find('\x1f');
      const int32_t tplType = static_cast<int32_t>(std::strtol(key.c_str(), nullptr, 10));
      const std::string billNo = key.substr(cut + 1);
      // Every holder of a shared number gets its own problem, each carrying the total count. Three
      // templates sharing one number give three problems.
      for (const Numbered& holder : holders) {
        Problem p;
        p.tplType = tplType;
        const db::TypeInfoRow* type = books_.Type(tplType);
        p.typeName = type != nullptr ? type->name : std::string();
        p.countPrice = holder.countPrice;
        p.interId = holder.interId;
        p.billNo = billNo;
        p.name = holder.name;
        p.text = fmt::format("模板编号“{}”在本类型中重复: 共 {} 个模板用这个编号", billNo,
                             holders.size());
        Push(std::move(p));
      }
    }
    // Each costing method a type offers needs a default template. A missing one gives a type-level
    // problem with interId 0.
    for (const db::TypeInfoRow& type : books_.types()) {
      for (const int16_t method : transfer::AccountSet::Methods(type)) {
        if (defaults_.count({type.tplType, method}) != 0) continue;
        Problem p;
        p.tplType = type.tplType;
        p.typeName = type.name;
        p.countPrice = method;
        p.text = fmt::format("本类型没有默认模板 ({})", platform::CostingMethodName(method));
        Push(std::move(p));
      }
    }
    // By type; within a type its own problems first, then by number and id.
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
      // interId 0 marks a problem of the type itself. Because false sorts before true, those come
      // first within a type.
      const bool aTemplate = a.interId != 0;
      const bool bTemplate = b.interId != 0;
      // tplType follows typeRank so that unknown types, which all share one rank, stay apart from
      // each other.
      return std::tie(a.typeRank, a.problem.tplType, aTemplate, a.billNo, a.interId, a.sequence) <
             std::tie(b.typeRank, b.problem.tplType, bTemplate, b.billNo, b.interId, b.sequence);
    });
    std::vector<Problem> problems;
    problems.reserve(found_.size());
    for (Found& f : found_) problems.push_back(std::move(f.problem));
    return problems;
  }

 private:
  // The type name is empty when the books no longer have the type.
  Problem Header(const db::TemplateRow& tpl) const {
    Problem p;
    p.tplType = tpl.tplType;
    const db::TypeInfoRow* type = books_.Type(tpl.tplType);
    p.typeName = type != nullptr ? type->name : std::string();
    p.countPrice = tpl.countPrice;
    p.interId = tpl.interId;
    p.billNo = tpl.billNo;
    p.name = tpl.name;
    return p;
  }

  void Add(std::string text) {
    Problem p = Header(*tpl_);
    p.text = std::move(text);
    Push(std::move(p));
  }

  // The sort keys are copied out of the Problem before it is moved into the Found.
  void Push(Problem p) {
    const auto rank = typeRank_.find(p.tplType);
    Found f{rank == typeRank_.end() ? typeRank_.size() : rank->second, p.billNo, p.interId,
            found_.size(), std::move(p)};
    found_.push_back(std::move(f));
  }

  const transfer::AccountSet& books_;
  std::unordered_map<int32_t, std::size_t> typeRank_;
  // Pairs of (tplType, method) that have a default template, with method taken as it was in
  // Template.
  std::set<std::pair<int32_t, int>> defaults_;
  // The templates holding each number of a type.
  struct Numbered {
    int32_t interId;
    int16_t countPrice;
    std::string name;
  };
  // By type and number ("101\x1fT101-1-01"); the report is sorted afterwards.
  std::unordered_map<std::string, std::vector<Numbered>> numbers_;
  // Points at the row being checked, and is valid only inside Template.
  const db::TemplateRow* tpl_ = nullptr;
  std::vector<Found> found_;
};

}  // namespace

// Feeds every template to one Checker, then takes its sorted problems.
std::vector<Problem> CheckTemplates(soci::session& sql, const transfer::AccountSet& books) {
  Checker checker(books);
  db::ForEachTemplate(sql, std::nullopt,
                      [&checker](const db::TemplateRow& tpl) { checker.Template(tpl); });
  return checker.Finish();
}

}  // namespace suite::check
