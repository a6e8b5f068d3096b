#include "correspondence/account_index.h"

#include "component/outside/brl.h"

namespace correspondence {

void AccountIndex::Build(const platform::ObjectRef& accounts) {
  positions_.clear();
  added_.clear();
  accounts_.reset();
  const int32_t n = component::ListSize(accounts);
  std::unordered_map<std::string, int32_t> positions;
  positions.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef rec = component::ListItem(accounts, i).ToObject();
    // emplace keeps the first position a number was seen at.
    positions.emplace(component::RecordValue(rec, "Number").ToText(), i);
  }
  positions_ = std::move(positions);
  accounts_ = accounts;
}

std::optional<std::string> AccountIndex::NameOf(const std::string& number) const {
  const auto found = positions_.find(number);
  if (found == positions_.end()) return std::nullopt;
  if (found->second == 0) return added_.at(number);
  const platform::ObjectRef rec = component::ListItem(accounts_, found->second).ToObject();
  return component::RecordValue(rec, "Name").ToText();
}

void AccountIndex::Add(const std::string& number, const std::string& name) {
  if (positions_.emplace(number, 0).second) added_.emplace(number, name);
}

}  // namespace correspondence
