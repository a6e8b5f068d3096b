/*
 * Reads and writes system profile values, user names and rights, and works out which user a
 * database login acts as. Reference account values (category FDC, key RefAccount) carry a props
 * string between "*+*" separators. The helpers split such a value, find the server database its
 * props name, and rewrite that database's login settings. A value that names a login is refused
 * when stored, and each caller is handed one that names its own server user instead. ActingUser
 * and SignInUser map a server login to a user through xr_login; SQLite has no logins and takes the
 * named user as given.
 */
#include "suite/db/users_rights.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/props_string.h"
#include "platform/text.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "suite/db/server.h"
#include "suite/db/server_settings.h"
#include "suite/db/soci.h"
#include "suite/db/stored_values.h"
#include "suite/db/transaction.h"

namespace suite::db {
namespace {

constexpr const char* kRefAccountCategory = "FDC";
constexpr const char* kRefAccountKey = "RefAccount";
constexpr const char* kSeparator = "*+*";

// A "RefAccount" value cut where its props string lies: the text before the
// first "*+*", the props string up to a second one (or the end), the rest.
struct RefAccountParts {
  std::string head;
  std::string props;
  std::string tail;
};

// Example: "a*+*p*+*t" gives first 1, from 4, second 5, so head "a*+*", props "p", tail "*+*t".
// Without a second separator the tail is empty. The three parts always join back to the value,
// which ReferenceAccountFor and DropStoredLogins rely on when they reassemble it.
std::optional<RefAccountParts> SplitRefAccount(const std::string& value) {
  const std::size_t first = value.find(kSeparator);
  if (first == std::string::npos) return std::nullopt;
  // 3 is the length of "*+*", so the head keeps the first separator.
  const std::size_t from = first + 3;
  const std::size_t second = value.find(kSeparator, from);
  const std::size_t end = second == std::string::npos ? value.size() : second;
  return RefAccountParts{value.substr(0, from), value.substr(from, end - from), value.substr(end)};
}

// The server database a props string names, when it names one.
std::optional<std::string> ServerDatabaseOf(const std::string& props) {
  // Only the first Database key that names a server database is returned; a Database naming
  // anything else is passed over.
  for (const auto& [key, value] : ReadPropsPairs(props)) {
    if (platform::text::EqualsNoCase(key, "Database") && IsServerDatabase(value)) return value;
  }
  return std::nullopt;
}

// The props string with its server database rewritten; as it was when it
// names none or cannot be written back.
std::string RewriteDatabase(const std::string& props,
                            const std::function<std::string(const std::string&)>& rewrite) {
  std::vector<PropsPair> pairs = ReadPropsPairs(props);
  bool changed = false;
  for (auto& [key, value] : pairs) {
    // Other pairs pass through untouched, and every qualifying Database pair is rewritten, not
    // only the first.
    if (!platform::text::EqualsNoCase(key, "Database") || !IsServerDatabase(value)) continue;
    std::string rewritten;
    try {
      rewritten = rewrite(value);
    } catch (const platform::ComError&) {
      // Settings libpq cannot read reach no server: they stay as they are,
      // and whoever uses them is told why.
      rewritten = value;
    }
    changed = changed || rewritten != value;
    value = rewritten;
  }
  // When nothing changed, the props come back byte for byte, so a rebuild by BuildPropsString
  // cannot reformat a value that needs no change; a failing rebuild falls back the same way.
  if (!changed) return props;
  try {
    return platform::BuildPropsString(pairs);
  } catch (const platform::ComError&) {
    return props;
  }
}

bool IsRefAccount(const std::string& category, const std::string& key) {
  return category == kRefAccountCategory && key == kRefAccountKey;
}

// Raises only when the value splits and its props name a server database whose settings name a
// login; anything else is stored as given.
void RefuseStoredLogin(const std::string& value) {
  const auto parts = SplitRefAccount(value);
  if (!parts) return;
  const auto database = ServerDatabaseOf(parts->props);
  if (database) RefuseReferenceLogin(*database);
}

struct Mapping {
  CurrentLogin login;
  std::optional<int32_t> userId;
};

// userId stays empty when the login has no xr_login row or its fuserid is NULL.
Mapping MappingOf(soci::session& sql) {
  Mapping mapping{LoginOf(sql), std::nullopt};
  Stored userId = 0;
  soci::indicator ind = soci::i_null;
  sql << "SELECT fuserid FROM xr_login WHERE flogin = :l", soci::use(mapping.login.login),
      soci::into(userId, ind);
  if (sql.got_data() && ind == soci::i_ok) mapping.userId = Narrow32(userId, "xr_login.fuserid");
  return mapping;
}

// The user a login that is not the owner works as; raises as ActingUser.
int32_t MappedUser(soci::session& sql, const Mapping& mapping, std::optional<int32_t> named,
                   const std::string& shownDatabase) {
  // A login that is not the owner and has no mapped user cannot act as anyone.
  if (!mapping.userId) {
    platform::Raise(err::kLoginWithoutUser,
                    fmt::format("服务器登录“{}”没有对应的用户, 请系统管理员在 xr_login 中登记: {}",
                                mapping.login.login, shownDatabase));
  }
  // A named user is accepted only when it is the mapped one; with no name the mapped user is
  // taken.
  if (named && *named != *mapping.userId) {
    const std::string name = UserName(sql, *mapping.userId).value_or("");
    platform::Raise(err::kOtherUsersLogin,
                    fmt::format("服务器登录“{}”是用户 {}{} 的登录, 不能以用户 {} 的身份工作: {}",
                                mapping.login.login, *mapping.userId,
                                name.empty() ? "" : " " + name, *named, shownDatabase));
  }
  return *mapping.userId;
}

}  // namespace

// ---- system profile, users and rights -------------------------------------------

void RefuseReferenceLogin(const std::string& database) {
  // SQLite paths and server settings without a user or password pass without complaint.
  if (!IsServerDatabase(database) || !NamesLogin(ReadServerSettings(database))) return;
  platform::Raise(err::kBadArgument,
                  fmt::format("参考账套的数据库不能指定用户或密码 (每个用户以自己的登录连接, "
                              "密码放在 ~/.pgpass): {}",
                              ShownServerName(database)));
}

std::optional<std::string> ProfileValue(soci::session& sql, const std::string& category,
                                        const std::string& key) {
  std::string value;
  sql << "SELECT fvalue FROM xr_sysprofile WHERE fcategory = :c AND fkey = :k", soci::use(category),
      soci::use(key), soci::into(value);
  if (!sql.got_data()) return std::nullopt;
  return value;
}

// readValue is the value the caller saw when it opened the setting; a missing row counts as the
// empty string.
void SetProfileValue(soci::session& sql, const std::string& category, const std::string& key,
                     const std::string& value, const Change& change,
                     const std::optional<std::string>& readValue) {
  if (IsRefAccount(category, key)) RefuseStoredLogin(value);
  // Storing what is stored changes nothing, and needs no right to change it.
  if (ProfileValue(sql, category, key) == value) return;
  WriteTransaction tr(sql);
  // The re-read below comes after LockSystemProfile inside the write transaction, so the readValue
  // comparison and the write see the same row.
  LockSystemProfile(sql);
  std::string stored, modified;
  Stored modifier = 0;
  sql << "SELECT fvalue, fmodifierid, fmodified FROM xr_sysprofile"
         " WHERE fcategory = :c AND fkey = :k",
      soci::use(category), soci::use(key), soci::into(stored), soci::into(modifier),
      soci::into(modified);
  const bool exists = sql.got_data();
  // Example: the caller read "" but the key now holds "x": the save is refused, naming the
  // modifier, or "其他用户" when fmodifierid is 0 and no user is known.
  if (readValue && *readValue != (exists ? stored : std::string())) {
    std::string who = "其他用户";
    if (modifier != 0) {
      const int32_t id = Narrow32(modifier, "xr_sysprofile.fmodifierid");
      who = UserName(sql, id).value_or(fmt::format("用户 {}", id));
    }
    platform::Raise(err::kTemplateChanged,
                    fmt::format("系统设置“{}”已被{}{}修改, 这次修改没有保存。请关闭后重新打开, "
                                "再做修改",
                                key, who, modified.empty() ? "" : "在 " + modified + " "));
  }
  // The change time is stored as text in fmodified.
  const std::string at = DateToText(change.at);
  if (exists) {
    sql << "UPDATE xr_sysprofile SET fvalue = :v, fmodifierid = :u, fmodified = :m"
           " WHERE fcategory = :c AND fkey = :k",
        soci::use(value), soci::use(change.userId), soci::use(at), soci::use(category),
        soci::use(key);
  } else {
    sql << "INSERT INTO xr_sysprofile (fcategory, fkey, fvalue, fmodifierid, fmodified)"
           " VALUES (:c, :k, :v, :u, :m)",
        soci::use(category), soci::use(key), soci::use(value), soci::use(change.userId),
        soci::use(at);
  }
  tr.Commit();
}

// Rewrites the props so the reference server database carries the caller's own server user in
// place of any stored login. A value without a server database comes back unchanged. When the
// caller's props name no server database, or their user cannot be read, the user stays empty and
// is passed to WithUser as such.
std::string ReferenceAccountFor(const std::string& value, const std::string& callerProps) {
  auto parts = SplitRefAccount(value);
  if (!parts || !ServerDatabaseOf(parts->props)) return value;
  std::string user;
  if (const auto own = ServerDatabaseOf(callerProps)) {
    try {
      user = ServerSetting(*own, "user").value_or("");
    } catch (const platform::ComError&) {
      user.clear();  // the caller's own settings fail on their own
    }
  }
  parts->props = RewriteDatabase(parts->props, [&user](const std::string& database) {
    const std::string bare =
        NamesLogin(ReadServerSettings(database)) ? WithoutLogin(database) : database;
    return WithUser(bare, user);
  });
  return parts->head + parts->props + parts->tail;
}

// Rewrites the stored RefAccount value without its login and writes it only when that changes it.
// It opens no transaction of its own.
void DropStoredLogins(soci::session& sql) {
  const auto value = ProfileValue(sql, kRefAccountCategory, kRefAccountKey);
  if (!value) return;
  auto parts = SplitRefAccount(*value);
  if (!parts) return;
  parts->props = RewriteDatabase(parts->props, [](const std::string& database) {
    return NamesLogin(ReadServerSettings(database)) ? WithoutLogin(database) : database;
  });
  const std::string kept = parts->head + parts->props + parts->tail;
  if (kept == *value) return;
  const std::string category = kRefAccountCategory, key = kRefAccountKey;
  sql << "UPDATE xr_sysprofile SET fvalue = :v WHERE fcategory = :c AND fkey = :k", soci::use(kept),
      soci::use(category), soci::use(key);
}

std::optional<std::string> UserName(soci::session& sql, int32_t userId) {
  std::string name;
  sql << "SELECT fname FROM xr_user WHERE fuserid = :u", soci::use(userId), soci::into(name);
  if (!sql.got_data()) return std::nullopt;
  return name;
}

// A user with no row for the object has no rights (0).
uint32_t UserRights(soci::session& sql, int32_t userId, int32_t objectType, int32_t objectId) {
  Stored rights = 0;
  sql << "SELECT frights FROM xr_userright"
         " WHERE fuserid = :u AND fobjecttype = :t AND fobjectid = :o",
      soci::use(userId), soci::use(objectType), soci::use(objectId), soci::into(rights);
  if (!sql.got_data()) return 0;
  // A mask with its high bit set may be stored either way: as a negative or
  // as an unsigned 32-bit number.
  if (rights < INT32_MIN || rights > static_cast<Stored>(UINT32_MAX)) {
    OutOfRange("xr_userright.frights", rights);
  }
  // Both stored forms give the same mask: -1 and 4294967295 each become 0xFFFFFFFF.
  return static_cast<uint32_t>(rights);
}

// ---- the user a login works as ------------------------------------------------------

int32_t ActingUser(soci::session& sql, std::optional<int32_t> named,
                   const std::string& shownDatabase) {
  // SQLite has no server logins: the named user is used, or 0 when none is named.
  if (BackendOf(sql) == Backend::kSqlite) return named.value_or(0);
  const Mapping mapping = MappingOf(sql);
  // The owner login may act as whichever user is named; otherwise it acts as its mapped user, or 0
  // when it has none.
  if (mapping.login.owner) return named.value_or(mapping.userId.value_or(0));
  return MappedUser(sql, mapping, named, shownDatabase);
}

int32_t SignInUser(soci::session& sql, std::optional<int32_t> named,
                   const std::string& shownDatabase) {
  // With nothing named the user defaults to 1. Unlike ActingUser, the result must exist in xr_user
  // or kNotFound is raised.
  int32_t user = named.value_or(1);
  if (BackendOf(sql) != Backend::kSqlite) {
    const Mapping mapping = MappingOf(sql);
    user = mapping.login.owner ? named.value_or(mapping.userId.value_or(1))
                               : MappedUser(sql, mapping, named, shownDatabase);
  }
  if (!UserName(sql, user)) {
    platform::Raise(err::kNotFound, fmt::format("用户不存在: {}", user));
  }
  return user;
}

}  // namespace suite::db
