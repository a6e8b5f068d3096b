#include "suite/db/users_rights.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/db/stored_values.h"
#include "suite/db/transaction.h"

namespace suite::db {

// ---- system profile, users and rights -------------------------------------------

std::optional<std::string> ProfileValue(soci::session& sql, const std::string& category,
                                        const std::string& key) {
  std::string value;
  sql << "SELECT fvalue FROM xr_sysprofile WHERE fcategory = :c AND fkey = :k", soci::use(category),
      soci::use(key), soci::into(value);
  if (!sql.got_data()) return std::nullopt;
  return value;
}

void SetProfileValue(soci::session& sql, const std::string& category, const std::string& key,
                     const std::string& value, const Change& change,
                     const std::optional<std::string>& readValue) {
  WriteTransaction tr(sql);
  LockSystemProfile(sql);
  std::string stored, modified;
  Stored modifier = 0;
  sql << "SELECT fvalue, fmodifierid, fmodified FROM xr_sysprofile"
         " WHERE fcategory = :c AND fkey = :k",
      soci::use(category), soci::use(key), soci::into(stored), soci::into(modifier),
      soci::into(modified);
  const bool exists = sql.got_data();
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

std::optional<std::string> UserName(soci::session& sql, int32_t userId) {
  std::string name;
  sql << "SELECT fname FROM xr_user WHERE fuserid = :u", soci::use(userId), soci::into(name);
  if (!sql.got_data()) return std::nullopt;
  return name;
}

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
  return static_cast<uint32_t>(rights);
}

}  // namespace suite::db
