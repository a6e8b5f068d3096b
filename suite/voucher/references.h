#pragma once

#include <vector>

#include "suite/db/bills.h"
#include "suite/voucher/rules.h"
#include "suite/voucher/voucher.h"

namespace soci {
class session;
}

namespace suite::voucher {

// Reads what the rules look up for this template and these bills, each kind
// once for the whole batch: from `sql`, the company's database, the type's
// sources and summary units, the bill fields and the cost charges'
// correspondence; from `chart`, the reference account set's, the voucher
// groups and the accounts the lines may take with their item classes. The
// two may be the same session. Only what the template's sources need is read.
References LoadReferences(soci::session& sql, soci::session& chart, const TemplateSpec& spec,
                          const std::vector<db::BillRow>& bills);

}  // namespace suite::voucher
