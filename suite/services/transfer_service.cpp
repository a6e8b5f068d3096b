/*
 * Exposes a template transfer service with three operations: exporting templates to a file,
 * previewing an import, and applying it. An export picks its templates by scope (all, one
 * transaction type, or listed ids), reads them against the reference account set that the props
 * reach, and writes the file. An import takes two calls. PreviewImport reads the file,
 * fingerprints its raw text and returns a plan for each template. ImportTemplates reads the file
 * again, refuses it if the fingerprint differs from the one the caller was given, then applies the
 * caller's choices. Parse failures are raised again with the file's path in the message.
 */
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "suite/objects/brl.h"
#include "suite/services/arguments.h"
#include "suite/services/reference_account.h"
#include "suite/services/service_object.h"
#include "suite/services/services.h"
#include "suite/transfer/export.h"
#include "suite/transfer/import.h"
#include "suite/transfer/template_file.h"

namespace suite::services {
namespace {

using platform::Args;
using platform::Variant;
using transfer::PlannedTemplate;

// The "UserID" of the props string, or 0 when the string cannot be read for one. It is taken as it
// stands, without asking the database for the acting user as the template service's ChangeBy does.
int32_t UserOf(const std::string& props) {
  try {
    return db::Props(props).UserId();
  } catch (const platform::ComError&) {
    return 0;
  }
}

// "12,47": the ids of the templates to export.
std::vector<int32_t> IdsFromText(const std::string& text) {
  std::vector<int32_t> ids;
  // Each part is trimmed and empty parts are skipped, so "12,,47 " gives {12, 47}, while "12, x"
  // raises for "x".
  for (const std::string& part : platform::text::Split(text, ",")) {
    const std::string id = platform::text::Trim(part);
    if (id.empty()) continue;
    try {
      ids.push_back(Variant(id).ToLong());
    } catch (const platform::ComError&) {
      platform::Raise(err::kBadArgument, fmt::format("模板ID“{}”不是整数", id));
    }
  }
  return ids;
}

// Argument 2 is the scope, and argument 3 is read only for "type" and "ids", which is why
// ExportTemplates takes three or four arguments. "all" returns the selection as
// default-constructed and ignores any fourth argument.
transfer::ExportSelection SelectionFrom(const Args& a) {
  transfer::ExportSelection which;
  const std::string scope = ArgText(a, 2, "导出范围");
  if (scope == "all") return which;
  if (scope == "type") {
    which.kind = transfer::ExportSelection::Kind::kType;
    which.tplType = ArgLong(a, 3, "事务类型");
    return which;
  }
  if (scope == "ids") {
    which.kind = transfer::ExportSelection::Kind::kIds;
    which.ids = IdsFromText(ArgText(a, 3, "模板ID"));
    return which;
  }
  // Any scope other than the three names is refused, compared case-sensitively, so "All" fails.
  platform::Raise(err::kBadArgument, fmt::format("导出范围应为 all、type 或 ids, 不是“{}”", scope));
}

const char* StatusOf(PlannedTemplate::Disposition d) {
  switch (d) {
    case PlannedTemplate::Disposition::kAdd:
      return "add";
    case PlannedTemplate::Disposition::kSameNumber:
      return "same";
    case PlannedTemplate::Disposition::kUnresolved:
      return "unresolved";
  }
  // Reached only for a value outside the enum's named cases, which is reported as unresolved.
  return "unresolved";
}

std::shared_ptr<BrlRecord> PlanRecord(const transfer::ImportPlan& plan) {
  auto templates = NewCollection();
  for (const PlannedTemplate& p : plan.templates) {
    auto rec = NewRecord();
    rec->set("FIndex", Variant(static_cast<int32_t>(p.index)));
    rec->set("FLine", Variant(static_cast<int32_t>(p.line)));
    rec->set("FBillNo", Variant(p.number));
    rec->set("FName", Variant(p.name));
    rec->set("FTplType", Variant(p.tplType));
    rec->set("FTplTypeName", Variant(p.typeName));
    rec->set("FCountPrice", Variant(p.costing));
    rec->set("FStatus", Variant(std::string(StatusOf(p.disposition))));
    // Both fields are 0 when no existing template was matched. The version sits under the same
    // name that ChoicesFrom reads back for a "replace" choice.
    rec->set("FExistingID", Variant(p.existing ? p.existing->interId : int32_t{0}));
    rec->set("FExistingVersion", Variant(p.existing ? p.existing->version : int32_t{0}));
    rec->set("FSuggestedNumber", Variant(p.suggestedNumber));
    auto problems = NewCollection();
    for (const transfer::Unresolved& u : p.problems) {
      auto problem = NewRecord();
      problem->set("FLine", Variant(static_cast<int32_t>(u.line)));
      problem->set("FText", Variant(u.text));
      problems->add(Variant(problem));
    }
    rec->set("FProblems", Variant(problems));
    templates->add(Variant(rec));
  }
  auto result = NewRecord();
  // The caller passes this back as ImportTemplates' third argument.
  result->set("FFingerprint", Variant(plan.fingerprint));
  result->set("FTemplates", Variant(templates));
  return result;
}

std::vector<transfer::ImportChoice> ChoicesFrom(const platform::ObjectRef& list) {
  std::vector<transfer::ImportChoice> choices;
  // An absent list means no choices at all, and that is passed on to ApplyImport as it is.
  if (!list) return choices;
  const int32_t n = ListSize(list, "导入选择列表");
  for (int32_t i = 1; i <= n; ++i) {
    const RecordReader r(ListRecord(list, i, "导入选择列表"), fmt::format("第{}个导入选择", i));
    transfer::ImportChoice c;
    const int32_t index = r.Long("FIndex");
    // Checked before the cast, since a negative index would wrap to a huge size_t.
    if (index < 0) platform::Raise(err::kBadRecord, fmt::format("{}的FIndex小于0", r.where()));
    c.index = static_cast<std::size_t>(index);
    const std::string action = r.Text("FAction");
    if (action == "add") {
      c.action = transfer::ImportChoice::Action::kAdd;
    } else if (action == "skip") {
      c.action = transfer::ImportChoice::Action::kSkip;
    } else if (action == "replace") {
      c.action = transfer::ImportChoice::Action::kReplace;
      // Only a replace carries the version, and it is left empty when the record lacks
      // "FExistingVersion".
      c.replacedVersion = r.OptionalLong("FExistingVersion");
    } else if (action == "renumber") {
      c.action = transfer::ImportChoice::Action::kRenumber;
      // Only a renumber reads "FNewNumber". It is not checked for being empty here.
      c.newNumber = r.Text("FNewNumber");
    } else {
      platform::Raise(err::kBadRecord,
                      fmt::format("{}的FAction应为 add、skip、replace 或 renumber, 不是“{}”",
                                  r.where(), action));
    }
    choices.push_back(std::move(c));
  }
  return choices;
}

class TemplateTransfer : public ServiceObject {
 public:
  TemplateTransfer() : ServiceObject(platform::class_id::kTemplateTransfer) {
    AddOperation("ExportTemplates", 3, 4, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string path = ArgText(a, 1, "文件");
      const transfer::ExportSelection which = SelectionFrom(a);
      const transfer::TemplateFile file = db::WithPropsDatabase(props, [&](soci::session& sql) {
        const transfer::AccountSet books = ReadAccountSet(sql, props);
        return transfer::ExportTemplates(sql, books, which);
      });
      transfer::WriteTemplateFile(path, file);
      // The count of templates written to the file, which can be 0 for a type or id list that
      // matches nothing.
      return Variant(static_cast<int32_t>(file.templates.size()));
    });

    AddOperation("PreviewImport", 2, 2, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string path = ArgText(a, 1, "文件");
      const std::string text = transfer::ReadFileText(path);
      // The fingerprint is taken over the raw text before parsing, so any change to the file's
      // bytes alters it, even one the parser would ignore.
      const std::string fingerprint = transfer::Fingerprint(text);
      const transfer::TemplateFile file = Parse(path, text);
      return db::WithPropsDatabase(props, [&](soci::session& sql) {
        const transfer::AccountSet books = ReadAccountSet(sql, props);
        return Variant(
            PlanRecord(transfer::PlanImport(sql, books, file, fingerprint, UserOf(props))));
      });
    });

    AddOperation("ImportTemplates", 4, 4, [](Args& a) {
      const std::string props = ArgText(a, 0, "登录信息");
      const std::string path = ArgText(a, 1, "文件");
      const std::string previewed = ArgText(a, 2, "文件指纹");
      const std::vector<transfer::ImportChoice> choices =
          ChoicesFrom(ArgObject(a, 3, "导入选择列表", true));
      const std::string text = transfer::ReadFileText(path);
      // The file is read and fingerprinted again, so an edit made between the preview and this
      // call is caught. The refusal comes before parsing or opening the database, so nothing is
      // written.
      if (transfer::Fingerprint(text) != previewed) {
        platform::Raise(
            err::kImportRefused,
            fmt::format("没有导入任何模板: 文件在预览之后已改变, 请重新导入: {}", path));
      }
      const transfer::TemplateFile file = Parse(path, text);
      db::Change change;
      // Unlike Save in the template service, the import records the props string's user directly.
      change.userId = UserOf(props);
      const transfer::ImportResult done = db::WithPropsDatabase(props, [&](soci::session& sql) {
        const transfer::AccountSet books = ReadAccountSet(sql, props);
        return transfer::ApplyImport(sql, books, file, choices, change);
      });
      auto result = NewRecord();
      result->set("FAdded", Variant(static_cast<int32_t>(done.added)));
      result->set("FReplaced", Variant(static_cast<int32_t>(done.replaced)));
      result->set("FRenumbered", Variant(static_cast<int32_t>(done.renumbered)));
      result->set("FSkipped", Variant(static_cast<int32_t>(done.skipped)));
      return Variant(result);
    });
  }

 private:
  static transfer::TemplateFile Parse(const std::string& path, const std::string& text) {
    // The parser's ComError is raised again as a bad template file, with the path put in front of
    // the parser's own description.
    try {
      return transfer::ParseTemplateFile(text);
    } catch (const platform::ComError& e) {
      platform::Raise(err::kBadTemplateFile, fmt::format("模板文件 {} {}", path, e.description()));
    }
  }
};

}  // namespace

platform::ObjectRef NewTemplateTransfer() {
  return std::make_shared<TemplateTransfer>();
}

}  // namespace suite::services
