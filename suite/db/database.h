#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "suite/db/server_watch.h"

namespace soci {
class session;
}

namespace suite::db {

// An open database. Shared: the cache and every service call that uses it.
using SessionRef = std::shared_ptr<soci::session>;

// The schema version this build writes; older databases are migrated on open.
int LatestSchemaVersion();

// Opens an existing database of ours named by a "Database" value: a plain path
// is an SQLite file; a value with "://" names a PostgreSQL database
// ("postgresql://dbname=vt host=db1 user=alice", or a PostgreSQL URI such as
// "postgresql://alice@db1/vt"). Nothing is ever created here: a missing file,
// an empty one and any database that is not already ours are refused, and
// left as they are. Missing migration steps are applied.
// Open sessions are kept per database for the life of the process; a failed
// open is not kept, so the next call tries again. A session's writes go only
// into the database the process first opened at that place (identity.h):
// another one found there later is read, never written.
// Raises kCannotOpenDatabase, kNotOurDatabase, kDatabaseDamaged or
// kDatabaseTooNew (and the errors of RaiseDatabaseError).
SessionRef OpenDatabase(const std::string& database);

// Opens the database named by the "Database" key of a props string
// (kBadPropsString when there is none).
SessionRef OpenForProps(std::string_view propsString);

// Opens an existing database of ours for reading only: a session of its own,
// not kept, that writes nothing, not even a migration. `version` receives the
// database's schema version (older than LatestSchemaVersion when it awaits a
// migration). Raises as OpenDatabase does.
SessionRef OpenForReading(const std::string& database, int& version);

// Creates a new database of ours at `database` and lets `fill` write its first
// rows, so that a creation cut short (a crash, a kill) leaves either nothing
// or the whole database: an SQLite file is built under a temporary name in
// the same folder and renamed into place when complete; a server database
// gets its tables and rows in one transaction. Returns false, writing
// nothing, when the place is already taken (a file at the path, or tables in
// the server database); the caller then opens what is there. A database made
// here is the one the process works on at that place from then on.
bool CreateDatabase(const std::string& database, const std::function<void(soci::session&)>& fill);

// The cache key of a "Database" value: the absolute path of a file, the
// connection string itself otherwise. Two values with the same key are the
// same database.
std::string DatabaseKey(const std::string& database);

// Forgets every cached session (closing those no caller still holds), and
// which database was found at each place: the next opening starts afresh.
void CloseAllDatabases();
// Forgets the cached session of one database.
void ForgetDatabase(const std::string& database);

// A "Database" value as messages show it: a server's without its password.
std::string ShownDatabaseName(const std::string& database);

// The version stored in an open database.
int StoredSchemaVersion(soci::session& sql);

// Raises the error the user sees for a failure inside the database (a
// soci_error or another std::exception), in the user's words and naming the
// database: read-only file or a login that may only read (kDatabaseReadOnly),
// disk full (kDatabaseFull), damaged (kDatabaseDamaged), held by another user
// too long (kDatabaseBusy), changed by another user at the same moment
// (kWriteConflict: retry), cannot open or connect (kCannotOpenDatabase),
// anything else kDatabaseError. The library's own text, with the statement
// and its values, goes to the log (standard error) only. A ComError passes
// through unchanged.
[[noreturn]] void RaiseDatabaseError(const std::exception& e, const std::string& database);

// The same for a failure on an open session; a server connection found
// broken is forgotten, so that the next call connects again.
[[noreturn]] void RaiseSessionError(const SessionRef& session, const std::exception& e,
                                    const std::string& database);

// The server did not answer in time (a ServerWatch cut its connection): the
// session is forgotten and kServerNotAnswering raised, in the user's words
// ("数据库服务器没有响应, 请稍后再试: DATABASE").
[[noreturn]] void RaiseNotAnswering(const std::string& database);

// Runs `work` on the open database named by a "Database" value; a failure
// inside the database becomes the error of RaiseDatabaseError naming it. A
// server that does not answer is waited for ServerAnswerLimit() at most.
template <typename Work>
decltype(auto) WithDatabase(const std::string& database, Work&& work) {
  const SessionRef session = OpenDatabase(database);
  ServerWatch watch(*session);
  try {
    return std::forward<Work>(work)(*session);
  } catch (const platform::ComError&) {
    if (watch.Fired()) RaiseNotAnswering(database);
    throw;
  } catch (const std::exception& e) {
    if (watch.Fired()) RaiseNotAnswering(database);
    RaiseSessionError(session, e, database);
  }
}

// The same for the database named by the "Database" key of a props string.
std::string DatabaseOfProps(std::string_view propsString);
template <typename Work>
decltype(auto) WithPropsDatabase(std::string_view propsString, Work&& work) {
  return WithDatabase(DatabaseOfProps(propsString), std::forward<Work>(work));
}

}  // namespace suite::db
