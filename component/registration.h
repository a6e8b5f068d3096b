#pragma once

#include "platform/registry.h"

namespace component {

// Registers the component's creatable classes: VcherTemplate under
// class_id::kVcherTemplate and Login under class_id::kLogin.
void RegisterComponentClasses(platform::ClassRegistry& registry);

}  // namespace component
