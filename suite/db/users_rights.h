#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "suite/db/stored_values.h"

namespace soci {
class session;
}

// The system profile's values, the company's users and the rights they hold.
namespace suite::db {

// ---- system profile, users and rights ----------------------------------------

std::optional<std::string> ProfileValue(soci::session& sql, const std::string& category,
                                        const std::string& key);
// Stores a profile value in one transaction. With `readValue` (what the
// caller read, "" when there was none) a value changed since is not
// overwritten: nothing is written and kTemplateChanged names who changed it
// and when.
void SetProfileValue(soci::session& sql, const std::string& category, const std::string& key,
                     const std::string& value, const Change& change = {},
                     const std::optional<std::string>& readValue = std::nullopt);

std::optional<std::string> UserName(soci::session& sql, int32_t userId);
// The right mask a user holds on an object; 0 when none is stored.
uint32_t UserRights(soci::session& sql, int32_t userId, int32_t objectType, int32_t objectId);

}  // namespace suite::db
