#include "component/sys_objects.h"

#include "component/mparse.h"
#include "component/process_state.h"
#include "component/publics.h"
#include "platform/class_ids.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace component {
namespace {

platform::ObjectRef GetHeldObject(platform::ObjectRef& held, const char* classId) {
  try {
    if (!held) held = platform::CreateObject(classId);
  } catch (const platform::ComError&) {
    held.reset();
  }
  return held;
}

}  // namespace

bool PublishPropsString(const std::string& props) {
  const auto processId = static_cast<int32_t>(platform::GetCurrentProcessId());
  platform::ObjectRef& store = detail::Objects().publishStore;
  store.reset();
  store = platform::CreateObject(platform::class_id::kShareProps);
  platform::Call(store, "addproperty", {processId, "PropsString", props});
  std::string rest = props;
  for (std::string key = TakeKey(rest); !key.empty(); key = TakeKey(rest)) {
    const std::string value = TakeValue(rest);
    platform::Call(store, "addproperty", {processId, key, value});
  }
  return true;
}

void ShowAccessDenied(platform::ComError& error) {
  platform::Beep();
  if (error.number() == kAccessDeniedError) {
    error.set_description("没有权限：[" + error.description() + "]");
  }
  platform::MsgBox(error.description(), platform::MsgButtons::OK, platform::MsgIcon::Information,
                   kMessageTitle);
}

platform::ObjectRef GetLedgerView() {
  return GetHeldObject(detail::Objects().ledgerView, platform::class_id::kGLView);
}

platform::ObjectRef GetLedgerData() {
  return GetHeldObject(detail::Objects().ledgerData, platform::class_id::kGLData);
}

}  // namespace component
