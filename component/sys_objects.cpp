/*
 * Provides process-level services around the shared login: publishing the props string, the
 * access-denied box, the held ledger objects and the account picker. GetHeldObject creates objects
 * into slots of the process-wide objects and swallows creation errors, so callers get an empty
 * reference and a later request retries. AccountLookup has a Login switch the connection to the
 * reference account before the picker runs. It switches back on every path, success, cancel or
 * failure.
 */
#include "component/sys_objects.h"

#include "component/login.h"
#include "component/mparse.h"
#include "component/outside/brl.h"
#include "component/process_state.h"
#include "component/publics.h"
#include "platform/class_ids.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace component {
namespace {

platform::ObjectRef GetHeldObject(platform::ObjectRef& held, const char* classId) {
  try {
    if (!held) held = platform::CreateObject(classId);
  } catch (const platform::ComError&) {
    // The slot is left empty, so the next request tries to create the object again.
    held.reset();
  }
  return held;
}

}  // namespace

bool PublishPropsString(const std::string& props) {
  // The process id keys every property this call adds.
  const auto processId = static_cast<int32_t>(platform::GetCurrentProcessId());
  platform::ObjectRef& store = detail::Objects().publishStore;
  // The old store is released before the new one is created; if creation raises, the slot stays
  // empty.
  store.reset();
  store = platform::CreateObject(platform::class_id::kShareProps);
  platform::Call(store, "addproperty", {processId, "PropsString", props});
  std::string rest = props;
  // This walk matches ParsePropsString, but a repeated key is passed to the store instead of
  // raising. Example: "UserID=12;UserName=张三;" adds PropsString, then UserID "12", then UserName
  // "张三".
  for (std::string key = TakeKey(rest); !key.empty(); key = TakeKey(rest)) {
    const std::string value = TakeValue(rest);
    platform::Call(store, "addproperty", {processId, key, value});
  }
  return true;
}

void ShowAccessDenied(platform::ComError& error) {
  platform::Beep();
  // Only the access-denied number gets the wrapped text; any other description is shown as it is.
  if (error.number() == kAccessDeniedError) {
    error.set_description("没有权限：[" + error.description() + "]");
  }
  platform::MsgBox(error.description(), platform::MsgButtons::OK, platform::MsgIcon::Information,
                   kMessageTitle);
}

platform::ObjectRef GetLedgerView() {
  return GetHeldObject(detail::Objects().ledgerView, platform::class_id::kGLView);
}

platform::ObjectRef GetLedgerData() {
  return GetHeldObject(detail::Objects().ledgerData, platform::class_id::kGLData);
}

std::optional<PickedAccount> AccountLookup(const std::string& current) {
  std::shared_ptr<Login> login;
  try {
    login = std::make_shared<Login>();
    login->SetRefAccount();
    const platform::ObjectRef options = NewBrlRecord();
    SetRecordValue(options, "DataAccess", true);
    if (!current.empty()) SetRecordValue(options, "Account", current);
    platform::ObjectRef result;
    {
      const platform::ObjectRef view = GetLedgerView();
      if (!view) platform::Raise(platform::err::kObjectNotSet);
      // The two Missing arguments leave the first two parameters unset; only the options record is
      // passed.
      platform::Args args{platform::Variant::Missing(), platform::Variant::Missing(),
                          platform::Variant(options)};
      result = platform::CallByRef(view, "AccountLookup", args).ToObject();
    }
    // The connection is restored before the result is read, so a cancel and a pick both leave it
    // switched back.
    login->UseOldConnection();
    // ReturnOK false means the user cancelled.
    if (!platform::Get(result, "ReturnOK").ToBool()) return std::nullopt;
    const platform::ObjectRef account = platform::Get(result, "ReturnObject").ToObject();
    return PickedAccount{platform::Get(account, "Number").ToText(),
                         platform::Get(account, "Name").ToText()};
  } catch (const platform::ComError&) {
    // Silently: the connection goes back to what it was, nothing is picked.
    if (login) {
      // A failure while switching back is swallowed too; the lookup still returns nothing.
      try {
        login->UseOldConnection();
      } catch (const platform::ComError&) {
      }
    }
    return std::nullopt;
  }
}

}  // namespace component
