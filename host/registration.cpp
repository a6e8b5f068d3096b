/*
 * Fills the registry with the shared-properties store, then with each module's classes.
 */
#include "host/registration.h"

#include "host/modules.h"
#include "platform/shared_props.h"

namespace host {

void RegisterAllClasses(platform::ClassRegistry& registry) {
  platform::RegisterSharedProps(registry);
  // Raises, naming the module, when one cannot load or lacks its entry point.
  LoadModules(registry);
}

}  // namespace host
