#include "correspondence/account_index.h"

#include <string_view>
#include <unordered_set>

#include "component/outside/brl.h"
#include "component/xr_module.h"
#include "platform/class_ids.h"
#include "platform/registry.h"
#include "platform/variant.h"

namespace correspondence {

void AccountIndex::Clear() {
  names_.clear();
  service_.reset();
}

void AccountIndex::Read(platform::ObjectRef service, const std::vector<std::string>& numbers) {
  Clear();
  service_ = std::move(service);
  Fetch(numbers);
}

void AccountIndex::Fetch(const std::vector<std::string>& numbers) {
  platform::VariantArray unread;
  std::unordered_set<std::string_view> asked;
  for (const std::string& number : numbers) {
    // No account has the empty number: nothing to ask for it.
    if (number.empty() || names_.count(number) != 0 || !asked.insert(number).second) continue;
    unread.emplace_back(number);
  }
  if (unread.empty()) return;
  const std::size_t count = unread.size();
  if (!service_) service_ = platform::CreateObject(platform::class_id::kTemplate);
  platform::Args args{component::RefAccountPropsString(), platform::Variant(std::move(unread))};
  const platform::ObjectRef accounts =
      platform::CallByRef(service_, "GetAccountsByNumber", args).ToObject();
  const platform::Variant list = component::ListItems(accounts);
  // Read: a number the chart lacks is known to be none.
  names_.reserve(names_.size() + count);
  for (const std::string_view number : asked) names_.emplace(number, std::nullopt);
  platform::Args number{platform::Variant("Number")};
  platform::Args name{platform::Variant("Name")};
  for (const platform::Variant& item : list.ToArray()) {
    const platform::ObjectRef rec = item.ToObject();
    auto& known = names_[platform::GetByRef(rec, "Value", number).TakeText()];
    // The first account of a number, in the chart's order.
    if (!known) known = platform::GetByRef(rec, "Value", name).TakeText();
  }
}

std::optional<std::string> AccountIndex::NameOf(const std::string& number) {
  if (number.empty()) return std::nullopt;
  // Typed by the user: read now, and kept with the others.
  if (names_.count(number) == 0) Fetch({number});
  const auto found = names_.find(number);
  return found != names_.end() ? found->second : std::nullopt;
}

void AccountIndex::Add(const std::string& number, const std::string& name) {
  auto& known = names_[number];
  if (!known) known = name;
}

}  // namespace correspondence
