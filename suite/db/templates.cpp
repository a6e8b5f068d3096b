/*
 * Reads and writes transaction types, templates and their choice lists. Writers open a
 * WriteTransaction and take locks in one order: the type's default through LockDefaultOf, then the
 * template's row through LockTemplate. A write checks any version the caller saw against the
 * locked row, refuses with TemplateChanged on a mismatch, records the change with RecordChange and
 * raises fversion with NextVersion. A save deletes a template's entries and mappings and inserts
 * them again whole. The lists read at start go straight to SQLite through SqliteRows on a SQLite
 * session.
 */
#include "suite/db/templates.h"

#include <cstdint>
#include <map>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/history.h"
#include "suite/db/soci.h"
#include "suite/db/sqlite_rows.h"
#include "suite/db/stored_values.h"
#include "suite/db/transaction.h"

namespace suite::db {
namespace {

[[noreturn]] void TemplateNotFound(int32_t interId) {
  platform::Raise(err::kNotFound, fmt::format("模板不存在: {}", interId));
}

// The stored state of a template, read with its row locked until the end of
// the transaction: every writer of a template takes its row first.
struct StoredState {
  int32_t tplType = 0;
  // Held as an int, though it is narrowed to 16 bits when read.
  int countPrice = 0;
  int isDefault = 0;
  int32_t version = 0;
};

std::optional<StoredState> LockTemplate(soci::session& sql, int32_t interId) {
  Stored tplType = 0, countPrice = 0, isDefault = 0, version = 0;
  // LockRowsClause appends the session backend's locking clause to the select.
  sql << std::string(
             "SELECT ftpltype, fcountprice, fisdefault, fversion FROM xr_template"
             " WHERE finterid = :id") +
             LockRowsClause(sql),
      soci::use(interId), soci::into(tplType), soci::into(countPrice), soci::into(isDefault),
      soci::into(version);
  // got_data is false when no row matches: the template is missing or deleted.
  if (!sql.got_data()) return std::nullopt;
  return StoredState{
      Narrow32(tplType, "xr_template.ftpltype"), Narrow16(countPrice, "xr_template.fcountprice"),
      Narrow16(isDefault, "xr_template.fisdefault"), Narrow32(version, "xr_template.fversion")};
}

// Refuses a write over a template changed since the caller read it, naming
// who changed it and when; `notDone` says what was not done.
[[noreturn]] void TemplateChanged(soci::session& sql, int32_t interId, const char* notDone) {
  std::string billNo, modified, name;
  Stored modifier = 0;
  // The LEFT JOIN keeps the row when the modifier is no longer a user; the empty name then falls
  // back to the numeric id.
  sql << "SELECT t.fbillno, t.fmodified, t.fmodifierid, COALESCE(u.fname, '')"
         " FROM xr_template t LEFT JOIN xr_user u ON u.fuserid = t.fmodifierid"
         " WHERE t.finterid = :id",
      soci::use(interId), soci::into(billNo), soci::into(modified), soci::into(modifier),
      soci::into(name);
  const std::string who = name.empty() ? fmt::format("用户 {}", modifier) : name;
  platform::Raise(err::kTemplateChanged,
                  fmt::format("模板“{}”已被{}在 {} 修改, {}", billNo, who, modified, notDone));
}

// The version a deleted template had when it was deleted last. Raises
// kNotFound when it was never deleted or is there now.
int32_t DeletedVersion(soci::session& sql, int32_t interId) {
  // A template that is present now is a duplicate, not a restore; when found, its row is now
  // locked.
  if (LockTemplate(sql, interId)) {
    platform::Raise(err::kDuplicate, fmt::format("模板已经存在, 不必恢复: {}", interId));
  }
  Stored version = 0;
  const int deleted = static_cast<int>(ChangeKind::kDeleted);
  // Only the latest deletion counts, highest fchangeid first. Example: deleted at version 7,
  // restored, then deleted at version 9, gives 9.
  sql << "SELECT fversion FROM xr_templatehistory WHERE finterid = :id AND fkind = :k"
         " ORDER BY fchangeid DESC LIMIT 1",
      soci::use(interId), soci::use(deleted), soci::into(version);
  if (!sql.got_data()) TemplateNotFound(interId);
  return Narrow32(version, "xr_templatehistory.fversion");
}

constexpr const char* kSaveNotDone = "您的修改没有保存。请关闭后重新打开这个模板, 再做修改";

// Removes only the child rows; the caller deletes or updates the xr_template row itself.
void DeleteTemplateRows(soci::session& sql, int32_t interId) {
  sql << "DELETE FROM xr_templateaduit WHERE finterid = :id", soci::use(interId);
  sql << "DELETE FROM xr_templateentry WHERE finterid = :id", soci::use(interId);
}

// Writes each entry with its index as fposition, and each mapping with its entry's index as
// fentryposition and its own index as fposition. These are the positions the readers use to
// rebuild the order and attach mappings to entries. Example: the second entry's third mapping gets
// fentryposition 1 and fposition 2.
void InsertEntries(soci::session& sql, int32_t interId, const std::vector<EntryRow>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryRow& e = entries[i];
    const int position = static_cast<int>(i);
    // Bound as an int rather than as the field's own type.
    const int dc = e.accDc;
    sql << "INSERT INTO xr_templateentry (finterid, fposition, fentryid, faccproperty, faccid,"
           " faccnumber, faccdc, famountfrom, fbilltype, fnote, freferenceacct, fismergeentry)"
           " VALUES (:id, :pos, :entry, :prop, :acc, :num, :dc, :amount, :bill, :note, :ref, "
           ":merge)",
        soci::use(interId), soci::use(position), soci::use(e.entryId), soci::use(e.accProperty),
        soci::use(e.accId), soci::use(e.accNumber), soci::use(dc), soci::use(e.amountFrom),
        soci::use(e.billType), soci::use(e.note), soci::use(e.referenceAcct),
        soci::use(e.isMergeEntry);
    for (std::size_t k = 0; k < e.aduit.size(); ++k) {
      const AduitRow& a = e.aduit[k];
      const int itemPosition = static_cast<int>(k);
      sql << "INSERT INTO xr_templateaduit (finterid, fentryposition, fposition, fnumber, fname,"
             " fitemclassid, ffieldname, fisentry)"
             " VALUES (:id, :entry, :pos, :num, :name, :cls, :field, :isentry)",
          soci::use(interId), soci::use(position), soci::use(itemPosition), soci::use(a.number),
          soci::use(a.name), soci::use(a.itemClassId), soci::use(a.fieldName), soci::use(a.isEntry);
    }
  }
}

// The test that picks the templates of one costing method: 2 is the planned
// cost, any other value the actual cost, as the browser lists them.
std::string MethodTest(int countPrice) {
  // Example: countPrice 2 selects fcountprice = 2; 0, 1 or 3 all select fcountprice <> 2.
  return countPrice == 2 ? "fcountprice = 2" : "fcountprice <> 2";
}

// Takes the default from the other templates of the type and costing
// method; each of them that loses it gets a new version.
void ClearOtherDefaults(soci::session& sql, int32_t interId, int32_t tplType, int countPrice,
                        const Change& change) {
  // The one that loses it (the database keeps at most one) is kept first.
  std::vector<std::pair<int32_t, int32_t>> losing;  // id, version
  {
    // The losers are collected in this block, and the select ends with the block, before any
    // history is recorded or the table is updated.
    Stored id = 0, version = 0;
    soci::statement st =
        (sql.prepare << "SELECT finterid, fversion FROM xr_template WHERE ftpltype = :t AND " +
                            MethodTest(countPrice) + " AND finterid <> :id AND fisdefault <> 0",
         soci::use(tplType), soci::use(interId), soci::into(id), soci::into(version));
    st.execute();
    while (st.fetch()) {
      losing.emplace_back(Narrow32(id, "xr_template.finterid"),
                          Narrow32(version, "xr_template.fversion"));
    }
  }
  // With no other default nothing is written, so no version changes.
  if (losing.empty()) return;
  for (const auto& [id, version] : losing) {
    // Each loser's history gets the version the UPDATE below gives it.
    RecordChange(sql, id, ChangeKind::kLostDefault, change, NextVersion(version), true);
  }
  const std::string modified = DateToText(change.at);
  // One UPDATE with the same filter as the select clears the mark and raises each loser's version
  // in SQL. NextVersionOf matches NextVersion, so history and row agree.
  sql << "UPDATE xr_template SET fisdefault = 0, fversion = " + NextVersionOf("fversion") +
             ", fmodifierid = :u, fmodified = :m WHERE ftpltype = :t AND " +
             MethodTest(countPrice) + " AND finterid <> :id AND fisdefault <> 0",
      soci::use(change.userId), soci::use(modified), soci::use(tplType), soci::use(interId);
}

}  // namespace

// ---- transaction types --------------------------------------------------------

// The types a voucher kind lists, in its order; a kind without a list of its
// own shows kind 0's.
constexpr const char* kListedTypesCount =
    "SELECT COUNT(*) FROM xr_tpltypelist WHERE fvouchertype = :k";
// Both list queries bind the voucher kind as their first and only parameter.
constexpr const char* kTypesQuery =
    "SELECT l.ftpltype, t.fcountprice, t.fname, l.fgroupname"
    " FROM xr_tpltypelist l JOIN xr_tpltype t ON t.ftpltype = l.ftpltype"
    " WHERE l.fvouchertype = :k ORDER BY l.fposition";

namespace {

// The same read straight from SQLite: it is the list read at start.
std::vector<TypeRow> TypesFromSqlite(soci::session& sql, int32_t voucherKind) {
  // The kind's own list entries are counted first; a kind with none reads kind 0's list. Example:
  // voucher kind 5 with no rows in xr_tpltypelist shows kind 0's types.
  SqliteRows count(sql, kListedTypesCount);
  count.Bind(1, voucherKind);
  const int32_t kind = count.Next() && count.Integer(0) > 0 ? voucherKind : 0;
  std::vector<TypeRow> rows;
  SqliteRows st(sql, kTypesQuery);
  st.Bind(1, kind);
  while (st.Next()) {
    rows.push_back(TypeRow{Narrow32(st.Integer(0), "xr_tpltypelist.ftpltype"),
                           Narrow16(st.Integer(1), "xr_tpltype.fcountprice"), st.Text(2),
                           st.Text(3)});
  }
  return rows;
}

}  // namespace

std::vector<TypeRow> TypesForVoucherKind(soci::session& sql, int32_t voucherKind) {
  // On SQLite the same two queries run through SqliteRows; on a server they go through SOCI with
  // bound locals.
  if (BackendOf(sql) == Backend::kSqlite) return TypesFromSqlite(sql, voucherKind);
  int count = 0;
  sql << kListedTypesCount, soci::use(voucherKind), soci::into(count);
  const int32_t kind = count > 0 ? voucherKind : 0;
  std::vector<TypeRow> rows;
  TypeRow row;
  Stored tplType = 0, countPrice = 0;
  // name and groupName are fetched straight into row; the number columns go through 64-bit locals
  // and are narrowed on each row.
  soci::statement st = (sql.prepare << kTypesQuery, soci::use(kind), soci::into(tplType),
                        soci::into(countPrice), soci::into(row.name), soci::into(row.groupName));
  st.execute();
  while (st.fetch()) {
    row.tplType = Narrow32(tplType, "xr_tpltypelist.ftpltype");
    row.countPrice = Narrow16(countPrice, "xr_tpltype.fcountprice");
    rows.push_back(std::move(row));  // the next fetch fills `row` again
  }
  return rows;
}

std::optional<std::string> TypeName(soci::session& sql, int32_t tplType) {
  std::string name;
  sql << "SELECT fname FROM xr_tpltype WHERE ftpltype = :t", soci::use(tplType), soci::into(name);
  // An unknown type gives no value instead of raising.
  if (!sql.got_data()) return std::nullopt;
  return name;
}

// ---- templates ----------------------------------------------------------------

namespace {

// Ordered by number, then by id, so rows with the same number keep a fixed order. The costing test
// is spliced into the text; only the type is a parameter.
std::string TemplateListQuery(int16_t countPrice) {
  return "SELECT t.finterid, t.fbillno, t.fname, t.fdate, COALESCE(u.fname, ''),"
         " t.fisdefault, t.fissystem, t.fversion"
         " FROM xr_template t LEFT JOIN xr_user u ON u.fuserid = t.fbillerid"
         " WHERE t.ftpltype = :t AND t." +
         MethodTest(countPrice) + " ORDER BY t.fbillno, t.finterid";
}

// The same read straight from SQLite: a click on a large type lists a
// thousand rows, and SOCI's SQLite backend converts every value through text.
std::vector<TemplateListRow> TemplatesFromSqlite(soci::session& sql, int16_t countPrice,
                                                 int32_t tplType) {
  std::vector<TemplateListRow> rows;
  SqliteRows st(sql, TemplateListQuery(countPrice).c_str());
  st.Bind(1, tplType);
  while (st.Next()) {
    TemplateListRow& row = rows.emplace_back();
    row.interId = Narrow32(st.Integer(0), "xr_template.finterid");
    row.billNo = st.Text(1);
    row.name = st.Text(2);
    // TextView avoids a copy; DateFromText reads it before the next step makes it invalid.
    row.date = DateFromText(st.TextView(3));
    row.billerName = st.Text(4);
    row.isDefault = Narrow16(st.Integer(5), "xr_template.fisdefault");
    row.isSystem = Narrow16(st.Integer(6), "xr_template.fissystem");
    row.version = Narrow32(st.Integer(7), "xr_template.fversion");
  }
  return rows;
}

}  // namespace

std::vector<TemplateListRow> ListTemplates(soci::session& sql, int16_t countPrice,
                                           int32_t tplType) {
  // SQLite takes the direct path; the server path below fetches into locals and narrows each row.
  if (BackendOf(sql) == Backend::kSqlite) return TemplatesFromSqlite(sql, countPrice, tplType);
  std::vector<TemplateListRow> rows;
  TemplateListRow row;
  std::string date;
  Stored interId = 0, isDefault = 0, isSystem = 0, version = 0;
  soci::statement st =
      (sql.prepare << TemplateListQuery(countPrice), soci::use(tplType), soci::into(interId),
       soci::into(row.billNo), soci::into(row.name), soci::into(date), soci::into(row.billerName),
       soci::into(isDefault), soci::into(isSystem), soci::into(version));
  st.execute();
  while (st.fetch()) {
    row.interId = Narrow32(interId, "xr_template.finterid");
    row.version = Narrow32(version, "xr_template.fversion");
    row.date = DateFromText(date);
    row.isDefault = Narrow16(isDefault, "xr_template.fisdefault");
    row.isSystem = Narrow16(isSystem, "xr_template.fissystem");
    rows.push_back(row);
  }
  return rows;
}

// Reads one template. LEFT JOINs add the type, biller and modifier names, so a missing name comes
// back empty and the row is still returned. Entries and mappings follow in two more queries. An
// unknown id gives no value.
std::optional<TemplateRow> LoadTemplate(soci::session& sql, int32_t interId) {
  TemplateRow tpl;
  std::string date;
  Stored storedId = 0, tplType = 0, countPrice = 0, groupId = 0, isDefault = 0, isSystem = 0,
         billerId = 0, version = 0, modifierId = 0;
  std::string modified;
  sql << "SELECT t.finterid, t.fbillno, t.fname, t.ftpltype, t.fcountprice, t.fgroupid,"
         " t.fisdefault, t.fissystem, t.fdate, t.fbillerid,"
         " COALESCE(y.fname, ''), COALESCE(u.fname, ''), t.fversion,"
         " t.fmodifierid, t.fmodified, COALESCE(m.fname, '')"
         " FROM xr_template t"
         " LEFT JOIN xr_tpltype y ON y.ftpltype = t.ftpltype"
         " LEFT JOIN xr_user u ON u.fuserid = t.fbillerid"
         " LEFT JOIN xr_user m ON m.fuserid = t.fmodifierid"
         " WHERE t.finterid = :id",
      soci::use(interId), soci::into(storedId), soci::into(tpl.billNo), soci::into(tpl.name),
      soci::into(tplType), soci::into(countPrice), soci::into(groupId), soci::into(isDefault),
      soci::into(isSystem), soci::into(date), soci::into(billerId), soci::into(tpl.tplTypeName),
      soci::into(tpl.billerName), soci::into(version), soci::into(modifierId), soci::into(modified),
      soci::into(tpl.modifierName);
  if (!sql.got_data()) return std::nullopt;
  tpl.modifierId = Narrow32(modifierId, "xr_template.fmodifierid");
  tpl.interId = Narrow32(storedId, "xr_template.finterid");
  tpl.tplType = Narrow32(tplType, "xr_template.ftpltype");
  tpl.countPrice = Narrow16(countPrice, "xr_template.fcountprice");
  tpl.groupId = Narrow32(groupId, "xr_template.fgroupid");
  tpl.isDefault = Narrow16(isDefault, "xr_template.fisdefault");
  tpl.isSystem = Narrow16(isSystem, "xr_template.fissystem");
  tpl.billerId = Narrow32(billerId, "xr_template.fbillerid");
  tpl.version = Narrow32(version, "xr_template.fversion");
  tpl.date = DateFromText(date);
  // An empty fmodified makes modified equal to the creation date.
  tpl.modified = modified.empty() ? tpl.date : DateFromText(modified);

  // The sample amount belongs to the amount source, not to the entry.
  std::map<int32_t, int16_t> samples;
  // Sample amounts are keyed by amount-source id. Costing method 2 reads count kind 1, and any
  // other method reads count kind 0.
  for (const auto& source : AmountSources(sql, tpl.tplType, tpl.countPrice == 2 ? 1 : 0)) {
    samples.emplace(source.id, source.sampleAmount);
  }

  {
    EntryRow e;
    Stored entryId = 0, accProperty = 0, accId = 0, dc = 0, amountFrom = 0, billType = 0,
           isMerge = 0;
    soci::statement st =
        (sql.prepare << "SELECT fentryid, faccproperty, faccid, faccnumber, faccdc, famountfrom,"
                        " fbilltype, fnote, freferenceacct, fismergeentry"
                        " FROM xr_templateentry WHERE finterid = :id ORDER BY fposition",
         soci::use(interId), soci::into(entryId), soci::into(accProperty), soci::into(accId),
         soci::into(e.accNumber), soci::into(dc), soci::into(amountFrom), soci::into(billType),
         soci::into(e.note), soci::into(e.referenceAcct), soci::into(isMerge));
    st.execute();
    while (st.fetch()) {
      e.entryId = Narrow32(entryId, "xr_templateentry.fentryid");
      e.accProperty = Narrow32(accProperty, "xr_templateentry.faccproperty");
      e.accId = Narrow32(accId, "xr_templateentry.faccid");
      e.accDc = Narrow16(dc, "xr_templateentry.faccdc");
      e.amountFrom = Narrow32(amountFrom, "xr_templateentry.famountfrom");
      e.billType = Narrow32(billType, "xr_templateentry.fbilltype");
      e.isMergeEntry = Narrow32(isMerge, "xr_templateentry.fismergeentry");
      const auto sample = samples.find(e.amountFrom);
      // An entry whose amount source is not listed for this type and count kind gets sample 0.
      e.sampleAmount = sample == samples.end() ? int16_t{0} : sample->second;
      // e is copied into the vector; the statement fills the same e again on the next fetch.
      tpl.entries.push_back(e);
    }
  }
  {
    Stored entryPosition = 0;
    AduitRow a;
    soci::statement st =
        (sql.prepare << "SELECT fentryposition, fnumber, fname, fitemclassid, ffieldname, fisentry"
                        " FROM xr_templateaduit WHERE finterid = :id"
                        " ORDER BY fentryposition, fposition",
         soci::use(interId), soci::into(entryPosition), soci::into(a.number), soci::into(a.name),
         soci::into(a.itemClassId), soci::into(a.fieldName), soci::into(a.isEntry));
    st.execute();
    while (st.fetch()) {
      // Mappings that point past the entries read are dropped, as in ForEachTemplate.
      if (entryPosition >= 0 && static_cast<std::size_t>(entryPosition) < tpl.entries.size()) {
        tpl.entries[static_cast<std::size_t>(entryPosition)].aduit.push_back(a);
      }
    }
  }
  return tpl;
}

SavedTemplate SaveTemplate(soci::session& sql, const TemplateRow& tpl, bool isNew,
                           const Change& change, std::optional<int32_t> loadedVersion,
                           bool restoring) {
  // Commit is reached only when the save returns without raising.
  WriteTransaction tr(sql);
  const SavedTemplate saved =
      SaveTemplateInTransaction(sql, tpl, isNew, change, loadedVersion, restoring);
  tr.Commit();
  return saved;
}

int32_t SaveTemplate(soci::session& sql, const TemplateRow& tpl, bool isNew) {
  // Saves with a default Change (user 0, the current time) and no version check.
  return SaveTemplate(sql, tpl, isNew, Change{}, std::nullopt).interId;
}

SavedTemplate SaveTemplateInTransaction(soci::session& sql, const TemplateRow& tpl, bool isNew,
                                        const Change& change, std::optional<int32_t> loadedVersion,
                                        bool restoring) {
  // The narrow fields are widened to int for binding.
  const int countPrice = tpl.countPrice;
  const int isDefault = tpl.isDefault;
  const int isSystem = tpl.isSystem;
  const std::string date = DateToText(tpl.date);
  const std::string modified = DateToText(change.at);
  // The default of the type first, then the template's row: every writer
  // takes its locks in this order, so none waits for another in a circle.
  if (isDefault != 0) LockDefaultOf(sql, tpl.tplType, countPrice);
  // Starts with the caller's id and version 1; a plain new template keeps version 1.
  SavedTemplate saved{tpl.interId, 1};
  // Another default goes before this one becomes it: the database keeps at
  // most one at every moment.
  const auto clearOtherDefaults = [&] {
    // Captures saved by reference, so it runs with the final id, and a new template is left out of
    // the clearing.
    if (isDefault != 0) ClearOtherDefaults(sql, saved.interId, tpl.tplType, countPrice, change);
  };
  // Used only on the update path; the insert path records kCreated or kRestored itself.
  const ChangeKind kind = restoring ? ChangeKind::kRestored : ChangeKind::kSaved;
  if (isNew) {
    // Only a restore with a known id reuses that id; any other new template takes a fresh key from
    // xr_key.
    if (restoring && tpl.interId != 0) {
      // A deleted template brought back: under its own id, so that its
      // history goes on, and with the version after the one it had.
      saved.version = NextVersion(DeletedVersion(sql, tpl.interId));
    } else {
      saved.interId = NextKey(sql, "template", "xr_template", "finterid");
    }
    clearOtherDefaults();
    sql << "INSERT INTO xr_template (finterid, fbillno, fname, ftpltype, fcountprice, fgroupid,"
           " fisdefault, fissystem, fdate, fbillerid, fversion, fmodifierid, fmodified)"
           " VALUES (:id, :no, :name, :type, :cp, :grp, :def, :sys, :date, :biller, :v, :u, :m)",
        soci::use(saved.interId), soci::use(tpl.billNo), soci::use(tpl.name),
        soci::use(tpl.tplType), soci::use(countPrice), soci::use(tpl.groupId), soci::use(isDefault),
        soci::use(isSystem), soci::use(date), soci::use(tpl.billerId), soci::use(saved.version),
        soci::use(change.userId), soci::use(modified);
    // A restore records kRestored and a plain new template kCreated, each with the version just
    // written.
    RecordChange(sql, saved.interId, restoring ? ChangeKind::kRestored : ChangeKind::kCreated,
                 change, saved.version, false);
  } else {
    // The row lock comes after any default lock taken above, in the agreed order.
    const std::optional<StoredState> stored = LockTemplate(sql, saved.interId);
    // With a loaded version the caller edited an existing template, so a missing row means another
    // user deleted it; without one it is a plain not-found.
    if (!stored && loadedVersion) {
      platform::Raise(err::kNotFound,
                      fmt::format("模板“{}”已被其他用户删除, 您的修改没有保存", tpl.billNo));
    }
    if (!stored) TemplateNotFound(saved.interId);
    // Example: the caller loaded version 4 and the row now holds 5; nothing is written and
    // TemplateChanged raises.
    if (loadedVersion && *loadedVersion != stored->version) {
      TemplateChanged(sql, saved.interId, kSaveNotDone);
    }
    saved.version = NextVersion(stored->version);
    // The history record is written before the UPDATE, with the version the row is about to get.
    RecordChange(sql, saved.interId, kind, change, saved.version, true);
    clearOtherDefaults();
    sql << "UPDATE xr_template SET fbillno = :no, fname = :name, ftpltype = :type,"
           " fcountprice = :cp, fgroupid = :grp, fisdefault = :def, fissystem = :sys,"
           " fdate = :date, fbillerid = :biller, fversion = :v, fmodifierid = :u, fmodified = :m"
           " WHERE finterid = :id",
        soci::use(tpl.billNo), soci::use(tpl.name), soci::use(tpl.tplType), soci::use(countPrice),
        soci::use(tpl.groupId), soci::use(isDefault), soci::use(isSystem), soci::use(date),
        soci::use(tpl.billerId), soci::use(saved.version), soci::use(change.userId),
        soci::use(modified), soci::use(saved.interId);
    // The child rows are removed here and written again from tpl below, so the stored entries and
    // mappings are exactly tpl's.
    DeleteTemplateRows(sql, saved.interId);
  }
  // Both paths end here: a new template gets its first child rows, and a saved one gets its rows
  // written again.
  InsertEntries(sql, saved.interId, tpl.entries);
  return saved;
}

void SetDefaultTemplate(soci::session& sql, int32_t interId, const Change& change,
                        std::optional<int32_t> seenVersion) {
  WriteTransaction tr(sql);
  Stored tplType = 0, countPrice = 0;
  // Read without a lock, only to learn the type and costing method whose default lock must be
  // taken first.
  sql << "SELECT ftpltype, fcountprice FROM xr_template WHERE finterid = :id", soci::use(interId),
      soci::into(tplType), soci::into(countPrice);
  if (!sql.got_data()) TemplateNotFound(interId);
  LockDefaultOf(sql, Narrow32(tplType, "xr_template.ftpltype"),
                Narrow16(countPrice, "xr_template.fcountprice"));
  // Read again under the lock: it may have been deleted or changed meanwhile.
  const std::optional<StoredState> stored = LockTemplate(sql, interId);
  if (!stored) TemplateNotFound(interId);
  // Same version check as a save; it is skipped when no version was seen.
  if (seenVersion && *seenVersion != stored->version) {
    TemplateChanged(sql, interId, "没有设为默认模板");
  }
  // Runs even when this template is already the default, so any other template that holds the mark
  // loses it.
  ClearOtherDefaults(sql, interId, stored->tplType, stored->countPrice, change);
  // Only a change of mark raises the version; setting the current default again leaves its version
  // as it is.
  if (stored->isDefault == 0) {
    RecordChange(sql, interId, ChangeKind::kMadeDefault, change, NextVersion(stored->version),
                 true);
    const std::string modified = DateToText(change.at);
    // The version is raised in SQL by NextVersionOf, matching the NextVersion passed to
    // RecordChange.
    sql << "UPDATE xr_template SET fisdefault = 1, fversion = " + NextVersionOf("fversion") +
               ", fmodifierid = :u, fmodified = :m WHERE finterid = :id",
        soci::use(change.userId), soci::use(modified), soci::use(interId);
  }
  tr.Commit();
}

void DeleteTemplate(soci::session& sql, int32_t interId, std::optional<int32_t> seenVersion,
                    const Change& change) {
  WriteTransaction tr(sql);
  // The template's row first, as every writer of a template takes it.
  if (seenVersion) {
    // Only with a seen version is the row locked and compared before the delete.
    const std::optional<StoredState> stored = LockTemplate(sql, interId);
    if (!stored) TemplateNotFound(interId);
    if (*seenVersion != stored->version) TemplateChanged(sql, interId, "没有删除");
  }
  // Kept whole before it goes; an unknown id raises kNotFound here.
  RecordChange(sql, interId, ChangeKind::kDeleted, change, 0, true);
  soci::statement st =
      (sql.prepare << "DELETE FROM xr_template WHERE finterid = :id", soci::use(interId));
  // execute(true) runs the delete at once; zero affected rows means the template was already gone.
  st.execute(true);
  if (st.get_affected_rows() == 0) TemplateNotFound(interId);
  // The child rows go after the template row, inside the same transaction.
  DeleteTemplateRows(sql, interId);
  tr.Commit();
}

int CountTemplates(soci::session& sql) {
  int count = 0;
  sql << "SELECT COUNT(*) FROM xr_template", soci::into(count);
  return count;
}

// ---- choice lists -------------------------------------------------------------

std::vector<VoucherGroupRow> VoucherGroups(soci::session& sql) {
  // Ordered by group id; each row is copied into the vector while the statement refills the bound
  // one.
  std::vector<VoucherGroupRow> rows;
  VoucherGroupRow row;
  Stored groupId = 0;
  soci::statement st = (sql.prepare << "SELECT fgroupid, fname FROM xr_vchgroup ORDER BY fgroupid",
                        soci::into(groupId), soci::into(row.name));
  st.execute();
  while (st.fetch()) {
    row.groupId = Narrow32(groupId, "xr_vchgroup.fgroupid");
    rows.push_back(row);
  }
  return rows;
}

std::vector<ChoiceRow> AccountSources(soci::session& sql, int32_t tplType) {
  std::vector<ChoiceRow> rows;
  ChoiceRow row;
  Stored id = 0;
  soci::statement st = (sql.prepare << "SELECT fid, fname FROM xr_accountsource"
                                       " WHERE ftpltype = :t ORDER BY fposition",
                        soci::use(tplType), soci::into(id), soci::into(row.name));
  st.execute();
  while (st.fetch()) {
    row.id = Narrow32(id, "xr_accountsource.fid");
    rows.push_back(row);
  }
  return rows;
}

// countKind picks the costing kind: LoadTemplate passes 1 for costing method 2 and 0 otherwise.
// Sample amounts are narrowed to 16 bits.
std::vector<AmountSourceRow> AmountSources(soci::session& sql, int32_t tplType, int32_t countKind) {
  std::vector<AmountSourceRow> rows;
  AmountSourceRow row;
  Stored id = 0, billType = 0, sample = 0;
  soci::statement st =
      (sql.prepare << "SELECT fid, fname, fbilltype, fsampleamount FROM xr_amountsource"
                      " WHERE ftpltype = :t AND fcountkind = :k ORDER BY fposition",
       soci::use(tplType), soci::use(countKind), soci::into(id), soci::into(row.name),
       soci::into(billType), soci::into(sample));
  st.execute();
  while (st.fetch()) {
    row.id = Narrow32(id, "xr_amountsource.fid");
    row.billType = Narrow32(billType, "xr_amountsource.fbilltype");
    row.sampleAmount = Narrow16(sample, "xr_amountsource.fsampleamount");
    rows.push_back(row);
  }
  return rows;
}

std::vector<int32_t> TemplateIdsByNumber(soci::session& sql, const std::string& billNo) {
  // Every id that carries the number, in id order; empty when none do.
  std::vector<int32_t> ids;
  Stored id = 0;
  soci::statement st = (sql.prepare << "SELECT finterid FROM xr_template WHERE fbillno = :no"
                                       " ORDER BY finterid",
                        soci::use(billNo), soci::into(id));
  st.execute();
  while (st.fetch()) ids.push_back(Narrow32(id, "xr_template.finterid"));
  return ids;
}

std::vector<std::string> SummaryUnits(soci::session& sql, int32_t tplType) {
  // The type id is matched against finterid in XR_VoucherTNote. The query has no ORDER BY, so the
  // order is the database's.
  std::vector<std::string> units;
  std::string caption;
  soci::statement st = (sql.prepare << "SELECT FCaption FROM XR_VoucherTNote WHERE finterid = :t",
                        soci::use(tplType), soci::into(caption));
  st.execute();
  while (st.fetch()) units.push_back(caption);
  return units;
}

}  // namespace suite::db
