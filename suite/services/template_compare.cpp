/*
 * Turns two templates into rows of label, old text, new text and a differs flag, and condenses the
 * differing rows into a one-line summary. FieldNames reads a type's account sources, both
 * amount-source lists and the voucher groups once, and fills a cache of bill fields per item class
 * and bill type on demand, turning stored ids into display names. CompareTemplates lists header
 * fields, then entries by position with each entry's mappings matched by class, and ChangeSummary
 * groups the changed rows by entry.
 */
#include "suite/services/template_compare.h"

#include <algorithm>
#include <charconv>  // std::from_chars
#include <map>

#include <fmt/format.h>

#include "platform/costing_method.h"
#include "platform/text.h"

namespace suite::services {
namespace {

// An id of 0 means nothing is set and shows as empty text; otherwise the result is the name, or
// the id itself when no name is known, e.g. Named(37, "") gives "37".
std::string Named(int32_t id, const std::string& name) {
  if (id == 0) return "";
  return name.empty() ? std::to_string(id) : name;
}

std::string YesNo(int value) {
  return value != 0 ? "是" : "否";
}

std::string Direction(int16_t dc) {
  return dc == 1 ? "借" : "贷";
}

std::string Merge(int32_t option) {
  return option == 1 ? "合并" : "不合并";
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Six label and value pairs in a fixed order; CompareTemplates pairs the two sides by index, which
// holds because both sides come from this function.
Fields HeaderFields(const db::TemplateRow& t, const FieldNames& names) {
  return {{"模板编号", t.billNo},
          {"模板名称", t.name},
          {"凭证字", names.VoucherGroup(t.groupId)},
          {"计价方法", platform::CostingMethodName(t.countPrice)},
          {"默认模板", YesNo(t.isDefault)},
          {"系统模板", YesNo(t.isSystem)}};
}

Fields EntryFields(const db::EntryRow& e, int16_t countPrice, const FieldNames& names) {
  return {{"科目来源", names.AccountSource(e.accProperty)},
          {"科目", e.accNumber},
          {"借贷", Direction(e.accDc)},
          {"金额来源", names.AmountSource(e.amountFrom, countPrice)},
          {"摘要公式", e.note},
          {"参考科目", e.referenceAcct},
          {"合并", Merge(e.isMergeEntry)}};
}

// Mappings by item class, in the order the entry holds them.
std::vector<std::pair<std::string, std::string>> Mappings(const db::EntryRow* e,
                                                          const FieldNames& names) {
  std::vector<std::pair<std::string, std::string>> out;
  if (e == nullptr) return out;
  for (const db::AduitRow& a : e->aduit) {
    const std::string label = a.name.empty() ? a.number : a.name;
    out.emplace_back(label, names.BillField(a.itemClassId, e->billType, a.fieldName));
  }
  return out;
}

void AddPair(std::vector<ComparedField>& out, std::string label, std::string left,
             std::string right) {
  const bool differs = left != right;
  out.push_back(ComparedField{std::move(label), std::move(left), std::move(right), differs});
}

}  // namespace

FieldNames::FieldNames(soci::session& sql, int32_t tplType)
    : sql_(&sql),
      accountSources_(db::AccountSources(sql, tplType)),
      actualSources_(db::AmountSources(sql, tplType, 0)),
      plannedSources_(db::AmountSources(sql, tplType, 1)),
      groups_(db::VoucherGroups(sql)) {}

std::string FieldNames::AccountSource(int32_t id) const {
  for (const auto& s : accountSources_) {
    if (s.id == id) return s.name;
  }
  return Named(id, "");
}

std::string FieldNames::AmountSource(int32_t id, int16_t countPrice) const {
  // A costing method of 2 reads the sources loaded with flag 1; any other value reads those loaded
  // with 0.
  for (const auto& s : countPrice == 2 ? plannedSources_ : actualSources_) {
    if (s.id == id) return s.name;
  }
  return Named(id, "");
}

std::string FieldNames::BillField(const std::string& itemClassId, int32_t billType,
                                  const std::string& field) const {
  if (field.empty()) return "(未设置)";
  if (field == "#####") return "单据上无此资料";
  // The cache key joins item class and bill type, e.g. class "3" and bill type 21 give "3/21", so
  // each pair is queried at most once per FieldNames.
  const std::string key = itemClassId + "/" + std::to_string(billType);
  auto known = billFields_.find(key);
  if (known == billFields_.end()) {
    int32_t classId = 0;
    const char* end = itemClassId.data() + itemClassId.size();
    // The class id counts as a number only when from_chars consumes all of it; "12x" stops at the
    // x, so an empty list is cached and the field comes back under its stored name.
    const bool number = std::from_chars(itemClassId.data(), end, classId).ptr == end;
    known = billFields_
                .emplace(key, number ? db::BillFields(*sql_, classId, billType)
                                     : std::vector<db::BillFieldRow>{})
                .first;
  }
  for (const db::BillFieldRow& f : known->second) {
    if (f.auditField == field) return f.auditName;
  }
  return field;
}

std::string FieldNames::VoucherGroup(int32_t id) const {
  for (const auto& g : groups_) {
    if (g.groupId == id) return g.name;
  }
  return Named(id, "");
}

std::vector<ComparedField> CompareTemplates(const db::TemplateRow* left,
                                            const db::TemplateRow* right, const FieldNames& names) {
  std::vector<ComparedField> out;
  // A missing template yields empty text on its side, so each non-empty field of the other side
  // differs.
  const auto side = [](const Fields* fields, std::size_t i) {
    return fields == nullptr ? std::string() : (*fields)[i].second;
  };
  {
    const Fields l = left ? HeaderFields(*left, names) : Fields{};
    const Fields r = right ? HeaderFields(*right, names) : Fields{};
    const Fields& shape = left ? l : r;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      AddPair(out, shape[i].first, side(left ? &l : nullptr, i), side(right ? &r : nullptr, i));
    }
  }
  const std::size_t leftCount = left ? left->entries.size() : 0;
  const std::size_t rightCount = right ? right->entries.size() : 0;
  // Entries are paired by position: with 3 entries on the left and 2 on the right, entry 3
  // compares against empty text, and a reordering shows as changes on both entries.
  for (std::size_t k = 0; k < std::max(leftCount, rightCount); ++k) {
    const db::EntryRow* le = k < leftCount ? &left->entries[k] : nullptr;
    const db::EntryRow* re = k < rightCount ? &right->entries[k] : nullptr;
    // The prefix ends in a space, which ChangeSummary splits on to group an entry's rows.
    const std::string entry = fmt::format("第{}条分录 ", k + 1);
    const Fields l = le ? EntryFields(*le, left->countPrice, names) : Fields{};
    const Fields r = re ? EntryFields(*re, right->countPrice, names) : Fields{};
    const Fields& shape = le ? l : r;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      AddPair(out, entry + shape[i].first, side(le ? &l : nullptr, i), side(re ? &r : nullptr, i));
    }
    // Mappings matched by item class: one added, removed or changed each
    // shows on its own row.
    const auto lm = Mappings(le, names);
    const auto rm = Mappings(re, names);
    // Classes are kept in first-seen order, the left's first and then new ones from the right;
    // with a repeated label in one entry, only its first mapping is compared.
    std::vector<std::string> classes;
    for (const auto* list : {&lm, &rm}) {
      for (const auto& m : *list) {
        if (std::find(classes.begin(), classes.end(), m.first) == classes.end()) {
          classes.push_back(m.first);
        }
      }
    }
    const auto find = [](const std::vector<std::pair<std::string, std::string>>& list,
                         const std::string& cls) {
      for (const auto& m : list) {
        if (m.first == cls) return m.second;
      }
      return std::string();
    };
    for (const std::string& cls : classes) {
      AddPair(out, entry + "核算项目 " + cls, find(lm, cls), find(rm, cls));
    }
  }
  return out;
}

std::string ChangeSummary(const db::TemplateRow& before, const db::TemplateRow& after,
                          const FieldNames& names, std::size_t maxChars) {
  // "第2条分录: 科目 a → b, 摘要公式 c → d; 模板名称 e → f": entries group
  // their fields after one heading.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const ComparedField& f : CompareTemplates(&before, &after, names)) {
    if (!f.differs) continue;
    std::string heading, field = f.label;
    const std::size_t space = f.label.find(' ');
    // Only entry rows get a heading, split at the first space: "第1条分录 核算项目 部门" gives the heading
    // "第1条分录" and the field "核算项目 部门".
    if (f.label.rfind("第", 0) == 0 && space != std::string::npos) {
      heading = f.label.substr(0, space);
      field = f.label.substr(space + 1);
    }
    std::string text;
    // An empty old value reads as added and an empty new one as removed, so clearing a field shows
    // as 删除.
    if (f.left.empty()) {
      text = fmt::format("{} 新增 {}", field, f.right);
    } else if (f.right.empty()) {
      text = fmt::format("{} 删除 {}", field, f.left);
    } else {
      text = fmt::format("{} {} → {}", field, f.left, f.right);
    }
    // A new group opens whenever the heading changes; CompareTemplates emits each entry's rows
    // together, so the header fields and each entry form one group each.
    if (groups.empty() || groups.back().first != heading) groups.push_back({heading, {}});
    groups.back().second.push_back(std::move(text));
  }
  std::string line;
  for (const auto& [heading, changes] : groups) {
    if (!line.empty()) line += "; ";
    if (!heading.empty()) line += heading + ": ";
    for (std::size_t i = 0; i < changes.size(); ++i) line += (i ? ", " : "") + changes[i];
  }
  // The line is cut to maxChars as platform::text counts them and "..." is appended, so the result
  // can run three past maxChars.
  if (platform::text::Length(line) > maxChars) {
    line = platform::text::Left(line, maxChars) + "...";
  }
  return line;
}

}  // namespace suite::services
