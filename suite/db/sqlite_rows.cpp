/*
 * Runs one statement directly on the sqlite3 handle that SOCI's SQLite backend holds, reading each
 * column in its stored type. The constructor prepares, Bind fills parameters before the first
 * Next, Next steps one row at a time, and the column readers apply to the row the last true Next
 * reached. Every SQLite code other than the expected ones goes through Fail.
 */
#include "suite/db/sqlite_rows.h"

namespace suite::db {

using namespace sqlite_api;  // the SQLite API as SOCI's header declares it

SqliteRows::SqliteRows(soci::session& sql, const char* query)
    : db_(static_cast<soci::sqlite3_session_backend*>(sql.get_backend())->conn_) {
  // A length of -1 makes SQLite read the query up to its terminating NUL.
  const int code = sqlite3_prepare_v2(db_, query, -1, &statement_, nullptr);
  if (code != SQLITE_OK) Fail(code);
}

SqliteRows::~SqliteRows() {
  sqlite3_finalize(statement_);
}

void SqliteRows::Bind(int i, int64_t value) {
  const int code = sqlite3_bind_int64(statement_, i, value);
  if (code != SQLITE_OK) Fail(code);
}

void SqliteRows::Bind(int i, const std::string& text) {
  const int code = sqlite3_bind_text(statement_, i, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT);
  if (code != SQLITE_OK) Fail(code);
}

bool SqliteRows::Next() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code != SQLITE_DONE) Fail(code);
  return false;
}

int64_t SqliteRows::Integer(int column) const {
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
    throw soci::soci_error("Null value fetched and no indicator defined.");
  }
  return sqlite3_column_int64(statement_, column);
}

double SqliteRows::Real(int column) const {
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
    throw soci::soci_error("Null value fetched and no indicator defined.");
  }
  return sqlite3_column_double(statement_, column);
}

std::string SqliteRows::Text(int column) const {
  return std::string(TextView(column));
}

std::string_view SqliteRows::TextView(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (text == nullptr) throw soci::soci_error("Null value fetched and no indicator defined.");
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

void SqliteRows::Fail(int code) const {
  throw soci::sqlite3_soci_error(sqlite3_errmsg(db_), code);
}

}  // namespace suite::db
