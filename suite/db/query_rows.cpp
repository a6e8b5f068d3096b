/*
 * Runs one SELECT and reads it row by row, through SqliteRows on SQLite or a prepared SOCI
 * statement on a server. The constructor sets either sqlite_ or row_ with statement_, and Next,
 * Integer and Text follow whichever is set. The texts stay in texts_ because SOCI's use() binds
 * them by reference. Also builds IN-list text: placeholders sized to the list, and literal id
 * lists.
 */
#include "suite/db/query_rows.h"

#include <fmt/format.h>

#include "suite/db/dialect.h"
#include "suite/db/soci.h"
#include "suite/db/sqlite_rows.h"

namespace suite::db {

QueryRows::QueryRows(soci::session& sql, const std::string& query, std::vector<std::string> texts)
    : texts_(std::move(texts)) {
  if (BackendOf(sql) == Backend::kSqlite) {
    sqlite_ = std::make_unique<SqliteRows>(sql, query.c_str());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      // SQLite binds by 1-based position, so the texts fill the placeholders in the order given.
      sqlite_->Bind(static_cast<int>(i) + 1, texts_[i]);
    }
    return;
  }
  row_ = std::make_unique<soci::row>();
  soci::details::prepare_temp_type prepared = (sql.prepare << query);
  // into(row) lets SOCI describe the columns from the result. The texts are then bound in order,
  // as :p1, :p2 and so on.
  prepared, soci::into(*row_);
  for (const std::string& text : texts_) prepared, soci::use(text);
  statement_ = std::make_unique<soci::statement>(prepared);
  // execute() without data exchange fetches nothing. The first row comes with the first Next.
  statement_->execute();
}

QueryRows::~QueryRows() = default;

bool QueryRows::Next() {
  if (sqlite_) return sqlite_->Next();
  return statement_->fetch();
}

int64_t QueryRows::Integer(int column) const {
  if (sqlite_) return sqlite_->Integer(column);
  const auto at = static_cast<std::size_t>(column);
  // A NULL raises SOCI's own message, as the header promises.
  if (row_->get_indicator(at) == soci::i_null) {
    throw soci::soci_error("Null value fetched and no indicator defined.");
  }
  // Only whole-number column types are read; a column of any other type, such as a double, raises.
  switch (row_->get_properties(at).get_data_type()) {
    case soci::dt_integer:
      return row_->get<int>(at);
    case soci::dt_long_long:
      return row_->get<long long>(at);
    case soci::dt_unsigned_long_long:
      return static_cast<int64_t>(row_->get<unsigned long long>(at));
    default:
      throw soci::soci_error(fmt::format("column {} holds no whole number", column));
  }
}

std::string QueryRows::Text(int column) const {
  if (sqlite_) return sqlite_->Text(column);
  const auto at = static_cast<std::size_t>(column);
  if (row_->get_indicator(at) == soci::i_null) {
    throw soci::soci_error("Null value fetched and no indicator defined.");
  }
  return row_->get<std::string>(at);
}

std::string TextPlaceholders(soci::session& sql, std::size_t n) {
  std::string out;
  if (BackendOf(sql) == Backend::kSqlite) {
    out.reserve(2 * n);
    // For example, n = 3 gives "?,?,?", and n = 0 gives "".
    for (std::size_t i = 1; i <= n; ++i) out += i == 1 ? "?" : ",?";
    return out;
  }
  // For example, n = 2 gives ":p1,:p2".
  for (std::size_t i = 1; i <= n; ++i) out += fmt::format("{}:p{}", i == 1 ? "" : ",", i);
  return out;
}

std::string IdList(const std::vector<int32_t>& ids) {
  std::string out;
  // For example, {3, 5, 8} gives "3,5,8", and an empty list gives "".
  for (const int32_t id : ids) out += fmt::format("{}{}", out.empty() ? "" : ",", id);
  return out;
}

}  // namespace suite::db
