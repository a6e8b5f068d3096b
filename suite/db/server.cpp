#include "suite/db/server.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <regex>
#include <vector>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/server_settings.h"
#include "suite/db/soci.h"

namespace suite::db {
namespace {

// The tables a writer changes, each under row rules that let a login change
// only what its company user holds the rights for (GuardRows); the rest only
// the database's owner changes.
constexpr const char* kWrittenTables[] = {
    "xr_key",           "xr_template",         "xr_templateentry",
    "xr_templateaduit", "xr_chargecorrespond", "xr_sysprofile",
};

// The server keeps names of at most 63 bytes and cuts longer ones.
constexpr std::size_t kNameBytes = 63;

// The tables of the templates' history: a writer adds to them with each
// change of a template and can neither change nor remove what is there.
constexpr const char* kKeptTables[] = {"xr_templatehistory", "xr_historyentry", "xr_historyaduit"};

std::string QuoteName(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string QuoteLiteral(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

// At most `bytes` bytes of UTF-8 text, never half a character.
std::string ClipUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// FNV-1a: the same on every machine and every build.
std::uint64_t NameHash(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// What the roles and logins of a database are named after: the name itself
// while "NAME_reader" fits, else its first 39 bytes, "_" and 16 hex digits
// of a hash of the whole name (56 bytes at most).
std::string RolePrefix(const std::string& databaseName) {
  constexpr std::size_t kLongest = kNameBytes - 7;  // "_reader", "_writer"
  if (databaseName.size() <= kLongest) return databaseName;
  return ClipUtf8(databaseName, kLongest - 17) + fmt::format("_{:016x}", NameHash(databaseName));
}

bool RoleExists(soci::session& sql, const std::string& role) {
  int count = 0;
  sql << "SELECT COUNT(*) FROM pg_roles WHERE rolname = :r", soci::use(role), soci::into(count);
  return count > 0;
}

bool TableExists(soci::session& sql, const std::string& table) {
  int count = 0;
  sql << "SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass(:t)", soci::use(table),
      soci::into(count);
  return count > 0;
}

// The settings of a "Database" value made here, and the name after its last
// "dbname=".
struct ServerDatabase {
  std::string server;
  std::string name;
};

ServerDatabase SplitDatabase(const std::string& database) {
  static const std::regex kName(R"(^(.*)\sdbname=(\w+)\s*$)");
  std::smatch m;
  if (!std::regex_match(database, m, kName)) {
    platform::Raise(err::kBadArgument,
                    fmt::format("不是这里建立的数据库: {}", ShownServerName(database)));
  }
  return {m[1].str(), m[2].str()};
}

void RequireKeywordForm(const std::string& server) {
  static const std::regex kKeywordForm(R"(^postgres(ql)?://\s*[A-Za-z_]+\s*=)", std::regex::icase);
  if (!std::regex_search(server, kKeywordForm)) {
    platform::Raise(err::kBadArgument,
                    fmt::format("数据库服务器应写成 postgresql://host=... port=... user=...: {}",
                                ShownServerName(server)));
  }
}

// The template rights the row rules ask (the rights service's object 2157,
// 12): new, edit, delete, correspondence.
constexpr int32_t kRightNew = 0x200000;
constexpr int32_t kRightEdit = 0x400000;
constexpr int32_t kRightDelete = 0x800000;
constexpr int32_t kRightCorrespond = 0x1000000;

// The row rules of the written tables, for every login but the owner (who
// is not subject to them): what a login may write follows from the template
// rights of the company user it is mapped to in xr_login, which only the
// owner changes. Row-level security rather than functions running with the
// owner's rights: the rules stand on the tables, so every statement any
// client sends (the program, psql, an older program) meets them, and the
// program's own statements stay as they are. Made again on every migration,
// idempotently; nothing before the login table exists.
void GuardRows(soci::session& sql, const std::string& schema) {
  if (!TableExists(sql, QuoteName(schema) + ".xr_login")) return;
  const std::string s = QuoteName(schema);
  // The rules are made again whole: "does not exist, skipping" is no news.
  sql << "SET LOCAL client_min_messages = warning";
  // Functions look their tables up by full name only, and never in the
  // login's temporary schema, which could hold a table of the same name.
  const std::string fixedPath = " SET search_path = pg_catalog, pg_temp";
  // The company user of the current login; NULL when it has none.
  sql << "CREATE OR REPLACE FUNCTION " + s +
             ".xr_login_user() RETURNS INTEGER LANGUAGE sql STABLE" + fixedPath +
             " AS $f$SELECT fuserid FROM " + s +
             ".xr_login WHERE flogin = CAST(current_user AS VARCHAR)$f$";
  // True when that user holds one of the template rights of the mask.
  sql << "CREATE OR REPLACE FUNCTION " + s +
             ".xr_holds(mask INTEGER) RETURNS BOOLEAN LANGUAGE sql STABLE" + fixedPath +
             " AS $f$SELECT COALESCE((SELECT (r.frights & mask) <> 0 FROM " + s +
             ".xr_login l JOIN " + s +
             ".xr_userright r ON r.fuserid = l.fuserid"
             " WHERE l.flogin = CAST(current_user AS VARCHAR) AND r.fobjecttype = 2157"
             " AND r.fobjectid = 12), false)$f$";
  // The same, refusing with the server's "insufficient privilege" (42501)
  // and saying which right is missing. Used only where the answer does not
  // depend on the row, so that no row of another template can raise it.
  sql << "CREATE OR REPLACE FUNCTION " + s +
             ".xr_require(mask INTEGER, what TEXT) RETURNS BOOLEAN LANGUAGE plpgsql STABLE" +
             fixedPath + " AS $f$BEGIN IF NOT " + s +
             ".xr_holds(mask) THEN RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE ="
             " format('permission denied: the user of login %s may not %s', current_user, what);"
             " END IF; RETURN true; END$f$";
  // True when this very transaction wrote the template's row (made or
  // changed it): a template's entries and mappings change only together
  // with the template, which its own rules guard.
  sql << "CREATE OR REPLACE FUNCTION " + s +
             ".xr_written_now(id INTEGER) RETURNS BOOLEAN LANGUAGE sql STABLE" + fixedPath +
             " AS $f$SELECT EXISTS (SELECT 1 FROM " + s +
             ".xr_template t WHERE t.finterid = id"
             " AND CAST(t.xmin AS TEXT) = CAST(txid_current() % 4294967296 AS TEXT))$f$";
  // Whoever a login is mapped to is the one who changed a template, whatever
  // the statement says; the owner writes as it says.
  sql << "CREATE OR REPLACE FUNCTION " + s +
             ".xr_stamp_modifier() RETURNS TRIGGER LANGUAGE plpgsql" + fixedPath +
             " AS $f$DECLARE mapped INTEGER; BEGIN"
             " IF NOT pg_has_role((SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID),"
             " 'USAGE') THEN mapped = " +
             s +
             ".xr_login_user(); IF mapped IS NOT NULL THEN NEW.fmodifierid = mapped; END IF;"
             " END IF; RETURN NEW; END$f$";
  sql << "DROP TRIGGER IF EXISTS xr_modifier ON " + s + ".xr_template";
  sql << "CREATE TRIGGER xr_modifier BEFORE INSERT OR UPDATE ON " + s +
             ".xr_template FOR EACH ROW EXECUTE FUNCTION " + s + ".xr_stamp_modifier()";

  const auto require = [&s](int32_t mask, const char* what) {
    return fmt::format("{}.xr_require({}, {})", s, mask, QuoteLiteral(what));
  };
  struct Rules {
    const char* table;
    std::string insert;   // WITH CHECK of a new row
    std::string change;   // USING of a row changed or locked
    std::string changed;  // WITH CHECK of the row as changed
    std::string remove;   // USING of a row deleted ("" : none may be)
  };
  const std::string written = s + ".xr_written_now(finterid)";
  const std::string entries = written + " OR " + s + fmt::format(".xr_holds({})", kRightDelete);
  const Rules rules[] = {
      {"xr_template", require(kRightNew, "make templates"),
       require(kRightNew | kRightEdit | kRightDelete, "change templates"),
       require(kRightEdit, "change templates"), require(kRightDelete, "delete templates")},
      {"xr_templateentry", written, written, written, entries},
      {"xr_templateaduit", written, written, written, entries},
      {"xr_chargecorrespond", require(kRightCorrespond, "keep the correspondence"),
       require(kRightCorrespond, "keep the correspondence"),
       require(kRightCorrespond, "keep the correspondence"),
       require(kRightCorrespond, "keep the correspondence")},
      {"xr_sysprofile", require(kRightCorrespond, "change the profile values"),
       require(kRightCorrespond, "change the profile values"),
       require(kRightCorrespond, "change the profile values"),
       require(kRightCorrespond, "change the profile values")},
      // Template ids and the locks of the defaults; a deletion takes the id
      // of the change it records.
      {"xr_key", require(kRightNew | kRightEdit, "change templates"),
       require(kRightNew | kRightEdit | kRightDelete, "change templates"), "true", ""},
  };
  // What is kept of every change (suite/db/history.h): added with a change
  // of a template by a login whose user may change templates, in that
  // user's name; changed or removed by none but the owner.
  std::vector<Rules> all(std::begin(rules), std::end(rules));
  if (TableExists(sql, s + ".xr_templatehistory")) {
    const std::string anyChange =
        require(kRightNew | kRightEdit | kRightDelete, "change templates");
    all.push_back({"xr_templatehistory", anyChange + " AND fuserid = " + s + ".xr_login_user()",
                   "false", "false", ""});
    all.push_back({"xr_historyentry", anyChange, "false", "false", ""});
    all.push_back({"xr_historyaduit", anyChange, "false", "false", ""});
  }
  for (const Rules& r : all) {
    const std::string table = s + "." + r.table;
    sql << "ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY";
    for (const char* policy : {"xr_read", "xr_insert", "xr_update", "xr_delete"}) {
      sql << "DROP POLICY IF EXISTS " + std::string(policy) + " ON " + table;
    }
    sql << "CREATE POLICY xr_read ON " + table + " FOR SELECT USING (true)";
    sql << "CREATE POLICY xr_insert ON " + table + " FOR INSERT WITH CHECK (" + r.insert + ")";
    sql << "CREATE POLICY xr_update ON " + table + " FOR UPDATE USING (" + r.change +
               ") WITH CHECK (" + r.changed + ")";
    if (!r.remove.empty()) {
      sql << "CREATE POLICY xr_delete ON " + table + " FOR DELETE USING (" + r.remove + ")";
    }
  }
}

// Names the server cut from "NAME_reader" and "NAME_writer" before roles
// were named whole: a long name made both one role with the writer's rights.
std::vector<std::string> LegacyRoleNames(const std::string& databaseName) {
  std::vector<std::string> names;
  for (const char* suffix : {"_reader", "_writer"}) {
    names.push_back(ClipUtf8(databaseName + suffix, kNameBytes));
  }
  return names;
}

std::string CurrentSchema(soci::session& sql) {
  std::string schema;
  sql << "SELECT current_schema()", soci::into(schema);
  return schema;
}

}  // namespace

DatabaseRoles RoleNamesFor(const std::string& databaseName) {
  const std::string prefix = RolePrefix(databaseName);
  return DatabaseRoles{prefix + "_reader", prefix + "_writer", false};
}

DatabaseRoles RolesOf(soci::session& sql) {
  DatabaseRoles roles;
  if (BackendOf(sql) == Backend::kSqlite) return roles;
  std::string database;
  sql << "SELECT current_database()", soci::into(database);
  roles = RoleNamesFor(database);
  roles.exist = RoleExists(sql, roles.reader) && RoleExists(sql, roles.writer);
  return roles;
}

void GrantRoles(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  std::string database, schema;
  int mayCreateRoles = 0;
  sql << "SELECT current_database(), current_schema(),"
         " CASE WHEN rolsuper OR rolcreaterole THEN 1 ELSE 0 END"
         " FROM pg_roles WHERE rolname = current_user",
      soci::into(database), soci::into(schema), soci::into(mayCreateRoles);
  GuardRows(sql, schema);
  const DatabaseRoles roles = RoleNamesFor(database);
  // A role the server once cut from a long name keeps reading, never writing.
  for (const std::string& legacy : LegacyRoleNames(database)) {
    if (legacy == roles.reader || legacy == roles.writer || !RoleExists(sql, legacy)) continue;
    sql << "REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA " + QuoteName(schema) +
               " FROM " + QuoteName(legacy);
  }
  for (const std::string& role : {roles.reader, roles.writer}) {
    if (RoleExists(sql, role)) continue;
    // Without the right to create roles the administrator makes them (README).
    if (mayCreateRoles == 0) return;
    sql << "CREATE ROLE " + QuoteName(role) + " NOLOGIN";
  }
  const std::string both = QuoteName(roles.reader) + ", " + QuoteName(roles.writer);
  sql << "GRANT CONNECT ON DATABASE " + QuoteName(database) + " TO " + both;
  sql << "GRANT USAGE ON SCHEMA " + QuoteName(schema) + " TO " + both;
  sql << "GRANT SELECT ON ALL TABLES IN SCHEMA " + QuoteName(schema) + " TO " + both;
  std::string tables;
  for (const char* table : kWrittenTables) {
    tables += (tables.empty() ? "" : ", ") + QuoteName(schema) + "." + table;
  }
  sql << "GRANT INSERT, UPDATE, DELETE ON " + tables + " TO " + QuoteName(roles.writer);
  int kept = 0;
  sql << "SELECT CASE WHEN to_regclass('xr_templatehistory') IS NULL THEN 0 ELSE 1 END",
      soci::into(kept);
  if (kept == 0) return;  // a step before the history's
  std::string keptTables;
  for (const char* table : kKeptTables) {
    keptTables += (keptTables.empty() ? "" : ", ") + QuoteName(schema) + "." + table;
  }
  sql << "GRANT INSERT ON " + keptTables + " TO " + QuoteName(roles.writer);
}

RoleCheck CheckRoles(soci::session& sql, const DatabaseRoles& roles) {
  RoleCheck check;
  if (BackendOf(sql) == Backend::kSqlite || !roles.exist) return check;
  const std::string schema = CurrentSchema(sql);
  std::vector<std::string> tables;
  {
    std::string table;
    soci::statement st =
        (sql.prepare << "SELECT c.relname FROM pg_class c JOIN pg_namespace n"
                        " ON n.oid = c.relnamespace WHERE n.nspname = :s AND c.relkind = 'r'"
                        " ORDER BY c.relname",
         soci::use(schema), soci::into(table));
    st.execute();
    while (st.fetch()) tables.push_back(table);
  }
  const bool guarded = std::find(tables.begin(), tables.end(), "xr_login") != tables.end();
  for (const std::string& table : tables) {
    const std::string name = QuoteName(schema) + "." + QuoteName(table);
    const bool written =
        std::find_if(std::begin(kWrittenTables), std::end(kWrittenTables),
                     [&](const char* t) { return table == t; }) != std::end(kWrittenTables);
    int readerWrites = 0, writerWrites = 0, writerTruncates = 0, rowRules = 0;
    sql << "SELECT CASE WHEN has_table_privilege(x.r, x.o, 'INSERT, UPDATE, DELETE, TRUNCATE')"
           " THEN 1 ELSE 0 END,"
           " CASE WHEN has_table_privilege(x.w, x.o, 'INSERT, UPDATE, DELETE') THEN 1 ELSE 0 END,"
           " CASE WHEN has_table_privilege(x.w, x.o, 'TRUNCATE') THEN 1 ELSE 0 END,"
           " CASE WHEN c.relrowsecurity THEN 1 ELSE 0 END"
           " FROM (SELECT to_regclass(:t) AS o, CAST(:r AS TEXT) AS r, CAST(:w AS TEXT) AS w) x"
           " JOIN pg_class c ON c.oid = x.o",
        soci::use(name), soci::use(roles.reader), soci::use(roles.writer), soci::into(readerWrites),
        soci::into(writerWrites), soci::into(writerTruncates), soci::into(rowRules);
    if (readerWrites != 0) check.readerWrites.push_back(table);
    // Emptying a table passes by its row rules: no writer may.
    if (writerTruncates != 0 || (writerWrites != 0 && !written)) {
      check.writerOwnerTables.push_back(table);
    }
    if (written && guarded && rowRules == 0) check.unguardedTables.push_back(table);
  }
  return check;
}

std::vector<LoginMapping> LoginMappings(soci::session& sql) {
  std::vector<LoginMapping> mappings;
  if (!TableExists(sql, "xr_login")) return mappings;
  LoginMapping row;
  long long userId = 0;
  soci::statement st =
      (sql.prepare << "SELECT l.flogin, l.fuserid, COALESCE(u.fname, '') FROM xr_login l"
                      " LEFT JOIN xr_user u ON u.fuserid = l.fuserid ORDER BY l.flogin",
       soci::into(row.login), soci::into(userId), soci::into(row.userName));
  st.execute();
  while (st.fetch()) {
    row.userId = static_cast<int32_t>(userId);
    mappings.push_back(row);
  }
  return mappings;
}

CurrentLogin LoginOf(soci::session& sql) {
  CurrentLogin login;
  int owner = 0;
  sql << "SELECT CAST(current_user AS VARCHAR),"
         " CASE WHEN r.rolsuper OR r.rolbypassrls OR pg_has_role(c.relowner, 'USAGE')"
         " THEN 1 ELSE 0 END"
         " FROM pg_roles r, pg_class c"
         " WHERE r.rolname = current_user AND c.oid = to_regclass('xr_schema')",
      soci::into(login.login), soci::into(owner);
  login.owner = owner != 0;
  return login;
}

std::string OwnerOf(soci::session& sql) {
  std::string owner;
  sql << "SELECT CAST(pg_get_userbyid(relowner) AS VARCHAR) FROM pg_class"
         " WHERE oid = to_regclass('xr_schema')",
      soci::into(owner);
  return owner;
}

std::string CreateServerDatabase(const std::string& server, const std::string& prefix) {
  RequireKeywordForm(server);
  static std::atomic<int> counter{0};
  std::random_device random;
  const std::string name =
      fmt::format("{}_{}_{}_{:x}", prefix, ::getpid(), ++counter, random() & 0xFFFFFu);
  try {
    const auto sql = ConnectServer(server + " dbname=postgres");
    *sql << "CREATE DATABASE " + QuoteName(name) + " ENCODING 'UTF8' TEMPLATE template0";
  } catch (const platform::ComError&) {
    throw;
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, server);
  }
  return server + " dbname=" + name;
}

std::string AddServerLogin(const std::string& database, const std::string& name, bool writer,
                           int32_t userId) {
  const ServerDatabase target = SplitDatabase(database);
  static const std::regex kPlainName(R"([a-z][a-z0-9_]*)");
  const std::string login = RolePrefix(target.name) + "_" + name;
  if (!std::regex_match(name, kPlainName) || login.size() > kNameBytes) {
    platform::Raise(err::kBadArgument, fmt::format("登录名不合适: {}", name));
  }
  try {
    const auto sql = ConnectServer(database);
    const DatabaseRoles roles = RolesOf(*sql);
    if (!roles.exist) {
      platform::Raise(err::kNotFound,
                      fmt::format("数据库的角色不存在: {}", ShownServerName(database)));
    }
    if (!RoleExists(*sql, login)) {
      *sql << "CREATE ROLE " + QuoteName(login) + " LOGIN IN ROLE " +
                  QuoteName(writer ? roles.writer : roles.reader);
    }
    if (userId == 0) {
      *sql << "DELETE FROM xr_login WHERE flogin = :l", soci::use(login);
    } else {
      *sql << "INSERT INTO xr_login (flogin, fuserid) VALUES (:l, :u)"
              " ON CONFLICT (flogin) DO UPDATE SET fuserid = EXCLUDED.fuserid",
          soci::use(login), soci::use(userId);
    }
  } catch (const platform::ComError&) {
    throw;
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, database);
  }
  return WithUser(database, login);
}

void DropServerDatabase(const std::string& database) {
  const ServerDatabase target = SplitDatabase(database);
  ForgetDatabase(database);
  try {
    const auto sql = ConnectServer(target.server + " dbname=postgres");
    *sql << "DROP DATABASE IF EXISTS " + QuoteName(target.name) + " WITH (FORCE)";
    std::vector<std::string> roles(100);
    const std::string prefix = RolePrefix(target.name) + "_";
    const int length = static_cast<int>(prefix.size());
    *sql << "SELECT rolname FROM pg_roles WHERE left(rolname, :n) = :p", soci::use(length),
        soci::use(prefix), soci::into(roles);
    for (const std::string& role : roles) *sql << "DROP ROLE IF EXISTS " + QuoteName(role);
  } catch (const platform::ComError&) {
    throw;
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, database);
  }
}

}  // namespace suite::db
