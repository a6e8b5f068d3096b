/*
 * Creates the suite's BrlRecord and BrlCollection by class id and reaches their Value, default
 * item and Add members through late-bound calls. Every error passes to the caller unchanged.
 */
#include "component/outside/brl.h"

#include <utility>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace component {

platform::ObjectRef NewBrlRecord() {
  return platform::CreateObject(platform::class_id::kBrlRecord);
}

platform::ObjectRef NewBrlCollection() {
  return platform::CreateObject(platform::class_id::kBrlCollection);
}

void SetRecordValue(const platform::ObjectRef& record, const std::string& name,
                    platform::Variant value) {
  if (!record) platform::Raise(platform::err::kObjectNotSet);
  // Object values are assigned by reference with a PropertyPutRef Invoke; other values use a plain
  // put. Both forms index Value by name.
  if (value.IsObject()) {
    platform::Args args{name, std::move(value)};
    record->Invoke("Value", platform::CallType::PropertyPutRef, args);
  } else {
    platform::Put(record, "Value", std::move(value), {name});
  }
}

platform::Variant ListItem(const platform::ObjectRef& list, int32_t position) {
  // The empty member name selects the list's default member, indexed by a 1-based position.
  return platform::Get(list, "", {position});
}

void AppendToList(const platform::ObjectRef& list, platform::Variant item) {
  platform::Call(list, "Add", {std::move(item)});
}

}  // namespace component
