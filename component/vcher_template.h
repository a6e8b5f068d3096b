#pragma once

#include "platform/object.h"

namespace component {

// The public entry class. Members in slot order:
//   Show          method, no arguments, returns Empty: reads the login context
//                 and opens the template browser modally;
//   VoucherType   write-only property (Long): stored in gVoucherType.
class VcherTemplate : public platform::DispatchObject {
 public:
  VcherTemplate();

  // Reads the props string of this process, keeps its pairs in gLoginPairs and
  // the user in gUserID and gUserName, then shows a new browser window
  // modally with no owner and drops it when it closes. Any failure before the
  // window closes goes to the caller; no window opens after a failure in
  // reading the login context.
  platform::Variant Show();
};

}  // namespace component
