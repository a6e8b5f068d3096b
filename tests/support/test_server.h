#pragma once

#include <optional>
#include <string>

namespace testing_support {

// The PostgreSQL server the tests may use: VT_TEST_POSTGRESQL when set
// ("postgresql://host=... port=... user=..." of a login that may create
// databases and roles), else the throwaway cluster that CTest starts for the
// run (scripts/test-postgresql.sh); nullopt when there is none, and the tests
// that need one skip.
std::optional<std::string> TestServer();

// Why a test that needs a server is skipped.
inline constexpr const char* kNoServer =
    "no PostgreSQL server: set VT_TEST_POSTGRESQL=postgresql://host=... user=... or run the tests "
    "through ctest on a machine with PostgreSQL installed";

// A new, empty database on the test server for one test, dropped (with its
// roles) when the object goes.
class ServerDatabase {
 public:
  explicit ServerDatabase(const std::string& server);
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  // The "Database" value naming it.
  const std::string& database() const { return database_; }
  // The same database reached as another login of the server.
  std::string As(const std::string& login) const;
  // The database, once filled, reached as a new login ("NAME_name") in its
  // writer role (or its reader's) working as the company user `user`.
  std::string Login(const std::string& name, int userId, bool writer = true) const;
  // Its name on the server.
  std::string name() const;

 private:
  std::string database_;
};

}  // namespace testing_support
