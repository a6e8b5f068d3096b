#pragma once

#include <string>

namespace soci {
class session;
}

// What only a database server has: roles that guard the data whatever a
// client sends, and databases made and dropped on demand (scenarios, tests).
namespace suite::db {

// The two roles of a server database, named after it: the reader may read
// everything; the writer may also change templates, the correspondence and
// the profile values (never users, rights or the chart). Logins are made
// members of one of them ("CREATE ROLE zhang LOGIN PASSWORD '...' IN ROLE
// vchtemplate_writer").
struct DatabaseRoles {
  std::string reader;
  std::string writer;
  bool exist = false;  // both are there
};

// The roles of an open server database (none on SQLite).
DatabaseRoles RolesOf(soci::session& sql);

// Inside the transaction that creates or migrates a server database: creates
// the two roles when they are missing and the login may create roles, and
// grants each what it may do. Does nothing on SQLite.
void GrantRoles(soci::session& sql);

// Makes a new, empty database on a server and returns the "Database" value
// that names it. `server` is "postgresql://" with the server's "key=value"
// settings and no database ("postgresql://host=/tmp/pg port=5432 user=vt");
// the login must be allowed to create databases. The name is made unique
// from `prefix`, the process and a counter.
std::string CreateServerDatabase(const std::string& server, const std::string& prefix);

// Drops a database made by CreateServerDatabase, with every role named after
// it, even while other programs are still connected to it.
void DropServerDatabase(const std::string& database);

}  // namespace suite::db
