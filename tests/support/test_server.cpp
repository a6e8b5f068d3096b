/*
 * Finds the test server: the environment variable first, else the first line of the url file under
 * the state directory fixed at build time. Manages one throwaway database on that server. The
 * destructor closes every open database before dropping, and reports a failure on stderr instead
 * of throwing out of a destructor.
 */
#include "tests/support/test_server.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/server.h"

namespace testing_support {

std::optional<std::string> TestServer() {
  if (const char* named = std::getenv("VT_TEST_POSTGRESQL"); named != nullptr && *named != '\0') {
    return std::string(named);
  }
  std::ifstream in(VT_TEST_POSTGRESQL_STATE "/url");
  std::string url;
  if (std::getline(in, url) && !url.empty()) return url;
  return std::nullopt;
}

ServerDatabase::ServerDatabase(const std::string& server)
    : database_(suite::db::CreateServerDatabase(server, "vt_test")) {}

ServerDatabase::~ServerDatabase() {
  try {
    suite::db::CloseAllDatabases();
    suite::db::DropServerDatabase(database_);
  } catch (const platform::ComError& e) {
    std::fprintf(stderr, "cannot drop the test database: %s\n", e.description().c_str());
  }
}

std::string ServerDatabase::As(const std::string& login) const {
  return database_ + " user=" + login;
}

std::string ServerDatabase::Login(const std::string& name, int userId, bool writer) const {
  return suite::db::AddServerLogin(database_, name, writer, userId);
}

std::string ServerDatabase::name() const {
  // Takes what follows the last "dbname=": "host=h dbname=vt_test_7" gives "vt_test_7".
  return database_.substr(database_.rfind("dbname=") + 7);
}

}  // namespace testing_support
