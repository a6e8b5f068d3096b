#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace soci {
class session;
}

namespace suite::db {

// An open database. Shared: the cache and every service call that uses it.
using SessionRef = std::shared_ptr<soci::session>;

// The schema version this build writes; older databases are migrated on open.
int LatestSchemaVersion();

// Opens the database named by a "Database" value: a plain path is an SQLite
// file (created and set up when it does not exist or is empty); a value with
// "://" is a SOCI connection string ("postgresql://dbname=...").
// Open sessions are kept per database for the life of the process; a failed
// open is not kept, so the next call tries again.
// Raises kCannotOpenDatabase, kNotOurDatabase or kDatabaseTooNew.
SessionRef OpenDatabase(const std::string& database);

// Opens the database named by the "Database" key of a props string
// (kBadPropsString when there is none).
SessionRef OpenForProps(std::string_view propsString);

// The cache key of a "Database" value: the absolute path of a file, the
// connection string itself otherwise. Two values with the same key are the
// same database.
std::string DatabaseKey(const std::string& database);

// Forgets every cached session (closing those no caller still holds).
void CloseAllDatabases();
// Forgets the cached session of one database (closing it unless a caller
// still holds it), e.g. before its file is renamed.
void CloseDatabase(const std::string& database);

// The version stored in an open database.
int StoredSchemaVersion(soci::session& sql);

// Raises the service error for a failure inside the database (soci_error and
// other std::exceptions): kDatabaseError with the database's own message.
[[noreturn]] void RaiseDatabaseError(const std::exception& e);

}  // namespace suite::db
