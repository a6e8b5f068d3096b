#include "correspondence/account_index.h"

#include "component/outside/brl.h"
#include "platform/variant.h"

namespace correspondence {

void AccountIndex::Clear() {
  positions_.clear();
  added_.clear();
  accounts_.reset();
}

void AccountIndex::Build(const platform::ObjectRef& accounts) {
  Clear();
  const platform::Variant list = component::ListItems(accounts);
  const platform::VariantArray& items = list.ToArray();
  std::unordered_map<std::string, int32_t> positions;
  positions.reserve(items.size());
  // One index list for every read: a long chart costs no allocation per read.
  platform::Args number{platform::Variant("Number")};
  int32_t position = 0;
  for (const platform::Variant& item : items) {
    ++position;
    // emplace keeps the first position a number was seen at.
    positions.emplace(platform::GetByRef(item.ToObject(), "Value", number).TakeText(), position);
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
