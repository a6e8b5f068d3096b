#pragma once

#include <string>
#include <vector>

#include "component/tpl_enu_type.h"

namespace editor {

// The checks a template must pass before it is stored. Validate returns the
// first problem as the text the user reads, or the empty text; it changes
// nothing and never raises (a failure of its own gives the error's
// description).
//
// In order: number, name, voucher group, at least two entries; then each
// entry's account source, account (source 2), amount source and, for the
// first, its summary; then debit against credit (the directions of entries 1
// and 2 must differ, and the sample amounts must balance unless the voucher
// kind is 1 and the balance option is off); last the account sources of
// entries 1 and 2 (type 10000 allows two of source 2).
class clsValidate {
 public:
  // `entries`: entry k of the template at entries[k - 1].
  std::string Validate(const component::Template& tpl,
                       const std::vector<component::TemplateEntry>& entries, bool checkBalance);
};

}  // namespace editor
