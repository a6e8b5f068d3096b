/*
 * Runs a caller's query for Execute2 against the database named by the process's login context.
 * NotASingleSelect checks the text first. The query then runs in a read-only section, CellValue
 * converts each cell, and the rows come back as a RecordSet whose flat value array follows the
 * query's row order.
 */
#include <cctype>
#include <ctime>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "suite/db/soci.h"
#include "suite/objects/record_set.h"
#include "suite/services/arguments.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

// Why a query is not exactly one SELECT statement; nullopt when it is. Quoted
// text, quoted names and comments are skipped, so that a ";" inside them
// does not count; one ";" may end the statement.
std::optional<std::string> NotASingleSelect(std::string_view q) {
  std::size_t i = 0;
  const auto skipBlank = [&] {
    while (i < q.size() && std::isspace(static_cast<unsigned char>(q[i])) != 0) ++i;
  };
  skipBlank();
  std::string firstWord;
  // The first word is the leading run of letters, lowercased. So "SELECT*" passes, while "(select
  // ...)" or "with ..." yields a word other than select and is refused.
  while (i < q.size() && std::isalpha(static_cast<unsigned char>(q[i])) != 0) {
    firstWord += static_cast<char>(std::tolower(static_cast<unsigned char>(q[i])));
    ++i;
  }
  if (firstWord != "select") return std::string("只接受一条 SELECT 查询语句");
  while (i < q.size()) {
    const char c = q[i];
    // A quote or bracket runs to its next closing mark. A doubled quote, as in 'it''s', just
    // closes and reopens, so the scan stays in step.
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      const std::size_t end = q.find(close, i + 1);
      if (end == std::string_view::npos) return std::string("查询语句中的引号没有结束");
      i = end + 1;
    } else if (c == '-' && i + 1 < q.size() && q[i + 1] == '-') {
      const std::size_t end = q.find('\n', i);
      i = end == std::string_view::npos ? q.size() : end + 1;
    } else if (c == '/' && i + 1 < q.size() && q[i + 1] == '*') {
      const std::size_t end = q.find("*/", i + 2);
      if (end == std::string_view::npos) return std::string("查询语句中的注释没有结束");
      i = end + 2;
    } else if (c == ';') {
      ++i;
      skipBlank();
      if (i < q.size()) return std::string("只接受一条查询语句, 不能有多条语句");
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

Variant CellValue(const soci::row& row, std::size_t i) {
  // Null is tested before the type, since a null cell has no value to read.
  if (row.get_indicator(i) == soci::i_null) return Variant::Null();
  switch (row.get_properties(i).get_data_type()) {
    case soci::dt_string:
    case soci::dt_xml:
    case soci::dt_blob:
      return Variant(row.get<std::string>(i));
    case soci::dt_double:
      return Variant(row.get<double>(i));
    case soci::dt_integer:
      return Variant(static_cast<int32_t>(row.get<int>(i)));
    case soci::dt_long_long: {
      const long long v = row.get<long long>(i);
      // Values that fit in 32 bits become Long and larger ones Double, so 3000000000 comes back as
      // a Double.
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
      return Variant(static_cast<double>(v));
    }
    case soci::dt_unsigned_long_long: {
      const unsigned long long v = row.get<unsigned long long>(i);
      if (v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
      return Variant(static_cast<double>(v));
    }
    case soci::dt_date: {
      const std::tm t = row.get<std::tm>(i);
      // std::tm counts years from 1900 and months from 0, hence the offsets.
      return Variant(platform::Date::FromParts(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                                               t.tm_min, t.tm_sec));
    }
  }
  // Any type the switch does not list is read as text.
  return Variant(row.get<std::string>(i));
}

class AppConnection : public ServiceObject {
 public:
  AppConnection() : ServiceObject(platform::class_id::kAppConnection) {
    // Execute2(query): runs one SELECT on the database of the process's login
    // context and returns its rows as a forward-only record set.
    AddOperation("Execute2", 1, 1, [](Args& a) {
      const std::string query = ArgText(a, 0, "查询语句");
      if (const auto why = NotASingleSelect(query)) {
        platform::Raise(err::kQueryRejected, fmt::format("{}: {}", *why, query));
      }
      return db::WithPropsDatabase(CurrentProcessPropsString(), [&](soci::session& sql) {
        std::vector<std::string> columns;
        std::vector<Variant> values;
        // A SELECT may still write (SELECT INTO, a function with effects):
        // the database itself keeps it from changing anything.
        db::BeginReadOnly(sql);
        try {
          soci::rowset<soci::row> result = (sql.prepare << query);
          for (const soci::row& row : result) {
            // Column names come from the first row. A query that returns no rows therefore gives a
            // set with no columns, no values and EOF already True.
            if (columns.empty()) {
              for (std::size_t i = 0; i < row.size(); ++i) {
                columns.push_back(row.get_properties(i).get_name());
              }
            }
            for (std::size_t i = 0; i < row.size(); ++i) values.push_back(CellValue(row, i));
          }
        } catch (const std::exception& e) {
          // Read-only mode is ended before the error is classified, so the session is back to
          // normal whether the error becomes kQueryRejected or is rethrown as it came.
          db::EndReadOnly(sql);
          const db::Failure failure = db::ClassifyFailure(e);
          if (failure == db::Failure::kReadOnlyFile || failure == db::Failure::kReadOnlyServer) {
            platform::Raise(err::kQueryRejected, fmt::format("查询语句不能修改数据: {}", query));
          }
          throw;
        }
        db::EndReadOnly(sql);
        return Variant(std::make_shared<RecordSet>(std::move(columns), std::move(values)));
      });
    });
  }
};

}  // namespace

platform::ObjectRef NewAppConnection() {
  return std::make_shared<AppConnection>();
}

}  // namespace suite::services
