#pragma once

#include "platform/registry.h"

namespace host {

// Registers every class the program offers: the platform's shared-properties
// store, and whatever the modules it loads register (the suite's services and
// outside objects, the component's public classes and its windows).
void RegisterAllClasses(platform::ClassRegistry& registry);

}  // namespace host
