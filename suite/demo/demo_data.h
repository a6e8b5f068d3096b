#pragma once

#include <cstdint>
#include <string>

namespace soci {
class session;
}

namespace suite {

// Creates the demo database of a small real-estate company at `path`: its
// transaction types and voucher-kind lists, voucher groups, chart of accounts
// with accounting items, amount and account sources, bill fields, summary
// units, cost charges with their correspondence, templates, users with their
// rights and the "FDC" profile values. The database is built whole beside the
// path and renamed into place (db::CreateDatabase), so a creation cut short
// leaves nothing there. A path that already holds one of our databases is left
// as it is; anything else there is refused as OpenDatabase refuses it, and not
// touched.
// Without templates: the same company with no template yet, for an import.
void CreateDemoDatabase(const std::string& path, bool withTemplates = true);

// Writes the demo company into a new, empty database, inside the transaction
// that creates it.
void FillDemoData(soci::session& sql, bool withTemplates = true);

// A readable multi-line summary of what a template database holds: counts of
// types, templates, accounts, users..., and the templates by type. Only reads:
// nothing is created or migrated. Raises as db::OpenForReading does.
std::string DescribeDatabase(const std::string& path);

// Ids of the demo's users, for scenarios and tests.
namespace demo {
inline constexpr int32_t kAdmin = 1;       // every right
inline constexpr int32_t kAccountant = 2;  // new and edit, no delete, no correspondence
inline constexpr int32_t kCashier = 3;     // no template right; ledger "new" (0x20000) only
inline constexpr int32_t kAuditor = 4;     // no right at all
inline constexpr int32_t kSupervisor = 5;  // delete and correspondence; no new, no edit
}  // namespace demo

}  // namespace suite
