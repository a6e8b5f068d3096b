#include "suite/db/database.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/identity.h"
#include "suite/db/props.h"
#include "suite/db/schema.h"
#include "suite/db/server.h"
#include "suite/db/server_settings.h"
#include "suite/db/soci.h"
#include "suite/db/transaction.h"

namespace suite::db {
namespace {

namespace fs = std::filesystem;

// A database as messages show it: a server's without its password.
std::string ShownName(const std::string& database) {
  return IsServerDatabase(database) ? ShownServerName(database) : database;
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
  std::chrono::steady_clock::time_point lastUsed;
};

// A server connection unused for this long is checked before it is used
// again (a round trip): the server may have been restarted meanwhile. One
// that breaks between two calls close together fails the second call, which
// lets it go, so the next call connects anew.
constexpr std::chrono::seconds kIdleCheck{10};

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, CachedSession>& Cache() {
  static std::map<std::string, CachedSession> cache;
  return cache;
}

// The identity of the database the process first found at each place (by
// cache key): a session opened there later is bound to it, so a database
// that replaced the first one is not written into. Kept when a session is
// let go (a broken connection, a replaced file); forgotten with every
// database when the process lets go of them all.
std::map<std::string, std::string>& KnownIdentities() {
  static std::map<std::string, std::string> identities;
  return identities;
}

[[noreturn]] void CannotOpen(const std::string& shown, const std::string& why) {
  platform::Raise(err::kCannotOpenDatabase, fmt::format("无法打开数据库: {} ({})", shown, why));
}

[[noreturn]] void NotOurs(const std::string& shown, const std::string& why) {
  platform::Raise(err::kNotOurDatabase, fmt::format("不是凭证模板数据库: {} ({})", shown, why));
}

// Refuses before SQLite sees the path what it would either fail on later or
// silently turn into a database: a missing file, folders, empty files and
// files that do not start with the SQLite header.
void CheckSqliteFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) CannotOpen(path, ec.message());
  if (!fs::exists(status)) CannotOpen(path, "文件不存在");
  if (fs::is_directory(status)) CannotOpen(path, "这是一个文件夹");
  if (!fs::is_regular_file(status)) CannotOpen(path, "不是普通文件");
  const auto size = fs::file_size(path, ec);
  if (ec) CannotOpen(path, ec.message());
  if (size == 0) NotOurs(path, "空文件");
  std::ifstream in(path, std::ios::binary);
  if (!in) CannotOpen(path, "文件无法读取");
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
  char head[sizeof kHeader] = {};
  in.read(head, sizeof head);
  if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
      std::memcmp(head, kHeader, sizeof head) != 0) {
    NotOurs(path, "不是 SQLite 数据库文件");
  }
}

// An SQLite URI for an absolute path: SQLite then opens the file as `mode`
// says ("rw": an existing file, never a new one; "ro": reading only). Every
// byte but the plainest is escaped, so quotes, "?", "#" and "%" in a path
// are taken as they are.
std::string SqliteUri(const std::string& path, const char* mode) {
  std::string uri = "file:";
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || std::strchr("/-._~", c) != nullptr) {
      uri += ch;
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + "?mode=" + mode;
}

SessionRef ConnectSqlite(const std::string& path, const char* mode) {
  CheckSqliteFile(path);
  try {
    // The URI holds no quote, so SOCI reads it whole as the "db" option.
    auto session =
        std::make_shared<soci::session>(soci::sqlite3, "db=\"" + SqliteUri(path, mode) + "\"");
    // Extended codes tell apart why a file cannot be written: a journal left
    // to recover, a folder where no journal can be made.
    sqlite_api::sqlite3_extended_result_codes(
        static_cast<soci::sqlite3_session_backend*>(session->get_backend())->conn_, 1);
    *session << "PRAGMA busy_timeout = 5000";
    // Room for the pages of a large read (the chart of 300,000 accounts, a
    // type of 2,000 templates) to stay between two readings; taken only as
    // pages are read.
    *session << "PRAGMA cache_size = -16384";
    return session;
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, path);
  }
}

SessionRef Connect(const std::string& database, const std::string& key, bool readOnly,
                   int& version) {
  const std::string shown = ShownName(database);
  SessionRef session;
  if (IsServerDatabase(database)) {
    try {
      session = ConnectServer(database);
    } catch (const std::exception& e) {
      RaiseDatabaseError(e, shown);
    }
  } else {
    session = ConnectSqlite(key, readOnly ? "ro" : "rw");
  }
  ServerWatch watch(*session);
  try {
    version = CheckSchema(*session, IsServerDatabase(database) ? shown : key, !readOnly);
  } catch (const platform::ComError&) {
    if (watch.Fired()) RaiseNotAnswering(database);
    throw;
  } catch (const std::exception& e) {
    if (watch.Fired()) RaiseNotAnswering(database);
    RaiseDatabaseError(e, IsServerDatabase(database) ? shown : key);
  }
  return session;
}

// Removes a file on every way out unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

void SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Moves the finished file to its place unless something is there already.
// False when the place is taken.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) CannotOpen(to, std::strerror(errno));
  // A file system without RENAME_NOREPLACE: a hard link fails as well when
  // the place is taken.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    CannotOpen(to, std::strerror(errno));
  }
  ::unlink(from.c_str());
  return true;
}

bool CreateSqliteFile(const std::string& path, const std::function<void(soci::session&)>& fill) {
  if (fs::exists(fs::symlink_status(path))) return false;
  const fs::path target(path);
  std::error_code ec;
  if (!fs::is_directory(target.parent_path(), ec)) CannotOpen(path, "文件夹不存在");
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".new-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) CannotOpen(path, std::strerror(errno));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  TemporaryFile temporary(pattern);
  try {
    soci::session sql(soci::sqlite3, "db=\"" + SqliteUri(temporary.path(), "rw") + "\"");
    // Nobody else sees the file until it is renamed: no journal is needed, and
    // the one sync comes before the rename.
    sql << "PRAGMA journal_mode = OFF";
    sql << "PRAGMA synchronous = OFF";
    WriteTransaction tr(sql);
    CreateSchema(sql);
    fill(sql);
    tr.Commit();
  } catch (const platform::ComError&) {
    throw;
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, path);
  }
  SyncPath(temporary.path(), O_RDONLY);
  if (!MoveIntoPlace(temporary.path(), path)) return false;
  temporary.Release();
  SyncPath(target.parent_path().empty() ? "." : target.parent_path().string(),
           O_RDONLY | O_DIRECTORY);
  return true;
}

bool CreateOnServer(const std::string& database, const std::function<void(soci::session&)>& fill) {
  try {
    const auto session = ConnectServer(database);
    soci::session& sql = *session;
    WriteTransaction tr(sql);
    // Filling a large company may rightly take longer than a statement may.
    sql << "SET LOCAL statement_timeout = 0";
    // Two programs creating at once: the second waits, then finds the tables.
    LockSchema(sql);
    std::string name;
    soci::statement st = (sql.prepare_table_names(), soci::into(name));
    st.execute();
    if (st.fetch()) return false;
    CreateSchema(sql);
    fill(sql);
    GrantRoles(sql);
    tr.Commit();
    return true;
  } catch (const platform::ComError&) {
    throw;
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, ShownName(database));
  }
}

}  // namespace

int LatestSchemaVersion() {
  return Migrations().back().version;
}

std::string DatabaseKey(const std::string& database) {
  if (IsServerDatabase(database)) return database;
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
    CachedSession& cached = found->second;
    const auto now = std::chrono::steady_clock::now();
    const bool usable = cached.file
                            ? IdentifyFile(key) == cached.file
                            : now - cached.lastUsed < kIdleCheck || cached.session->is_connected();
    cached.lastUsed = now;
    if (usable) return cached.session;
    cache.erase(found);  // the file was removed or replaced, the connection broke
  }
  CachedSession entry;
  int version = 0;
  entry.session = Connect(database, key, false, version);
  entry.lastUsed = std::chrono::steady_clock::now();
  if (!IsServerDatabase(database)) entry.file = IdentifyFile(key);
  const std::string shown = IsServerDatabase(database) ? ShownName(database) : key;
  try {
    const auto known = KnownIdentities().emplace(key, StoredIdentity(*entry.session)).first;
    BindIdentity(entry.session, known->second, shown);
  } catch (const std::exception& e) {
    RaiseDatabaseError(e, shown);
  }
  cache[key] = entry;
  return entry.session;
}

std::string DatabaseOfProps(std::string_view propsString) {
  return Props(propsString).Database();
}

SessionRef OpenForProps(std::string_view propsString) {
  return OpenDatabase(DatabaseOfProps(propsString));
}

SessionRef OpenForReading(const std::string& database, int& version) {
  if (database.empty()) {
    platform::Raise(err::kBadPropsString, "登录信息中没有指定数据库 (缺少 Database)");
  }
  return Connect(database, DatabaseKey(database), true, version);
}

bool CreateDatabase(const std::string& database, const std::function<void(soci::session&)>& fill) {
  const bool created = IsServerDatabase(database) ? CreateOnServer(database, fill)
                                                  : CreateSqliteFile(DatabaseKey(database), fill);
  if (created) {
    // The process made this database itself: it is the one to work on at
    // that place from now on, whatever was there before.
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().erase(DatabaseKey(database));
    KnownIdentities().erase(DatabaseKey(database));
  }
  return created;
}

void ForgetDatabase(const std::string& database) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Cache().erase(DatabaseKey(database));
}

std::string ShownDatabaseName(const std::string& database) {
  return ShownName(database);
}

void CloseAllDatabases() {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Cache().clear();
  KnownIdentities().clear();
}

int StoredSchemaVersion(soci::session& sql) {
  int version = 0;
  sql << "SELECT fversion FROM xr_schema", soci::into(version);
  return version;
}

namespace {

[[noreturn]] void RaiseFailure(const std::exception& e, Failure failure,
                               const std::string& database) {
  if (const auto* comError = dynamic_cast<const platform::ComError*>(&e)) throw *comError;
  const std::string shown = ShownName(database);
  // The technical detail, for whoever looks into it; never in the message box.
  // Bound values may be long texts: the start tells enough.
  constexpr std::size_t kLogLimit = 1000;
  const std::string detail = e.what();
  fmt::print(stderr, "XRS_Suite: {}: {}{}\n", shown.empty() ? "数据库" : shown,
             detail.substr(0, kLogLimit), detail.size() > kLogLimit ? " ..." : "");
  std::fflush(stderr);
  int number = err::kDatabaseError;
  std::string what = "数据库操作失败";
  switch (failure) {
    case Failure::kReadOnlyFile:
      number = err::kDatabaseReadOnly;
      what = "数据库文件只读";
      break;
    case Failure::kReadOnlyFolder:
      number = err::kDatabaseReadOnly;
      what = "数据库所在的文件夹只读, 无法写入日志文件";
      break;
    case Failure::kJournalToRecover:
      platform::Raise(err::kCannotOpenDatabase,
                      fmt::format("数据库上次写入时被中断, 需要先恢复: {} (只读时无法恢复; "
                                  "有写权限的程序打开它时会自动恢复)",
                                  shown));
    case Failure::kNoRightToChange:
      number = err::kDatabaseReadOnly;
      what = "当前登录没有修改数据的权限, 请与系统管理员联系";
      break;
    case Failure::kReadOnlyServer:
      number = err::kDatabaseReadOnly;
      what = "数据库服务器只读, 不接受修改";
      break;
    case Failure::kFull:
      number = err::kDatabaseFull;
      what = "磁盘已满, 数据库无法写入";
      break;
    case Failure::kDamaged:
      number = err::kDatabaseDamaged;
      what = IsServerDatabase(database) ? "数据库已损坏" : "数据库文件已损坏";
      break;
    case Failure::kBusy:
      number = err::kDatabaseBusy;
      what = IsServerDatabase(database) ? "数据正被其他用户修改, 请稍后再试"
                                        : "数据库正被其他程序使用, 请稍后再试";
      break;
    case Failure::kConflict:
      number = err::kWriteConflict;
      what = "其他用户同时修改了这些数据, 这次修改没有保存, 请重试";
      break;
    case Failure::kDefaultTaken:
      number = err::kWriteConflict;
      what = "其他用户同时设置了默认模板, 这次修改没有保存, 请刷新后重试";
      break;
    case Failure::kCannotOpen:
      number = err::kCannotOpenDatabase;
      what = "无法打开数据库";
      break;
    case Failure::kNoRight:
      number = err::kCannotOpenDatabase;
      what = "没有权限使用数据库";
      break;
    case Failure::kConnectionLost:
      number = err::kCannotOpenDatabase;
      what = "与数据库服务器的连接中断, 请重试";
      break;
    case Failure::kNotAnswering:
      number = err::kServerNotAnswering;
      what = "数据库服务器没有响应, 请稍后再试";
      break;
    case Failure::kCannotConnect:
      number = err::kCannotOpenDatabase;
      platform::Raise(number,
                      fmt::format("无法连接数据库: {} ({})", shown, CannotConnectReason(e)));
    case Failure::kIo:
      what = "读写数据库文件出错";
      break;
    case Failure::kConstraint:
      what = "数据库拒绝了这次修改 (数据不符合约束)";
      break;
    case Failure::kTooLong:
      what = "数据库拒绝了这次修改 (文字太长)";
      break;
    case Failure::kBadText:
      what = "数据库拒绝了这次修改 (文字含有无法保存的字符)";
      break;
    case Failure::kOther:
      break;
  }
  platform::Raise(number, shown.empty() ? what : fmt::format("{}: {}", what, shown));
}

}  // namespace

void RaiseDatabaseError(const std::exception& e, const std::string& database) {
  RaiseFailure(e, ClassifyFailure(e), database);
}

void RaiseNotAnswering(const std::string& database) {
  ForgetDatabase(database);
  const std::string shown = ShownName(database);
  fmt::print(stderr, "XRS_Suite: {}: no answer from the server within {} ms\n", shown,
             ServerAnswerLimit().count());
  std::fflush(stderr);
  platform::Raise(err::kServerNotAnswering,
                  fmt::format("数据库服务器没有响应, 请稍后再试: {}", shown));
}

void RaiseSessionError(const SessionRef& session, const std::exception& e,
                       const std::string& database) {
  // A server connection that broke is let go, so that the next call connects anew.
  if (session && IsServerDatabase(database) && !session->is_connected()) {
    ForgetDatabase(database);
    RaiseFailure(e, Failure::kConnectionLost, database);
  }
  RaiseDatabaseError(e, database);
}

}  // namespace suite::db
