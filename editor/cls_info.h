#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/object.h"

namespace editor {

// The chart of accounts of the reference account set, read once and kept,
// and the resolution of a typed account text to one account.
//
// The list comes from GetAccount on a new XRS_VchTemplate.Template object with
// the reference account set's props string. Once read, it is indexed by
// number and by name, so a resolution costs the same however long the chart
// is; the first account in list order whose number or name equals the text
// still wins.
class clsInfo {
 public:
  // Drops the list: the next resolution reads the accounts again.
  void ClearAcctInfo();

  // A new record with "ID", "Number" and "Name" of the first account whose
  // number or name equals `text` exactly, or none. Kind 1 (accounts) is the
  // only kind. Failures are reported in an ErrorReport and give none; a list
  // already read stays kept.
  platform::ObjectRef LookUpInfo(std::string text, int32_t kind);

 private:
  void ReadAccounts();
  void BuildIndex();

  platform::ObjectRef accounts_;
  // Number and name texts to the first list position holding them.
  std::unordered_map<std::string, int32_t> firstPosition_;
  bool indexed_ = false;
};

}  // namespace editor
