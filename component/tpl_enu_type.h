#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/type_library.h"
#include "platform/variant.h"

namespace component {

// The public types the class TplEnuType carries in the component's type
// library (XRC_VchTemplate 1.1, "Q/5 VchTemplate  V2.0"). The editor keeps a
// template in these records; the fields are in the type library's order.

// Moves through the browser's list of templates.
enum Enu_Move : int32_t { mMoveFirst = 0, mMovePrivous = 1, mMoveNext = 2, mMoveLast = 3 };

// A template's header.
struct Template {
  int32_t InterID = 0;
  std::string Number;
  std::string Name;
  int32_t TplType = 0;
  int16_t CountPrice = 0;  // 2 planned cost, anything else actual cost
  int32_t GroupID = 0;     // 0 for none
  int32_t MaxEntryID = 0;  // the number of entries held
  int16_t IsDefault = 0;
  int16_t IsSystem = 0;  // 1: a system standard template
  platform::Date Date;
  int32_t BillerID = 0;
};

// One voucher line of a template.
struct TemplateEntry {
  int32_t AcctPropety = 0;  // account source; 2: the account given here
  int32_t AcctID = 0;
  std::string AcctNumber;
  std::string AcctName;
  int16_t Dc = 0;  // 1 debit, 0 credit
  int32_t AmountFrom = 0;
  int32_t BillType = 0;
  int16_t SampleAmount = 0;
  std::string FNote;          // summary formula
  platform::ObjectRef Aduit;  // accounting-item mapping: a BrlCollection, or none
  std::string ReferenceAcct;
  int32_t FIsMergeEntry = 0;  // 0 不合并, 1 合并
};

// The type library's name and its ProgID of TplEnuType (registered, never creatable).
inline constexpr const char* kTypeLibraryName = "XRC_VchTemplate";
inline constexpr const char* kTplEnuTypeProgId = "XRC_VchTemplate.TplEnuType";

// The component's type library: the classes VcherTemplate and Login
// (creatable) and TplEnuType (not creatable), which carries Enu_Move,
// Template and TemplateEntry.
std::shared_ptr<const platform::TypeLibrary> ComponentTypeLibrary();

}  // namespace component
