#include "suite/db/database.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "suite/db/schema.h"
#include "suite/db/soci.h"

namespace suite::db {
namespace {

namespace fs = std::filesystem;

bool IsConnectionString(const std::string& database) {
  return database.find("://") != std::string::npos;
}

// Identity of an SQLite file, so that a cached session is not used for a file
// that was deleted or replaced since it was opened.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

std::optional<FileId> IdentifyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

struct CachedSession {
  SessionRef session;
  std::optional<FileId> file;  // set for SQLite files
};

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, CachedSession>& Cache() {
  static std::map<std::string, CachedSession> cache;
  return cache;
}

[[noreturn]] void CannotOpen(const std::string& shown, const std::string& why) {
  platform::Raise(err::kCannotOpenDatabase, fmt::format("无法打开数据库: {} ({})", shown, why));
}

// Refuses what SQLite would either fail on later or silently turn into a
// database: folders, and files that do not start with the SQLite header.
void CheckSqliteFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) CannotOpen(path, ec.message());
  if (!fs::exists(status)) return;
  if (fs::is_directory(status)) CannotOpen(path, "这是一个文件夹");
  if (!fs::is_regular_file(status)) CannotOpen(path, "不是普通文件");
  const auto size = fs::file_size(path, ec);
  if (ec) CannotOpen(path, ec.message());
  if (size == 0) return;  // an empty file becomes a new database
  std::ifstream in(path, std::ios::binary);
  if (!in) CannotOpen(path, "文件无法读取");
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
  char head[sizeof kHeader] = {};
  in.read(head, sizeof head);
  if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
      std::memcmp(head, kHeader, sizeof head) != 0) {
    platform::Raise(err::kNotOurDatabase, fmt::format("不是凭证模板数据库: {}", path));
  }
}

// SOCI's SQLite backend reads "key=value" options only when the text holds
// an "="; a path without one is taken whole, spaces and quotes included.
std::string SqliteConnectString(const std::string& path) {
  if (path.find('=') == std::string::npos) return path;
  if (path.find('"') != std::string::npos) CannotOpen(path, "路径中同时含有 = 和 \" ");
  return "db=\"" + path + "\"";
}

SessionRef Connect(const std::string& database, const std::string& key) {
  if (IsConnectionString(database)) {
    try {
      auto session = std::make_shared<soci::session>(database);
      PrepareSchema(*session, database);
      return session;
    } catch (const soci::soci_error& e) {
      CannotOpen(database, e.what());
    }
  }
  CheckSqliteFile(key);
  SessionRef session;
  try {
    session = std::make_shared<soci::session>(soci::sqlite3, SqliteConnectString(key));
    *session << "PRAGMA busy_timeout = 5000";
  } catch (const soci::soci_error& e) {
    CannotOpen(key, e.what());
  }
  try {
    PrepareSchema(*session, key);
  } catch (const soci::soci_error& e) {
    if (std::strstr(e.what(), "not a database") != nullptr) {
      platform::Raise(err::kNotOurDatabase, fmt::format("不是凭证模板数据库: {}", key));
    }
    CannotOpen(key, e.what());
  }
  return session;
}

}  // namespace

int LatestSchemaVersion() {
  return Migrations().back().version;
}

std::string DatabaseKey(const std::string& database) {
  if (IsConnectionString(database)) return database;
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(database), ec);
  if (ec) return database;
  return path.lexically_normal().string();
}

SessionRef OpenDatabase(const std::string& database) {
  if (database.empty()) {
    platform::Raise(err::kBadPropsString, "登录信息中没有指定数据库 (缺少 Database)");
  }
  const std::string key = DatabaseKey(database);
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  const auto found = cache.find(key);
  if (found != cache.end()) {
    if (!found->second.file || IdentifyFile(key) == found->second.file) {
      return found->second.session;
    }
    cache.erase(found);  // the file was removed or replaced
  }
  CachedSession entry;
  entry.session = Connect(database, key);
  if (!IsConnectionString(database)) entry.file = IdentifyFile(key);
  cache[key] = entry;
  return entry.session;
}

SessionRef OpenForProps(std::string_view propsString) {
  return OpenDatabase(Props(propsString).Database());
}

void CloseAllDatabases() {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Cache().clear();
}

void CloseDatabase(const std::string& database) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Cache().erase(DatabaseKey(database));
}

int StoredSchemaVersion(soci::session& sql) {
  int version = 0;
  sql << "SELECT fversion FROM xr_schema", soci::into(version);
  return version;
}

void RaiseDatabaseError(const std::exception& e) {
  platform::Raise(err::kDatabaseError, fmt::format("数据库操作失败: {}", e.what()));
}

}  // namespace suite::db
