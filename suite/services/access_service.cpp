#include <memory>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/shared_props.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "suite/db/store.h"
#include "suite/services/arguments.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

// True when the user named by the props string holds every bit of the mask on
// the object. A user without stored rights holds none.
// On a server the user is the one the login works as: a props string naming
// another is refused (db::ActingUser).
bool HoldsRights(const std::string& props, int32_t objectType, int32_t objectId, int32_t mask) {
  const db::Props parsed(props);
  const int32_t named = parsed.UserId();
  const uint32_t wanted = static_cast<uint32_t>(mask);
  const std::string database = parsed.Database();
  return db::WithDatabase(database, [&](soci::session& sql) {
    const int32_t userId = db::ActingUser(sql, named, db::ShownDatabaseName(database));
    return (db::UserRights(sql, userId, objectType, objectId) & wanted) == wanted;
  });
}

class AccessCheck : public ServiceObject {
 public:
  AccessCheck() : ServiceObject(platform::class_id::kAccessCheck) {
    // checkAccess(P, object type, object id, mask, denied-error name): refuses
    // by answering False; the last argument is accepted and unused.
    AddOperation("checkAccess", 4, 5, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const int32_t objectType = ArgLong(a, 1, "对象类型");
      const int32_t objectId = ArgLong(a, 2, "对象ID");
      const int32_t mask = ArgLong(a, 3, "权限掩码");
      return Variant(HoldsRights(props, objectType, objectId, mask));
    });
  }
};

// The ledger's object: Empty (or a left-out argument) stands for 0.
int32_t LedgerObjectPart(const Args& a, std::size_t i, const char* what) {
  const Variant& v = platform::Arg(a, i);
  if (v.IsEmpty() || v.IsMissing()) return 0;
  return ArgLong(a, i, what);
}

class LedgerData : public ServiceObject {
 public:
  LedgerData() : ServiceObject(platform::class_id::kGLData) {
    AddOperation("AccessCheck", 3, 3, [](Args& a) {
      const int32_t objectType = LedgerObjectPart(a, 0, "对象类型");
      const int32_t objectId = LedgerObjectPart(a, 1, "对象ID");
      const int32_t mask = ArgLong(a, 2, "权限掩码");
      return Variant(HoldsRights(CurrentProcessPropsString(), objectType, objectId, mask));
    });
  }
};

}  // namespace

std::string CurrentProcessPropsString() {
  const auto pid = static_cast<int32_t>(platform::GetCurrentProcessId());
  const Variant value = platform::SharedPropertyStore::Global().Get(pid, "PropsString");
  const std::string props = value.IsObject() ? std::string() : value.ToText();
  if (props.empty()) {
    platform::Raise(err::kNoLoginContext, "当前进程没有登录信息 (共享属性中没有 PropsString)");
  }
  return props;
}

platform::ObjectRef NewAccessCheck() {
  return std::make_shared<AccessCheck>();
}
platform::ObjectRef NewLedgerData() {
  return std::make_shared<LedgerData>();
}

}  // namespace suite::services
