#pragma once

#include <cstdint>

#include "platform/error.h"
#include "platform/object.h"

namespace component {

// The title of the component's message boxes.
inline constexpr const char* kMessageTitle = "Lumora提示";

// Rights asked of the user-rights service.
namespace right {
inline constexpr int32_t kNewTemplate = 0x200000;
inline constexpr int32_t kEditTemplate = 0x400000;
inline constexpr int32_t kDeleteTemplate = 0x800000;
inline constexpr int32_t kAccountCorrespond = 0x1000000;
}  // namespace right

// Numbers the template data service raises when another user was quicker:
// what the caller read was changed since, or is gone.
namespace service_error {
inline constexpr int32_t kNotFound = 20008;
inline constexpr int32_t kChangedMeanwhile = 20017;
}  // namespace service_error

// Beeps and shows "错误信息：<Description>\r\n错误来源：<Source>！" in an
// information box. `error` is any object with Description and Source.
// Failures go to the caller.
void ShowErrorBox(const platform::ObjectRef& error);
void ShowErrorBox(const platform::ComError& error);

// Asks "CstSystemData.AccessCheck" (a new object per question) whether the
// user holds the right `mask`. False or Null means no: the asking command ends
// silently. An error raised by the service, or a failure to create it, goes to
// the caller, whose error path is HandleCommandError.
bool AskRight(int32_t mask);

// The error path of a guarded command: an error numbered below 10000, compared
// as a signed 32-bit number (every number with its high bit set, the
// access-denied error among them), is handed over to the ErrorHandler; any
// other is shown by ShowErrorBox. Failures of either go to the caller.
void HandleCommandError(const platform::ComError& error);

}  // namespace component
