#include "suite/db/users_rights.h"

#include <cstdint>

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
                     const std::string& value) {
  WriteTransaction tr(sql);
  sql << "DELETE FROM xr_sysprofile WHERE fcategory = :c AND fkey = :k", soci::use(category),
      soci::use(key);
  sql << "INSERT INTO xr_sysprofile (fcategory, fkey, fvalue) VALUES (:c, :k, :v)",
      soci::use(category), soci::use(key), soci::use(value);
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
