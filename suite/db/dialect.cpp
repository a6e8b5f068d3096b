#include "suite/db/dialect.h"

#include <optional>
#include <regex>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/errors.h"
#include "suite/db/server_backend.h"
#include "suite/db/server_settings.h"
#include "suite/db/soci.h"

namespace suite::db {
namespace {

// The first number of our advisory locks on a server ("XRV").
constexpr int32_t kLockSpace = 0x58525600;

constexpr const char* kPostgresqlScheme = "postgresql://";
constexpr const char* kPostgresScheme = "postgres://";

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::string p = prefix;
  return text.size() >= p.size() && platform::text::EqualsNoCase(text.substr(0, p.size()), p);
}

Failure FromSqlite(int code) {
  // Extended codes first: two ways a file cannot be written say more.
  if (code == SQLITE_READONLY_ROLLBACK) return Failure::kJournalToRecover;
  if (code == SQLITE_READONLY_DIRECTORY) return Failure::kReadOnlyFolder;
  switch (code & 0xFF) {
    case SQLITE_READONLY:
      return Failure::kReadOnlyFile;
    case SQLITE_FULL:
      return Failure::kFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Failure::kDamaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure::kBusy;
    case SQLITE_CANTOPEN:
      return Failure::kCannotOpen;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Failure::kNoRight;
    case SQLITE_IOERR:
      return Failure::kIo;
    case SQLITE_CONSTRAINT:
      return Failure::kConstraint;
    default:
      return Failure::kOther;
  }
}

// By the SQLSTATE the server gives.
Failure FromSqlState(const std::string& state) {
  const std::string cls = state.substr(0, 2);
  if (state == "42501") return Failure::kNoRightToChange;
  if (state == "25006") return Failure::kReadOnlyServer;
  if (state == "55P03") return Failure::kBusy;
  if (state == "57014") return Failure::kNotAnswering;  // the statement timeout
  if (state == "40001" || state == "40P01") return Failure::kConflict;
  if (state == "53100") return Failure::kFull;
  if (state == "XX001" || state == "XX002") return Failure::kDamaged;
  if (state == "22001") return Failure::kTooLong;
  if (state == "22021" || state == "22P05") return Failure::kBadText;
  if (cls == "08" || state == "57P01" || state == "57P02" || state == "57P03") {
    return Failure::kConnectionLost;
  }
  if (cls == "28" || state == "3D000") return Failure::kCannotConnect;
  if (cls == "23") return Failure::kConstraint;
  return Failure::kOther;
}

// The SQLSTATE of a server's error; nothing for other errors, and nothing
// before the server backend is loaded, since only it raises them.
std::optional<std::string> ServerSqlState(const std::exception& e) {
  const ServerBackend* backend = LoadedServerBackend();
  return backend != nullptr ? backend->sqlState(e) : std::nullopt;
}

}  // namespace

Backend BackendOf(soci::session& sql) {
  return sql.get_backend_name() == "sqlite3" ? Backend::kSqlite : Backend::kPostgresql;
}

bool IsServerDatabase(const std::string& database) {
  return database.find("://") != std::string::npos;
}

std::shared_ptr<soci::session> ConnectServer(const std::string& database) {
  if (!StartsWithNoCase(database, kPostgresqlScheme) &&
      !StartsWithNoCase(database, kPostgresScheme)) {
    platform::Raise(err::kCannotOpenDatabase,
                    fmt::format("无法打开数据库: {} (只支持 SQLite 文件和 PostgreSQL 服务器)",
                                ShownServerName(database)));
  }
  const std::string settings = ServerConnectionString(ReadServerSettings(database));
  auto sql = LoadServerBackend(ShownServerName(database)).connect(settings);
  // In one round trip: the locks of the writes rely on each statement seeing
  // what others have committed, whatever the server's own default; a lock is
  // waited for 5 seconds, a statement at most kStatementTimeout (the server
  // then answers that it gave up); a program that stops in the middle of a
  // transaction lets its locks go after a minute.
  *sql << fmt::format(
      "SELECT set_config('default_transaction_isolation', 'read committed', false),"
      " set_config('lock_timeout', '5s', false),"
      " set_config('statement_timeout', '{}s', false),"
      " set_config('idle_in_transaction_session_timeout', '60s', false)",
      kStatementTimeoutSeconds);
  return sql;
}

std::string SchemaStatement(Backend backend, const std::string& statement) {
  if (backend == Backend::kSqlite) return statement;
  static const std::regex kText(R"((VARCHAR\(\d+\)))");
  return std::regex_replace(statement, kText, "$1 COLLATE \"C\"");
}

void BeginWrite(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) {
    sql << "BEGIN IMMEDIATE";
  } else {
    sql.begin();
  }
}

void CommitWrite(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) {
    sql << "COMMIT";
  } else {
    sql.commit();
  }
}

void RollBackWrite(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) {
    sql << "ROLLBACK";
  } else {
    sql.rollback();
  }
}

void BeginReadOnly(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) {
    sql << "PRAGMA query_only = ON";
  } else {
    sql.begin();
    sql << "SET TRANSACTION READ ONLY";
  }
}

void EndReadOnly(soci::session& sql) noexcept {
  try {
    if (BackendOf(sql) == Backend::kSqlite) {
      sql << "PRAGMA query_only = OFF";
    } else {
      sql.rollback();
    }
  } catch (const std::exception&) {
    // Left as it is: a broken session fails the next call, which says why.
  }
}

const char* LockRowsClause(soci::session& sql) {
  return BackendOf(sql) == Backend::kSqlite ? "" : " FOR UPDATE";
}

void LockDefaultOf(soci::session& sql, int32_t tplType, int countPrice) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  // A row of the key table for the type and costing method, locked until the
  // end of the transaction: only a login that may change templates may add
  // or lock it, so no other login can hold writers up with it.
  // One round trip: made when missing, else changed, locked either way.
  const std::string name = fmt::format("default {} {}", tplType, countPrice == 2 ? 2 : 1);
  sql << "INSERT INTO xr_key (fname, fnext) VALUES (:n, 1)"
         " ON CONFLICT (fname) DO UPDATE SET fnext = xr_key.fnext + 1",
      soci::use(name);
}

void LockChartOfAccounts(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  // Taken only by a login that may change the chart; readers go on reading.
  sql << "LOCK TABLE xr_account IN SHARE ROW EXCLUSIVE MODE";
}

void LockCorrespondence(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  // Like the chart: only a login that may change the table can take it.
  sql << "LOCK TABLE xr_chargecorrespond IN SHARE ROW EXCLUSIVE MODE";
}

void LockSystemProfile(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  sql << "LOCK TABLE xr_sysprofile IN SHARE ROW EXCLUSIVE MODE";
}

void LockSchema(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  int tables = 0;
  sql << "SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass('xr_schema')", soci::into(tables);
  if (tables > 0) {
    // Only the owner may lock the version table so: no other login can hold
    // a migration up.
    sql << "LOCK TABLE xr_schema IN SHARE ROW EXCLUSIVE MODE";
  } else {
    // A database still without tables: nobody has been granted anything yet.
    sql << "SELECT pg_advisory_xact_lock(CAST(:s AS INTEGER), 0)", soci::use(kLockSpace);
  }
}

Failure ClassifyFailure(const std::exception& e) {
  const std::string what = e.what();
  Failure failure = Failure::kOther;
  if (const auto* sqlite = dynamic_cast<const soci::sqlite3_soci_error*>(&e)) {
    failure = FromSqlite(sqlite->result());
  } else if (const std::optional<std::string> state = ServerSqlState(e)) {
    failure = FromSqlState(*state);
  } else if (what.rfind("Cannot establish connection", 0) == 0) {
    // libpq's connect timeout: the server took the connection and never answered.
    failure = what.find("timeout expired") != std::string::npos ? Failure::kNotAnswering
                                                                : Failure::kCannotConnect;
  }
  // The one default per type and costing method is kept by an index of its own.
  if (failure == Failure::kConstraint && what.find("xr_template_default") != std::string::npos) {
    failure = Failure::kDefaultTaken;
  }
  return failure;
}

std::string CannotConnectReason(const std::exception& e) {
  const std::string what = e.what();
  const auto has = [&what](const char* text) { return what.find(text) != std::string::npos; };
  if (has("database \"") && has("does not exist")) return "数据库不存在";
  if (has("password") || (has("role \"") && has("does not exist"))) {
    return "用户名或密码不对";
  }
  if (has("pg_hba.conf")) return "服务器不允许这个用户从这里登录";
  // A server that answers but cannot take connections yet or any more.
  if (has("is starting up")) return "服务器正在启动, 请稍后再试";
  if (has("is shutting down")) return "服务器正在关闭";
  if (has("in recovery mode") || has("not yet accepting connections")) {
    return "服务器正在恢复, 请稍后再试";
  }
  if (has("Connection refused") || has("No such file or directory") ||
      has("could not translate host name") || has("Is the server running")) {
    return "服务器没有运行或无法连接";
  }
  if (has("too many")) return "服务器的连接已满, 请稍后再试";
  return "无法连接服务器";
}

}  // namespace suite::db
