/*
 * Thin wrappers that read records and lists through late-bound gets; every error raised by Get
 * reaches the caller.
 */
#include "platform/records.h"

#include "platform/error.h"

namespace platform {

Variant RecordValue(const ObjectRef& record, const std::string& name) {
  return Get(record, "Value", {name});
}

std::string RecordText(const ObjectRef& record, const std::string& name) {
  return RecordValue(record, name).ToText();
}

int32_t ListSize(const ObjectRef& list) {
  return Get(list, "Size").ToLong();
}

ObjectRef ListRecord(const ObjectRef& list, int32_t position) {
  // "" reaches the list's default member with the position as its index; ToObject raises 424 when
  // the result holds no object.
  return Get(list, "", {position}).ToObject();
}

Variant ListItems(const ObjectRef& list) {
  Variant items = Get(list, "_NewEnum");
  // Only the array shape is checked, not what the elements hold.
  if (!items.IsArray()) Raise(err::kTypeMismatch);
  return items;
}

}  // namespace platform
