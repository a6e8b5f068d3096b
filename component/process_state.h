#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"

namespace component {

// Process-wide login context, shared by every instance of the public classes
// and held until the component unloads. No locks: everything runs on the
// host's user-interface thread.

// The voucher kind last set through any VcherTemplate.VoucherType; 0 until set.
extern int32_t gVoucherType;
// The current user's id (key "UserID"): a 16-bit value widened to 32 bits.
extern int32_t gUserID;
// The current user's name (key "UserName").
extern std::string gUserName;

// Drops every process-wide value and cached object (login pairs, user, voucher
// type, system information, help, ledger and global in-house objects, the
// published store), as a fresh load of the component would find them. For test
// fixtures only.
void ResetProcessStateForTesting();

namespace detail {

// The objects the component holds from their first use until it unloads.
// Empty references until created.
struct ProcessObjects {
  platform::ObjectRef systemInfo;        // "XRS_System.SystemInfo"
  platform::ObjectRef help;              // help object
  platform::ObjectRef ledgerView;        // "LdgView.GLView"
  platform::ObjectRef ledgerData;        // "LdgView.GLData"
  platform::ObjectRef errorHandler;      // global ErrorHandler
  platform::ObjectRef commonUtil;        // global CommonUtil
  platform::ObjectRef publishStore;      // the store of the last PropsString publish
  platform::ObjectRef correspondWindow;  // the account correspondence window, one for every browser
};

ProcessObjects& Objects();

}  // namespace detail
}  // namespace component
