/*
 * Reads and stores which account each cost charge corresponds to, in the xr_chargecorrespond table
 * keyed by fcostchargecode. Every write goes through WriteRow inside one WriteTransaction, after
 * LockCorrespondence. The row's fversion works as an optimistic check: a caller's readVersion must
 * match before its change is written. Duplicate codes are refused before the transaction begins.
 */
#include "suite/db/correspondence.h"

#include <optional>
#include <set>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/query_rows.h"
#include "suite/db/soci.h"
#include "suite/db/sqlite_rows.h"
#include "suite/db/transaction.h"

namespace suite::db {
namespace {

// Raises kBadRecord at the first code seen a second time. For example, {"A", "B", "A"} raises on
// the third entry, naming "A".
void RefuseTwice(const std::vector<std::string>& codes) {
  std::set<std::string> seen;
  for (const std::string& code : codes) {
    if (!seen.insert(code).second) {
      platform::Raise(err::kBadRecord, fmt::format("成本科目重复出现在对应关系中: {}", code));
    }
  }
}

// The name of a cost charge; kNotFound when there is none with the code.
std::string ChargeName(soci::session& sql, const std::string& code) {
  std::string name;
  sql << "SELECT fchargename FROM xr_costcharge WHERE fchargecode = :c", soci::use(code),
      soci::into(name);
  // got_data() is false when no row matched, so an unknown code raises kNotFound rather than
  // returning an empty name.
  if (!sql.got_data()) platform::Raise(err::kNotFound, fmt::format("成本科目不存在: {}", code));
  return name;
}

// A charge's stored correspondence; none while it never had one.
struct StoredRow {
  std::string accountNumber;
  std::string description;
  int32_t version = 0;
  int32_t modifierId = 0;
  std::string modified;
};

// Here fchargecode is the account number the charge maps to. The version and modifier are read as
// Stored and passed through Narrow32 with their column names.
std::optional<StoredRow> ReadRow(soci::session& sql, const std::string& code) {
  StoredRow row;
  Stored version = 0, modifier = 0;
  sql << "SELECT fchargecode, fdescription, fversion, fmodifierid, fmodified"
         " FROM xr_chargecorrespond WHERE fcostchargecode = :c",
      soci::use(code), soci::into(row.accountNumber), soci::into(row.description),
      soci::into(version), soci::into(modifier), soci::into(row.modified);
  if (!sql.got_data()) return std::nullopt;
  row.version = Narrow32(version, "xr_chargecorrespond.fversion");
  row.modifierId = Narrow32(modifier, "xr_chargecorrespond.fmodifierid");
  return row;
}

// The modifier's name comes from xr_user. When that user row is gone, "用户 <id>" is shown instead;
// with no modifier recorded, "其他用户". The time appears only when fmodified is not empty.
[[noreturn]] void RowChanged(soci::session& sql, const std::string& code, const std::string& name,
                             const std::optional<StoredRow>& stored) {
  std::string who = "其他用户";
  std::string when;
  if (stored && stored->modifierId != 0) {
    std::string user;
    sql << "SELECT fname FROM xr_user WHERE fuserid = :u", soci::use(stored->modifierId),
        soci::into(user);
    who = sql.got_data() ? user : fmt::format("用户 {}", stored->modifierId);
  }
  if (stored && !stored->modified.empty()) when = "在 " + stored->modified + " ";
  platform::Raise(err::kTemplateChanged,
                  fmt::format("成本科目“{} {}”的对应科目已被{}{}修改, 您的修改没有保存。"
                              "请关闭后重新打开科目对应关系设置, 再做修改",
                              code, name, who, when));
}

// Writes one charge's correspondence under the lock; `readVersion`, when
// given, must be the version it has. Returns the version it has after.
int32_t WriteRow(soci::session& sql, const CorrespondRow& row, std::optional<int32_t> readVersion,
                 const Change& change) {
  // Looking up the name first means a code with no cost charge raises kNotFound before this row is
  // touched.
  const std::string name = ChargeName(sql, row.costChargeCode);
  const std::optional<StoredRow> stored = ReadRow(sql, row.costChargeCode);
  const int32_t version = stored ? stored->version : 0;
  // Without an account a description means nothing: none is kept.
  const std::string description = row.accountNumber.empty() ? "" : row.description;
  // A stored description under an empty account counts as none, matching the rule above. For
  // example, stored ("", "x") and wanted ("", "y") both compare as ("", ""), so nothing is
  // written.
  const std::string storedDescription =
      stored && !stored->accountNumber.empty() ? stored->description : "";
  const std::string storedAccount = stored ? stored->accountNumber : "";
  // What the caller wants is there already (another user made the same
  // change): nothing is overwritten, and nothing is written.
  if (row.accountNumber == storedAccount && description == storedDescription) return version;
  // This check comes after the sameness test, so a stale version with an identical change still
  // succeeds. With no readVersion, as in ReplaceChargeCorrespondence, no check is made.
  if (readVersion && *readVersion != version) RowChanged(sql, row.costChargeCode, name, stored);
  const std::string modified = DateToText(change.at);
  // A charge with no row has version 0, so a caller who read 0 passes. The first write inserts
  // version 1.
  if (!stored) {
    sql << "INSERT INTO xr_chargecorrespond (fcostchargecode, fchargecode, fdescription,"
           " fversion, fmodifierid, fmodified) VALUES (:c, :a, :d, 1, :u, :m)",
        soci::use(row.costChargeCode), soci::use(row.accountNumber), soci::use(description),
        soci::use(change.userId), soci::use(modified);
    return 1;
  }
  const int32_t next = NextVersion(version);
  sql << "UPDATE xr_chargecorrespond SET fchargecode = :a, fdescription = :d, fversion = :v,"
         " fmodifierid = :u, fmodified = :m WHERE fcostchargecode = :c",
      soci::use(row.accountNumber), soci::use(description), soci::use(next),
      soci::use(change.userId), soci::use(modified), soci::use(row.costChargeCode);
  return next;
}

}  // namespace

// ---- cost charges ---------------------------------------------------------------

namespace {

// Lists every cost charge, including those with no correspondence, which get "", "" and 0 through
// COALESCE. Rows are ordered by charge code.
constexpr const char* kChargesQuery =
    "SELECT c.fchargecode, c.fchargename, COALESCE(r.fchargecode, ''),"
    " COALESCE(r.fdescription, ''), COALESCE(r.fversion, 0)"
    " FROM xr_costcharge c LEFT JOIN xr_chargecorrespond r"
    " ON r.fcostchargecode = c.fchargecode ORDER BY c.fchargecode";

}  // namespace

std::vector<ChargeRow> ChargeCorrespondence(soci::session& sql) {
  std::vector<ChargeRow> rows;
  if (BackendOf(sql) == Backend::kSqlite) {
    // Tens of thousands of charges, read as SQLite holds them (SOCI's SQLite
    // backend converts every value through text).
    SqliteRows st(sql, kChargesQuery);
    while (st.Next()) {
      ChargeRow& row = rows.emplace_back();
      row.chargeCode = st.Text(0);
      row.chargeName = st.Text(1);
      row.accountNumber = st.Text(2);
      row.description = st.Text(3);
      row.version = Narrow32(st.Integer(4), "xr_chargecorrespond.fversion");
    }
    return rows;
  }
  // One row is bound to the statement. Each fetch overwrites it, and push_back stores a copy.
  ChargeRow row;
  Stored version = 0;
  soci::statement st =
      (sql.prepare << kChargesQuery, soci::into(row.chargeCode), soci::into(row.chargeName),
       soci::into(row.accountNumber), soci::into(row.description), soci::into(version));
  st.execute();
  while (st.fetch()) {
    row.version = Narrow32(version, "xr_chargecorrespond.fversion");
    rows.push_back(row);
  }
  return rows;
}

std::vector<ChargeRow> ChargesByCode(soci::session& sql, const std::vector<std::string>& codes) {
  std::vector<ChargeRow> rows;
  // Codes go into IN lists of at most 400. Rows are ordered only within each slice, and version
  // stays 0. Codes with no cost charge give no row.
  ForEachSlice(codes, 400, [&](const std::vector<std::string>& slice) {
    QueryRows st(
        sql,
        "SELECT c.fchargecode, c.fchargename, COALESCE(r.fchargecode, ''),"
        " COALESCE(r.fdescription, '') FROM xr_costcharge c LEFT JOIN xr_chargecorrespond r"
        " ON r.fcostchargecode = c.fchargecode WHERE c.fchargecode IN (" +
            TextPlaceholders(sql, slice.size()) + ") ORDER BY c.fchargecode",
        slice);
    while (st.Next()) rows.push_back(ChargeRow{st.Text(0), st.Text(1), st.Text(2), st.Text(3)});
  });
  return rows;
}

// readVersion is always passed as a set optional, so every change is checked against its version.
std::vector<int32_t> SaveCorrespondenceChanges(soci::session& sql,
                                               const std::vector<CorrespondChange>& changes,
                                               const Change& change) {
  std::vector<std::string> codes;
  for (const auto& c : changes) codes.push_back(c.row.costChargeCode);
  RefuseTwice(codes);
  WriteTransaction tr(sql);
  LockCorrespondence(sql);
  std::vector<int32_t> versions;
  // A RowChanged or kNotFound in a later change raises before Commit is reached.
  for (const auto& c : changes) versions.push_back(WriteRow(sql, c.row, c.readVersion, change));
  tr.Commit();
  return versions;
}

void ReplaceChargeCorrespondence(soci::session& sql, const std::vector<CorrespondRow>& rows,
                                 const Change& change) {
  std::vector<std::string> codes;
  for (const auto& row : rows) codes.push_back(row.costChargeCode);
  RefuseTwice(codes);
  WriteTransaction tr(sql);
  LockCorrespondence(sql);
  // Named rows are written without a version check: this call replaces whatever is stored.
  for (const auto& row : rows) WriteRow(sql, row, std::nullopt, change);
  // Every other charge that has an account loses it.
  const std::set<std::string> named(codes.begin(), codes.end());
  std::vector<std::string> mapped;
  {
    std::string code;
    // The codes are gathered first, so the SELECT is fetched to its end before any row is written.
    soci::statement st = (sql.prepare << "SELECT fcostchargecode FROM xr_chargecorrespond"
                                         " WHERE fchargecode <> ''",
                          soci::into(code));
    st.execute();
    while (st.fetch()) {
      if (named.count(code) == 0) mapped.push_back(code);
    }
  }
  for (const std::string& code : mapped) {
    // A row whose cost charge is gone is taken away as it stands.
    int known = 0;
    // A row whose cost charge no longer exists is deleted directly. WriteRow would raise kNotFound
    // for it through ChargeName.
    sql << "SELECT COUNT(*) FROM xr_costcharge WHERE fchargecode = :c", soci::use(code),
        soci::into(known);
    if (known == 0) {
      sql << "DELETE FROM xr_chargecorrespond WHERE fcostchargecode = :c", soci::use(code);
      continue;
    }
    // An empty account also drops the description, and the version is raised only if the row held
    // an account.
    WriteRow(sql, CorrespondRow{code, "", ""}, std::nullopt, change);
  }
  tr.Commit();
}

}  // namespace suite::db
