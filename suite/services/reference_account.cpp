#include "suite/services/reference_account.h"

#include "suite/db/users_rights.h"

namespace suite::services {

std::string ReferencePropsString(soci::session& sql, const std::string& props) {
  // Reached with the caller's own login, never one stored in the value.
  const std::string value =
      db::ReferenceAccountFor(db::ProfileValue(sql, "FDC", "RefAccount").value_or(""), props);
  const std::size_t at = value.find("*+*");
  if (at == std::string::npos) return props;
  return value.substr(at + 3);
}

transfer::AccountSet ReadAccountSet(soci::session& sql, const std::string& props) {
  return WithReferenceChart(
      sql, props, [&sql](soci::session& chart) { return transfer::AccountSet::Read(sql, chart); });
}

}  // namespace suite::services
