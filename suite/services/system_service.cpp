#include <memory>
#include <optional>
#include <string>

#include "platform/class_ids.h"
#include "platform/error.h"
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

class SystemInfo : public ServiceObject {
 public:
  SystemInfo() : ServiceObject(platform::class_id::kSystemInfo) {
    AddOperation("FetchActuralSysProfileValue", 3, 3, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string category = ArgText(a, 1, "类别");
      const std::string key = ArgText(a, 2, "关键字");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        const std::string value = db::ProfileValue(sql, category, key).value_or("");
        // The reference account set is reached with the caller's own login.
        if (category == "FDC" && key == "RefAccount") {
          return Variant(db::ReferenceAccountFor(value, props));
        }
        return Variant(value);
      });
    });
  }
};

class SystemUpdate : public ServiceObject {
 public:
  SystemUpdate() : ServiceObject(platform::class_id::kSystemUpdate) {
    // The fifth argument is always the empty text; it is accepted and unused.
    // A sixth, the value the caller read ("" when there was none), refuses a
    // value changed since (older callers send five).
    AddOperation("FreshSysProfile", 4, 6, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string category = ArgText(a, 1, "类别");
      const std::string key = ArgText(a, 2, "关键字");
      const std::string value = ArgText(a, 3, "值");
      if (key.empty()) platform::Raise(err::kBadArgument, "参数“关键字”不能为空");
      std::optional<std::string> read;
      if (a.size() > 5 && !a[5].IsEmpty() && !a[5].IsNull()) read = ArgText(a, 5, "读到的值");
      std::optional<int32_t> named;
      try {
        named = db::Props(props).UserId();
      } catch (const platform::ComError&) {
        named.reset();
      }
      db::WithPropsDatabase(props, [&](soci::session& sql) {
        db::Change change;
        // The login's own user, or refused.
        change.userId =
            db::ActingUser(sql, named, db::ShownDatabaseName(db::DatabaseOfProps(props)));
        db::SetProfileValue(sql, category, key, value, change, read);
      });
      return Variant();
    });
  }
};

}  // namespace

platform::ObjectRef NewSystemInfo() {
  return std::make_shared<SystemInfo>();
}
platform::ObjectRef NewSystemUpdate() {
  return std::make_shared<SystemUpdate>();
}

}  // namespace suite::services
