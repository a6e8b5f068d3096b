#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/object.h"

namespace correspondence {

// The accounts of the reference account set by number, built once from the
// GetAccount list ("ID", "Number", "Name"), so that resolving a number costs
// the same however long the chart is. When two accounts share a number the
// first in list order wins, as a walk from the top would find it.
class AccountIndex {
 public:
  // Indexes `accounts` (a BrlCollection). Failures go to the caller; the
  // index is then empty.
  void Build(const platform::ObjectRef& accounts);
  // The name of the account with exactly this number, or none. Any name,
  // "False" or the empty text included, is an account found.
  std::optional<std::string> NameOf(const std::string& number) const;
  // An account the list did not hold when it was read (one added in the
  // picker since). A number already known keeps its first account.
  void Add(const std::string& number, const std::string& name);
  // Lets the list go: nothing resolves until the next Build.
  void Clear();

 private:
  platform::ObjectRef accounts_;
  // Number to its first list position; 0 for an account added since.
  std::unordered_map<std::string, int32_t> positions_;
  std::unordered_map<std::string, std::string> added_;
};

}  // namespace correspondence
