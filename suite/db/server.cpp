#include "suite/db/server.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <regex>
#include <vector>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"

namespace suite::db {
namespace {

// The tables a writer changes: the rest only the database's owner does.
constexpr const char* kWrittenTables[] = {
    "xr_key",           "xr_template",         "xr_templateentry",
    "xr_templateaduit", "xr_chargecorrespond", "xr_sysprofile",
};

std::string QuoteName(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

bool RoleExists(soci::session& sql, const std::string& role) {
  int count = 0;
  sql << "SELECT COUNT(*) FROM pg_roles WHERE rolname = :r", soci::use(role), soci::into(count);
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

}  // namespace

DatabaseRoles RolesOf(soci::session& sql) {
  DatabaseRoles roles;
  if (BackendOf(sql) == Backend::kSqlite) return roles;
  std::string database;
  sql << "SELECT current_database()", soci::into(database);
  roles.reader = database + "_reader";
  roles.writer = database + "_writer";
  roles.exist = RoleExists(sql, roles.reader) && RoleExists(sql, roles.writer);
  return roles;
}

void GrantRoles(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  const DatabaseRoles roles = RolesOf(sql);
  std::string database, schema;
  int mayCreateRoles = 0;
  sql << "SELECT current_database(), current_schema(),"
         " CASE WHEN rolsuper OR rolcreaterole THEN 1 ELSE 0 END"
         " FROM pg_roles WHERE rolname = current_user",
      soci::into(database), soci::into(schema), soci::into(mayCreateRoles);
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

void DropServerDatabase(const std::string& database) {
  const ServerDatabase target = SplitDatabase(database);
  ForgetDatabase(database);
  try {
    const auto sql = ConnectServer(target.server + " dbname=postgres");
    *sql << "DROP DATABASE IF EXISTS " + QuoteName(target.name) + " WITH (FORCE)";
    std::vector<std::string> roles(100);
    const std::string prefix = target.name + "_";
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
