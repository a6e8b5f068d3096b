// The PostgreSQL backend as a library of its own, loaded by the suite when a
// server database is first opened (see suite/db/server_backend.h).

#include <soci/soci-config.h>
#undef SOCI_HAVE_BOOST
#undef SOCI_HAVE_BOOST_DATE_TIME

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>

#include "suite/db/server_backend.h"

namespace {

std::shared_ptr<soci::session> Connect(const std::string& settings) {
  return std::make_shared<soci::session>(soci::postgresql, settings);
}

std::optional<std::string> SqlState(const std::exception& e) {
  if (const auto* server = dynamic_cast<const soci::postgresql_soci_error*>(&e)) {
    return server->sqlstate();
  }
  return std::nullopt;
}

const suite::db::ServerBackend kBackend{&Connect, &SqlState};

}  // namespace

extern "C" __attribute__((visibility("default"))) const suite::db::ServerBackend*
vt_server_backend() {
  return &kBackend;
}
