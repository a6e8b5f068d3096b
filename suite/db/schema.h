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
  // Work on the data that statements cannot express, after them, in the same
  // transaction; none for most steps.
  void (*then)(soci::session& sql) = nullptr;
};

// Every step, oldest first. Plain portable SQL: no identifiers in quotes, so
// that "XR_VoucherTNote" reads the same on every backend.
const std::vector<Migration>& Migrations();

// Marks a new, empty database as ours and applies every step, inside the
// caller's transaction. Only the creation of a database calls it: a database
// that is opened is never taken for a new one.
void CreateSchema(soci::session& sql);

// Checks that an existing database is ours: on SQLite the application id in
// the file header, then the one row of xr_schema with our name and a version
// that is a whole number no newer than this build's. With `migrate` the
// missing steps are applied; without it nothing is written. Returns the
// version the database has now. Raises kNotOurDatabase (another program's
// database, or none of ours), kDatabaseDamaged (our mark, unreadable) or
// kDatabaseTooNew, naming the database by `shownName`.
int CheckSchema(soci::session& sql, const std::string& shownName, bool migrate);

}  // namespace suite::db
