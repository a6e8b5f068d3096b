#include <memory>

#include "platform/object.h"
#include "suite/db/database.h"
#include "suite/demo/demo_data.h"
#include "suite/services/services.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::ExpectArgs;
using platform::Variant;

// What the program needs of the suite besides the services: the demo
// database, a summary of a database, and letting go of open databases.
class Administration : public platform::DispatchObject {
 public:
  Administration() : DispatchObject("Administration") {
    AddMethod("CreateDemoDatabase", [](Args& a) {
      ExpectArgs(a, 1, 1);
      CreateDemoDatabase(a[0].ToString());
      return Variant();
    });
    AddMethod("DescribeDatabase", [](Args& a) {
      ExpectArgs(a, 1, 1);
      return Variant(DescribeDatabase(a[0].ToString()));
    });
    AddMethod("CloseAllDatabases", [](Args& a) {
      ExpectArgs(a, 0, 0);
      db::CloseAllDatabases();
      return Variant();
    });
  }
};

}  // namespace

platform::ObjectRef NewAdministration() { return std::make_shared<Administration>(); }

}  // namespace suite::services
