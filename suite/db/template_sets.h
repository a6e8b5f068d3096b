#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "suite/db/templates.h"

namespace soci {
class session;
}

// Many templates at once, with their entries and mappings: every template of
// the database or of one type, read in three statements (templates, entries,
// mappings, each in template order) however many there are. For the export
// and the template check.
namespace suite::db {

// Hands each template, whole, to `each` in the order of its id. `tplType`:
// only that type's. Entry account names and sample amounts are left empty,
// the type and biller names too (the caller knows where to find them).
void ForEachTemplate(soci::session& sql, std::optional<int32_t> tplType,
                     const std::function<void(const TemplateRow&)>& each);

// What tells templates apart and what a replacement must respect: each
// template's type, costing method, number, version and default mark.
struct TemplateKeyRow {
  int32_t interId = 0;
  int32_t tplType = 0;
  int16_t countPrice = 0;
  std::string billNo;
  int32_t version = 0;
  bool isDefault = false;
};
std::vector<TemplateKeyRow> TemplateKeys(soci::session& sql);

}  // namespace suite::db
