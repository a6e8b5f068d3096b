#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "suite/db/soci.h"
#include "suite/db/sqlite_rows.h"

namespace suite::db {

// The rows of one query read in order on either backend: straight from SQLite
// (whose backend in SOCI converts every value through text), through SOCI's
// dynamic rows on a server. For the whole-table reads of the transfer and the
// check. A text is valid until the next call of Text or Next.
class TableRows {
 public:
  // `parameter`: the one whole number the query binds, if any.
  TableRows(soci::session& sql, const std::string& query,
            std::optional<int64_t> parameter = std::nullopt);
  ~TableRows();
  TableRows(const TableRows&) = delete;
  TableRows& operator=(const TableRows&) = delete;

  bool Next();
  int64_t Integer(int column) const;
  double Real(int column) const;
  std::string_view Text(int column) const;

 private:
  std::unique_ptr<SqliteRows> sqlite_;
  // On a server: the rowset and where it stands.
  std::optional<int64_t> parameter_;
  std::unique_ptr<soci::rowset<soci::row>> rows_;
  soci::rowset<soci::row>::const_iterator at_;
  bool started_ = false;
  mutable std::string text_;
};

}  // namespace suite::db
