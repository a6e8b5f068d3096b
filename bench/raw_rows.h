#pragma once

// The baselines of the save figures: what a save writes for a stored
// template, as bare statements on an open session (inside the caller's
// transaction).

namespace soci {
class session;
}

namespace suite::db {
struct TemplateRow;
}

namespace bench {

// The header row with the version that follows `version`, changed by user 1.
void UpdateHeaderRow(soci::session& sql, const suite::db::TemplateRow& tpl, int version);
// The entries and their mappings, deleted and written again.
void RewriteEntryRows(soci::session& sql, const suite::db::TemplateRow& tpl);

}  // namespace bench
