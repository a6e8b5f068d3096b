#pragma once

#include <string>
#include <vector>

namespace soci {
class session;
}

namespace suite::db {

// One step of the schema: the statements that bring a database from version
// `version - 1` to `version`. Steps are applied in order, each in its own
// transaction together with the new version number.
struct Migration {
  int version;
  std::vector<std::string> statements;
};

// Every step, oldest first. Plain portable SQL: no identifiers in quotes, so
// that "XR_VoucherTNote" reads the same on every backend.
const std::vector<Migration>& Migrations();

// Marks a fresh database as ours and applies every step; for an existing one
// checks the mark and applies the missing steps. `shownName` names the
// database in error texts.
void PrepareSchema(soci::session& sql, const std::string& shownName);

}  // namespace suite::db
