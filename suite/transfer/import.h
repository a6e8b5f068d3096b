#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suite/db/templates.h"
#include "suite/transfer/account_set.h"
#include "suite/transfer/template_file.h"

namespace soci {
class session;
}

// Bringing a template file into an account set: every reference is resolved
// there first, and the user sees what would be added, what has a template of
// the same number (to skip, replace, or add under a new number) and what
// cannot be resolved, with the line of the file, before anything is written.
// The import itself is one transaction: all of it lands or none.
namespace suite::transfer {

// A reference the account set cannot resolve, at its line of the file.
struct Unresolved {
  int line = 0;
  std::string text;
};

// The template of the same type and number the account set holds already.
struct ExistingTemplate {
  int32_t interId = 0;
  int32_t version = 0;
  bool isDefault = false;
};

struct PlannedTemplate {
  enum class Disposition { kAdd, kSameNumber, kUnresolved };

  std::size_t index = 0;  // in the file, from 0
  int line = 0;
  std::string number;
  std::string name;
  int32_t tplType = 0;
  std::string typeName;  // as the account set names it (as the file does when unknown)
  int16_t costing = 1;
  Disposition disposition = Disposition::kAdd;
  std::vector<Unresolved> problems;
  std::optional<ExistingTemplate> existing;
  // A number of the type that neither the account set nor the file uses.
  std::string suggestedNumber;
  // The template as it would be stored (ids of this account set), complete
  // when nothing is unresolved.
  db::TemplateRow row;
  bool fileDefault = false;
};

struct ImportPlan {
  std::string fingerprint;  // of the file's text
  std::vector<PlannedTemplate> templates;
  std::size_t Count(PlannedTemplate::Disposition d) const;
};

// Resolves every template of the file in the account set. `importer`: the
// user who imports, the biller of templates whose biller the set does not have.
ImportPlan PlanImport(soci::session& sql, const AccountSet& books, const TemplateFile& file,
                      const std::string& fingerprint, int32_t importer);

// What the user chose for one template of the file.
struct ImportChoice {
  enum class Action { kAdd, kSkip, kReplace, kRenumber };
  std::size_t index = 0;
  Action action = Action::kAdd;
  std::string newNumber;                   // kRenumber
  std::optional<int32_t> replacedVersion;  // kReplace: the version the preview saw
};

struct ImportResult {
  int added = 0;
  int replaced = 0;
  int renumbered = 0;
  int skipped = 0;
};

// Imports as chosen, in one transaction. The file is resolved again under
// the write lock, and the import is refused (kImportRefused, nothing written)
// when anything is unresolved, when a template has no choice or one that no longer fits
// (a template of the same number added meanwhile, a new number in use), and
// with kTemplateChanged when a template to replace changed since the preview.
// A template added keeps the file's default mark only where its type and
// costing method have no default yet; a replacement keeps the default mark
// of the template it replaces.
ImportResult ApplyImport(soci::session& sql, const AccountSet& books, const TemplateFile& file,
                         const std::vector<ImportChoice>& choices, const db::Change& change);

}  // namespace suite::transfer
