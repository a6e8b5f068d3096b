/*
 * Wires VcherTemplate's dispatch members. Show reads the login context and opens the browser; the
 * VoucherType put stores its value in gVoucherType.
 */
#include "component/vcher_template.h"

#include <cstdint>

#include "component/mmts.h"
#include "component/mparse.h"
#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/registry.h"

namespace component {

VcherTemplate::VcherTemplate() : DispatchObject("VcherTemplate") {
  AddMethod("Show", [this](platform::Args& args) {
    // Exactly zero arguments are accepted.
    platform::ExpectArgs(args, 0, 0);
    return Show();
  });
  // Only a put is registered, so the property can be written but not read.
  AddPut("VoucherType",
         [](const platform::Variant& value, platform::Args&) { gVoucherType = value.ToLong(); });
}

platform::Variant VcherTemplate::Show() {
  // A missing UserID raises before gUserID changes. A missing UserName raises after gUserID is
  // set. Either way no browser is created.
  ParsePropsString(CurrentPropsString());
  // "16.5" gives 16 (halves to even); outside -32768..32767 it overflows (6).
  gUserID = platform::Variant(LoginValue("UserID")).ToInteger();
  gUserName = LoginValue("UserName");

  // Each Show opens a new browser object.
  const platform::ObjectRef browser = platform::CreateObject(platform::class_id::kBrowserWindow);
  const int16_t kModal = 1;
  platform::Call(browser, "Show", {kModal});  // no owner window
  return {};
}

}  // namespace component
