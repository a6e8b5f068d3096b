#include "suite/ledger/chart.h"

#include <algorithm>

namespace suite::ledger {

Chart::Chart(std::vector<db::AccountRow> accounts) : rows_(std::move(accounts)) {
  Index();
}

void Chart::Index() {
  byNumber_.clear();
  byId_.clear();
  byNumber_.reserve(rows_.size());
  byId_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    byNumber_.emplace(rows_[i].number, i);
    byId_.emplace(rows_[i].id, i);
  }
  parent_.assign(rows_.size(), kNone);
  hasChildren_.assign(rows_.size(), 0);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::string& number = rows_[i].number;
    for (std::size_t dot = number.rfind('.'); dot != std::string::npos && dot > 0;
         dot = number.rfind('.', dot - 1)) {
      const auto found = byNumber_.find(number.substr(0, dot));
      if (found != byNumber_.end() && found->second != i) {
        parent_[i] = found->second;
        hasChildren_[found->second] = 1;
        break;
      }
    }
  }
}

std::optional<std::size_t> Chart::FindById(int32_t id) const {
  const auto it = byId_.find(id);
  if (it == byId_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::size_t> Chart::FindByNumber(const std::string& number) const {
  const auto it = byNumber_.find(number);
  if (it == byNumber_.end()) return std::nullopt;
  return it->second;
}

std::size_t Chart::Insert(db::AccountRow row) {
  const auto at = std::upper_bound(
      rows_.begin(), rows_.end(), row,
      [](const db::AccountRow& a, const db::AccountRow& b) { return a.number < b.number; });
  const auto position = static_cast<std::size_t>(at - rows_.begin());
  rows_.insert(at, std::move(row));
  Index();
  return position;
}

}  // namespace suite::ledger
