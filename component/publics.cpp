/*
 * Holds the error presentation and rights checks shared by the public commands. HandleCommandError
 * routes an error by its number, either to the ErrorHandler or to ShowErrorBox. AskRight asks a
 * new access-check object, passing the current props string.
 */
#include "component/publics.h"

#include <string>

#include "component/mmts.h"
#include "component/outside/error_handler.h"
#include "platform/class_ids.h"
#include "platform/error_object.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace component {

void ShowErrorBox(const platform::ObjectRef& error) {
  // Example: Description "X" and Source "Y" give "错误信息：X\r\n错误来源：Y！".
  const std::string message = "错误信息：" + platform::Get(error, "Description").ToText() + "\r\n" +
                              "错误来源：" + platform::Get(error, "Source").ToText() + "！";
  platform::Beep();
  platform::MsgBox(message, platform::MsgButtons::OK, platform::MsgIcon::Information,
                   kMessageTitle);
}

void ShowErrorBox(const platform::ComError& error) {
  ShowErrorBox(platform::MakeErrorObject(error));
}

bool AskRight(int32_t mask) {
  const platform::ObjectRef access = platform::CreateObject(platform::class_id::kAccessCheck);
  const platform::Variant granted = platform::Call(
      access, "checkAccess",
      {CurrentPropsString(), int32_t{2157}, int16_t{12}, mask, "XRC_VchTemplate.AccessDenied"});
  // Null is tested first, so a Null answer counts as no and is never converted.
  return !granted.IsNull() && granted.ToBool();
}

void HandleCommandError(const platform::ComError& error) {
  // Example: kAccessDeniedError (0x80044010) is negative as a signed number and goes to
  // HandOverError; 20008 goes to ShowErrorBox.
  if (error.number() < 10000) {
    HandOverError(error);
  } else {
    ShowErrorBox(error);
  }
}

}  // namespace component
