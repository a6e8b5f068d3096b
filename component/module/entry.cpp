// The component's entry point when a host loads it: registers the public
// classes VcherTemplate and Login, and the windows they open, by ProgID.

#include "browser/registration.h"
#include "component/registration.h"
#include "platform/registry.h"

extern "C" __attribute__((visibility("default"))) void vt_register_classes(
    platform::ClassRegistry* registry) {
  component::RegisterComponentClasses(*registry);
  browser::RegisterBrowserClasses(*registry);
}
