#pragma once

#include "platform/registry.h"

namespace component {

// Registers the component's creatable classes: VcherTemplate under
// class_id::kVcherTemplate and Login under class_id::kLogin; and its type
// library, which also states TplEnuType with the public records.
void RegisterComponentClasses(platform::ClassRegistry& registry);

}  // namespace component
