#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"
#include "suite/db/stored_values.h"

namespace soci {
class session;
}

// Transaction types, templates with their entries and mappings, and the
// choice lists an entry is made of. Every value goes through bound
// parameters; every write runs in one transaction, so a failure leaves the
// database as it was.
namespace suite::db {

// ---- transaction types ----------------------------------------------------

struct TypeRow {
  int32_t tplType = 0;
  int16_t countPrice = 0;  // 0 actual cost only, 1 planned cost only, 2 both
  std::string name;
  std::string groupName;
};

// The type list of a voucher kind in its order; the list of kind 0 when the
// kind has none of its own.
std::vector<TypeRow> TypesForVoucherKind(soci::session& sql, int32_t voucherKind);
std::optional<std::string> TypeName(soci::session& sql, int32_t tplType);

// ---- templates --------------------------------------------------------------

struct AduitRow {
  std::string number;       // item class code
  std::string name;         // item class name
  std::string itemClassId;  // as the mapping dialog shows it
  std::string fieldName;    // bill field id, "#####" or ""
  double isEntry = 0;
};

struct EntryRow {
  int32_t entryId = 0;
  int32_t accProperty = 0;
  int32_t accId = 0;
  std::string accNumber;
  std::string accName;  // filled on load from the reference account set
  int16_t accDc = 0;
  int32_t amountFrom = 0;
  int32_t billType = 0;
  int16_t sampleAmount = 0;  // filled on load from the amount source
  std::string note;
  std::string referenceAcct;
  int32_t isMergeEntry = 0;
  std::vector<AduitRow> aduit;
};

struct TemplateRow {
  int32_t interId = 0;
  std::string billNo;
  std::string name;
  int32_t tplType = 0;
  int16_t countPrice = 1;
  int32_t groupId = 0;
  int16_t isDefault = 0;
  int16_t isSystem = 0;
  platform::Date date;
  int32_t billerId = 0;
  std::string tplTypeName;   // on load
  std::string billerName;    // on load
  int32_t version = 0;       // on load: raised by every change of the template
  int32_t modifierId = 0;    // on load: who made this version, and when
  std::string modifierName;  // on load
  platform::Date modified;   // on load
  std::vector<EntryRow> entries;
};

struct SavedTemplate {
  int32_t interId = 0;
  int32_t version = 0;  // the version it has now
};

struct TemplateListRow {
  int32_t interId = 0;
  std::string billNo;
  std::string name;
  platform::Date date;
  std::string billerName;
  int16_t isDefault = 0;
  int16_t isSystem = 0;
  int32_t version = 0;  // as a delete or a new default gives it back
};

// Templates of one type and costing method (2 planned cost, any other value
// actual cost), ordered by template number.
std::vector<TemplateListRow> ListTemplates(soci::session& sql, int16_t countPrice, int32_t tplType);

// The ids of the templates with this number (numbers need not be unique).
std::vector<int32_t> TemplateIdsByNumber(soci::session& sql, const std::string& billNo);

// The stored template with its entries and mappings; nullopt when unknown.
// Entry account names are left empty (they live in the reference account set).
std::optional<TemplateRow> LoadTemplate(soci::session& sql, int32_t interId);

// Stores a template in one transaction: a new one gets a fresh id; an
// existing one (interId) has its header updated and its entries and mappings
// rewritten. A default template takes the default from the other templates
// of its type and costing method. Raises kNotFound for an unknown id.
// With `loadedVersion` (the version the caller loaded) an existing template
// is stored only while it still has that version: else nothing is written
// and kTemplateChanged names who changed it and when (kNotFound when it was
// deleted meanwhile). Without it the template is stored whatever happened.
// Every save is recorded in the template's history (suite/db/history.h),
// with the template as it was before; `restoring` records it as a restore.
// A new template with `restoring` and an id is a deleted one brought back
// under that id (kNotFound when it was never deleted, kDuplicate when it is
// there).
SavedTemplate SaveTemplate(soci::session& sql, const TemplateRow& tpl, bool isNew,
                           const Change& change, std::optional<int32_t> loadedVersion,
                           bool restoring = false);
// Without a version, by nobody in particular; returns the id.
int32_t SaveTemplate(soci::session& sql, const TemplateRow& tpl, bool isNew);
// The same inside a transaction the caller holds.
SavedTemplate SaveTemplateInTransaction(soci::session& sql, const TemplateRow& tpl, bool isNew,
                                        const Change& change = {},
                                        std::optional<int32_t> loadedVersion = std::nullopt,
                                        bool restoring = false);

// Makes the template the only default of its type and costing method. Each
// template whose default changes gets a new version. Raises kNotFound for an
// unknown id. With `seenVersion` (the version the caller listed) nothing is
// done when the template has another one now: kTemplateChanged names who
// changed it and when.
void SetDefaultTemplate(soci::session& sql, int32_t interId, const Change& change = {},
                        std::optional<int32_t> seenVersion = std::nullopt);
// Removes the template with its entries and mappings; raises kNotFound for an
// unknown id, and with `seenVersion` refuses as SetDefaultTemplate does.
void DeleteTemplate(soci::session& sql, int32_t interId,
                    std::optional<int32_t> seenVersion = std::nullopt, const Change& change = {});

int CountTemplates(soci::session& sql);

// ---- choice lists -----------------------------------------------------------

struct VoucherGroupRow {
  int32_t groupId = 0;
  std::string name;
};
std::vector<VoucherGroupRow> VoucherGroups(soci::session& sql);

struct ChoiceRow {
  int32_t id = 0;
  std::string name;
};
std::vector<ChoiceRow> AccountSources(soci::session& sql, int32_t tplType);

struct AmountSourceRow {
  int32_t id = 0;
  std::string name;
  int32_t billType = 0;
  int16_t sampleAmount = 0;
};
// countKind: 0 actual cost, 1 planned cost.
std::vector<AmountSourceRow> AmountSources(soci::session& sql, int32_t tplType, int32_t countKind);

// The summary units of a type (XR_VoucherTNote), in the order they are stored.
std::vector<std::string> SummaryUnits(soci::session& sql, int32_t tplType);

}  // namespace suite::db
