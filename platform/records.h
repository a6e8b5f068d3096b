#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/variant.h"

// The suite's records and lists read by member name, as every window reads
// them: a record's Value(name), a list's Size and its records. Failures go
// to the caller.
namespace platform {

Variant RecordValue(const ObjectRef& record, const std::string& name);
std::string RecordText(const ObjectRef& record, const std::string& name);

int32_t ListSize(const ObjectRef& list);
// The record at a 1-based position.
ObjectRef ListRecord(const ObjectRef& list, int32_t position);
// Every record in order, in one call (For Each over _NewEnum): a long list
// is walked without a call per position. Anything but an array raises a
// type mismatch.
Variant ListItems(const ObjectRef& list);

}  // namespace platform
