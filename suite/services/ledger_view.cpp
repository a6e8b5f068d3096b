#include <memory>
#include <optional>

#include "platform/class_ids.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/store.h"
#include "suite/ledger/frm_account_lookup.h"
#include "suite/services/arguments.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

// The account a lookup gives back: ID, Number and Name.
class LedgerAccount : public platform::DispatchObject {
 public:
  explicit LedgerAccount(db::AccountRow row)
      : DispatchObject("LedgerAccount"), row_(std::move(row)) {
    AddGet("ID", [this](Args&) { return Variant(row_.id); });
    AddGet("Number", [this](Args&) { return Variant(row_.number); });
    AddGet("Name", [this](Args&) { return Variant(row_.name); });
  }

 private:
  db::AccountRow row_;
};

// What AccountLookup returns: ReturnOK (True when an account was picked) and
// ReturnObject (the account, or Nothing).
class LookupResult : public platform::DispatchObject {
 public:
  explicit LookupResult(const std::optional<db::AccountRow>& picked)
      : DispatchObject("LookupResult") {
    if (picked) account_ = std::make_shared<LedgerAccount>(*picked);
    AddGet("ReturnOK", [this](Args&) { return Variant(account_ != nullptr); });
    AddGet("ReturnObject", [this](Args&) { return Variant(account_); });
  }

 private:
  platform::ObjectRef account_;
};

// An option of the options record; Empty when it has none.
Variant Option(const Variant& options, const char* name) {
  if (!options.IsObject() || !options.ToObject()) return Variant();
  try {
    return platform::Get(options.ToObject(), "Value", {name});
  } catch (const platform::ComError&) {
    return Variant();
  }
}

// The option "DataAccess"; false when it has none.
bool DataAccess(const Variant& options) {
  try {
    return Option(options, "DataAccess").ToBool();
  } catch (const platform::ComError&) {
    return false;
  }
}

// The option "Account": the number of the account the picker opens on.
std::string CurrentAccount(const Variant& options) {
  try {
    return Option(options, "Account").ToText();
  } catch (const platform::ComError&) {
    return {};
  }
}

class LedgerView : public ServiceObject {
 public:
  LedgerView() : ServiceObject(platform::class_id::kGLView) {
    // AccountLookup(unused, unused, options): the picker on the chart of the
    // database the process's props string names now, shown modally; the
    // options "DataAccess" (adding accounts) and "Account" (the number of
    // the account it opens on).
    AddOperation("AccountLookup", 0, 3, [](Args& a) {
      const std::string props = CurrentProcessPropsString();
      ledger::Chart chart =
          db::WithPropsDatabase(props, [](soci::session& sql) { return ledger::Chart::Read(sql); });
      const Variant options = platform::Arg(a, 2);
      ledger::frmAccountLookup picker(std::move(chart), DataAccess(options), props,
                                      CurrentAccount(options));
      platform::ShowModal(picker);
      return Variant(std::make_shared<LookupResult>(picker.Picked()));
    });
  }
};

}  // namespace

platform::ObjectRef NewLedgerView() {
  return std::make_shared<LedgerView>();
}

}  // namespace suite::services
