#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"

namespace component {

// The suite's list and record classes, reached by class id. Failures go to
// the caller.

// A new, empty BrlRecord / BrlCollection.
platform::ObjectRef NewBrlRecord();
platform::ObjectRef NewBrlCollection();

// Record values by name: Value(name) read and write. An object (a list, say)
// is stored as a reference.
platform::Variant RecordValue(const platform::ObjectRef& record, const std::string& name);
void SetRecordValue(const platform::ObjectRef& record, const std::string& name,
                    platform::Variant value);

// The number of records in a list, the record at a 1-based position, and
// appending at the end.
int32_t ListSize(const platform::ObjectRef& list);
platform::Variant ListItem(const platform::ObjectRef& list, int32_t position);
void AppendToList(const platform::ObjectRef& list, platform::Variant item);
// Every record of a list in order, as an array, in one call (For Each over
// _NewEnum): a long list is walked without a call per position.
platform::Variant ListItems(const platform::ObjectRef& list);

}  // namespace component
