#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace soci {
class session;
}

// The PostgreSQL backend lives in a library of its own (libvt_postgresql.so)
// that is loaded the first time a server database is opened: its client
// libraries (libpq with its TLS and Kerberos libraries) would otherwise be
// loaded and relocated at every start of the program, which mostly works on
// SQLite files.
namespace suite::db {

// A connection setting as libpq reads it: keyword and value.
using ServerOption = std::pair<std::string, std::string>;

struct ServerBackend {
  // A session on the server, given libpq's settings.
  std::shared_ptr<soci::session> (*connect)(const std::string& settings);
  // The SQLSTATE of a server error; nothing for any other exception.
  std::optional<std::string> (*sqlState)(const std::exception& e);
  // Reads connection settings ("key=value ..." or a URI) with libpq's own
  // parser: the options given, in libpq's order. False, with libpq's reason,
  // when libpq refuses them.
  bool (*parseSettings)(const std::string& settings, std::vector<ServerOption>& options,
                        std::string& error);
  // The socket of a session's connection; -1 when it has none.
  int (*socketOf)(soci::session& sql);
};

// The backend, loaded on first use. Raises kCannotOpenDatabase naming
// `database` when the library cannot be loaded.
const ServerBackend& LoadServerBackend(const std::string& shownDatabase);

// The backend when it has been loaded, else nullptr: no server error can have
// been raised before it was.
const ServerBackend* LoadedServerBackend();

// The backend, loaded on first use; nullptr when it cannot be loaded.
const ServerBackend* TryLoadServerBackend();

}  // namespace suite::db
