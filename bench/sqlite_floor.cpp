/*
 * Runs the statements that the services use for the list, the charges and the chart straight
 * through SQLite on a read-only connection, and copies each row into plain structs. The
 * constructor opens the file and throws if it cannot. The destructor closes it. Each method
 * prepares its own Statement, steps it to the end and returns the rows in the order the statement
 * gives them.
 */
#include "bench/sqlite_floor.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "bench/sqlite_statement.h"

namespace bench {

SqliteFloor::SqliteFloor(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The message is read before the close, because the handle that the failed open hands back is
    // what holds the message.
    const std::string error = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + error);
  }
}

SqliteFloor::~SqliteFloor() {
  sqlite3_close(db_);
}

std::vector<SqliteFloor::ListedTemplate> SqliteFloor::TemplateList(int countPrice,
                                                                   int32_t tplType) const {
  // The statement of the template service's list (suite/db/templates.cpp).
  Statement st(db_, countPrice == 2
                        ? "SELECT t.finterid, t.fbillno, t.fname, t.fdate, COALESCE(u.fname, ''),"
                          " t.fisdefault, t.fissystem"
                          " FROM xr_template t LEFT JOIN xr_user u ON u.fuserid = t.fbillerid"
                          " WHERE t.ftpltype = :t AND t.fcountprice = 2"
                          " ORDER BY t.fbillno, t.finterid"
                        : "SELECT t.finterid, t.fbillno, t.fname, t.fdate, COALESCE(u.fname, ''),"
                          " t.fisdefault, t.fissystem"
                          " FROM xr_template t LEFT JOIN xr_user u ON u.fuserid = t.fbillerid"
                          " WHERE t.ftpltype = :t AND t.fcountprice <> 2"
                          " ORDER BY t.fbillno, t.finterid");
  // Only the template type is bound, to :t. countPrice only chooses the text: 2 takes the planned
  // statement, and any other value takes the `<> 2` one.
  sqlite3_bind_int(st.get(), 1, tplType);
  std::vector<ListedTemplate> rows;
  while (st.Next()) {
    // The column order matches the fields of ListedTemplate: id, billNo, name, date, biller,
    // isDefault, isSystem.
    rows.push_back(
        {st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4), st.Int(5), st.Int(6)});
  }
  return rows;
}

std::vector<SqliteFloor::Charge> SqliteFloor::Charges() const {
  // The statement of the correspondence service (suite/db/correspondence.cpp).
  Statement st(db_,
               "SELECT c.fchargecode, c.fchargename, COALESCE(r.fchargecode, ''),"
               " COALESCE(r.fdescription, '')"
               " FROM xr_costcharge c LEFT JOIN xr_chargecorrespond r"
               " ON r.fcostchargecode = c.fchargecode ORDER BY c.fchargecode");
  std::vector<Charge> rows;
  while (st.Next()) rows.push_back({st.Text(0), st.Text(1), st.Text(2), st.Text(3)});
  return rows;
}

std::vector<SqliteFloor::Account> SqliteFloor::Accounts() const {
  // The statement of the chart (suite/db/chart.cpp).
  Statement st(db_, "SELECT faccid, fnumber, fname FROM xr_account ORDER BY fnumber, faccid");
  std::vector<Account> rows;
  while (st.Next()) rows.push_back({st.Int(0), st.Text(1), st.Text(2)});
  return rows;
}

std::vector<SqliteFloor::Account> SqliteFloor::AccountsNumbered(
    const std::vector<std::string>& numbers) const {
  // The statement of the chart's reading by number (suite/db/chart.cpp): IN
  // lists of at most 400 numbers, each slice one statement.
  constexpr std::size_t kSlice = 400;
  std::vector<Account> rows;
  for (std::size_t at = 0; at < numbers.size(); at += kSlice) {
    // For example, 1,000 numbers make slices starting at 0, 400 and 800, of 400, 400 and 200
    // numbers. An empty vector runs no statement and returns nothing.
    const std::size_t n = std::min(kSlice, numbers.size() - at);
    std::string sql = "SELECT faccid, fnumber, fname FROM xr_account WHERE fnumber IN (?";
    // One placeholder, then n - 1 more, so n = 3 gives (?,?,?).
    for (std::size_t k = 1; k < n; ++k) sql += ",?";
    sql += ") ORDER BY fnumber, faccid";
    Statement st(db_, sql.c_str());
    for (std::size_t k = 0; k < n; ++k) {
      const std::string& number = numbers[at + k];
      // SQLITE_STATIC copies nothing. That is sound here because `numbers` outlives the statement,
      // which is finalised at the end of each slice.
      sqlite3_bind_text(st.get(), static_cast<int>(k + 1), number.data(),
                        static_cast<int>(number.size()), SQLITE_STATIC);
    }
    while (st.Next()) rows.push_back({st.Int(0), st.Text(1), st.Text(2)});
  }
  // The rows are sorted within each slice only. A number repeated within a slice yields its
  // account once, but a number repeated across slices yields it once per slice.
  return rows;
}

}  // namespace bench
