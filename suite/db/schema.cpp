#include "suite/db/schema.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/server.h"
#include "suite/db/server_watch.h"
#include "suite/db/soci.h"
#include "suite/db/transaction.h"
#include "suite/db/users_rights.h"

namespace suite::db {
namespace {

// The mark of our databases: the row of xr_schema, and for SQLite files also
// the application id in the file header ("XRVT").
constexpr const char* kApplicationName = "XRS_VchTemplate";
constexpr int32_t kSqliteApplicationId = 0x58525654;

bool IsSqlite(soci::session& sql) {
  return BackendOf(sql) == Backend::kSqlite;
}

std::vector<std::string> TableNames(soci::session& sql) {
  std::vector<std::string> names;
  std::string name;
  soci::statement st = (sql.prepare_table_names(), soci::into(name));
  st.execute();
  while (st.fetch()) names.push_back(platform::text::ToLowerAscii(name));
  return names;
}

// Each step in its own transaction with its version number. The version is
// read again under the write lock, so two programs opening an old database at
// once apply each step once.
void Migrate(soci::session& sql) {
  const Backend backend = BackendOf(sql);
  // A step may rightly run long on a large database.
  ServerWatchPause pause(sql);
  for (const Migration& step : Migrations()) {
    WriteTransaction tr(sql);
    LockSchema(sql);
    if (StoredSchemaVersion(sql) >= step.version) continue;
    // Nor does the server give up on it.
    if (backend == Backend::kPostgresql) sql << "SET LOCAL statement_timeout = 0";
    for (const std::string& statement : step.statements) {
      sql << SchemaStatement(backend, statement);
    }
    if (step.then != nullptr) step.then(sql);
    sql << "UPDATE xr_schema SET fversion = :v", soci::use(step.version);
    GrantRoles(sql);  // a step may add tables
    tr.Commit();
  }
}

// A version as stored: digits only, so that "-1", "1.5" or "abc" is never
// taken for a version to migrate from.
std::optional<int> VersionFromText(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> steps = {
      {1,
       {
           // Key generator: UPDATE then SELECT inside the caller's transaction,
           // which serialises writers on every backend.
           "CREATE TABLE xr_key (fname VARCHAR(40) NOT NULL PRIMARY KEY, fnext INTEGER NOT NULL)",
           "INSERT INTO xr_key (fname, fnext) VALUES ('template', 1)",

           // Transaction types, and the lists of them that each voucher kind
           // shows (kind 0 stands for every kind without a list of its own).
           "CREATE TABLE xr_tpltype (ftpltype INTEGER NOT NULL PRIMARY KEY,"
           " fname VARCHAR(255) NOT NULL, fcountprice INTEGER NOT NULL)",
           "CREATE TABLE xr_tpltypelist (fvouchertype INTEGER NOT NULL, fposition INTEGER NOT NULL,"
           " ftpltype INTEGER NOT NULL, fgroupname VARCHAR(255) NOT NULL,"
           " PRIMARY KEY (fvouchertype, fposition))",

           "CREATE TABLE xr_vchgroup (fgroupid INTEGER NOT NULL PRIMARY KEY,"
           " fname VARCHAR(80) NOT NULL)",

           // Templates, their entries and each entry's accounting-item mapping.
           "CREATE TABLE xr_template (finterid INTEGER NOT NULL PRIMARY KEY,"
           " fbillno VARCHAR(255) NOT NULL, fname VARCHAR(255) NOT NULL,"
           " ftpltype INTEGER NOT NULL, fcountprice INTEGER NOT NULL, fgroupid INTEGER NOT NULL,"
           " fisdefault INTEGER NOT NULL, fissystem INTEGER NOT NULL, fdate VARCHAR(19) NOT NULL,"
           " fbillerid INTEGER NOT NULL)",
           "CREATE INDEX xr_template_kind ON xr_template (ftpltype, fcountprice)",
           "CREATE TABLE xr_templateentry (finterid INTEGER NOT NULL, fposition INTEGER NOT NULL,"
           " fentryid INTEGER NOT NULL, faccproperty INTEGER NOT NULL, faccid INTEGER NOT NULL,"
           " faccnumber VARCHAR(255) NOT NULL, faccdc INTEGER NOT NULL,"
           " famountfrom INTEGER NOT NULL, fbilltype INTEGER NOT NULL,"
           " fnote VARCHAR(2000) NOT NULL, freferenceacct VARCHAR(255) NOT NULL,"
           " fismergeentry INTEGER NOT NULL, PRIMARY KEY (finterid, fposition))",
           "CREATE TABLE xr_templateaduit (finterid INTEGER NOT NULL, fentryposition INTEGER NOT "
           "NULL,"
           " fposition INTEGER NOT NULL, fnumber VARCHAR(255) NOT NULL, fname VARCHAR(255) NOT "
           "NULL,"
           " fitemclassid VARCHAR(255) NOT NULL, ffieldname VARCHAR(255) NOT NULL,"
           " fisentry DOUBLE PRECISION NOT NULL,"
           " PRIMARY KEY (finterid, fentryposition, fposition))",

           // Where an entry's account and amount may come from, per type.
           "CREATE TABLE xr_accountsource (ftpltype INTEGER NOT NULL, fposition INTEGER NOT NULL,"
           " fid INTEGER NOT NULL, fname VARCHAR(255) NOT NULL, PRIMARY KEY (ftpltype, fposition))",
           "CREATE TABLE xr_amountsource (ftpltype INTEGER NOT NULL, fcountkind INTEGER NOT NULL,"
           " fposition INTEGER NOT NULL, fid INTEGER NOT NULL, fname VARCHAR(255) NOT NULL,"
           " fbilltype INTEGER NOT NULL, fsampleamount INTEGER NOT NULL,"
           " PRIMARY KEY (ftpltype, fcountkind, fposition))",

           // The chart of accounts of this account set and its accounting items.
           "CREATE TABLE xr_account (faccid INTEGER NOT NULL PRIMARY KEY,"
           " fnumber VARCHAR(80) NOT NULL, fname VARCHAR(255) NOT NULL)",
           "CREATE INDEX xr_account_number ON xr_account (fnumber)",
           "CREATE TABLE xr_itemclass (fitemclassid INTEGER NOT NULL PRIMARY KEY,"
           " fnumber VARCHAR(80) NOT NULL, fname VARCHAR(255) NOT NULL)",
           "CREATE TABLE xr_accountitem (faccid INTEGER NOT NULL, fposition INTEGER NOT NULL,"
           " fitemclassid INTEGER NOT NULL, PRIMARY KEY (faccid, fposition))",
           "CREATE TABLE xr_billfield (fitemclassid INTEGER NOT NULL, fbilltype INTEGER NOT NULL,"
           " fposition INTEGER NOT NULL, fauditname VARCHAR(255) NOT NULL,"
           " fauditfield VARCHAR(255) NOT NULL, fisentry INTEGER NOT NULL,"
           " PRIMARY KEY (fitemclassid, fbilltype, fposition))",

           // Cost charges and the account each one corresponds to.
           "CREATE TABLE xr_costcharge (fchargecode VARCHAR(80) NOT NULL PRIMARY KEY,"
           " fchargename VARCHAR(255) NOT NULL)",
           "CREATE TABLE xr_chargecorrespond (fcostchargecode VARCHAR(80) NOT NULL PRIMARY KEY,"
           " fchargecode VARCHAR(80) NOT NULL, fdescription VARCHAR(500) NOT NULL)",

           "CREATE TABLE xr_sysprofile (fcategory VARCHAR(80) NOT NULL, fkey VARCHAR(255) NOT NULL,"
           " fvalue VARCHAR(4000) NOT NULL, PRIMARY KEY (fcategory, fkey))",

           // Users and their right masks per object (type, id): the template
           // rights and the ledger's rights are kept apart by their object.
           "CREATE TABLE xr_user (fuserid INTEGER NOT NULL PRIMARY KEY, fname VARCHAR(255) NOT "
           "NULL)",
           "CREATE TABLE xr_userright (fuserid INTEGER NOT NULL, fobjecttype INTEGER NOT NULL,"
           " fobjectid INTEGER NOT NULL, frights INTEGER NOT NULL,"
           " PRIMARY KEY (fuserid, fobjecttype, fobjectid))",

           // Summary units per type, read by the application connection under
           // this very name and these two columns.
           "CREATE TABLE XR_VoucherTNote (finterid INTEGER NOT NULL, FCaption VARCHAR(255) NOT "
           "NULL)",
       }},
      {2,
       {
           // Who changed a template last and when, and a version that every
           // change raises: a save of a template changed since it was loaded
           // is refused, naming who changed it.
           "ALTER TABLE xr_template ADD COLUMN fversion INTEGER NOT NULL DEFAULT 1",
           "ALTER TABLE xr_template ADD COLUMN fmodifierid INTEGER NOT NULL DEFAULT 0",
           "ALTER TABLE xr_template ADD COLUMN fmodified VARCHAR(19) NOT NULL DEFAULT ''",
           "UPDATE xr_template SET fmodifierid = fbillerid, fmodified = fdate",
           // At most one default per type and costing method (2 planned
           // cost, any other value actual cost), kept by the database itself.
           // Where two programs once left two, the newest stays the default.
           "UPDATE xr_template SET fisdefault = 0 WHERE fisdefault <> 0 AND EXISTS"
           " (SELECT 1 FROM xr_template o WHERE o.fisdefault <> 0"
           " AND o.ftpltype = xr_template.ftpltype"
           " AND (CASE WHEN o.fcountprice = 2 THEN 2 ELSE 1 END)"
           " = (CASE WHEN xr_template.fcountprice = 2 THEN 2 ELSE 1 END)"
           " AND o.finterid > xr_template.finterid)",
           "CREATE UNIQUE INDEX xr_template_default ON xr_template"
           " (ftpltype, (CASE WHEN fcountprice = 2 THEN 2 ELSE 1 END)) WHERE fisdefault <> 0",
       }},
      {3,
       {
           // A type's templates are listed by number: read in that order
           // from the index instead of sorted on every click, so the list of
           // a large type costs in proportion to its rows.
           "CREATE INDEX xr_template_list ON xr_template (ftpltype, fbillno, finterid)",
           // The browser's tree of types, read at start from the index alone.
           "CREATE INDEX xr_tpltypelist_tree ON xr_tpltypelist"
           " (fvouchertype, fposition, ftpltype, fgroupname)",
       }},
      {4,
       {
           // The chart of accounts is read whole in number order (the
           // account picker, the correspondence window): an index holding
           // every column read gives it in one pass over the index, where
           // the number alone cost a table lookup per account, a separate
           // read from disk each once the chart outgrows the page cache. It
           // serves the lookups by number as well.
           "CREATE INDEX IF NOT EXISTS xr_account_chart ON xr_account (fnumber, faccid, fname)",
           "DROP INDEX IF EXISTS xr_account_number",
           // The cost charges and their accounts, read whole in code order.
           "CREATE INDEX IF NOT EXISTS xr_costcharge_list ON xr_costcharge"
           " (fchargecode, fchargename)",
           "CREATE INDEX IF NOT EXISTS xr_chargecorrespond_list ON xr_chargecorrespond"
           " (fcostchargecode, fchargecode, fdescription)",
       }},
      {5,
       {
           // Who changed a cost charge's correspondence last, when, and a
           // version every change raises: a save over a row changed since it
           // was read is refused. A mapping taken away keeps its row with no
           // account, so that it still tells who took it away and when.
           "ALTER TABLE xr_chargecorrespond ADD COLUMN fversion INTEGER NOT NULL DEFAULT 1",
           "ALTER TABLE xr_chargecorrespond ADD COLUMN fmodifierid INTEGER NOT NULL DEFAULT 0",
           "ALTER TABLE xr_chargecorrespond ADD COLUMN fmodified VARCHAR(19) NOT NULL DEFAULT ''",
           // Who set a profile value last, and when.
           "ALTER TABLE xr_sysprofile ADD COLUMN fmodifierid INTEGER NOT NULL DEFAULT 0",
           "ALTER TABLE xr_sysprofile ADD COLUMN fmodified VARCHAR(19) NOT NULL DEFAULT ''",
           // A version an earlier program let run past 2147483647 starts
           // again at 1, so the template opens again.
           "UPDATE xr_template SET fversion = 1 WHERE fversion > 2147483647 OR fversion < 1",
           // The database's identity, made once: a program does not write
           // into another database found at the place of the one it opened.
           "CREATE TABLE xr_database (fidentity VARCHAR(80) NOT NULL)",
           "INSERT INTO xr_database (fidentity)"
           " VALUES (CAST(random() AS TEXT) || '-' || CAST(random() AS TEXT))",
       }},
      {6,
       {
           // On a server, the company user each login works as; only the
           // database's owner changes it. The server's row rules give a
           // login the template rights of its user (suite/db/server.cpp).
           // An SQLite file has one user at a time and does not use it.
           "CREATE TABLE IF NOT EXISTS xr_login (flogin VARCHAR(63) NOT NULL PRIMARY KEY,"
           " fuserid INTEGER NOT NULL)",
       },
       // A reference account set stored with a login and password, which
       // every reader could read, keeps only its server and database.
       &DropStoredLogins},
      {7,
       {
           // Made so that a step run again over its tables changes nothing.
           // Accounting items (customers, departments, employees, suppliers,
           // projects, contracts), which bill fields point at.
           "CREATE TABLE IF NOT EXISTS xr_item (fitemid INTEGER NOT NULL PRIMARY KEY,"
           " fitemclassid INTEGER NOT NULL, fnumber VARCHAR(80) NOT NULL,"
           " fname VARCHAR(255) NOT NULL)",
           // Sample bills of each bill type, which a template is previewed
           // on: the header with the cost charge and the paying bank account
           // the account sources read, the texts of summary units by name,
           // the items of bill fields, and amounts by the amount source's name
           // in ten-thousandths (exact: the currency's own scale).
           "CREATE TABLE IF NOT EXISTS xr_billtype (fbilltype INTEGER NOT NULL PRIMARY KEY,"
           " fname VARCHAR(80) NOT NULL)",
           "CREATE TABLE IF NOT EXISTS xr_bill (fbillid INTEGER NOT NULL PRIMARY KEY,"
           " fbilltype INTEGER NOT NULL, fbillno VARCHAR(80) NOT NULL, fdate VARCHAR(19) NOT NULL,"
           " fchargecode VARCHAR(80) NOT NULL, fpayaccount VARCHAR(80) NOT NULL,"
           " famount BIGINT NOT NULL)",
           "CREATE UNIQUE INDEX IF NOT EXISTS xr_bill_number ON xr_bill (fbillno)",
           "CREATE INDEX IF NOT EXISTS xr_bill_list ON xr_bill (fbilltype, fbillno)",
           "CREATE TABLE IF NOT EXISTS xr_billtext (fbillid INTEGER NOT NULL,"
           " fname VARCHAR(255) NOT NULL, ftext VARCHAR(2000) NOT NULL, PRIMARY KEY (fbillid, "
           "fname))",
           "CREATE TABLE IF NOT EXISTS xr_billitem (fbillid INTEGER NOT NULL,"
           " ffield VARCHAR(255) NOT NULL, fitemid INTEGER NOT NULL, PRIMARY KEY (fbillid, "
           "ffield))",
           "CREATE TABLE IF NOT EXISTS xr_billamount (fbillid INTEGER NOT NULL,"
           " fname VARCHAR(255) NOT NULL, famount BIGINT NOT NULL, PRIMARY KEY (fbillid, fname))",
       }},
      {8,
       {
           // Every change of a template: its kind, when, who (the company
           // user and the server login), the version it made, and the
           // template whole as it was before (suite/db/history.h). Only
           // ever added to. Reached by template or by deletion only, never
           // by the browser's or the editor's queries. Each statement may meet
           // what it makes already there (a version set back by hand).
           "CREATE TABLE IF NOT EXISTS xr_templatehistory (fchangeid INTEGER NOT NULL PRIMARY KEY,"
           " finterid INTEGER NOT NULL, fkind INTEGER NOT NULL, fat VARCHAR(19) NOT NULL,"
           " fuserid INTEGER NOT NULL, flogin VARCHAR(63) NOT NULL,"
           " fversionafter INTEGER NOT NULL, fhasbefore INTEGER NOT NULL,"
           " fbillno VARCHAR(255) NOT NULL, fname VARCHAR(255) NOT NULL,"
           " ftpltype INTEGER NOT NULL, fcountprice INTEGER NOT NULL, fgroupid INTEGER NOT NULL,"
           " fisdefault INTEGER NOT NULL, fissystem INTEGER NOT NULL, fdate VARCHAR(19) NOT NULL,"
           " fbillerid INTEGER NOT NULL, fversion INTEGER NOT NULL,"
           " fmodifierid INTEGER NOT NULL, fmodified VARCHAR(19) NOT NULL)",
           "CREATE INDEX IF NOT EXISTS xr_templatehistory_template ON xr_templatehistory "
           "(finterid, fchangeid)",
           "CREATE INDEX IF NOT EXISTS xr_templatehistory_deleted ON xr_templatehistory"
           " (ftpltype, fkind, finterid)",
           "CREATE TABLE IF NOT EXISTS xr_historyentry (fchangeid INTEGER NOT NULL, fposition "
           "INTEGER NOT NULL,"
           " fentryid INTEGER NOT NULL, faccproperty INTEGER NOT NULL, faccid INTEGER NOT NULL,"
           " faccnumber VARCHAR(255) NOT NULL, faccdc INTEGER NOT NULL,"
           " famountfrom INTEGER NOT NULL, fbilltype INTEGER NOT NULL,"
           " fnote VARCHAR(2000) NOT NULL, freferenceacct VARCHAR(255) NOT NULL,"
           " fismergeentry INTEGER NOT NULL, PRIMARY KEY (fchangeid, fposition))",
           "CREATE TABLE IF NOT EXISTS xr_historyaduit (fchangeid INTEGER NOT NULL,"
           " fentryposition INTEGER NOT NULL, fposition INTEGER NOT NULL,"
           " fnumber VARCHAR(255) NOT NULL, fname VARCHAR(255) NOT NULL,"
           " fitemclassid VARCHAR(255) NOT NULL, ffieldname VARCHAR(255) NOT NULL,"
           " fisentry DOUBLE PRECISION NOT NULL,"
           " PRIMARY KEY (fchangeid, fentryposition, fposition))",
           "INSERT INTO xr_key (fname, fnext) SELECT 'templatechange', 1"
           " WHERE NOT EXISTS (SELECT 1 FROM xr_key WHERE fname = 'templatechange')",
       }},
  };
  return steps;
}

void CreateSchema(soci::session& sql) {
  sql << "CREATE TABLE IF NOT EXISTS xr_schema (fapplication VARCHAR(40) NOT NULL, fversion "
         "INTEGER NOT NULL)";
  const std::string application = kApplicationName;
  sql << "INSERT INTO xr_schema (fapplication, fversion) VALUES (:a, 0)", soci::use(application);
  if (IsSqlite(sql)) sql << fmt::format("PRAGMA application_id = {}", kSqliteApplicationId);
  for (const Migration& step : Migrations()) {
    for (const std::string& statement : step.statements) {
      sql << SchemaStatement(BackendOf(sql), statement);
    }
    if (step.then != nullptr) step.then(sql);
  }
  const int latest = LatestSchemaVersion();
  sql << "UPDATE xr_schema SET fversion = :v", soci::use(latest);
}

int CheckSchema(soci::session& sql, const std::string& shownName, bool migrate) {
  const auto notOurs = [&shownName]() {
    platform::Raise(err::kNotOurDatabase, fmt::format("不是凭证模板数据库: {}", shownName));
  };
  const auto damaged = [&shownName](const std::string& why) {
    platform::Raise(err::kDatabaseDamaged,
                    fmt::format("数据库文件已损坏: {} ({})", shownName, why));
  };
  const std::vector<std::string> tables = TableNames(sql);
  const bool hasSchemaTable = std::find(tables.begin(), tables.end(), "xr_schema") != tables.end();
  if (IsSqlite(sql)) {
    int32_t applicationId = 0;
    sql << "PRAGMA application_id", soci::into(applicationId);
    if (applicationId != kSqliteApplicationId) notOurs();
    if (!hasSchemaTable) damaged("缺少版本表");
  } else if (!hasSchemaTable) {
    notOurs();
  }
  int rows = 0;
  sql << "SELECT COUNT(*) FROM xr_schema", soci::into(rows);
  if (rows != 1) damaged(fmt::format("版本表有 {} 行", rows));
  std::string application, versionText;
  soci::indicator applicationInd = soci::i_ok, versionInd = soci::i_ok;
  sql << "SELECT fapplication, fversion FROM xr_schema", soci::into(application, applicationInd),
      soci::into(versionText, versionInd);
  if (applicationInd != soci::i_ok || application != kApplicationName) notOurs();
  const std::optional<int> version =
      versionInd == soci::i_ok ? VersionFromText(versionText) : std::nullopt;
  if (!version) damaged(fmt::format("版本号无法识别: {}", versionText));
  if (*version > LatestSchemaVersion()) {
    platform::Raise(err::kDatabaseTooNew,
                    fmt::format("数据库版本 {} 比本程序支持的版本 {} 新, 请升级程序: {}", *version,
                                LatestSchemaVersion(), shownName));
  }
  if (!migrate || *version == LatestSchemaVersion()) return *version;
  Migrate(sql);
  return LatestSchemaVersion();
}

}  // namespace suite::db
