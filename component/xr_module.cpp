#include "component/xr_module.h"

#include <string_view>

#include "component/mmts.h"
#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/controls/tree_view.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace component {
namespace {

constexpr std::string_view kRefAccountSeparator = "*+*";

}  // namespace

platform::ObjectRef XRSystemInfo() {
  platform::ObjectRef& info = detail::Objects().systemInfo;
  if (!info) {
    try {
      info = platform::CreateObject(platform::class_id::kSystemInfo);
    } catch (const platform::ComError& e) {
      platform::Raise(e.number(), e.description(), " XRModule.XRSystemInfo\r\n" + e.source());
    }
  }
  return info;
}

std::string GetSysProfile(const std::string& key) {
  std::string result;
  if (platform::text::Trim(key).empty()) return result;
  try {
    platform::Args args{CurrentPropsString(), "FDC", key};  // the key goes by reference
    result = platform::CallByRef(XRSystemInfo(), "FetchActuralSysProfileValue", args).ToString();
  } catch (const platform::ComError&) {
    result.clear();
  }
  return result;
}

std::string RefAccountPropsString() {
  const std::string value = GetSysProfile("RefAccount");
  const std::size_t at = value.find(kRefAccountSeparator);
  // A value without the separator names no account set: rather than a
  // truncated text, the current connection stands for it, as Login reads it.
  if (at == std::string::npos) return CurrentPropsString();
  return value.substr(at + kRefAccountSeparator.size());
}

void EnableTreeTips(platform::controls::TreeView& tree) {
  if (tree.HasToolTipWindow() && !tree.ToolTipWindowEnabled()) tree.SetToolTipWindowEnabled(true);
}

}  // namespace component
