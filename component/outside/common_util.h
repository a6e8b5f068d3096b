#pragma once

#include <string>

#include "platform/object.h"

namespace component {

// The suite's global CommonUtil, created at its first use and kept for the
// process. Failures go to the caller.

// Styles a toolbar before it is shown or its visibility is switched.
void StyleToolbar(const platform::ObjectRef& toolbar, bool flag);
// An item text for a grid drop-down that shows `name` and carries `id`.
std::string MakeListItem(const std::string& name, const std::string& id);
// The id text carried by an item text of MakeListItem.
std::string ListItemId(const std::string& item);

}  // namespace component
