#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/object.h"

namespace component {

// The number a service raises when the user lacks a right.
inline constexpr int32_t kAccessDeniedError = static_cast<int32_t>(0x80044010u);

// Publishes a props string for this process in "PropHub.ShareProps": the whole
// text under "PropsString", then every pair under its own key, in text order,
// up to the first empty key. The store object is kept until the next publish.
// Failures go to the caller. Returns true.
bool PublishPropsString(const std::string& props);

// Beeps and shows the error's description in an information box. An
// access-denied error (kAccessDeniedError) first has its description changed
// to "没有权限：[" + description + "]", and the caller sees the change.
// Failures go to the caller.
void ShowAccessDenied(platform::ComError& error);

// The ledger view "LdgView.GLView" and the ledger data object "LdgView.GLData",
// created at the first request and kept for the process. When the object
// cannot be created the error is swallowed and an empty reference returned;
// the next request tries again.
platform::ObjectRef GetLedgerView();
platform::ObjectRef GetLedgerData();

// An account the user picked in the ledger's account picker.
struct PickedAccount {
  std::string number;
  std::string name;
};

// The ledger's account picker on the reference account set: a new Login
// switches the published connection to it (SetRefAccount), the ledger view's
// AccountLookup(missing, missing, options with "DataAccess" = True) runs, and
// the connection is switched back as soon as it returns, also when anything
// fails. Nothing when the user cancelled; any failure ends the lookup
// silently with nothing. `current` (the number in the cell the user asked
// from) goes as the option "Account": the picker opens on that account.
std::optional<PickedAccount> AccountLookup(const std::string& current = {});

}  // namespace component
