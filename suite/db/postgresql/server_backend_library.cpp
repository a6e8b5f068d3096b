// The PostgreSQL backend as a library of its own, loaded by the suite when a
// server database is first opened (see suite/db/server_backend.h).

#include <soci/soci-config.h>
#undef SOCI_HAVE_BOOST
#undef SOCI_HAVE_BOOST_DATE_TIME

#include <libpq-fe.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>

#include "suite/db/server_backend.h"

namespace {

// The settings string is passed unchanged as the PostgreSQL connection string. A failed connection
// throws from the session's constructor.
std::shared_ptr<soci::session> Connect(const std::string& settings) {
  return std::make_shared<soci::session>(soci::postgresql, settings);
}

// Only errors raised by the PostgreSQL backend carry a SQLSTATE; any other exception gives
// nullopt.
std::optional<std::string> SqlState(const std::exception& e) {
  if (const auto* server = dynamic_cast<const soci::postgresql_soci_error*>(&e)) {
    return server->sqlstate();
  }
  return std::nullopt;
}

bool ParseSettings(const std::string& settings, std::vector<suite::db::ServerOption>& options,
                   std::string& error) {
  char* problem = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(settings.c_str(), &problem);
  // libpq leaves `problem` null when it ran out of memory. Otherwise the message it returns must
  // be freed with PQfreemem.
  if (parsed == nullptr) {
    error = problem != nullptr ? problem : "out of memory";
    if (problem != nullptr) PQfreemem(problem);
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return false;
  }
  // The array ends at a null keyword. Only options that hold a value are returned, in libpq's
  // order.
  for (const PQconninfoOption* option = parsed; option->keyword != nullptr; ++option) {
    if (option->val != nullptr) options.emplace_back(option->keyword, option->val);
  }
  PQconninfoFree(parsed);
  return true;
}

// Only ever given sessions this library made.
int SocketOf(soci::session& sql) {
  // Gives -1 when no connection is open.
  auto* backend = static_cast<soci::postgresql_session_backend*>(sql.get_backend());
  if (backend == nullptr || backend->conn_ == nullptr) return -1;
  return PQsocket(backend->conn_);
}

// The function table handed to the suite. Its order must follow ServerBackend's fields.
const suite::db::ServerBackend kBackend{&Connect, &SqlState, &ParseSettings, &SocketOf};

}  // namespace

// An unmangled, visible name lets the loader find the table by symbol. The table is static, so it
// lives as long as the library is loaded.
extern "C" __attribute__((visibility("default"))) const suite::db::ServerBackend*
vt_server_backend() {
  return &kBackend;
}
