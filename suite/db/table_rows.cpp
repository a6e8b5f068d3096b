/*
 * Gives whole-table reads one row cursor on both backends. On SQLite each call goes to a
 * SqliteRows. On a server a SOCI rowset of dynamic rows is built and walked with an iterator, and
 * each column is converted from whatever SOCI type the backend reports. Next must return true
 * before any column is read.
 */
#include "suite/db/table_rows.h"

#include "suite/db/dialect.h"

namespace suite::db {

TableRows::TableRows(soci::session& sql, const std::string& query, std::optional<int64_t> parameter)
    : parameter_(parameter) {
  if (BackendOf(sql) == Backend::kSqlite) {
    sqlite_ = std::make_unique<SqliteRows>(sql, query.c_str());
    if (parameter_) sqlite_->Bind(1, *parameter_);
    return;
  }
  if (parameter_) {
    // The parameter is bound as long long for SOCI.
    long long bound = *parameter_;
    rows_ = std::make_unique<soci::rowset<soci::row>>((sql.prepare << query, soci::use(bound)));
  } else {
    rows_ = std::make_unique<soci::rowset<soci::row>>(sql.prepare << query);
  }
}

TableRows::~TableRows() = default;

bool TableRows::Next() {
  if (sqlite_) return sqlite_->Next();
  // The first Next takes begin() instead of advancing, so an empty result gives false on the first
  // call.
  if (!started_) {
    at_ = rows_->begin();
    started_ = true;
  } else {
    ++at_;
  }
  return at_ != rows_->end();
}

int64_t TableRows::Integer(int column) const {
  if (sqlite_) return sqlite_->Integer(column);
  const soci::row& row = *at_;
  const auto i = static_cast<std::size_t>(column);
  if (row.get_indicator(i) == soci::i_null) {
    throw soci::soci_error("Null value fetched and no indicator defined.");
  }
  // Servers report whole numbers under different SOCI types. Each is widened to int64_t, a double
  // is truncated, and any other type is parsed from its text by stoll, which throws when the text
  // is not a number.
  switch (row.get_properties(i).get_data_type()) {
    case soci::dt_integer:
      return row.get<int>(i);
    case soci::dt_long_long:
      return row.get<long long>(i);
    case soci::dt_unsigned_long_long:
      return static_cast<int64_t>(row.get<unsigned long long>(i));
    case soci::dt_double:
      return static_cast<int64_t>(row.get<double>(i));
    default:
      return std::stoll(row.get<std::string>(i));
  }
}

double TableRows::Real(int column) const {
  if (sqlite_) return sqlite_->Real(column);
  const soci::row& row = *at_;
  const auto i = static_cast<std::size_t>(column);
  // A NULL in a non-double column is caught by Integer instead.
  if (row.get_properties(i).get_data_type() == soci::dt_double) {
    if (row.get_indicator(i) == soci::i_null) {
      throw soci::soci_error("Null value fetched and no indicator defined.");
    }
    return row.get<double>(i);
  }
  return static_cast<double>(Integer(column));
}

std::string_view TableRows::Text(int column) const {
  if (sqlite_) return sqlite_->TextView(column);
  const soci::row& row = *at_;
  const auto i = static_cast<std::size_t>(column);
  if (row.get_indicator(i) == soci::i_null) {
    throw soci::soci_error("Null value fetched and no indicator defined.");
  }
  // The text is kept in the mutable member, so the returned view stays valid until the next Text
  // or Next.
  text_ = row.get<std::string>(i);
  return text_;
}

}  // namespace suite::db
