#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "suite/db/stored_values.h"

namespace soci {
class session;
}

// The system profile's values, the company's users and the rights they hold,
// and the user a server login works as.
namespace suite::db {

// ---- system profile, users and rights ----------------------------------------

std::optional<std::string> ProfileValue(soci::session& sql, const std::string& category,
                                        const std::string& key);
// Stores a value in one transaction; a value already stored as it is writes
// nothing. With `readValue` (what the caller read, "" when there was none) a
// value changed since is not overwritten: nothing is written and
// kTemplateChanged names who changed it and when. The
// reference account set ("RefAccount" of "FDC") names its database only:
// one that names a server login or password is refused (kBadArgument),
// since every reader could read it; each user reaches the reference
// database with their own login.
void SetProfileValue(soci::session& sql, const std::string& category, const std::string& key,
                     const std::string& value, const Change& change = {},
                     const std::optional<std::string>& readValue = std::nullopt);

// The "RefAccount" value as the caller's login uses it: the reference
// database reached with the caller's own server login (the user of
// `callerProps`' database, when it names one), never with a login stored in
// the value. Any other value is given back as it is.
std::string ReferenceAccountFor(const std::string& value, const std::string& callerProps);

// Raises kBadArgument when `database`, about to become the reference account
// set's, names a server login or password (what SetProfileValue refuses).
void RefuseReferenceLogin(const std::string& database);

// A schema step: a "RefAccount" value stored with a server login or password
// keeps only its server and database.
void DropStoredLogins(soci::session& sql);

std::optional<std::string> UserName(soci::session& sql, int32_t userId);
// The right mask a user holds on an object; 0 when none is stored.
uint32_t UserRights(soci::session& sql, int32_t userId, int32_t objectType, int32_t objectId);

// ---- the user a login works as ------------------------------------------------

// The company user the session works as, the caller naming `named` (none:
// the caller names nobody). On SQLite, the one named (0 for none): whoever
// may write the file is trusted. On a server, the owner of the database (its
// administrator) works as the one named; any other login is the one user
// the owner mapped it to (xr_login), and naming another is refused.
// Raises kLoginWithoutUser (a login mapped to nobody) or kOtherUsersLogin,
// naming the database as `shownDatabase`.
int32_t ActingUser(soci::session& sql, std::optional<int32_t> named,
                   const std::string& shownDatabase);

// The user a program signs in as: the one named, else the login's (on a
// server) or the administrator, 1. Raises as ActingUser, and kNotFound for
// a user the database does not have.
int32_t SignInUser(soci::session& sql, std::optional<int32_t> named,
                   const std::string& shownDatabase);

}  // namespace suite::db
