#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "suite/db/store.h"

namespace suite::ledger {

// A chart of accounts held for the account picker: the accounts in number
// order, each with its parent by level. An account's parent is the nearest
// account whose number is its own up to one of its "." ("5001.01" for
// "5001.01.03.01" when "5001.01.03" is not in the chart). Built in time linear
// in the number of accounts.
class Chart {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // `accounts` in number order (as db::Accounts gives them).
  explicit Chart(std::vector<db::AccountRow> accounts);

  std::size_t size() const { return rows_.size(); }
  const db::AccountRow& at(std::size_t i) const { return rows_[i]; }
  // The parent's position, or kNone for a top-level account.
  std::size_t Parent(std::size_t i) const { return parent_[i]; }
  bool HasChildren(std::size_t i) const { return hasChildren_[i] != 0; }
  std::optional<std::size_t> FindById(int32_t id) const;
  std::optional<std::size_t> FindByNumber(const std::string& number) const;

  // Adds an account in its number order; returns its position.
  std::size_t Insert(db::AccountRow row);

 private:
  void Index();

  std::vector<db::AccountRow> rows_;
  std::vector<std::size_t> parent_;
  std::vector<char> hasChildren_;
  std::unordered_map<std::string, std::size_t> byNumber_;
  std::unordered_map<int32_t, std::size_t> byId_;
};

}  // namespace suite::ledger
