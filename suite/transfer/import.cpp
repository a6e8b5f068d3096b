/*
 * Turns a parsed template file into a plan of what importing it into this account set would do,
 * then carries out the user's choices for that plan. PlanImport runs one Resolver over each file
 * template, mapping type, group, biller, account sources, accounts, amount sources, item classes
 * and bill fields to the account set's ids and recording a problem with its file line for each
 * that fails. It then checks each (type, number) against the file's earlier templates and the
 * stored ones to set the disposition and suggest a free number. ApplyImport repeats that planning
 * inside a write transaction, refuses the whole import when anything is unresolved or a choice no
 * longer fits, and saves each added, renumbered or replaced template before committing.
 */
#include "suite/transfer/import.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "platform/costing_method.h"
#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/errors.h"
#include "suite/db/stored_values.h"
#include "suite/db/template_sets.h"
#include "suite/db/transaction.h"

namespace suite::transfer {
namespace {

// A field code equal to this skips the bill-field lookup in ResolveEntry: it is copied into the
// item's field name as it stands, just as an empty code is.
constexpr const char* kNoBillField = "#####";

// Labels a reference for messages: the code alone when the name is empty, e.g. (12, "") gives
// "12", else the code, a space and the name.
std::string Named(int32_t code, const std::string& name) {
  return name.empty() ? std::to_string(code) : fmt::format("{} {}", code, name);
}
// The same labelling for text codes such as account and class numbers.
std::string Named(const std::string& code, const std::string& name) {
  return name.empty() ? code : fmt::format("{} {}", code, name);
}

// Templates of the account set by type and number.
using NumberIndex = std::map<std::pair<int32_t, std::string>, std::vector<db::TemplateKeyRow>>;

// Reads every stored template key once; a vector per (type, number) lets PlanImport see when the
// account set holds several templates under one key, which it then refuses to choose between.
NumberIndex IndexNumbers(soci::session& sql) {
  NumberIndex index;
  for (db::TemplateKeyRow& key : db::TemplateKeys(sql)) {
    index[{key.tplType, key.billNo}].push_back(std::move(key));
  }
  return index;
}

// Where a reference stands in the file: its own object, else its owner's.
int LineOf(const CodeRef& ref, int ownerLine) {
  return ref.line != 0 ? ref.line : ownerLine;
}

// Looks the type up by code first; failing that, by name, but only a name matching exactly one
// type counts, so two types of the same name give nullptr just as no match does, and an empty name
// is never searched.
const db::TypeInfoRow* ResolveType(const AccountSet& books, const CodeRef& ref) {
  if (const auto* type = books.Type(ref.code)) return type;
  if (ref.name.empty()) return nullptr;
  const db::TypeInfoRow* found = nullptr;
  for (const auto& type : books.types()) {
    if (type.name != ref.name) continue;
    if (found != nullptr) return nullptr;
    found = &type;
  }
  return found;
}

// One Resolver serves every template of a plan: Resolve points plan_ at the template being filled,
// and Problem and ResolveEntry write through it, so they are only valid during a Resolve call.
class Resolver {
 public:
  Resolver(const AccountSet& books, int32_t importer) : books_(books), importer_(importer) {}

  void Resolve(const FileTemplate& t, PlannedTemplate& plan) {
    plan_ = &plan;
    db::TemplateRow& row = plan.row;
    row.billNo = t.number;
    row.name = t.name;
    row.countPrice = t.costing;
    row.isSystem = t.isSystem ? 1 : 0;
    // A resolved template is never the default by itself; the file's mark goes to fileDefault and
    // ApplyImport decides it against the defaults already stored.
    row.isDefault = 0;
    plan.fileDefault = t.isDefault;

    const db::TypeInfoRow* type = ResolveType(books_, t.type);
    // With no type found the file's own code and name stand, so messages and the (type, number)
    // key still have something to show; the template is unresolved in that case anyway.
    plan.tplType = type != nullptr ? type->tplType : t.type.code;
    plan.typeName = type != nullptr ? type->name : t.type.name;
    row.tplType = plan.tplType;
    if (type == nullptr) {
      Problem(LineOf(t.type, t.line),
              fmt::format("事务类型 {} 在本账套中不存在", Named(t.type.code, t.type.name)));
    } else if (!AccountSet::Offers(*type, t.costing)) {
      Problem(LineOf(t.type, t.line),
              fmt::format("事务类型 {} 不用{}", Named(type->tplType, type->name),
                          platform::CostingMethodName(t.costing)));
    }

    // Code first: a group with the file's code is taken unless the file gives a different name
    // that names another group here; with no group of that code the name alone decides. E.g. file
    // {3, "B"} where 3 is named "A" and "B" is group 5 gives 5; with no "B" anywhere it stays 3.
    if (books_.GroupName(t.group.code)) {
      row.groupId = t.group.code;
      // The same code under another name is another group: the name decides.
      if (!t.group.name.empty() && *books_.GroupName(t.group.code) != t.group.name) {
        if (const auto named = books_.GroupNamed(t.group.name)) row.groupId = *named;
      }
    } else if (const auto named = books_.GroupNamed(t.group.name)) {
      row.groupId = *named;
    } else {
      Problem(LineOf(t.group, t.line),
              fmt::format("凭证字 {} 在本账套中不存在", Named(t.group.code, t.group.name)));
    }

    // A biller the account set does not know becomes the importing user rather than a problem.
    row.billerId = books_.UserNamed(t.biller).value_or(importer_);
    // Without a date in the file the template is dated now; a date that does not parse is a
    // problem and leaves now in place.
    row.date = platform::Date::Now();
    if (!t.date.empty()) {
      try {
        row.date = db::DateFromText(t.date);
      } catch (const platform::ComError&) {
        Problem(t.line, fmt::format("日期“{}”的写法不对, 应为 yyyy-mm-dd hh:mm:ss", t.date));
      }
    }

    // Entries keep the file's order: ResolveEntry gets the 1-based position for its messages,
    // while entryId is stored 0-based.
    for (std::size_t n = 0; n < t.entries.size(); ++n) {
      row.entries.push_back(ResolveEntry(t.entries[n], n + 1, type, t.costing));
      row.entries.back().entryId = static_cast<int32_t>(n);
    }
  }

 private:
  // Appends to the template being resolved; valid only while plan_ points at it.
  void Problem(int line, std::string text) { plan_->problems.push_back({line, std::move(text)}); }

  db::EntryRow ResolveEntry(const FileEntry& e, std::size_t n, const db::TypeInfoRow* type,
                            int16_t costing) {
    db::EntryRow out;
    // The type as resolved, or the file's code when unknown; sources are looked up under this code
    // either way.
    const int32_t tplType = plan_->tplType;
    const std::string where = fmt::format("第{}条分录", n);

    // Account source by code, then by name within the type.
    if (const auto* source = books_.AccountSource(tplType, e.accountSource.code)) {
      out.accProperty = source->id;
    } else if (const auto* named = books_.AccountSourceNamed(tplType, e.accountSource.name)) {
      out.accProperty = named->id;
    } else if (type != nullptr) {
      Problem(LineOf(e.accountSource, e.line),
              fmt::format("{}的科目来源 {} 不是本类型的科目来源", where,
                          Named(e.accountSource.code, e.accountSource.name)));
    }

    // Stays null when the entry has no account or its account is rejected, which also turns off
    // the per-account item check below.
    const ChartAccount* account = nullptr;
    if (e.account) {
      account = books_.AccountByNumber(e.account->number);
      // Only a detail account of the chart may be used; a non-detail account is refused though it
      // exists.
      if (account == nullptr) {
        Problem(e.account->line, fmt::format("{}的科目 {} 不在本账套的科目表中", where,
                                             Named(e.account->number, e.account->name)));
      } else if (!account->detail) {
        Problem(e.account->line, fmt::format("{}的科目 {} 不是明细科目", where,
                                             Named(account->number, account->name)));
      } else {
        out.accId = account->id;
        out.accNumber = account->number;
        out.accName = account->name;
      }
    }

    out.accDc = e.direction;
    out.billType = e.billType;
    // Amount sources are kept per kind: costing 2 looks in kind 1, any other costing in kind 0.
    const int32_t kind = costing == 2 ? 1 : 0;
    const db::AmountSourceRow* amount = books_.AmountSource(tplType, kind, e.amountSource.code);
    if (amount == nullptr) amount = books_.AmountSourceNamed(tplType, kind, e.amountSource.name);
    // A found source overrides the file's billType, so the bill-field lookup below uses the bill
    // that source reads.
    if (amount != nullptr) {
      out.amountFrom = amount->id;
      out.billType = amount->billType;  // the bill the source reads, here
      out.sampleAmount = amount->sampleAmount;
    } else if (type != nullptr) {
      Problem(LineOf(e.amountSource, e.line),
              fmt::format("{}的金额来源 {} 不是本类型{}的金额来源", where,
                          Named(e.amountSource.code, e.amountSource.name),
                          platform::CostingMethodName(costing)));
    }

    out.note = e.summary;
    out.referenceAcct = e.referenceAccount;
    out.isMergeEntry = e.merge;
    // Each item yields one row, except one whose class the account set lacks, which is a problem
    // and is dropped; once found, the account set's class number and name replace the file's.
    for (const FileItem& item : e.items) {
      db::AduitRow a;
      a.number = item.classNumber;
      a.name = item.className;
      a.isEntry = item.isEntry;
      const db::ItemClassRow* cls = books_.ItemClassNumbered(item.classNumber);
      if (cls == nullptr) {
        Problem(item.line, fmt::format("{}的核算项目类别 {} 在本账套中不存在", where,
                                       Named(item.classNumber, item.className)));
        continue;
      }
      a.number = cls->number;
      a.name = cls->name;
      a.itemClassId = std::to_string(cls->itemClassId);
      // An item class the chosen account does not carry is a problem, but the row is still kept.
      if (account != nullptr) {
        const auto& classes = books_.ItemClassesOf(account->id);
        if (std::find(classes.begin(), classes.end(), cls->itemClassId) == classes.end()) {
          Problem(item.line, fmt::format("{}的科目 {} 没有核算项目 {}", where,
                                         Named(account->number, account->name),
                                         Named(cls->number, cls->name)));
        }
      }
      // A field code other than empty or kNoBillField must name a field of the item's class on the
      // entry's bill, by code then by name; a found field also sets isEntry, overriding the file's
      // value.
      if (item.fieldCode && !item.fieldCode->empty() && *item.fieldCode != kNoBillField) {
        const db::BillFieldRow* field =
            books_.BillField(cls->itemClassId, out.billType, *item.fieldCode);
        if (field == nullptr) {
          field = books_.BillFieldNamed(cls->itemClassId, out.billType, item.fieldName);
        }
        if (field == nullptr) {
          Problem(item.line,
                  fmt::format("{}的核算项目 {} 取自单据字段 {}, 本账套的单据 {} 没有这个字段",
                              where, Named(cls->number, cls->name),
                              Named(*item.fieldCode, item.fieldName), out.billType));
        } else {
          a.fieldName = field->auditField;
          a.isEntry = field->isEntry;
        }
      } else if (item.fieldCode) {
        a.fieldName = *item.fieldCode;
      }
      out.aduit.push_back(std::move(a));
    }
    return out;
  }

  const AccountSet& books_;
  int32_t importer_;
  PlannedTemplate* plan_ = nullptr;
};

// A number of the type that nobody uses: the number and "-2", "-3", ...
std::string FreeNumber(const std::string& number, int32_t tplType, const NumberIndex& existing,
                       const std::set<std::pair<int32_t, std::string>>& inFile) {
  // Tries suffixes from 2 upward until neither the stored templates nor the file's keys hold the
  // candidate, e.g. "A" with "A-2" stored gives "A-3".
  for (int k = 2;; ++k) {
    std::string candidate = fmt::format("{}-{}", number, k);
    if (existing.count({tplType, candidate}) == 0 && inFile.count({tplType, candidate}) == 0) {
      return candidate;
    }
  }
}

}  // namespace

// Counts templates of one disposition; ApplyImport uses it to find any unresolved template.
std::size_t ImportPlan::Count(PlannedTemplate::Disposition d) const {
  return static_cast<std::size_t>(
      std::count_if(templates.begin(), templates.end(),
                    [d](const PlannedTemplate& t) { return t.disposition == d; }));
}

// Only reads the database; the plan is what the preview shows and what ApplyImport computes again
// before writing.
ImportPlan PlanImport(soci::session& sql, const AccountSet& books, const TemplateFile& file,
                      const std::string& fingerprint, int32_t importer) {
  ImportPlan plan;
  plan.fingerprint = fingerprint;
  // Read once before the loop, so templates of the file never count as stored ones.
  const NumberIndex existing = IndexNumbers(sql);
  std::set<std::pair<int32_t, std::string>> inFile;
  // The file line of the first template with each key, quoted when a later one repeats it; the
  // later one becomes unresolved while the first keeps its disposition.
  std::map<std::pair<int32_t, std::string>, int> firstLine;
  Resolver resolver(books, importer);
  plan.templates.reserve(file.templates.size());
  for (std::size_t i = 0; i < file.templates.size(); ++i) {
    const FileTemplate& t = file.templates[i];
    PlannedTemplate& p = plan.templates.emplace_back();
    p.index = i;
    p.line = t.line;
    p.number = t.number;
    p.name = t.name;
    p.costing = t.costing;
    resolver.Resolve(t, p);
    const auto key = std::make_pair(p.tplType, p.number);
    if (const auto first = firstLine.find(key); first != firstLine.end()) {
      p.problems.push_back({t.line, fmt::format("文件第 {} 行已有事务类型 {} 中编号为“{}”的模板",
                                                first->second, p.tplType, p.number)});
    } else {
      firstLine.emplace(key, t.line);
    }
    // Every key of the file goes into inFile, unresolved ones too, so suggested numbers avoid all
    // of them.
    inFile.insert(key);
    if (const auto same = existing.find(key); same != existing.end()) {
      // With several stored templates under the key there is no single one to replace, so the
      // template is unresolved rather than kSameNumber.
      if (same->second.size() > 1) {
        p.problems.push_back(
            {t.line,
             fmt::format("本账套的事务类型 {} 中已有 {} 个编号为“{}”的模板, 无法确定替换哪一个",
                         p.tplType, same->second.size(), p.number)});
      } else {
        const db::TemplateKeyRow& key0 = same->second.front();
        p.existing = ExistingTemplate{key0.interId, key0.version, key0.isDefault};
      }
    }
    // Problems win over a same-number match; a template with neither keeps kAdd.
    if (!p.problems.empty()) {
      p.disposition = PlannedTemplate::Disposition::kUnresolved;
    } else if (p.existing) {
      p.disposition = PlannedTemplate::Disposition::kSameNumber;
    }
  }
  // Suggestions come in a second pass so every key of the file is already in inFile; each
  // suggestion is added as well, so a later suggestion cannot reuse it.
  for (PlannedTemplate& p : plan.templates) {
    if (p.disposition == PlannedTemplate::Disposition::kSameNumber) {
      p.suggestedNumber = FreeNumber(p.number, p.tplType, existing, inFile);
      inFile.insert({p.tplType, p.suggestedNumber});
    }
  }
  return plan;
}

namespace {

// Raises kImportRefused; in ApplyImport this is thrown before tr.Commit(), so nothing of the
// import is committed.
[[noreturn]] void Refuse(const std::string& why) {
  platform::Raise(err::kImportRefused, "没有导入任何模板: " + why);
}

// The defaults of the account set by type and costing method (2 planned,
// any other value actual).
std::set<std::pair<int32_t, int>> Defaults(soci::session& sql) {
  std::set<std::pair<int32_t, int>> defaults;
  for (const db::TemplateKeyRow& key : db::TemplateKeys(sql)) {
    // Maps countPrice to 2 or 1 the same way ApplyImport does for each template, e.g. 0 and 1 both
    // become 1.
    if (key.isDefault) defaults.insert({key.tplType, key.countPrice == 2 ? 2 : 1});
  }
  return defaults;
}

}  // namespace

ImportResult ApplyImport(soci::session& sql, const AccountSet& books, const TemplateFile& file,
                         const std::vector<ImportChoice>& choices, const db::Change& change) {
  // Every read and write below runs in this transaction; any Raise before Commit leaves it
  // uncommitted.
  db::WriteTransaction tr(sql);
  // Resolved again as the database stands now, under the write lock.
  const ImportPlan plan = PlanImport(sql, books, file, "", change.userId);
  // One unresolved template refuses the whole import, whatever the choices.
  if (const std::size_t n = plan.Count(PlannedTemplate::Disposition::kUnresolved)) {
    Refuse(fmt::format("{} 个模板有本账套无法解析的引用", n));
  }
  std::map<std::size_t, const ImportChoice*> chosen;
  // Choices are keyed by file index; a second choice for the same index replaces the first.
  for (const ImportChoice& c : choices) chosen[c.index] = &c;

  // Stored defaults by (type, method); it grows as file defaults are granted below.
  std::set<std::pair<int32_t, int>> defaults = Defaults(sql);
  // Numbers a renumbering may not take: every stored one, plus the file's own number of each
  // template without a stored match, whether or not that template is later skipped.
  std::set<std::pair<int32_t, std::string>> numbers;
  for (const db::TemplateKeyRow& key : db::TemplateKeys(sql)) {
    numbers.insert({key.tplType, key.billNo});
  }
  for (const PlannedTemplate& p : plan.templates) {
    if (!p.existing) numbers.insert({p.tplType, p.number});
  }

  ImportResult result;
  for (const PlannedTemplate& p : plan.templates) {
    const auto it = chosen.find(p.index);
    // A template with no choice is added under its own number, which is refused below if a
    // same-number template exists.
    const ImportChoice::Action action =
        it == chosen.end() ? ImportChoice::Action::kAdd : it->second->action;
    if (action == ImportChoice::Action::kSkip) {
      ++result.skipped;
      continue;
    }
    // A copy: the plan is const, and the row may still get another number, id or default mark.
    db::TemplateRow row = p.row;
    const int method = row.countPrice == 2 ? 2 : 1;
    if (action == ImportChoice::Action::kReplace) {
      if (!p.existing) {
        Refuse(
            fmt::format("第 {} 行的模板“{}”在本账套中没有同编号的模板可以替换", p.line, p.number));
      }
      // The version check runs only when the choice carries the version the preview saw; a
      // mismatch raises kTemplateChanged, not kImportRefused.
      const std::optional<int32_t> seen = it->second->replacedVersion;
      if (seen && *seen != p.existing->version) {
        platform::Raise(err::kTemplateChanged,
                        fmt::format("模板“{}”在预览之后已被其他用户修改, 没有导入任何模板。"
                                    "请重新导入",
                                    p.number));
      }
      row.interId = p.existing->interId;
      // A replacement keeps the stored template's default mark, never the file's.
      row.isDefault = p.existing->isDefault ? 1 : 0;
      db::SaveTemplateInTransaction(sql, row, false, change, p.existing->version);
      ++result.replaced;
      continue;
    }
    // Planning again may find a same-number template the preview did not, e.g. one added by
    // another user in between.
    if (p.existing && action == ImportChoice::Action::kAdd) {
      Refuse(
          fmt::format("事务类型 {} 中已有编号为“{}”的模板 (可能是预览之后其他用户添加的), "
                      "请重新导入并选择跳过、替换或另编号",
                      p.tplType, p.number));
    }
    if (action == ImportChoice::Action::kRenumber) {
      const std::string number = it->second->newNumber;
      // Blank after trimming is refused; the number itself is stored untrimmed.
      if (platform::text::Trim(number).empty()) {
        Refuse(fmt::format("第 {} 行的模板“{}”没有新编号", p.line, p.number));
      }
      if (platform::text::Length(number) > kMaxText) {
        Refuse(fmt::format("新编号“{}”超过 {} 个字符", number, kMaxText));
      }
      // Inserting both checks and reserves the number, so two renumberings in one import cannot
      // take the same number.
      if (!numbers.insert({p.tplType, number}).second) {
        Refuse(fmt::format("新编号“{}”在事务类型 {} 中已被使用", number, p.tplType));
      }
      row.billNo = number;
      ++result.renumbered;
    } else {
      ++result.added;
    }
    // The file's default only where the type and method have none yet.
    if (p.fileDefault && defaults.insert({row.tplType, method}).second) row.isDefault = 1;
    // Added and renumbered rows carry no id of their own; only replacements keep the stored
    // interId.
    row.interId = 0;
    db::SaveTemplateInTransaction(sql, row, true, change);
  }
  // Reached only when no template was refused, so the counts in result match what was saved.
  tr.Commit();
  return result;
}

}  // namespace suite::transfer
