/*
 * Makes the suite's objects creatable by class identity. The foundation objects are registered
 * first, then one factory per service class; each factory builds a new service object whenever the
 * registry calls it.
 */
#include "suite/register.h"

#include "platform/class_ids.h"
#include "suite/objects/outside_objects.h"
#include "suite/services/services.h"

namespace suite {

void RegisterServices(platform::ClassRegistry& registry) {
  namespace id = platform::class_id;
  RegisterOutsideObjects(registry);
  // The template and template-update identities share one service implementation. Each factory
  // passes the identity it was registered under, so the object answers as the class that was asked
  // for.
  registry.Register(id::kTemplate, [] { return services::NewTemplateService(id::kTemplate); });
  registry.Register(id::kTemplateUpdate,
                    [] { return services::NewTemplateService(id::kTemplateUpdate); });
  registry.Register(id::kVoucherPreview,
                    [] { return services::NewVoucherPreview(id::kVoucherPreview); });
  registry.Register(id::kTemplateHistory,
                    [] { return services::NewHistoryService(id::kTemplateHistory); });
  registry.Register(id::kSystemInfo, [] { return services::NewSystemInfo(); });
  registry.Register(id::kSystemUpdate, [] { return services::NewSystemUpdate(); });
  registry.Register(id::kAccessCheck, [] { return services::NewAccessCheck(); });
  registry.Register(id::kGLView, [] { return services::NewLedgerView(); });
  registry.Register(id::kGLData, [] { return services::NewLedgerData(); });
  registry.Register(id::kAppConnection, [] { return services::NewAppConnection(); });
  registry.Register(id::kTemplateTransfer, [] { return services::NewTemplateTransfer(); });
  registry.Register(id::kTemplateCheck, [] { return services::NewTemplateCheck(); });
  registry.Register(id::kSuiteAdministration, [] { return services::NewAdministration(); });
}

}  // namespace suite
