#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "suite/db/soci.h"

namespace suite::db {

// A statement run straight on a SQLite session's connection. SOCI's SQLite
// backend fetches every value as text and converts it, which for a list read
// at start (2,000 types) costs more than the query; this reads values as the
// database holds them. Failures raise soci errors, as SOCI's own would.
class SqliteRows {
 public:
  // `sql` must be a SQLite session.
  SqliteRows(soci::session& sql, const char* query);
  ~SqliteRows();
  SqliteRows(const SqliteRows&) = delete;
  SqliteRows& operator=(const SqliteRows&) = delete;

  // Binds the 1-based parameter i.
  void Bind(int i, int64_t value);
  void Bind(int i, const std::string& text);
  // Steps to the next row; false after the last.
  bool Next();

  int64_t Integer(int column) const;
  double Real(int column) const;
  // Raises for a NULL, as SOCI does for a value fetched without an indicator.
  std::string Text(int column) const;
  // The same without a copy: valid until the next step.
  std::string_view TextView(int column) const;

 private:
  [[noreturn]] void Fail(int code) const;

  sqlite_api::sqlite3* db_;
  sqlite_api::sqlite3_stmt* statement_ = nullptr;
};

}  // namespace suite::db
