/*
 * Reads the chart of accounts, the item classes of accounts and the bill fields, and adds
 * accounts. ForEachAccount streams rows through one of two readers, depending on the backend.
 * Accounts and the other readers build on it or on sliced IN-list queries. AddAccount first checks
 * the form of the number and name without touching the database. It then checks the parent and
 * duplicates, picks the id and inserts, all inside one write transaction with the chart locked.
 */
#include "suite/db/chart.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/query_rows.h"
#include "suite/db/soci.h"
#include "suite/db/sqlite_rows.h"
#include "suite/db/stored_values.h"
#include "suite/db/transaction.h"

namespace suite::db {

// ---- accounts and accounting items -------------------------------------------

constexpr const char* kChartQuery =
    "SELECT faccid, fnumber, fname FROM xr_account ORDER BY fnumber, faccid";

void ForEachAccount(soci::session& sql,
                    const std::function<void(int32_t id, std::string_view number,
                                             std::string_view name)>& account) {
  // On SQLite the views point straight at the reader's row, so they last only until the next Next.
  if (BackendOf(sql) == Backend::kSqlite) {
    SqliteRows st(sql, kChartQuery);
    while (st.Next()) {
      account(Narrow32(st.Integer(0), "xr_account.faccid"), st.TextView(1), st.TextView(2));
    }
    return;
  }
  // These buffers are refilled by each fetch. The views handed to `account` point into them and
  // stay valid only until the next row.
  std::string number, name;
  Stored id = 0;
  soci::statement st =
      (sql.prepare << kChartQuery, soci::into(id), soci::into(number), soci::into(name));
  st.execute();
  while (st.fetch()) account(Narrow32(id, "xr_account.faccid"), number, name);
}

// Copies every view into owned strings before the next row replaces it.
std::vector<AccountRow> Accounts(soci::session& sql) {
  std::vector<AccountRow> rows;
  ForEachAccount(sql, [&rows](int32_t id, std::string_view number, std::string_view name) {
    rows.push_back(AccountRow{id, std::string(number), std::string(name)});
  });
  return rows;
}

// Gives nullopt when no account has this id.
std::optional<AccountRow> AccountById(soci::session& sql, int32_t id) {
  AccountRow row;
  Stored storedId = 0;
  sql << "SELECT faccid, fnumber, fname FROM xr_account WHERE faccid = :id", soci::use(id),
      soci::into(storedId), soci::into(row.number), soci::into(row.name);
  if (!sql.got_data()) return std::nullopt;
  row.id = Narrow32(storedId, "xr_account.faccid");
  return row;
}

namespace {

constexpr std::size_t kSlice = 400;  // values in one IN list

// Expects the columns id, number and name, in that order.
AccountRow AccountOf(const QueryRows& st) {
  return AccountRow{Narrow32(st.Integer(0), "xr_account.faccid"), st.Text(1), st.Text(2)};
}

}  // namespace

// Each slice's statement orders only its own rows, and the rows are appended slice by slice.
std::vector<AccountRow> AccountsById(soci::session& sql, const std::vector<int32_t>& ids) {
  std::vector<AccountRow> rows;
  ForEachSlice(ids, kSlice, [&](const std::vector<int32_t>& slice) {
    QueryRows st(sql, "SELECT faccid, fnumber, fname FROM xr_account WHERE faccid IN (" +
                          IdList(slice) + ") ORDER BY fnumber, faccid");
    while (st.Next()) rows.push_back(AccountOf(st));
  });
  return rows;
}

// The numbers are bound as parameters; the ids above are written into the SQL as integers.
std::vector<AccountRow> AccountsByNumber(soci::session& sql,
                                         const std::vector<std::string>& numbers) {
  std::vector<AccountRow> rows;
  ForEachSlice(numbers, kSlice, [&](const std::vector<std::string>& slice) {
    QueryRows st(sql,
                 "SELECT faccid, fnumber, fname FROM xr_account WHERE fnumber IN (" +
                     TextPlaceholders(sql, slice.size()) + ") ORDER BY fnumber, faccid",
                 slice);
    while (st.Next()) rows.push_back(AccountOf(st));
  });
  return rows;
}

std::vector<AccountRow> ChildAccounts(soci::session& sql, const std::string& parentNumber) {
  // Numbers from "2202." up to "2202/" ("/" follows "." in byte order, which
  // both backends sort numbers by): the subtree, of which the first level is kept.
  const std::string prefix = parentNumber + ".";
  std::vector<AccountRow> rows;
  QueryRows st(sql,
               "SELECT faccid, fnumber, fname FROM xr_account WHERE fnumber > :p1 AND fnumber < :p2"
               " ORDER BY fnumber, faccid",
               {prefix, parentNumber + "/"});
  while (st.Next()) {
    AccountRow row = AccountOf(st);
    // Keeps a row only when no "." follows the prefix, so "2202.001.01" is dropped and "2202.001"
    // kept.
    if (row.number.find('.', prefix.size()) == std::string::npos) rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

constexpr std::size_t kMaxAccountNumber = 80;  // characters, as xr_account holds them
constexpr std::size_t kMaxAccountName = 255;

[[noreturn]] void BadAccount(const std::string& message) {
  platform::Raise(err::kBadArgument, message);
}

// Only ASCII digits and letters pass; any other byte, including one of a multibyte character,
// fails.
bool IsAccountCodeCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The rules an account's number and name follow, before the database is asked.
void CheckNewAccount(const std::string& parentNumber, const std::string& number,
                     const std::string& name) {
  // Checks run in this order, and the first rule broken raises, so only one message is given.
  if (number.empty()) BadAccount("请输入科目代码");
  if (platform::text::Trim(name).empty()) BadAccount("请输入科目名称");
  if (platform::text::Length(number) > kMaxAccountNumber) {
    BadAccount(fmt::format("科目代码不能超过 {} 个字符", kMaxAccountNumber));
  }
  if (platform::text::Length(name) > kMaxAccountName) {
    BadAccount(fmt::format("科目名称不能超过 {} 个字符", kMaxAccountName));
  }
  // Checks byte by byte; a "." is also allowed here, and its placement is checked below.
  for (const char c : number) {
    if (!IsAccountCodeCharacter(c) && c != '.') {
      BadAccount(fmt::format("科目代码只能由数字、字母和“.”组成: {}", number));
    }
  }
  if (parentNumber.empty()) {
    if (number.find('.') != std::string::npos) {
      BadAccount(fmt::format("一级科目的代码不能含有“.”: {}", number));
    }
    return;
  }
  const std::string prefix = parentNumber + ".";
  // With parent "2202": "2202.01" passes, "2202." is too short, "2202.01.1" has a second "." and
  // "22021" lacks the prefix.
  const bool under = number.size() > prefix.size() &&
                     number.compare(0, prefix.size(), prefix) == 0 &&
                     number.find('.', prefix.size()) == std::string::npos;
  if (!under) {
    BadAccount(
        fmt::format("科目代码应当是上级科目代码、“.”和本级代码 (如 {}01): {}", prefix, number));
  }
}

// True for one or more rows with this number.
bool AccountNumberUsed(soci::session& sql, const std::string& number) {
  int count = 0;
  sql << "SELECT COUNT(*) FROM xr_account WHERE fnumber = :n", soci::use(number), soci::into(count);
  return count > 0;
}

}  // namespace

AccountRow AddAccount(soci::session& sql, const std::string& parentNumber,
                      const std::string& number, const std::string& name) {
  CheckNewAccount(parentNumber, number, name);
  WriteTransaction tr(sql);
  LockChartOfAccounts(sql);  // the checks below hold until the account is in
  // The parent is looked up by number under the same lock, so it cannot vanish before the insert.
  if (!parentNumber.empty() && !AccountNumberUsed(sql, parentNumber)) {
    platform::Raise(err::kNotFound, fmt::format("上级科目不存在: {}", parentNumber));
  }
  if (AccountNumberUsed(sql, number)) {
    platform::Raise(err::kDuplicate, fmt::format("科目代码已经存在: {}", number));
  }
  Stored maxUsed = 0;
  soci::indicator ind = soci::i_ok;
  sql << "SELECT MAX(faccid) FROM xr_account", soci::into(maxUsed, ind);
  // An empty table gives NULL and id 1; a maximum of 57 gives 58.
  const Stored id = ind == soci::i_ok ? maxUsed + 1 : 1;
  // Ids from INT32_MAX up are passed to OutOfRange instead of being narrowed.
  if (id >= INT32_MAX) OutOfRange("xr_account.faccid", id);
  AccountRow row{static_cast<int32_t>(id), number, name};
  sql << "INSERT INTO xr_account (faccid, fnumber, fname) VALUES (:i, :no, :n)", soci::use(row.id),
      soci::use(row.number), soci::use(row.name);
  // The insert becomes visible only at Commit. A raise before this line leaves the transaction
  // uncommitted.
  tr.Commit();
  return row;
}

std::vector<ItemClassRow> ItemClassesOfAccount(soci::session& sql, int32_t accountId) {
  std::vector<ItemClassRow> rows;
  ItemClassRow row;
  Stored itemClassId = 0;
  // Account 0 selects every class by number; any other id selects that account's classes in their
  // position order.
  soci::statement st = accountId == 0
                           ? (sql.prepare << "SELECT fitemclassid, fnumber, fname FROM xr_itemclass"
                                             " ORDER BY fnumber, fitemclassid",
                              soci::into(itemClassId), soci::into(row.number), soci::into(row.name))
                           : (sql.prepare << "SELECT c.fitemclassid, c.fnumber, c.fname"
                                             " FROM xr_accountitem a JOIN xr_itemclass c"
                                             " ON c.fitemclassid = a.fitemclassid"
                                             " WHERE a.faccid = :a ORDER BY a.fposition",
                              soci::use(accountId), soci::into(itemClassId), soci::into(row.number),
                              soci::into(row.name));
  st.execute();
  while (st.fetch()) {
    // The buffer row is reused, so each push_back copies it.
    row.itemClassId = Narrow32(itemClassId, "xr_itemclass.fitemclassid");
    rows.push_back(row);
  }
  return rows;
}

std::map<int32_t, std::vector<ItemClassRow>> ItemClassesOfAccounts(
    soci::session& sql, const std::vector<int32_t>& ids) {
  std::map<int32_t, std::vector<ItemClassRow>> classes;
  // Only accounts that have rows get a key, so an account without classes is absent from the map.
  ForEachSlice(ids, kSlice, [&](const std::vector<int32_t>& slice) {
    QueryRows st(sql,
                 "SELECT a.faccid, c.fitemclassid, c.fnumber, c.fname FROM xr_accountitem a"
                 " JOIN xr_itemclass c ON c.fitemclassid = a.fitemclassid WHERE a.faccid IN (" +
                     IdList(slice) + ") ORDER BY a.faccid, a.fposition");
    while (st.Next()) {
      classes[Narrow32(st.Integer(0), "xr_accountitem.faccid")].push_back(ItemClassRow{
          Narrow32(st.Integer(1), "xr_itemclass.fitemclassid"), st.Text(2), st.Text(3)});
    }
  });
  return classes;
}

// Gives the fields of one bill type that can fill one item class, in position order.
std::vector<BillFieldRow> BillFields(soci::session& sql, int32_t itemClassId, int32_t billType) {
  std::vector<BillFieldRow> rows;
  BillFieldRow row;
  Stored isEntry = 0;
  soci::statement st =
      (sql.prepare << "SELECT fauditname, fauditfield, fisentry FROM xr_billfield"
                      " WHERE fitemclassid = :c AND fbilltype = :b ORDER BY fposition",
       soci::use(itemClassId), soci::use(billType), soci::into(row.auditName),
       soci::into(row.auditField), soci::into(isEntry));
  st.execute();
  while (st.fetch()) {
    // The stored flag is narrowed into the row's int16_t field.
    row.isEntry = Narrow16(isEntry, "xr_billfield.fisentry");
    rows.push_back(row);
  }
  return rows;
}

}  // namespace suite::db
