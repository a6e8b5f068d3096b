#include "suite/db/correspondence.h"

#include <set>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/db/query_rows.h"
#include "suite/db/soci.h"
#include "suite/db/transaction.h"

namespace suite::db {

// ---- cost charges ---------------------------------------------------------------

std::vector<ChargeRow> ChargeCorrespondence(soci::session& sql) {
  std::vector<ChargeRow> rows;
  ChargeRow row;
  soci::statement st =
      (sql.prepare << "SELECT c.fchargecode, c.fchargename, COALESCE(r.fchargecode, ''),"
                      " COALESCE(r.fdescription, '')"
                      " FROM xr_costcharge c LEFT JOIN xr_chargecorrespond r"
                      " ON r.fcostchargecode = c.fchargecode ORDER BY c.fchargecode",
       soci::into(row.chargeCode), soci::into(row.chargeName), soci::into(row.accountNumber),
       soci::into(row.description));
  st.execute();
  while (st.fetch()) rows.push_back(row);
  return rows;
}

std::vector<ChargeRow> ChargesByCode(soci::session& sql, const std::vector<std::string>& codes) {
  std::vector<ChargeRow> rows;
  ForEachSlice(codes, 400, [&](const std::vector<std::string>& slice) {
    QueryRows st(
        sql,
        "SELECT c.fchargecode, c.fchargename, COALESCE(r.fchargecode, ''),"
        " COALESCE(r.fdescription, '') FROM xr_costcharge c LEFT JOIN xr_chargecorrespond r"
        " ON r.fcostchargecode = c.fchargecode WHERE c.fchargecode IN (" +
            TextPlaceholders(slice.size()) + ") ORDER BY c.fchargecode",
        slice);
    while (st.Next()) rows.push_back(ChargeRow{st.Text(0), st.Text(1), st.Text(2), st.Text(3)});
  });
  return rows;
}

void ReplaceChargeCorrespondence(soci::session& sql, const std::vector<CorrespondRow>& rows) {
  std::set<std::string> seen;
  for (const auto& row : rows) {
    if (!seen.insert(row.costChargeCode).second) {
      platform::Raise(err::kBadRecord,
                      fmt::format("成本科目重复出现在对应关系中: {}", row.costChargeCode));
    }
  }
  WriteTransaction tr(sql);
  for (const auto& row : rows) {
    int count = 0;
    sql << "SELECT COUNT(*) FROM xr_costcharge WHERE fchargecode = :c",
        soci::use(row.costChargeCode), soci::into(count);
    if (count == 0) {
      platform::Raise(err::kNotFound, fmt::format("成本科目不存在: {}", row.costChargeCode));
    }
  }
  sql << "DELETE FROM xr_chargecorrespond";
  for (const auto& row : rows) {
    sql << "INSERT INTO xr_chargecorrespond (fcostchargecode, fchargecode, fdescription)"
           " VALUES (:c, :a, :d)",
        soci::use(row.costChargeCode), soci::use(row.accountNumber), soci::use(row.description);
  }
  tr.Commit();
}

}  // namespace suite::db
