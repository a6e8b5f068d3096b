#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace correspondence {

// The names of the reference account set's accounts by number, read from the
// template service only for the numbers the window shows or the user types
// (GetAccountsByNumber): the window costs what it shows, however long the
// chart is. When two accounts share a number the first in the chart's order
// wins. A number is read once per opening, found or not.
class AccountIndex {
 public:
  // Reads the accounts of `numbers` in one call on `service` (the template
  // service), which later readings use too. Failures go to the caller;
  // nothing is then known.
  void Read(platform::ObjectRef service, const std::vector<std::string>& numbers);
  // The name of the account with exactly this number, or none; a number not
  // read yet is read now. Any name, "False" or the empty text included, is
  // an account found. Failures go to the caller.
  std::optional<std::string> NameOf(const std::string& number);
  // An account not in the chart when its number was read (one added in the
  // picker since). A number already found keeps its first account.
  void Add(const std::string& number, const std::string& name);
  // Forgets every number and lets the service go.
  void Clear();

 private:
  // Reads the numbers not read yet in one call; nothing is kept when it fails.
  void Fetch(const std::vector<std::string>& numbers);

  platform::ObjectRef service_;
  // Number to its account's name; none for a number the chart lacks.
  std::unordered_map<std::string, std::optional<std::string>> names_;
};

}  // namespace correspondence
