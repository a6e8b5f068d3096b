/*
 * Exposes the template check as one operation, Check(props): it opens the database the props
 * string names, reads the account set of its reference account set, runs check::CheckTemplates
 * over them, and turns each problem into a seven-field record of a collection, in the order the
 * check returns them.
 */
#include <memory>
#include <string>

#include "platform/class_ids.h"
#include "suite/check/template_check.h"
#include "suite/db/database.h"
#include "suite/objects/brl.h"
#include "suite/services/arguments.h"
#include "suite/services/reference_account.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;

class TemplateCheck : public ServiceObject {
 public:
  TemplateCheck() : ServiceObject(platform::class_id::kTemplateCheck) {
    AddOperation("Check", 1, 1, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        const transfer::AccountSet books = ReadAccountSet(sql, props);
        auto list = NewCollection();
        // Each problem is taken by non-const reference so its strings can be moved into the record
        // rather than copied, since the problem list is a temporary that is not read again.
        for (check::Problem& p : check::CheckTemplates(sql, books)) {
          auto rec = NewRecord();
          rec->reserve(7);
          rec->append("FTplType", Variant(p.tplType));
          rec->append("FTplTypeName", Variant(std::move(p.typeName)));
          rec->append("FCountPrice", Variant(p.countPrice));
          rec->append("FInterID", Variant(p.interId));
          rec->append("FBillNo", Variant(std::move(p.billNo)));
          rec->append("FName", Variant(std::move(p.name)));
          rec->append("FText", Variant(std::move(p.text)));
          list->add(Variant(rec));
        }
        return Variant(list);
      });
    });
  }
};

}  // namespace

platform::ObjectRef NewTemplateCheck() {
  return std::make_shared<TemplateCheck>();
}

}  // namespace suite::services
