#pragma once

#include <memory>
#include <string>

#include "suite/db/templates.h"
#include "suite/objects/brl.h"

namespace soci {
class session;
}

// A template as the template data service's Load gives it, shared by the
// services that hand templates out (the history service gives kept versions
// in the same record).
namespace suite::services {

// Names the entries' accounts from the chart of the reference account set
// that `props` reaches.
void NameAccounts(soci::session& sql, const std::string& props, db::TemplateRow& tpl);

// The record of a template: FInterID ... FVersion and "Entrys" with each
// entry's "Aduit".
std::shared_ptr<BrlRecord> TemplateRecord(const db::TemplateRow& tpl);

}  // namespace suite::services
