#pragma once

// The floor of the figures that read the database: the same statements the
// services run, sent through SQLite's own C interface and read into plain
// values, on a connection of their own. Nothing of ours is between.

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace bench {

class SqliteFloor {
 public:
  // Opens `path` for reading.
  explicit SqliteFloor(const std::string& path);
  ~SqliteFloor();
  SqliteFloor(const SqliteFloor&) = delete;
  SqliteFloor& operator=(const SqliteFloor&) = delete;

  struct ListedTemplate {
    int32_t id = 0;
    std::string billNo, name, date, biller;
    int isDefault = 0, isSystem = 0;
  };
  // The templates of a type and costing method (1 actual, 2 planned), as
  // the browser's list reads them.
  std::vector<ListedTemplate> TemplateList(int countPrice, int32_t tplType) const;

  struct Charge {
    std::string code, name, account, description;
  };
  struct Account {
    int32_t id = 0;
    std::string number, name;
  };
  // The cost charges with their accounts, as the correspondence window
  // reads them, and the whole chart of accounts.
  std::vector<Charge> Charges() const;
  std::vector<Account> Accounts() const;
  // The accounts of these numbers, as the correspondence window reads them.
  std::vector<Account> AccountsNumbered(const std::vector<std::string>& numbers) const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace bench
