#pragma once

// A statement of SQLite's C interface for the baselines: prepared once,
// bound and run again and again, finalised on every way out.

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace bench {

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Runs it again with its one parameter bound to a text or a number. The
  // text is not copied: it must live until the rows are read.
  Statement& Bind(const std::string& text) {
    sqlite3_reset(st_);
    sqlite3_bind_text(st_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
  }
  Statement& Bind(sqlite3_int64 number) {
    sqlite3_reset(st_);
    sqlite3_bind_int64(st_, 1, number);
    return *this;
  }

  bool Next() { return sqlite3_step(st_) == SQLITE_ROW; }
  int Columns() const { return sqlite3_column_count(st_); }
  bool IsText(int column) const { return sqlite3_column_type(st_, column) == SQLITE_TEXT; }
  int32_t Int(int column) const { return sqlite3_column_int(st_, column); }
  sqlite3_int64 Integer(int column) const { return sqlite3_column_int64(st_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st_, column)));
  }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace bench
