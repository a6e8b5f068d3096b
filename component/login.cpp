/*
 * Lets a host switch the connection this process publishes in the shared property store to a
 * reference account's props string and back. The constructor exposes the fields and methods as
 * dispatch members. SetRefAccount reads the reference account, keeps the current props string in
 * mOldPropsString and the target in mLoginDsn, then switches. UseNewConnection and
 * UseOldConnection then move between those two strings through ChangeConnection; before either
 * string is set they do nothing.
 */
#include "component/login.h"

#include <cstdint>
#include <vector>

#include "component/mmts.h"
#include "component/sys_objects.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace component {

using platform::Args;
using platform::Variant;

// The registrations follow the slot order listed for the class, which is why NewConnection's put
// comes last, apart from its get.
Login::Login() : DispatchObject("Login") {
  AddGet("tmpLoginObject", [this](Args&) { return Variant(tmpLoginObject); });
  AddPutRef("tmpLoginObject", [this](const Variant& v, Args&) { tmpLoginObject = v.ToObject(); });
  AddGet("mOldPropsString", [this](Args&) { return Variant(mOldPropsString); });
  AddPut("mOldPropsString", [this](const Variant& v, Args&) { mOldPropsString = v.ToString(); });
  AddGet("mLoginDsn", [this](Args&) { return Variant(mLoginDsn); });
  AddPut("mLoginDsn", [this](const Variant& v, Args&) { mLoginDsn = v.ToString(); });
  AddGet("mAcctIs", [this](Args&) { return Variant(mAcctIs); });
  AddPut("mAcctIs", [this](const Variant& v, Args&) { mAcctIs = v.ToBool(); });
  AddGet("NewConnection", [this](Args&) { return Variant(mLoginDsn); });
  AddGet("OldConnection", [this](Args&) { return Variant(mOldPropsString); });
  AddGet("AcctIs", [this](Args&) { return Variant(mAcctIs); });
  AddPut("OldConnection", [this](const Variant& v, Args&) { mOldPropsString = v.ToString(); });
  AddGet("LoginObject", [this](Args&) { return Variant(tmpLoginObject); });
  AddPut("LoginObject", [this](const Variant& v, Args&) { tmpLoginObject = v.ToObject(); });
  AddGet("LoginDsn", [this](Args&) { return Variant(mLoginDsn); });
  AddGet("LoginCancel", [this](Args&) { return Variant(cancelled_); });
  AddMethod("SetRefAccount", [this](Args& a) {
    platform::ExpectArgs(a, 0, 0);
    SetRefAccount();
    return Variant();
  });
  AddMethod("UseNewConnection", [this](Args& a) {
    platform::ExpectArgs(a, 0, 0);
    UseNewConnection();
    return Variant();
  });
  AddMethod("UseOldConnection", [this](Args& a) {
    platform::ExpectArgs(a, 0, 0);
    UseOldConnection();
    return Variant();
  });
  AddMethod("ChangeConnection", [this](Args& a) {
    platform::ExpectArgs(a, 1, 1);
    ChangeConnection(a[0].ToString());
    return Variant();
  });
  AddPut("NewConnection", [this](const Variant& v, Args&) { mLoginDsn = v.ToString(); });
}

void Login::SetRefAccount() {
  // Cleared first so that a failing profile call leaves no target from an earlier switch for
  // UseNewConnection to use.
  mLoginDsn.clear();
  std::string refAccount;
  {
    const platform::ObjectRef info = platform::CreateObject(platform::class_id::kSystemInfo);
    Args args{CurrentPropsString(), "FDC", "RefAccount"};
    refAccount = platform::CallByRef(info, "FetchActuralSysProfileValue", args).ToText();
  }
  // For example, "a*+*DSN=ref*+*b" splits into "a", "DSN=ref" and "b", and the switch goes to
  // "DSN=ref".
  const std::vector<std::string> parts = platform::text::Split(refAccount, "*+*");
  if (parts.size() >= 2) {
    mOldPropsString = CurrentPropsString();
    mLoginDsn = parts[1];
    UseNewConnection();
  } else {
    // Both branches remember the current props string, so a later UseOldConnection returns to it.
    mOldPropsString = CurrentPropsString();
    mLoginDsn = mOldPropsString;
    UseOldConnection();
  }
}

void Login::UseNewConnection() {
  if (!mLoginDsn.empty()) ChangeConnection(mLoginDsn);
}

void Login::UseOldConnection() {
  if (mOldPropsString.empty()) return;
  ChangeConnection(mOldPropsString);
  PublishPropsString(mOldPropsString);
}

void Login::ChangeConnection(const std::string& props) {
  try {
    // The value is written under this process's id, the same key that CurrentPropsString reads
    // back.
    const auto processId = static_cast<int32_t>(platform::GetCurrentProcessId());
    const platform::ObjectRef store = platform::CreateObject(platform::class_id::kShareProps);
    // Only ComError is caught; a failure of any other kind still reaches the caller.
    platform::Call(store, "addproperty", {processId, "PropsString", props});
  } catch (const platform::ComError&) {
    // The connection stays as it was.
  }
}

}  // namespace component
