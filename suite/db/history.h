#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"
#include "suite/db/stored_values.h"
#include "suite/db/templates.h"

namespace soci {
class session;
}

// Every change of a template, kept: what kind of change, when, by whom (the
// company user and, on a server, the login), the version it made, and the
// template whole as it was before (header, entries, accounting-item
// mappings). A change is recorded inside the transaction of the write it
// records, so a write that fails keeps nothing. Nothing here changes or
// removes what is kept. The browser's and the editor's queries never read
// these tables.
namespace suite::db {

enum class ChangeKind : int16_t {
  kCreated = 1,      // a new template saved (also a copy)
  kSaved = 2,        // an existing template saved
  kDeleted = 3,      // deleted
  kMadeDefault = 4,  // made the default of its type
  kLostDefault = 5,  // another template became the default
  kRestored = 6,     // an earlier version saved again, or a deleted template brought back
};

// "新增", "修改", "删除", "设为默认", "取消默认", "恢复"; "" for another value.
const char* ChangeKindName(int16_t kind);

// Within the caller's write transaction: records a change of the template
// `interId`, which must exist. With `keepBefore`, the template as stored now
// is kept with it (call before the write); without (a template just made),
// only its header is noted, for the lists. `versionAfter` is the version the
// change gives it (0: deleted).
void RecordChange(soci::session& sql, int32_t interId, ChangeKind kind, const Change& change,
                  int32_t versionAfter, bool keepBefore);

// One recorded change.
struct ChangeRow {
  int32_t changeId = 0;
  int32_t interId = 0;
  int16_t kind = 0;
  platform::Date at;
  int32_t userId = 0;
  std::string userName;  // "" when the user is unknown
  std::string login;     // the server login; "" on SQLite
  int32_t versionAfter = 0;
  // The template as it was before the change; nullopt when nothing was
  // before it (a new template, a deleted one brought back).
  std::optional<TemplateRow> before;
};

// The recorded changes of a template, oldest first, each with what it kept.
std::vector<ChangeRow> TemplateChanges(soci::session& sql, int32_t interId);

// The template as it was before the change `changeId`; nullopt when that
// change kept nothing or is unknown.
std::optional<TemplateRow> KeptVersion(soci::session& sql, int32_t changeId);
// The template a change belongs to; nullopt for an unknown change.
std::optional<int32_t> TemplateOfChange(soci::session& sql, int32_t changeId);

// A deleted template, as its deletion kept it.
struct DeletedRow {
  int32_t changeId = 0;  // the deletion
  int32_t interId = 0;
  std::string billNo;
  std::string name;
  platform::Date deletedAt;
  std::string deletedBy;
  int32_t version = 0;  // the version it had when deleted
};
// The templates of one type and costing method (2 planned cost, any other
// value actual cost) deleted and not brought back, by number.
std::vector<DeletedRow> DeletedTemplates(soci::session& sql, int16_t countPrice, int32_t tplType);

// Whether a template other than `exceptId` has the number `billNo`.
bool TemplateNumberInUse(soci::session& sql, const std::string& billNo, int32_t exceptId);

// How many versions are kept, and of how many templates.
struct HistoryCounts {
  int64_t versions = 0;
  int64_t templates = 0;
};
HistoryCounts CountHistory(soci::session& sql);

}  // namespace suite::db
