#pragma once

#include <memory>
#include <string>

namespace soci {
class session;
}

// Which database a program opened. Each database of ours keeps an identity
// made with it (xr_database), and a session is bound to the identity the
// process first found at its place: when the file there is replaced by
// another database of ours (moved or copied over it, another company's
// backup restored there), the program writes nothing into that other one.
namespace suite::db {

// The identity a database keeps; "" when it keeps none.
std::string StoredIdentity(soci::session& sql);

// Binds a session to the identity of the database it is meant to reach;
// `shownName` names that database in messages. A session never bound (one
// that creates, migrates or only reads a database) is not checked.
void BindIdentity(const std::shared_ptr<soci::session>& session, const std::string& identity,
                  const std::string& shownName);

// Inside a write transaction: raises kDatabaseReplaced when a bound session
// reaches a database with another identity than the one it is bound to.
void CheckIdentity(soci::session& sql);

}  // namespace suite::db
