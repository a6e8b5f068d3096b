#include "component/registration.h"

#include <memory>

#include "component/login.h"
#include "component/tpl_enu_type.h"
#include "component/vcher_template.h"
#include "platform/class_ids.h"

namespace component {

void RegisterComponentClasses(platform::ClassRegistry& registry) {
  registry.Register(platform::class_id::kVcherTemplate,
                    [] { return std::make_shared<VcherTemplate>(); });
  registry.Register(platform::class_id::kLogin, [] { return std::make_shared<Login>(); });
  // TplEnuType is not creatable: it is known by its type information only.
  registry.RegisterTypeLibrary(ComponentTypeLibrary());
}

}  // namespace component
