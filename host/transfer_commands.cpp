/*
 * Runs the export, import and template-check commands through the template transfer and check
 * services, each inside Guarded so that a thrown error becomes one line on `err` and the failed
 * status. Import works in two passes over the service's preview: it counts each template's status
 * and prints every template that is not a plain add, then refuses when anything is unresolved or
 * same-numbered templates have no choice. Otherwise it builds one choice record per template and
 * hands the collection, with the preview's fingerprint, to ImportTemplates. The access-check
 * service is asked before adding and again before replacing.
 */
#include "host/transfer_commands.h"

#include <cstdint>
#include <vector>

#include "platform/class_ids.h"
#include "platform/costing_method.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/registry.h"
#include "platform/variant.h"

namespace host {
namespace {

using platform::ListRecord;
using platform::ListSize;
using platform::RecordValue;
using platform::Variant;

// The template rights, as the browser asks them.
constexpr int32_t kRightsObjectType = 2157;
constexpr int32_t kRightsObjectId = 12;
constexpr int32_t kNewTemplate = 0x200000;
constexpr int32_t kEditTemplate = 0x400000;

// A null answer from checkAccess counts as denied, so only an explicit true grants the right.
bool HasRight(const std::string& props, int32_t mask) {
  const platform::ObjectRef access = platform::CreateObject(platform::class_id::kAccessCheck);
  const Variant granted = platform::Call(
      access, "checkAccess", {props, kRightsObjectType, kRightsObjectId, mask, std::string()});
  return !granted.IsNull() && granted.ToBool();
}

// Returns what `work` returns; a ComError (printed by its description) or any std::exception
// becomes a line on `err` and kCommandFailed. Exceptions not derived from std::exception pass
// through.
template <typename Work>
int Guarded(std::ostream& err, Work&& work) {
  try {
    return work();
  } catch (const platform::ComError& e) {
    err << "vchtemplate: " << e.description() << '\n';
  } catch (const std::exception& e) {
    err << "vchtemplate: " << e.what() << '\n';
  }
  return kCommandFailed;
}

}  // namespace

int ExportCommand(const std::string& props, const std::string& file, std::optional<int> tplType,
                  std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
    const platform::ObjectRef transfer =
        platform::CreateObject(platform::class_id::kTemplateTransfer);
    platform::Args args{props, file};
    // With a type the arguments are {props, file, "type", type}, for example tplType 5 gives
    // "type", 5; without one they are {props, file, "all"}.
    if (tplType) {
      args.emplace_back("type");
      args.emplace_back(static_cast<int32_t>(*tplType));
    } else {
      args.emplace_back("all");
    }
    const Variant written = platform::Call(transfer, "ExportTemplates", args);
    out << "已导出 " << written.ToText() << " 个模板到 " << file << '\n';
    return kCommandDone;
  });
}

int ImportCommand(const std::string& props, const std::string& file, const std::string& sameNumber,
                  std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
    // The right is checked before the file is previewed, so a user without it gets the failed
    // status and no preview output.
    if (!HasRight(props, kNewTemplate)) {
      err << "vchtemplate: 没有新增模板的权限, 请与系统管理员联系\n";
      return kCommandFailed;
    }
    const platform::ObjectRef transfer =
        platform::CreateObject(platform::class_id::kTemplateTransfer);
    const platform::ObjectRef plan =
        platform::Call(transfer, "PreviewImport", {props, file}).ToObject();
    const platform::ObjectRef templates = RecordValue(plan, "FTemplates").ToObject();
    const int32_t count = ListSize(templates);
    int added = 0, same = 0, unresolved = 0;
    std::vector<platform::ObjectRef> rows;
    // The service's lists are 1-based: items 1..count.
    for (int32_t i = 1; i <= count; ++i) {
      const platform::ObjectRef t = ListRecord(templates, i);
      const std::string status = RecordValue(t, "FStatus").ToText();
      (status == "add" ? added : status == "same" ? same : unresolved) += 1;
      rows.push_back(t);
    }
    out << "模板文件 " << file << ": " << count << " 个模板, 新增 " << added << " 个, 同编号 "
        << same << " 个, 无法导入 " << unresolved << " 个\n";
    // Runs after the summary line so the counts print first; the loop lists only same-numbered and
    // unresolved templates.
    for (const platform::ObjectRef& t : rows) {
      const std::string status = RecordValue(t, "FStatus").ToText();
      if (status == "add") continue;
      out << "  第 " << RecordValue(t, "FLine").ToText() << " 行 "
          << RecordValue(t, "FBillNo").ToText() << " " << RecordValue(t, "FName").ToText() << " ["
          << RecordValue(t, "FTplType").ToText() << " " << RecordValue(t, "FTplTypeName").ToText()
          << " " << platform::CostingMethodName(RecordValue(t, "FCountPrice").ToInteger()) << "]: ";
      if (status == "same") {
        out << "本账套已有同编号的模板 (ID " << RecordValue(t, "FExistingID").ToText() << ")\n";
        continue;
      }
      out << "无法导入\n";
      const platform::ObjectRef problems = RecordValue(t, "FProblems").ToObject();
      for (int32_t k = 1; k <= ListSize(problems); ++k) {
        const platform::ObjectRef p = ListRecord(problems, k);
        out << "    第 " << RecordValue(p, "FLine").ToText()
            << " 行: " << RecordValue(p, "FText").ToText() << '\n';
      }
    }
    // Both refusals return before ImportTemplates is called, so nothing is written; unresolved
    // references are reported ahead of a missing same-number choice.
    if (unresolved > 0) {
      out << "有本账套无法解析的引用, 没有导入任何模板\n";
      return kCommandFound;
    }
    if (same > 0 && sameNumber.empty()) {
      out << "有 " << same
          << " 个模板与本账套的模板同编号: 请用 --same-number skip、replace 或 renumber "
             "选择跳过、替换还是另编号; 没有导入任何模板\n";
      return kCommandFound;
    }
    // The edit right matters only when some template would be replaced; skip and renumber need
    // only the right to add.
    if (same > 0 && sameNumber == "replace" && !HasRight(props, kEditTemplate)) {
      err << "vchtemplate: 没有修改模板的权限, 不能替换模板, 请与系统管理员联系\n";
      return kCommandFailed;
    }
    const platform::ObjectRef choices = platform::CreateObject(platform::class_id::kBrlCollection);
    // At this point every row is "add" or "same"; each gets a choice, with the `sameNumber` word
    // as the action for same-numbered rows and "add" for the rest.
    for (const platform::ObjectRef& t : rows) {
      const platform::ObjectRef choice = platform::CreateObject(platform::class_id::kBrlRecord);
      const auto set = [&choice](const char* name, const Variant& value) {
        platform::Put(choice, "Value", value, {Variant(name)});
      };
      set("FIndex", RecordValue(t, "FIndex"));
      const bool isSame = RecordValue(t, "FStatus").ToText() == "same";
      set("FAction", Variant(isSame ? sameNumber : std::string("add")));
      set("FNewNumber", RecordValue(t, "FSuggestedNumber"));
      set("FExistingVersion", RecordValue(t, "FExistingVersion"));
      platform::Call(choices, "Add", {Variant(choice)});
    }
    // The preview's fingerprint is passed back together with the choices.
    const platform::ObjectRef result =
        platform::Call(transfer, "ImportTemplates",
                       {props, file, RecordValue(plan, "FFingerprint"), Variant(choices)})
            .ToObject();
    out << "已导入: 新增 " << RecordValue(result, "FAdded").ToText() << " 个, 替换 "
        << RecordValue(result, "FReplaced").ToText() << " 个, 另编号 "
        << RecordValue(result, "FRenumbered").ToText() << " 个, 跳过 "
        << RecordValue(result, "FSkipped").ToText() << " 个\n";
    return kCommandDone;
  });
}

int CheckCommand(const std::string& props, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
    const platform::ObjectRef check = platform::CreateObject(platform::class_id::kTemplateCheck);
    const platform::ObjectRef problems = platform::Call(check, "Check", {props}).ToObject();
    const int32_t count = ListSize(problems);
    int32_t lastType = 0;
    bool first = true;
    for (int32_t i = 1; i <= count; ++i) {
      const platform::ObjectRef p = ListRecord(problems, i);
      const int32_t type = RecordValue(p, "FTplType").ToLong();
      // A header is printed whenever the type differs from the previous problem's, so grouping
      // relies on the service's order: types 3, 3, 5, 3 print headers 3, 5, 3.
      if (first || type != lastType) {
        out << type << " " << RecordValue(p, "FTplTypeName").ToText() << '\n';
        lastType = type;
        first = false;
      }
      out << "  ";
      // An FInterID of 0 marks a problem not tied to one template, which prints only its text.
      if (RecordValue(p, "FInterID").ToLong() != 0) {
        out << RecordValue(p, "FBillNo").ToText() << " " << RecordValue(p, "FName").ToText() << " ("
            << platform::CostingMethodName(RecordValue(p, "FCountPrice").ToInteger()) << "): ";
      }
      out << RecordValue(p, "FText").ToText() << '\n';
    }
    // No problems gives kCommandDone; one or more gives kCommandFound after the total.
    if (count == 0) {
      out << "没有发现问题\n";
      return kCommandDone;
    }
    out << "共发现 " << count << " 个问题\n";
    return kCommandFound;
  });
}

}  // namespace host
