/*
 * Fills a new ErrorReport with each message, then the error text, and shows it; the component
 * keeps no reference afterwards.
 */
#include "component/outside/error_report.h"

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace component {

void ReportError(const std::vector<std::string>& messages, const std::string& errorText) {
  const platform::ObjectRef report = platform::CreateObject(platform::class_id::kErrorReport);
  for (const std::string& message : messages) platform::Call(report, "AddMessage", {message});
  platform::Call(report, "SetErrorText", {errorText});
  // Show comes last, so the window opens with every text already added.
  platform::Call(report, "Show", {int32_t{0}, "", true});
}

}  // namespace component
