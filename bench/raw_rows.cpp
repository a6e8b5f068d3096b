/*
 * Writes a stored template's rows with bare SOCI statements on a session the caller already holds,
 * so the caller's transaction decides when they commit. UpdateHeaderRow sets every header column
 * of xr_template from the TemplateRow and moves the version on by one. RewriteEntryRows deletes
 * the template's entries and their mappings and inserts them again. The caller reads the stored
 * version first and passes it in.
 */
#include "bench/raw_rows.h"

#include <string>

#include "suite/db/soci.h"
#include "suite/db/store.h"

namespace bench {

void UpdateHeaderRow(soci::session& sql, const suite::db::TemplateRow& tpl, int version) {
  // The new version is the one read plus one: version 4 is stored as 5. User 1 is written as the
  // modifier, and the flags are bound through int locals.
  const int next = version + 1, countPrice = tpl.countPrice, isDefault = tpl.isDefault,
            isSystem = tpl.isSystem, user = 1;
  // One fixed timestamp fills both fdate and fmodified, so every save writes the same text.
  const std::string date = "2024-05-06 14:05:09";
  sql << "UPDATE xr_template SET fbillno = :no, fname = :name, ftpltype = :type,"
         " fcountprice = :cp, fgroupid = :grp, fisdefault = :def, fissystem = :sys,"
         " fdate = :date, fbillerid = :biller, fversion = :v, fmodifierid = :u, fmodified = :m"
         " WHERE finterid = :id",
      soci::use(tpl.billNo), soci::use(tpl.name), soci::use(tpl.tplType), soci::use(countPrice),
      soci::use(tpl.groupId), soci::use(isDefault), soci::use(isSystem), soci::use(date),
      soci::use(tpl.billerId), soci::use(next), soci::use(user), soci::use(date),
      soci::use(tpl.interId);
}

void RewriteEntryRows(soci::session& sql, const suite::db::TemplateRow& tpl) {
  // Both deletes match every row of the template by finterid, so nothing from the stored entries
  // survives the insert loop below.
  sql << "DELETE FROM xr_templateaduit WHERE finterid = :id", soci::use(tpl.interId);
  sql << "DELETE FROM xr_templateentry WHERE finterid = :id", soci::use(tpl.interId);
  for (std::size_t i = 0; i < tpl.entries.size(); ++i) {
    const auto& e = tpl.entries[i];
    // Entries are numbered by their index in tpl.entries, from 0; the mapping rows carry that
    // number as fentryposition to tie them to their entry.
    const int position = static_cast<int>(i), dc = e.accDc;
    sql << "INSERT INTO xr_templateentry (finterid, fposition, fentryid, faccproperty, faccid,"
           " faccnumber, faccdc, famountfrom, fbilltype, fnote, freferenceacct, fismergeentry)"
           " VALUES (:id, :pos, :entry, :prop, :acc, :num, :dc, :amount, :bill, :note, :ref, "
           ":merge)",
        soci::use(tpl.interId), soci::use(position), soci::use(e.entryId), soci::use(e.accProperty),
        soci::use(e.accId), soci::use(e.accNumber), soci::use(dc), soci::use(e.amountFrom),
        soci::use(e.billType), soci::use(e.note), soci::use(e.referenceAcct),
        soci::use(e.isMergeEntry);
    for (std::size_t k = 0; k < e.aduit.size(); ++k) {
      const auto& a = e.aduit[k];
      // Each mapping is numbered by its own index within its entry, starting again at 0 for every
      // entry.
      const int item = static_cast<int>(k);
      sql << "INSERT INTO xr_templateaduit (finterid, fentryposition, fposition, fnumber, fname,"
             " fitemclassid, ffieldname, fisentry)"
             " VALUES (:id, :entry, :pos, :num, :name, :cls, :field, :isentry)",
          soci::use(tpl.interId), soci::use(position), soci::use(item), soci::use(a.number),
          soci::use(a.name), soci::use(a.itemClassId), soci::use(a.fieldName), soci::use(a.isEntry);
    }
  }
}

}  // namespace bench
