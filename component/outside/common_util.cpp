/*
 * Forwards three helpers to one CommonUtil object. Util creates it on first use and keeps it in
 * the process-wide objects, so every call shares it.
 */
#include "component/outside/common_util.h"

#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/registry.h"

namespace component {
namespace {

const platform::ObjectRef& Util() {
  platform::ObjectRef& util = detail::Objects().commonUtil;
  // Creation happens only while the slot is empty.
  if (!util) util = platform::CreateObject(platform::class_id::kCommonUtil);
  return util;
}

}  // namespace

void StyleToolbar(const platform::ObjectRef& toolbar, bool flag) {
  platform::Call(Util(), "StyleToolbar", {toolbar, flag});
}

std::string MakeListItem(const std::string& name, const std::string& id) {
  // Each result is converted with ToText before it is returned.
  return platform::Call(Util(), "MakeListItem", {name, id}).ToText();
}

std::string ListItemId(const std::string& item) {
  return platform::Call(Util(), "ListItemId", {item}).ToText();
}

}  // namespace component
