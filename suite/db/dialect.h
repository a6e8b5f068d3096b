#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace soci {
class session;
}

// Where the two database backends differ: SQLite (a file, the default for one
// user) and PostgreSQL (a server, for a team). Everything else in suite/db/
// is written once, in SQL both accept.
namespace suite::db {

enum class Backend { kSqlite, kPostgresql };

Backend BackendOf(soci::session& sql);

// True for a "Database" value that names a server database: it holds "://"
// ("postgresql://dbname=vt host=db1", "postgresql://alice@db1/vt").
bool IsServerDatabase(const std::string& database);

// Connects to a server database and sets the session up for our work:
// UTF-8 text, read-committed transactions, a wait of at most 5 seconds for a
// lock another user holds and of kStatementTimeoutSeconds for a statement,
// a connect timeout and TCP keepalives (suite/db/server_settings.h). After
// "postgresql://" comes either the server's own "key=value ..." settings or
// the rest of a PostgreSQL URI, read as libpq reads them. Raises
// kCannotOpenDatabase for another backend's name or settings libpq refuses.
std::shared_ptr<soci::session> ConnectServer(const std::string& database);

// The longest a statement runs on a server before the server gives up on it.
inline constexpr int kStatementTimeoutSeconds = 30;

// A schema statement as this backend takes it. On PostgreSQL, text columns
// sort and compare byte by byte ("C"), as SQLite's do, so that lists come in
// the same order from either backend whatever the server's locale.
std::string SchemaStatement(Backend backend, const std::string& statement);

// Begins a write transaction. On SQLite it takes the write lock before the
// first read (BEGIN IMMEDIATE), so writers that read first wait for each
// other instead of failing; on PostgreSQL rows are locked as they are
// written, and the locks below serialise what must be.
void BeginWrite(soci::session& sql);
void CommitWrite(soci::session& sql);
void RollBackWrite(soci::session& sql);

// Runs what follows until EndReadOnly so that it can change nothing, whatever
// the statement: on SQLite the session refuses every write (query_only), on
// PostgreSQL it is a read-only transaction. A statement that would write then
// fails with a Failure of kReadOnlyFile (SQLite) or kReadOnlyServer.
void BeginReadOnly(soci::session& sql);
// Ends it; never fails (a session that cannot be set back is the next call's failure).
void EndReadOnly(soci::session& sql) noexcept;

// Appended to a SELECT inside a write transaction: locks the rows read until
// the end of the transaction (SQLite's write lock already covers them).
const char* LockRowsClause(soci::session& sql);

// Within a write transaction: waits until no other transaction changes the
// default template of this type and costing method, and keeps it so until
// this one ends. On a server the lock is a row only a login that may change
// templates can lock.
void LockDefaultOf(soci::session& sql, int32_t tplType, int countPrice);

// Within a write transaction: waits until no other transaction adds an
// account to the chart, and keeps it so until this one ends (SQLite's write
// lock already does).
void LockChartOfAccounts(soci::session& sql);

// Within a write transaction: waits until no other transaction changes the
// correspondence of cost charges (or the system profile), and keeps it so
// until this one ends. A row that is not there yet cannot be locked: two
// users adding the same one would otherwise collide on its key.
void LockCorrespondence(soci::session& sql);
void LockSystemProfile(soci::session& sql);

// Within a write transaction: waits until no other program creates or
// migrates the schema, and keeps it so until this one ends (SQLite's write
// lock already does).
void LockSchema(soci::session& sql);

// What went wrong inside the database, whichever backend said it.
enum class Failure {
  kOther,
  kReadOnlyFile,      // SQLite: the file is read-only
  kReadOnlyFolder,    // SQLite: the folder is read-only, no journal can be made there
  kJournalToRecover,  // SQLite: a write was cut short; reading only, it cannot be undone
  kNoRightToChange,   // server: the login may only read
  kReadOnlyServer,    // server: accepts no changes at all (a standby)
  kFull,              // disk full
  kDamaged,           // the file or the server's data is damaged
  kBusy,              // another user held a lock longer than we wait
  kConflict,          // two users changed the same rows at once
  kDefaultTaken,      // another user made another template the default meanwhile
  kCannotOpen,        // the file cannot be opened
  kNoRight,           // SQLite: no permission to use the file
  kConnectionLost,    // the server went away
  kNotAnswering,      // the server took the connection or statement and did not answer in time
  kCannotConnect,     // the server cannot be reached or refuses the login
  kIo,                // a read or write of the file failed
  kConstraint,        // a value the schema does not allow
  kTooLong,           // a text longer than its column
  kBadText,           // a text the server cannot store (not UTF-8)
};

Failure ClassifyFailure(const std::exception& e);

// Why a connection to a server failed, in the user's words ("服务器没有运行或无法连接").
std::string CannotConnectReason(const std::exception& e);

}  // namespace suite::db
