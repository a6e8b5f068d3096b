#include "component/outside/error_handler.h"

#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/error_object.h"
#include "platform/registry.h"

namespace component {

void HandOverError(const platform::ObjectRef& errorObject) {
  platform::ObjectRef& handler = detail::Objects().errorHandler;
  if (!handler) handler = platform::CreateObject(platform::class_id::kErrorHandler);
  // The second argument is an array of Variants the callers never fill.
  platform::Args args{platform::Variant(errorObject), platform::Variant(platform::VariantArray{})};
  platform::CallByRef(handler, "HandleError", args);
}

void HandOverError(const platform::ComError& error) {
  HandOverError(platform::MakeErrorObject(error));
}

}  // namespace component
