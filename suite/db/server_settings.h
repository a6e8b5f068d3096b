#pragma once

#include <optional>
#include <string>
#include <vector>

#include "suite/db/server_backend.h"

// The connection settings of a server database, read as libpq reads them:
// "postgresql://" followed either by libpq's own "key=value ..." settings
// (values may be quoted, 'a b', or hold escaped blanks, a\ b) or by the rest
// of a PostgreSQL URI. libpq's parser is the authority on what they say, so
// every form it accepts works, and every password is found to be masked.
namespace suite::db {

// The settings of a server "Database" value, in libpq's order. Raises
// kCannotOpenDatabase ("数据库连接设置有误: SHOWN (why)") when libpq refuses
// them; the reason never quotes a value.
std::vector<ServerOption> ReadServerSettings(const std::string& database);

// A server database as messages and the log show it: as it was written, with
// every password ("password", "sslpassword", a URI's "user:password@")
// replaced by "***". Settings libpq cannot read are shown by their keys alone.
std::string ShownServerName(const std::string& database);

// What the backend is given to connect: the settings with ours for what they
// leave out (a connect timeout, TCP keepalives, the program's name, UTF-8),
// written as a URI, which SOCI hands to libpq untouched whatever the values
// hold.
std::string ServerConnectionString(const std::vector<ServerOption>& options);

// The value of one setting of a server database; nothing when not given.
std::optional<std::string> ServerSetting(const std::string& database, const std::string& key);

// True when the settings name a login or hold a secret: a user, a password.
bool NamesLogin(const std::vector<ServerOption>& options);

// The same server database without its login and secrets ("user",
// "password", "sslpassword", "passfile"), written as "postgresql://key=value ...".
std::string WithoutLogin(const std::string& database);

// The same server database reached as `user` (nothing changes when `user`
// is empty).
std::string WithUser(const std::string& database, const std::string& user);

// How long a connection may take before the server counts as not answering,
// unless the settings say otherwise (connect_timeout).
inline constexpr int kConnectTimeoutSeconds = 10;

}  // namespace suite::db
