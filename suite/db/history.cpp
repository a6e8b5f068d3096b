/*
 * Keeps and reads back the history of template changes. RecordChange copies a template's header
 * row into xr_templatehistory under a new change id from NextKey, using INSERT ... SELECT. When
 * asked, it also copies the template's entries and aduit rows into xr_historyentry and
 * xr_historyaduit. ReadChanges serves both TemplateChanges and KeptVersion: it reads the three
 * tables in three queries bound to one id, attaches entries and aduit rows to the kept version of
 * their change, then fills sample amounts from AmountSources. The remaining functions are single
 * queries over the same tables.
 */
#include "suite/db/history.h"

#include <cstdint>
#include <map>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/dialect.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"

namespace suite::db {
namespace {

// The login that makes a change: the server's current user; SQLite has none.
std::string LoginExpression(soci::session& sql) {
  // The result is spliced into the INSERT's SELECT list as SQL text, not bound, so it must be a
  // valid expression on each backend; on PostgreSQL current_user is cast to VARCHAR.
  return BackendOf(sql) == Backend::kSqlite ? "''" : "CAST(current_user AS VARCHAR)";
}

// The header columns a change keeps, as xr_template and xr_templatehistory
// both name them.
constexpr const char* kHeaderColumns =
    "fbillno, fname, ftpltype, fcountprice, fgroupid, fisdefault, fissystem, fdate, fbillerid,"
    " fversion, fmodifierid, fmodified";

// The select list's order must match the soci::into order in ReadChanges one for one; the LEFT
// JOINs with COALESCE keep a change whose user, biller, type or modifier row is gone, giving ''
// for that name.
constexpr const char* kChangeQuery =
    "SELECT h.fchangeid, h.finterid, h.fkind, h.fat, h.fuserid, COALESCE(u.fname, ''), h.flogin,"
    " h.fversionafter, h.fhasbefore, h.fbillno, h.fname, h.ftpltype, h.fcountprice, h.fgroupid,"
    " h.fisdefault, h.fissystem, h.fdate, h.fbillerid, h.fversion, COALESCE(b.fname, ''),"
    " COALESCE(y.fname, ''), h.fmodifierid, h.fmodified, COALESCE(m.fname, '')"
    " FROM xr_templatehistory h"
    " LEFT JOIN xr_user u ON u.fuserid = h.fuserid"
    " LEFT JOIN xr_user b ON b.fuserid = h.fbillerid"
    " LEFT JOIN xr_tpltype y ON y.ftpltype = h.ftpltype"
    " LEFT JOIN xr_user m ON m.fuserid = h.fmodifierid";

// Reads the changes that `where` selects of kChangeQuery, oldest first, with
// the entries and mappings each kept; `entriesWhere` selects the kept rows
// of the same changes. Both conditions take the one bound id.
std::vector<ChangeRow> ReadChanges(soci::session& sql, const std::string& where, int32_t id,
                                   const std::string& entriesWhere) {
  // Changes in fetch order, which is by fchangeid, so oldest first.
  std::vector<ChangeRow> rows;
  // Change id to index in rows, so that entry and aduit rows, fetched separately, can find their
  // change.
  std::map<int32_t, std::size_t> byId;
  {
    // row and tpl receive the text columns directly, so they must outlive the fetch loop; each
    // fetch copies them into a new element and sets the numbers on that copy.
    ChangeRow row;
    TemplateRow tpl;
    std::string at, date;
    Stored changeId = 0, interId = 0, kind = 0, userId = 0, versionAfter = 0, hasBefore = 0,
           tplType = 0, countPrice = 0, groupId = 0, isDefault = 0, isSystem = 0, billerId = 0,
           version = 0, modifierId = 0;
    std::string modified;
    soci::statement st =
        (sql.prepare << std::string(kChangeQuery) + " WHERE " + where + " ORDER BY h.fchangeid",
         soci::use(id), soci::into(changeId), soci::into(interId), soci::into(kind), soci::into(at),
         soci::into(userId), soci::into(row.userName), soci::into(row.login),
         soci::into(versionAfter), soci::into(hasBefore), soci::into(tpl.billNo),
         soci::into(tpl.name), soci::into(tplType), soci::into(countPrice), soci::into(groupId),
         soci::into(isDefault), soci::into(isSystem), soci::into(date), soci::into(billerId),
         soci::into(version), soci::into(tpl.billerName), soci::into(tpl.tplTypeName),
         soci::into(modifierId), soci::into(modified), soci::into(tpl.modifierName));
    st.execute();
    while (st.fetch()) {
      // The copy carries userName and login; the numeric fields are set on it below.
      ChangeRow& r = rows.emplace_back(row);
      r.changeId = Narrow32(changeId, "xr_templatehistory.fchangeid");
      r.interId = Narrow32(interId, "xr_templatehistory.finterid");
      r.kind = Narrow16(kind, "xr_templatehistory.fkind");
      r.at = DateFromText(at);
      r.userId = Narrow32(userId, "xr_templatehistory.fuserid");
      r.versionAfter = Narrow32(versionAfter, "xr_templatehistory.fversionafter");
      // Header columns are stored for every change, but a before version is built only when the
      // change kept its contents (keepBefore in RecordChange); otherwise before stays empty and
      // that change's entries are skipped below.
      if (hasBefore != 0) {
        TemplateRow& b = r.before.emplace(tpl);
        b.interId = r.interId;
        b.tplType = Narrow32(tplType, "xr_templatehistory.ftpltype");
        b.countPrice = Narrow16(countPrice, "xr_templatehistory.fcountprice");
        b.groupId = Narrow32(groupId, "xr_templatehistory.fgroupid");
        b.isDefault = Narrow16(isDefault, "xr_templatehistory.fisdefault");
        b.isSystem = Narrow16(isSystem, "xr_templatehistory.fissystem");
        b.billerId = Narrow32(billerId, "xr_templatehistory.fbillerid");
        b.version = Narrow32(version, "xr_templatehistory.fversion");
        b.date = DateFromText(date);
        b.modifierId = Narrow32(modifierId, "xr_templatehistory.fmodifierid");
        // Rows from before the last change was stamped may keep no time.
        b.modified = modified.empty() ? b.date : DateFromText(modified);
      }
      // If a change id came twice, emplace keeps the first index.
      byId.emplace(r.changeId, rows.size() - 1);
    }
  }
  // Nothing matched: the two child queries are not run.
  if (rows.empty()) return rows;
  // The kept version of a change, or nullptr when the change was not read or kept no version;
  // child rows of such a change are dropped.
  const auto keptOf = [&](Stored changeId) -> TemplateRow* {
    const auto it = byId.find(static_cast<int32_t>(changeId));
    if (it == byId.end()) return nullptr;
    auto& before = rows[it->second].before;
    return before ? &*before : nullptr;
  };
  {
    // e is reused: its text fields are bound, its numbers set each fetch, and a copy is pushed;
    // sampleAmount is filled only after all queries.
    EntryRow e;
    Stored changeId = 0, entryId = 0, accProperty = 0, accId = 0, dc = 0, amountFrom = 0,
           billType = 0, isMerge = 0;
    // Ordered by fposition, so each kept version's entries are appended in position order, and an
    // entry's index in entries equals its position, which the aduit loop relies on.
    soci::statement st =
        (sql.prepare << "SELECT e.fchangeid, e.fentryid, e.faccproperty, e.faccid, e.faccnumber,"
                        " e.faccdc, e.famountfrom, e.fbilltype, e.fnote, e.freferenceacct,"
                        " e.fismergeentry FROM xr_historyentry e WHERE " +
                            entriesWhere + " ORDER BY e.fchangeid, e.fposition",
         soci::use(id), soci::into(changeId), soci::into(entryId), soci::into(accProperty),
         soci::into(accId), soci::into(e.accNumber), soci::into(dc), soci::into(amountFrom),
         soci::into(billType), soci::into(e.note), soci::into(e.referenceAcct),
         soci::into(isMerge));
    st.execute();
    while (st.fetch()) {
      TemplateRow* kept = keptOf(changeId);
      if (kept == nullptr) continue;
      e.entryId = Narrow32(entryId, "xr_historyentry.fentryid");
      e.accProperty = Narrow32(accProperty, "xr_historyentry.faccproperty");
      e.accId = Narrow32(accId, "xr_historyentry.faccid");
      e.accDc = Narrow16(dc, "xr_historyentry.faccdc");
      e.amountFrom = Narrow32(amountFrom, "xr_historyentry.famountfrom");
      e.billType = Narrow32(billType, "xr_historyentry.fbilltype");
      e.isMergeEntry = Narrow32(isMerge, "xr_historyentry.fismergeentry");
      kept->entries.push_back(e);
    }
  }
  {
    Stored changeId = 0, entryPosition = 0;
    AduitRow a;
    soci::statement st =
        (sql.prepare << "SELECT e.fchangeid, e.fentryposition, e.fnumber, e.fname, e.fitemclassid,"
                        " e.ffieldname, e.fisentry FROM xr_historyaduit e WHERE " +
                            entriesWhere + " ORDER BY e.fchangeid, e.fentryposition, e.fposition",
         soci::use(id), soci::into(changeId), soci::into(entryPosition), soci::into(a.number),
         soci::into(a.name), soci::into(a.itemClassId), soci::into(a.fieldName),
         soci::into(a.isEntry));
    st.execute();
    while (st.fetch()) {
      TemplateRow* kept = keptOf(changeId);
      if (kept == nullptr) continue;
      // fentryposition indexes the entries read above; a negative or too-large position is
      // dropped, e.g. with 3 entries, positions 0 to 2 are kept and 3 is not.
      if (entryPosition >= 0 && static_cast<std::size_t>(entryPosition) < kept->entries.size()) {
        kept->entries[static_cast<std::size_t>(entryPosition)].aduit.push_back(a);
      }
    }
  }
  // The sample amount belongs to the amount source, as a loaded template's.
  std::map<std::pair<int32_t, int>, std::map<int32_t, int16_t>> samples;
  for (ChangeRow& r : rows) {
    if (!r.before) continue;
    const auto key = std::make_pair(r.before->tplType, r.before->countPrice == 2 ? 1 : 0);
    auto it = samples.find(key);
    if (it == samples.end()) {
      std::map<int32_t, int16_t> bySource;
      for (const auto& s : AmountSources(sql, key.first, key.second)) {
        bySource.emplace(s.id, s.sampleAmount);
      }
      it = samples.emplace(key, std::move(bySource)).first;
    }
    for (EntryRow& e : r.before->entries) {
      const auto sample = it->second.find(e.amountFrom);
      // A source absent from AmountSources gives a sample amount of 0.
      e.sampleAmount = sample == it->second.end() ? int16_t{0} : sample->second;
    }
  }
  return rows;
}

}  // namespace

const char* ChangeKindName(int16_t kind) {
  switch (static_cast<ChangeKind>(kind)) {
    case ChangeKind::kCreated:
      return "新增";
    case ChangeKind::kSaved:
      return "修改";
    case ChangeKind::kDeleted:
      return "删除";
    case ChangeKind::kMadeDefault:
      return "设为默认";
    case ChangeKind::kLostDefault:
      return "取消默认";
    case ChangeKind::kRestored:
      return "恢复";
  }
  return "";
}

void RecordChange(soci::session& sql, int32_t interId, ChangeKind kind, const Change& change,
                  int32_t versionAfter, bool keepBefore) {
  // The new change's id, taken before any insert so that all three copies share it.
  const int32_t changeId = NextKey(sql, "templatechange", "xr_templatehistory", "fchangeid");
  const int kindValue = static_cast<int>(kind);
  const int hasBefore = keepBefore ? 1 : 0;
  const std::string at = DateToText(change.at);
  // Set-based copies inside the database: a change costs the same few
  // statements whatever the template holds.
  soci::statement st =
      (sql.prepare << fmt::format(
           "INSERT INTO xr_templatehistory (fchangeid, finterid, fkind, fat, fuserid,"
           " flogin, fversionafter, fhasbefore, {0})"
           " SELECT :c, finterid, :k, :at, :u, {1}, :v, :b, {0} FROM xr_template"
           " WHERE finterid = :id",
           kHeaderColumns, LoginExpression(sql)),
       soci::use(changeId), soci::use(kindValue), soci::use(at), soci::use(change.userId),
       soci::use(versionAfter), soci::use(hasBefore), soci::use(interId));
  // Zero affected rows means no xr_template row has this id; anything but one is raised as
  // kNotFound before the entry copies run.
  st.execute(true);
  if (st.get_affected_rows() != 1) {
    platform::Raise(err::kNotFound, fmt::format("模板不存在: {}", interId));
  }
  // Only the header is written; the change reads back with no before version, and CountHistory
  // does not count it.
  if (!keepBefore) return;
  // fposition and fentryposition are copied unchanged, since ReadChanges orders by them and
  // indexes entries with them.
  sql << "INSERT INTO xr_historyentry (fchangeid, fposition, fentryid, faccproperty, faccid,"
         " faccnumber, faccdc, famountfrom, fbilltype, fnote, freferenceacct, fismergeentry)"
         " SELECT :c, fposition, fentryid, faccproperty, faccid, faccnumber, faccdc, famountfrom,"
         " fbilltype, fnote, freferenceacct, fismergeentry FROM xr_templateentry"
         " WHERE finterid = :id",
      soci::use(changeId), soci::use(interId);
  sql << "INSERT INTO xr_historyaduit (fchangeid, fentryposition, fposition, fnumber, fname,"
         " fitemclassid, ffieldname, fisentry)"
         " SELECT :c, fentryposition, fposition, fnumber, fname, fitemclassid, ffieldname,"
         " fisentry FROM xr_templateaduit WHERE finterid = :id",
      soci::use(changeId), soci::use(interId);
}

// Every change of one template, oldest first; the child tables hold only fchangeid, so their
// condition finds the template's changes through a subquery.
std::vector<ChangeRow> TemplateChanges(soci::session& sql, int32_t interId) {
  const std::string ofTemplate =
      "e.fchangeid IN (SELECT fchangeid FROM xr_templatehistory WHERE finterid = :id)";
  return ReadChanges(sql, "h.finterid = :id", interId, ofTemplate);
}

// An empty optional both when no change has this id and when the change kept no version.
std::optional<TemplateRow> KeptVersion(soci::session& sql, int32_t changeId) {
  std::vector<ChangeRow> rows =
      ReadChanges(sql, "h.fchangeid = :id", changeId, "e.fchangeid = :id");
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front().before);
}

// got_data is false when no change has this id, giving nullopt.
std::optional<int32_t> TemplateOfChange(soci::session& sql, int32_t changeId) {
  Stored interId = 0;
  sql << "SELECT finterid FROM xr_templatehistory WHERE fchangeid = :c", soci::use(changeId),
      soci::into(interId);
  if (!sql.got_data()) return std::nullopt;
  return Narrow32(interId, "xr_templatehistory.finterid");
}

// Lists, for one type, the deletions with no later change of the same template and whose template
// no longer exists. E.g. changes 10 deleted, 14 restored, 20 deleted for a missing template 7:
// only 20 is listed.
std::vector<DeletedRow> DeletedTemplates(soci::session& sql, int16_t countPrice, int32_t tplType) {
  std::vector<DeletedRow> rows;
  DeletedRow row;
  std::string at;
  Stored changeId = 0, interId = 0, version = 0;
  const int deleted = static_cast<int>(ChangeKind::kDeleted);
  // The last deletion of each template that is not there now.
  soci::statement st =
      (sql.prepare << std::string("SELECT h.fchangeid, h.finterid, h.fbillno, h.fname, h.fat,"
                                  " COALESCE(u.fname, ''), h.fversion FROM xr_templatehistory h"
                                  " LEFT JOIN xr_user u ON u.fuserid = h.fuserid"
                                  " WHERE h.ftpltype = :t AND h.fkind = :k AND h.") +
                          (countPrice == 2 ? "fcountprice = 2" : "fcountprice <> 2") +
                          " AND NOT EXISTS (SELECT 1 FROM xr_template t"
                          " WHERE t.finterid = h.finterid)"
                          " AND NOT EXISTS (SELECT 1 FROM xr_templatehistory l"
                          " WHERE l.finterid = h.finterid AND l.fchangeid > h.fchangeid)"
                          " ORDER BY h.fbillno, h.finterid",
       soci::use(tplType), soci::use(deleted), soci::into(changeId), soci::into(interId),
       soci::into(row.billNo), soci::into(row.name), soci::into(at), soci::into(row.deletedBy),
       soci::into(version));
  st.execute();
  while (st.fetch()) {
    row.changeId = Narrow32(changeId, "xr_templatehistory.fchangeid");
    row.interId = Narrow32(interId, "xr_templatehistory.finterid");
    row.deletedAt = DateFromText(at);
    row.version = Narrow32(version, "xr_templatehistory.fversion");
    rows.push_back(row);
  }
  return rows;
}

// exceptId leaves out the template being saved, so its own number does not count as in use.
bool TemplateNumberInUse(soci::session& sql, const std::string& billNo, int32_t exceptId) {
  int count = 0;
  sql << "SELECT COUNT(*) FROM xr_template WHERE fbillno = :n AND finterid <> :id",
      soci::use(billNo), soci::use(exceptId), soci::into(count);
  return count > 0;
}

HistoryCounts CountHistory(soci::session& sql) {
  HistoryCounts counts;
  Stored versions = 0, templates = 0;
  // Counts only changes that kept a version; templates counts the distinct templates among those
  // same changes.
  sql << "SELECT COUNT(*) FROM xr_templatehistory WHERE fhasbefore <> 0", soci::into(versions);
  sql << "SELECT COUNT(DISTINCT finterid) FROM xr_templatehistory WHERE fhasbefore <> 0",
      soci::into(templates);
  counts.versions = versions;
  counts.templates = templates;
  return counts;
}

}  // namespace suite::db
