#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/transfer/account_set.h"

namespace soci {
class session;
}

// The template check: what no longer fits the books since a template was
// saved. One problem a line, grouped by type.
namespace suite::check {

struct Problem {
  int32_t tplType = 0;
  std::string typeName;
  int16_t countPrice = 1;  // of the template; for a type's own problem, the method concerned
  int32_t interId = 0;     // 0: a problem of the type itself
  std::string billNo;
  std::string name;
  std::string text;
};

// Every template of the database against the account set `books`:
//   an entry's given account gone from the chart, or no longer a detail account;
//   an account source or amount source its type (and costing method) no longer offers;
//   a mapping to a bill field the entry's bill no longer has, or to an item
//   class the entry's account no longer has;
//   sample amounts that do not balance, or entries 1 and 2 on the same side;
//   two templates of one type with the same number;
// and every type and costing method without a default template. Ordered by
// type, then template number and id, each template's problems in entry order.
// Reads the templates in three statements, one pass.
std::vector<Problem> CheckTemplates(soci::session& sql, const transfer::AccountSet& books);

}  // namespace suite::check
