/*
 * Keeps a chart of accounts as one vector ordered by number, with every number and name packed
 * into a single string that each account points into by offset and sizes. Append only adds; Index
 * must follow a batch of Appends to sort and to give each account its parent and the end of its
 * subtree, so a subtree is the contiguous run from an account up to its end. Lookups by number are
 * binary searches over that order, while lookup by id builds a sorted id table on first use that
 * Index discards. Insert does both steps for one row.
 */
#include "suite/ledger/chart.h"

#include <algorithm>
#include <limits>

#include "platform/error.h"
#include "suite/db/errors.h"

namespace suite::ledger {
namespace {

// "." first, then every byte in its order.
int Rank(char c) {
  // Ranking '.' below every byte keeps children right after their parent: "10", "10.1", "10-A" in
  // that order, where plain byte order would put "10-A" before "10.1".
  return c == '.' ? 0 : static_cast<unsigned char>(c) + 1;
}

bool IsUnder(std::string_view number, std::string_view parent) {
  // The dot must follow the parent directly, so "12" is not under "1" and no number is under
  // itself.
  return number.size() > parent.size() && number[parent.size()] == '.' &&
         number.compare(0, parent.size(), parent) == 0;
}

}  // namespace

bool Chart::NumberBefore(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return Rank(a[i]) < Rank(b[i]);
  }
  // A number sorts before any number it starts: "1" before "1.1".
  return a.size() < b.size();
}

Chart::Chart(const std::vector<db::AccountRow>& accounts) {
  accounts_.reserve(accounts.size());
  for (const db::AccountRow& a : accounts) Append(a.id, a.number, a.name);
  Index();
}

Chart Chart::Read(soci::session& sql) {
  Chart chart;
  db::ForEachAccount(sql, [&chart](int32_t id, std::string_view number, std::string_view name) {
    chart.Append(id, number, name);
  });
  chart.Index();
  return chart;
}

void Chart::Append(int32_t id, std::string_view number, std::string_view name) {
  // Offsets and sizes are 32-bit, and parent indices must stay below kNoParent, which marks a
  // root, so a larger chart raises kDamagedData instead of wrapping.
  if (text_.size() + number.size() + name.size() > std::numeric_limits<uint32_t>::max() ||
      accounts_.size() >= kNoParent) {
    platform::Raise(err::kDamagedData, "科目表过大");
  }
  Account a;
  a.id = id;
  a.text = static_cast<uint32_t>(text_.size());
  a.numberSize = static_cast<uint32_t>(number.size());
  a.nameSize = static_cast<uint32_t>(name.size());
  text_.append(number);
  text_.append(name);
  accounts_.push_back(a);
}

void Chart::Index() {
  const auto numberOf = [this](const Account& a) {
    return std::string_view(text_.data() + a.text, a.numberSize);
  };
  const auto before = [&](const Account& a, const Account& b) {
    if (numberOf(a) != numberOf(b)) return NumberBefore(numberOf(a), numberOf(b));
    // Equal numbers are ordered by id so the sorted order is fully determined.
    return a.id < b.id;
  };
  // A database gives the chart in this order already, unless a number holds
  // a character below ".".
  if (!std::is_sorted(accounts_.begin(), accounts_.end(), before)) {
    std::sort(accounts_.begin(), accounts_.end(), before);
  }
  // One pass with the accounts above the current one: every account whose
  // number and "." begin the current number is on the stack (its subtree
  // runs on up to here), the nearest on top.
  std::vector<uint32_t> open;
  const auto n = static_cast<uint32_t>(accounts_.size());
  for (uint32_t i = 0; i < n; ++i) {
    const std::string_view number = numberOf(accounts_[i]);
    // Accounts whose subtree does not take the current number are closed at i: for "1", "1.1",
    // "2", reaching "2" ends both at index 2, and "2" becomes a root. The parent is the nearest
    // open account, so "1.1.1" without "1.1" hangs under "1".
    while (!open.empty() && !IsUnder(number, numberOf(accounts_[open.back()]))) {
      accounts_[open.back()].end = i;
      open.pop_back();
    }
    accounts_[i].parent = open.empty() ? kNoParent : open.back();
    open.push_back(i);
  }
  // Accounts still open run to the end of the chart.
  for (const uint32_t i : open) accounts_[i].end = n;
  // Sorting moves indices, so the id table is rebuilt on the next FindById.
  byId_.clear();
  byIdKnown_ = false;
}

std::optional<std::size_t> Chart::FindById(int32_t id) const {
  if (!byIdKnown_) {
    byId_.reserve(accounts_.size());
    for (uint32_t i = 0; i < static_cast<uint32_t>(accounts_.size()); ++i) {
      byId_.emplace_back(accounts_[i].id, i);
    }
    std::sort(byId_.begin(), byId_.end());
    byIdKnown_ = true;
  }
  // With duplicate ids the entry of lowest index is found.
  const auto it = std::lower_bound(byId_.begin(), byId_.end(), std::make_pair(id, uint32_t{0}));
  if (it == byId_.end() || it->first != id) return std::nullopt;
  return it->second;
}

std::optional<std::size_t> Chart::FindByNumber(std::string_view number) const {
  // This lower bound uses the sort's order, so with duplicate numbers the first of them is
  // returned.
  std::size_t low = 0, high = accounts_.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (NumberBefore(Number(mid), number)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == accounts_.size() || Number(low) != number) return std::nullopt;
  return low;
}

std::pair<std::size_t, std::size_t> Chart::NumberPrefixRange(std::string_view prefix) const {
  const std::size_t n = accounts_.size();
  // The first number not before the prefix; those that begin with it follow
  // it, and every number after them is past the prefix.
  std::size_t low = 0, high = n;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (NumberBefore(Number(mid), prefix)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  const std::size_t first = low;
  high = n;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    // The prefix is matched as plain text, not at a dot, so "1" covers "1", "1.1" and "10"; all
    // such numbers sort together after first, and an empty prefix gives the whole chart.
    if (Number(mid).substr(0, prefix.size()) == prefix) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return {first, low};
}

std::size_t Chart::Insert(const db::AccountRow& row) {
  Append(row.id, row.number, row.name);
  // Index re-sorts and re-links the whole chart, so each Insert costs as much as indexing all
  // accounts, and the result is the row's position after that sort.
  Index();
  return *FindById(row.id);
}

}  // namespace suite::ledger
