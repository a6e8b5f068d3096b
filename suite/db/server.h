#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soci {
class session;
}

// What only a database server has: roles and row rules that guard the data
// whatever a client sends, and databases made and dropped on demand
// (scenarios, tests).
namespace suite::db {

// The two roles of a server database, named after it: the reader may read
// everything; the writer may also change templates, the correspondence and
// the profile values (never users, rights, the chart or the logins' users),
// and then only as far as the company user its login is mapped to holds the
// rights (GuardRows). Logins are made members of one of them ("CREATE ROLE
// zhang LOGIN PASSWORD '...' IN ROLE vchtemplate_writer").
struct DatabaseRoles {
  std::string reader;
  std::string writer;
  bool exist = false;  // both are there
};

// The names of the roles of a database, whole and distinct whatever its
// name: "NAME_reader" and "NAME_writer" while they fit the server's 63
// bytes, else a short form of the name (its start and a hash of all of it),
// which no other name shares.
DatabaseRoles RoleNamesFor(const std::string& databaseName);

// The roles of an open server database (none on SQLite).
DatabaseRoles RolesOf(soci::session& sql);

// Inside the transaction that creates or migrates a server database: puts
// the row rules in place (GuardRows), creates the two roles when they are
// missing and the login may create roles, and grants each what it may do.
// Does nothing on SQLite.
void GrantRoles(soci::session& sql);

// What a check of the roles of an open server database found: tables the
// reader may change, tables the writer may change that only the owner should,
// tables that hold no row rules although they should.
struct RoleCheck {
  std::vector<std::string> readerWrites;
  std::vector<std::string> writerOwnerTables;
  std::vector<std::string> unguardedTables;
  bool Sound() const {
    return readerWrites.empty() && writerOwnerTables.empty() && unguardedTables.empty();
  }
};
RoleCheck CheckRoles(soci::session& sql, const DatabaseRoles& roles);

// One server login and the company user it works as.
struct LoginMapping {
  std::string login;
  int32_t userId = 0;
  std::string userName;  // "" when the user does not exist
};
std::vector<LoginMapping> LoginMappings(soci::session& sql);

// The current login of a server session, and whether it owns the database
// (the owner, a superuser): the owner is the database's administrator.
struct CurrentLogin {
  std::string login;
  bool owner = false;
};
CurrentLogin LoginOf(soci::session& sql);

// The name of the owner of the database's tables.
std::string OwnerOf(soci::session& sql);

// Makes a new, empty database on a server and returns the "Database" value
// that names it. `server` is "postgresql://" with the server's "key=value"
// settings and no database ("postgresql://host=/tmp/pg port=5432 user=vt");
// the login must be allowed to create databases. The name is made unique
// from `prefix`, the process and a counter.
std::string CreateServerDatabase(const std::string& server, const std::string& prefix);

// For scenarios and tests, on a database made by CreateServerDatabase and
// filled: makes the login "DATABASE_NAME" (a member of the reader or writer
// role) unless it is there, maps it to the company user `userId` (0: to
// nobody), and returns the "Database" value that reaches the database as
// that login. The login is dropped with the database.
std::string AddServerLogin(const std::string& database, const std::string& name, bool writer,
                           int32_t userId);

// Drops a database made by CreateServerDatabase, with every role named after
// it, even while other programs are still connected to it.
void DropServerDatabase(const std::string& database);

}  // namespace suite::db
