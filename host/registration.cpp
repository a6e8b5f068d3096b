#include "host/registration.h"

#include "browser/registration.h"
#include "component/registration.h"
#include "platform/shared_props.h"
#include "suite/register.h"

namespace host {

void RegisterAllClasses(platform::ClassRegistry& registry) {
  platform::RegisterSharedProps(registry);
  suite::RegisterServices(registry);
  component::RegisterComponentClasses(registry);
  browser::RegisterBrowserClasses(registry);
}

}  // namespace host
