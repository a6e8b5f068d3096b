/*
 * Reads many templates with their entries and mappings in three ordered queries, not one query set
 * per template. ForEachTemplate opens the three together, each sorted by finterid, and merges them
 * like sorted lists: for each template it takes the entry and mapping rows whose id is not above
 * its own, then passes the filled row to the callback. The row is reused, so the callback should
 * copy what it keeps. TemplateKeys reads only the key columns of every template in id order.
 */
#include "suite/db/template_sets.h"

#include <string>

#include "suite/db/stored_values.h"
#include "suite/db/table_rows.h"

namespace suite::db {
namespace {

// The same three statements for every template or for one type's.
std::string Where(bool oneType, const char* column) {
  // With no type every row is read. With one, entries and mappings are limited to that type's
  // template ids through the same :t parameter.
  if (!oneType) return "";
  return std::string(" WHERE ") + column +
         " IN (SELECT finterid FROM xr_template WHERE ftpltype = :t)";
}

}  // namespace

void ForEachTemplate(soci::session& sql, std::optional<int32_t> tplType,
                     const std::function<void(const TemplateRow&)>& each) {
  const bool oneType = tplType.has_value();
  // When there is a type, each of the three queries binds it as its single parameter.
  const std::optional<int64_t> parameter =
      oneType ? std::optional<int64_t>(*tplType) : std::nullopt;
  TableRows templates(sql,
                      "SELECT finterid, fbillno, fname, ftpltype, fcountprice, fgroupid,"
                      " fisdefault, fissystem, fdate, fbillerid, fversion FROM xr_template" +
                          std::string(oneType ? " WHERE ftpltype = :t" : "") + " ORDER BY finterid",
                      parameter);
  TableRows entries(sql,
                    "SELECT finterid, fentryid, faccproperty, faccid, faccnumber, faccdc,"
                    " famountfrom, fbilltype, fnote, freferenceacct, fismergeentry"
                    " FROM xr_templateentry" +
                        Where(oneType, "finterid") + " ORDER BY finterid, fposition",
                    parameter);
  TableRows mappings(sql,
                     "SELECT finterid, fentryposition, fnumber, fname, fitemclassid, ffieldname,"
                     " fisentry FROM xr_templateaduit" +
                         Where(oneType, "finterid") +
                         " ORDER BY finterid, fentryposition, fposition",
                     parameter);
  // The three run side by side: entries and mappings of ids without a
  // template (left by another program) are passed over.
  bool entryAhead = entries.Next();
  // Each cursor starts on its first row, so the loops below can compare ids before consuming a
  // row.
  bool mappingAhead = mappings.Next();
  // Declared outside the loop so its storage is reused; each field is overwritten for each
  // template, and entries is cleared, which also drops their mappings.
  TemplateRow tpl;
  while (templates.Next()) {
    tpl.interId = Narrow32(templates.Integer(0), "xr_template.finterid");
    tpl.billNo = templates.Text(1);
    tpl.name = templates.Text(2);
    tpl.tplType = Narrow32(templates.Integer(3), "xr_template.ftpltype");
    tpl.countPrice = Narrow16(templates.Integer(4), "xr_template.fcountprice");
    tpl.groupId = Narrow32(templates.Integer(5), "xr_template.fgroupid");
    tpl.isDefault = Narrow16(templates.Integer(6), "xr_template.fisdefault");
    tpl.isSystem = Narrow16(templates.Integer(7), "xr_template.fissystem");
    tpl.date = DateFromText(templates.Text(8));
    tpl.billerId = Narrow32(templates.Integer(9), "xr_template.fbillerid");
    tpl.version = Narrow32(templates.Integer(10), "xr_template.fversion");
    tpl.entries.clear();
    // Entry rows with an id below the current template's belong to no template read here and are
    // skipped. The loop stops at the first row of a later template, which waits for that template.
    // Example: entry ids 3, 4, 4, 6 with templates 4 and 6 skip the 3, take both 4s, then wait at
    // 6.
    while (entryAhead && entries.Integer(0) <= tpl.interId) {
      if (entries.Integer(0) == tpl.interId) {
        EntryRow& e = tpl.entries.emplace_back();
        e.entryId = Narrow32(entries.Integer(1), "xr_templateentry.fentryid");
        e.accProperty = Narrow32(entries.Integer(2), "xr_templateentry.faccproperty");
        e.accId = Narrow32(entries.Integer(3), "xr_templateentry.faccid");
        e.accNumber = entries.Text(4);
        e.accDc = Narrow16(entries.Integer(5), "xr_templateentry.faccdc");
        e.amountFrom = Narrow32(entries.Integer(6), "xr_templateentry.famountfrom");
        e.billType = Narrow32(entries.Integer(7), "xr_templateentry.fbilltype");
        e.note = entries.Text(8);
        e.referenceAcct = entries.Text(9);
        e.isMergeEntry = Narrow32(entries.Integer(10), "xr_templateentry.fismergeentry");
      }
      entryAhead = entries.Next();
    }
    while (mappingAhead && mappings.Integer(0) <= tpl.interId) {
      const int64_t position = mappings.Integer(1);
      // fentryposition is the index of the entry, in fposition order, that the mapping belongs to.
      // A position outside the entries read is dropped.
      if (mappings.Integer(0) == tpl.interId && position >= 0 &&
          static_cast<std::size_t>(position) < tpl.entries.size()) {
        AduitRow& a = tpl.entries[static_cast<std::size_t>(position)].aduit.emplace_back();
        a.number = mappings.Text(2);
        a.name = mappings.Text(3);
        a.itemClassId = mappings.Text(4);
        a.fieldName = mappings.Text(5);
        // Read through Real, which on a server also accepts an integer column.
        a.isEntry = mappings.Real(6);
      }
      mappingAhead = mappings.Next();
    }
    each(tpl);
  }
}

std::vector<TemplateKeyRow> TemplateKeys(soci::session& sql) {
  std::vector<TemplateKeyRow> rows;
  TableRows st(sql,
               "SELECT finterid, ftpltype, fcountprice, fbillno, fversion, fisdefault"
               " FROM xr_template ORDER BY finterid");
  while (st.Next()) {
    TemplateKeyRow& row = rows.emplace_back();
    row.interId = Narrow32(st.Integer(0), "xr_template.finterid");
    row.tplType = Narrow32(st.Integer(1), "xr_template.ftpltype");
    row.countPrice = Narrow16(st.Integer(2), "xr_template.fcountprice");
    row.billNo = st.Text(3);
    row.version = Narrow32(st.Integer(4), "xr_template.fversion");
    // Any nonzero stored mark counts as default.
    row.isDefault = st.Integer(5) != 0;
  }
  return rows;
}

}  // namespace suite::db
