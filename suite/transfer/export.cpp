/*
 * Turns stored templates into their file form. Each reference is written as its stored code plus a
 * name looked up in the AccountSet; when a lookup finds nothing, the name stays empty or the
 * stored text is used. ExportTemplates picks templates by an id list, by type, or all of them.
 * ToFile converts each one, and EntryToFile handles every entry with its item mappings.
 */
#include "suite/transfer/export.h"

#include <cstdlib>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/db/stored_values.h"
#include "suite/db/template_sets.h"

namespace suite::transfer {
namespace {

// What the mapping dialog stores for a class no field of the bill supplies.
constexpr const char* kNoBillField = "#####";

FileEntry EntryToFile(const db::EntryRow& e, const db::TemplateRow& tpl, const AccountSet& books) {
  FileEntry out;
  out.accountSource.code = e.accProperty;
  if (const auto* source = books.AccountSource(tpl.tplType, e.accProperty)) {
    out.accountSource.name = source->name;
  }
  // An account is written only when the entry has an id or a number. With id 0 and an empty
  // number, the file entry has no account.
  if (e.accId != 0 || !e.accNumber.empty()) {
    FileAccount& account = out.account.emplace();
    if (const ChartAccount* known = books.AccountById(e.accId)) {
      account.number = known->number;
      account.name = known->name;
    } else {
      account.number = e.accNumber;  // gone from the chart: the number it was stored with
    }
  }
  // Any direction other than 1 is written as 0.
  out.direction = e.accDc == 1 ? 1 : 0;
  out.amountSource.code = e.amountFrom;
  // A countPrice of 2 selects the planned-cost sources (kind 1); any other value selects actual
  // cost (kind 0).
  if (const auto* source =
          books.AmountSource(tpl.tplType, tpl.countPrice == 2 ? 1 : 0, e.amountFrom)) {
    out.amountSource.name = source->name;
  }
  out.billType = e.billType;
  out.summary = e.note;
  out.referenceAccount = e.referenceAcct;
  out.merge = e.isMergeEntry;
  for (const db::AduitRow& a : e.aduit) {
    FileItem& item = out.items.emplace_back();
    item.classNumber = a.number;
    item.className = a.name;
    // strtol gives 0 for text that isn't a number. Whenever the lookup finds no class, the class
    // number and name stored on the row are kept.
    const int32_t classId = static_cast<int32_t>(std::strtol(a.itemClassId.c_str(), nullptr, 10));
    if (const db::ItemClassRow* known = books.ItemClass(classId)) {
      item.classNumber = known->number;
      item.className = known->name;
    }
    if (!a.fieldName.empty()) {
      item.fieldCode = a.fieldName;
      // The marker for a class no bill field supplies is written with a fixed name instead of a
      // looked-up one.
      if (a.fieldName == kNoBillField) {
        item.fieldName = "单据上无此资料";
      } else if (const auto* field = books.BillField(classId, e.billType, a.fieldName)) {
        item.fieldName = field->auditName;
      }
    }
    item.isEntry = a.isEntry;
  }
  return out;
}

}  // namespace

FileTemplate ToFile(const db::TemplateRow& tpl, const AccountSet& books) {
  FileTemplate out;
  out.number = tpl.billNo;
  out.name = tpl.name;
  out.type.code = tpl.tplType;
  if (const auto* type = books.Type(tpl.tplType)) out.type.name = type->name;
  // The costing written is 2 only when countPrice is 2; any other value is written as 1.
  out.costing = tpl.countPrice == 2 ? 2 : 1;
  out.group.code = tpl.groupId;
  out.group.name = books.GroupName(tpl.groupId).value_or("");
  out.isDefault = tpl.isDefault != 0;
  out.isSystem = tpl.isSystem != 0;
  out.date = db::DateToText(tpl.date);
  out.biller = books.UserName(tpl.billerId).value_or("");
  for (const db::EntryRow& e : tpl.entries) out.entries.push_back(EntryToFile(e, tpl, books));
  return out;
}

TemplateFile ExportTemplates(soci::session& sql, const AccountSet& books,
                             const ExportSelection& which) {
  TemplateFile file;
  file.exported = db::DateToText(platform::Date::Now());
  // Named ids are exported in the order given, and an unknown id stops the whole export with
  // kNotFound.
  if (which.kind == ExportSelection::Kind::kIds) {
    for (const int32_t id : which.ids) {
      const auto tpl = db::LoadTemplate(sql, id);
      if (!tpl) platform::Raise(err::kNotFound, fmt::format("模板不存在: {}", id));
      file.templates.push_back(ToFile(*tpl, books));
    }
    return file;
  }
  // A type filter is passed only for kType; kAll passes nullopt, so ForEachTemplate takes every
  // template.
  const std::optional<int32_t> type = which.kind == ExportSelection::Kind::kType
                                          ? std::optional<int32_t>(which.tplType)
                                          : std::nullopt;
  db::ForEachTemplate(
      sql, type, [&](const db::TemplateRow& tpl) { file.templates.push_back(ToFile(tpl, books)); });
  return file;
}

}  // namespace suite::transfer
