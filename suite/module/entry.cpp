// The suite's entry point when a host loads it: registers its services and
// outside objects by ProgID.

#include "platform/registry.h"
#include "suite/register.h"

extern "C" __attribute__((visibility("default"))) void vt_register_classes(
    platform::ClassRegistry* registry) {
  suite::RegisterServices(*registry);
}
