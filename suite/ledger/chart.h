#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "suite/db/store.h"

namespace soci {
class session;
}

namespace suite::ledger {

// A chart of accounts held for the account picker: the accounts in number
// order, each with its parent by level. An account's parent is the nearest
// account whose number is its own up to one of its "." ("5001.01" for
// "5001.01.03.01" when "5001.01.03" is not in the chart).
//
// Numbers are ordered byte by byte with "." before any other character, so
// that an account's subtree is one run of positions (itself, then its
// descendants up to SubtreeEnd) whatever else the numbers hold. The texts of
// all accounts share one buffer and the lookups are searches in sorted
// arrays: some 24 bytes an account beside its texts, built in time linear in
// the chart.
class Chart {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  Chart() = default;
  // `accounts` in any order.
  explicit Chart(const std::vector<db::AccountRow>& accounts);
  // The chart of the session's database.
  static Chart Read(soci::session& sql);

  std::size_t size() const { return accounts_.size(); }
  int32_t Id(std::size_t i) const { return accounts_[i].id; }
  std::string_view Number(std::size_t i) const {
    return {text_.data() + accounts_[i].text, accounts_[i].numberSize};
  }
  std::string_view Name(std::size_t i) const {
    return {text_.data() + accounts_[i].text + accounts_[i].numberSize, accounts_[i].nameSize};
  }
  db::AccountRow at(std::size_t i) const {
    return {Id(i), std::string(Number(i)), std::string(Name(i))};
  }
  // The parent's position, or kNone for a top-level account.
  std::size_t Parent(std::size_t i) const { return Position(accounts_[i].parent); }
  // One past the last position of the account's subtree.
  std::size_t SubtreeEnd(std::size_t i) const { return accounts_[i].end; }
  bool HasChildren(std::size_t i) const { return SubtreeEnd(i) > i + 1; }
  std::optional<std::size_t> FindById(int32_t id) const;
  // The first account of the number.
  std::optional<std::size_t> FindByNumber(std::string_view number) const;

  // The positions [first, second) of the accounts whose number begins with
  // `prefix`: one run, since numbers are in order.
  std::pair<std::size_t, std::size_t> NumberPrefixRange(std::string_view prefix) const;

  // Adds an account in its number order; returns its position.
  std::size_t Insert(const db::AccountRow& row);

  // Whether `a` comes before `b` in the chart's order.
  static bool NumberBefore(std::string_view a, std::string_view b);

 private:
  struct Account {
    int32_t id = 0;
    uint32_t parent = 0;  // position, or kNoParent
    uint32_t end = 0;
    uint32_t text = 0;  // the number, then the name, in text_
    uint32_t numberSize = 0;
    uint32_t nameSize = 0;
  };
  static constexpr uint32_t kNoParent = static_cast<uint32_t>(-1);

  static std::size_t Position(uint32_t p) { return p == kNoParent ? kNone : p; }
  void Append(int32_t id, std::string_view number, std::string_view name);
  // Puts the accounts in order and finds parents, subtrees and ids.
  void Index();

  std::vector<Account> accounts_;
  std::string text_;
  // (id, position), by id: made when an id is first looked up, so that
  // opening the picker costs no sort of the chart by id.
  mutable std::vector<std::pair<int32_t, uint32_t>> byId_;
  mutable bool byIdKnown_ = false;
};

}  // namespace suite::ledger
