#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace soci {
class row;
class session;
class statement;
}  // namespace soci

namespace suite::db {

class SqliteRows;

// One SELECT read row by row as the database holds its values, on either
// backend: SQLite straight through its own interface (SOCI's SQLite backend
// converts every value through text, which for thousands of rows costs more
// than the query), a server through SOCI. Parameters are texts, written
// ":p1", ":p2" ... in the query and given in that order. Failures raise soci
// errors, as SOCI's own would.
class QueryRows {
 public:
  QueryRows(soci::session& sql, const std::string& query, std::vector<std::string> texts = {});
  ~QueryRows();
  QueryRows(const QueryRows&) = delete;
  QueryRows& operator=(const QueryRows&) = delete;

  // Steps to the next row; false after the last.
  bool Next();
  // The 0-based column of the row. Raises for a NULL: queries give
  // COALESCE where a value may be missing.
  int64_t Integer(int column) const;
  std::string Text(int column) const;

 private:
  std::vector<std::string> texts_;  // bound by reference on a server: kept here
  std::unique_ptr<SqliteRows> sqlite_;
  std::unique_ptr<soci::row> row_;
  std::unique_ptr<soci::statement> statement_;
};

// The placeholders of an IN list of n texts (n >= 1), bound in order:
// ":p1,:p2,...,:pN" on a server, "?,?,...,?" on SQLite, which looks a named
// one up among those before it (a list of 400 would cost more to prepare
// than to read).
std::string TextPlaceholders(soci::session& sql, std::size_t n);

// The whole numbers as an IN list's literal text ("3,5,8"): ids the
// database gave, never text a user typed.
std::string IdList(const std::vector<int32_t>& ids);

// Walks `keys` in slices of at most `slice` (IN lists are kept short).
template <typename T, typename Work>
void ForEachSlice(const std::vector<T>& keys, std::size_t slice, Work&& work) {
  for (std::size_t at = 0; at < keys.size(); at += slice) {
    const std::size_t end = at + slice < keys.size() ? at + slice : keys.size();
    work(std::vector<T>(keys.begin() + static_cast<std::ptrdiff_t>(at),
                        keys.begin() + static_cast<std::ptrdiff_t>(end)));
  }
}

}  // namespace suite::db
