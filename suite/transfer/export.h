#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "suite/transfer/account_set.h"
#include "suite/transfer/template_file.h"

namespace soci {
class session;
}

namespace suite::transfer {

// Which templates go into a file: all of them, one type's, or those named.
struct ExportSelection {
  enum class Kind { kAll, kType, kIds } kind = Kind::kAll;
  int32_t tplType = 0;
  std::vector<int32_t> ids;
};

// The templates chosen, in the order of their ids (those named: in the order
// given), each reference named by code and name from `books`. An id that names
// no template raises kNotFound.
TemplateFile ExportTemplates(soci::session& sql, const AccountSet& books,
                             const ExportSelection& which);

// One template as the file holds it.
FileTemplate ToFile(const db::TemplateRow& tpl, const AccountSet& books);

}  // namespace suite::transfer
