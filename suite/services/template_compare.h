#pragma once

#include <map>
#include <string>
#include <vector>

#include "suite/db/chart.h"
#include "suite/db/templates.h"

namespace soci {
class session;
}

// Two versions of a template side by side, field by field and entry by
// entry, in the words the editor shows them in.
namespace suite::services {

struct ComparedField {
  std::string label;  // "模板名称", "第2条分录 科目", "第1条分录 核算项目 客户"
  std::string left;   // "" where the left version has no such field
  std::string right;
  bool differs = false;
};

// Names codes the way the editor's lists do (account and amount sources,
// voucher groups); made once for the versions of one template type.
class FieldNames {
 public:
  FieldNames(soci::session& sql, int32_t tplType);
  std::string AccountSource(int32_t id) const;
  std::string AmountSource(int32_t id, int16_t countPrice) const;
  std::string VoucherGroup(int32_t id) const;
  // An accounting-item mapping as the mapping dialog shows it: the name of
  // the bill field, "单据上无此资料" for the item given in the entry itself.
  std::string BillField(const std::string& itemClassId, int32_t billType,
                        const std::string& field) const;

 private:
  soci::session* sql_;  // Not owned: the session the names are read on.
  std::vector<db::ChoiceRow> accountSources_;
  std::vector<db::AmountSourceRow> actualSources_;
  std::vector<db::AmountSourceRow> plannedSources_;
  std::vector<db::VoucherGroupRow> groups_;
  mutable std::map<std::string, std::vector<db::BillFieldRow>> billFields_;  // by class/bill type
};

// Every field of either version, in the editor's order: the header, then
// each entry's columns and its accounting-item mappings (by item class).
// A side without the template (nullptr) shows nothing.
std::vector<ComparedField> CompareTemplates(const db::TemplateRow* left,
                                            const db::TemplateRow* right, const FieldNames& names);

// One line of what changed from `before` to `after`: "第2条分录: 科目 2202.001 →
// 1123.001; 摘要公式 ...", cut at about `maxChars` characters; "" when nothing
// the user sees changed.
std::string ChangeSummary(const db::TemplateRow& before, const db::TemplateRow& after,
                          const FieldNames& names, std::size_t maxChars = 120);

}  // namespace suite::services
