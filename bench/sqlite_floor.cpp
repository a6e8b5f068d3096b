#include "bench/sqlite_floor.h"

#include <sqlite3.h>

#include <stdexcept>

namespace bench {
namespace {

// A prepared statement, finalised on every way out.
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

  bool Next() { return sqlite3_step(st_) == SQLITE_ROW; }
  int32_t Int(int c) const { return sqlite3_column_int(st_, c); }
  std::string Text(int c) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st_, c)));
  }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace

SqliteFloor::SqliteFloor(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
  sqlite3_bind_int(st.get(), 1, tplType);
  std::vector<ListedTemplate> rows;
  while (st.Next()) {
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

}  // namespace bench
