#include <memory>
#include <optional>
#include <string>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/server.h"
#include "suite/db/server_settings.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_data.h"
#include "suite/demo/scaled_demo.h"
#include "suite/services/arguments.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

// What the program needs of the suite besides the services: the demo
// database (at a scale), a summary of a database, a user's name, and letting go of open
// databases. Failures come out as they do from the services.
class Administration : public ServiceObject {
 public:
  Administration() : ServiceObject(platform::class_id::kSuiteAdministration) {
    // An optional scale makes the demo company that many times larger; a
    // third argument False makes it without templates (at scale 1 only).
    AddOperation("CreateDemoDatabase", 1, 3, [](Args& a) {
      const int32_t scale = a.size() > 1 ? ArgLong(a, 1, "放大倍数") : 1;
      const bool withTemplates = a.size() > 2 ? ArgBool(a, 2, "是否带模板") : true;
      if (!withTemplates) {
        if (scale != 1) platform::Raise(err::kBadArgument, "不带模板的演示账套只能是原大小 (1 倍)");
        CreateDemoDatabase(a[0].ToString(), false);
        return Variant();
      }
      CreateScaledDemoDatabase(a[0].ToString(), scale);
      return Variant();
    });
    // Opens a database as the services will, so that a value about to be
    // stored for everyone (the reference account set) is known to name one of
    // ours: raises as any service call on it would.
    // CheckDatabase(path[, as the reference account set]): the latter
    // refuses a server login or password in it before connecting.
    AddOperation("CheckDatabase", 1, 2, [](Args& a) {
      if (a.size() > 1 && a[1].ToBool()) db::RefuseReferenceLogin(a[0].ToString());
      db::OpenDatabase(a[0].ToString());
      return Variant();
    });
    AddOperation("DescribeDatabase", 1, 1,
                 [](Args& a) { return Variant(DescribeDatabase(a[0].ToString())); });
    // SignIn(database, user or Empty): the company user the program works
    // as. On a server the login decides (its owner may name anyone); on a
    // file the one named, else the administrator.
    AddOperation("SignIn", 1, 2, [](Args& a) {
      const std::string database = a[0].ToString();
      std::optional<int32_t> named;
      if (a.size() > 1 && !a[1].IsEmpty() && !a[1].IsMissing()) named = ArgLong(a, 1, "用户");
      return Variant(db::WithDatabase(database, [&](soci::session& sql) {
        return db::SignInUser(sql, named, db::ShownDatabaseName(database));
      }));
    });
    AddOperation("UserName", 2, 2, [this](Args& a) {
      const int32_t user = a[1].ToLong();
      const auto name = db::WithDatabase(
          a[0].ToString(), [&](soci::session& sql) { return db::UserName(sql, user); });
      if (!name) platform::Raise(err::kNotFound, "用户不存在: " + std::to_string(user), progId());
      return Variant(*name);
    });
    // A new, empty database on a PostgreSQL server (its "Database" value),
    // and dropping it: scenarios work on a fresh demo database there.
    AddOperation("CreateServerDatabase", 2, 2, [](Args& a) {
      return Variant(db::CreateServerDatabase(a[0].ToString(), a[1].ToString()));
    });
    // AddServerLogin(database, name, "writer" or "reader", user): a login of
    // the server mapped to a company user; gives the "Database" value that
    // reaches the database as it.
    AddOperation("AddServerLogin", 4, 4, [](Args& a) {
      const std::string role = a[2].ToString();
      if (role != "writer" && role != "reader") {
        platform::Raise(err::kBadArgument, "角色应为 writer 或 reader: " + role);
      }
      return Variant(db::AddServerLogin(a[0].ToString(), a[1].ToString(), role == "writer",
                                        ArgLong(a, 3, "用户")));
    });
    // WithoutLogin(database): a server database without its user and
    // password, as the reference account set is stored; a file as it is.
    AddOperation("WithoutLogin", 1, 1, [](Args& a) {
      const std::string database = a[0].ToString();
      return Variant(db::IsServerDatabase(database) ? db::WithoutLogin(database) : database);
    });
    AddOperation("DropServerDatabase", 1, 1, [](Args& a) {
      db::DropServerDatabase(a[0].ToString());
      return Variant();
    });
    AddOperation("CloseAllDatabases", 0, 0, [](Args&) {
      db::CloseAllDatabases();
      return Variant();
    });
  }
};

}  // namespace

platform::ObjectRef NewAdministration() {
  return std::make_shared<Administration>();
}

}  // namespace suite::services
