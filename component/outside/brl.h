#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/records.h"

namespace component {

// The suite's list and record classes, reached by class id. Failures go to
// the caller.

// A new, empty BrlRecord / BrlCollection.
platform::ObjectRef NewBrlRecord();
platform::ObjectRef NewBrlCollection();

// Record values by name: Value(name) read and write. An object (a list, say)
// is stored as a reference.
using platform::RecordValue;
void SetRecordValue(const platform::ObjectRef& record, const std::string& name,
                    platform::Variant value);

// The number of records in a list, the record at a 1-based position, and
// appending at the end.
using platform::ListSize;
platform::Variant ListItem(const platform::ObjectRef& list, int32_t position);
void AppendToList(const platform::ObjectRef& list, platform::Variant item);
using platform::ListItems;

}  // namespace component
