/*
 * Reads each reference table whole in one TableRows statement and copies every row into a plain
 * struct. Each ORDER BY groups the rows by their owner (type, item class or account) and keeps
 * each group in its stored fposition order, so callers can index a group without sorting it again.
 * Every integer column passes through Narrow32 or Narrow16 together with its table and column
 * name. A stored value that does not fit its field is therefore reported by that name. Text
 * columns are copied into strings the rows own.
 */
#include "suite/db/reference_lists.h"

#include "suite/db/stored_values.h"
#include "suite/db/table_rows.h"

namespace suite::db {

std::vector<TypeInfoRow> AllTypes(soci::session& sql) {
  std::vector<TypeInfoRow> rows;
  // Types come in ascending type number.
  TableRows st(sql, "SELECT ftpltype, fname, fcountprice FROM xr_tpltype ORDER BY ftpltype");
  while (st.Next()) {
    rows.push_back({Narrow32(st.Integer(0), "xr_tpltype.ftpltype"), std::string(st.Text(1)),
                    Narrow16(st.Integer(2), "xr_tpltype.fcountprice")});
  }
  return rows;
}

std::vector<TypedChoiceRow> AllAccountSources(soci::session& sql) {
  std::vector<TypedChoiceRow> rows;
  TableRows st(sql,
               "SELECT ftpltype, fid, fname FROM xr_accountsource ORDER BY ftpltype, fposition");
  while (st.Next()) {
    rows.push_back({Narrow32(st.Integer(0), "xr_accountsource.ftpltype"),
                    Narrow32(st.Integer(1), "xr_accountsource.fid"), std::string(st.Text(2))});
  }
  return rows;
}

std::vector<TypedAmountSourceRow> AllAmountSources(soci::session& sql) {
  std::vector<TypedAmountSourceRow> rows;
  TableRows st(sql,
               "SELECT ftpltype, fcountkind, fid, fname, fbilltype, fsampleamount"
               " FROM xr_amountsource ORDER BY ftpltype, fcountkind, fposition");
  while (st.Next()) {
    // The row is added first and then filled. The reference is used only before the next
    // emplace_back.
    TypedAmountSourceRow& row = rows.emplace_back();
    row.tplType = Narrow32(st.Integer(0), "xr_amountsource.ftpltype");
    row.countKind = Narrow32(st.Integer(1), "xr_amountsource.fcountkind");
    row.source.id = Narrow32(st.Integer(2), "xr_amountsource.fid");
    row.source.name = st.Text(3);
    row.source.billType = Narrow32(st.Integer(4), "xr_amountsource.fbilltype");
    row.source.sampleAmount = Narrow16(st.Integer(5), "xr_amountsource.fsampleamount");
  }
  return rows;
}

std::vector<ClassBillFieldRow> AllBillFields(soci::session& sql) {
  std::vector<ClassBillFieldRow> rows;
  TableRows st(sql,
               "SELECT fitemclassid, fbilltype, fauditname, fauditfield, fisentry"
               " FROM xr_billfield ORDER BY fitemclassid, fbilltype, fposition");
  while (st.Next()) {
    ClassBillFieldRow& row = rows.emplace_back();
    row.itemClassId = Narrow32(st.Integer(0), "xr_billfield.fitemclassid");
    row.billType = Narrow32(st.Integer(1), "xr_billfield.fbilltype");
    row.field.auditName = st.Text(2);
    row.field.auditField = st.Text(3);
    // fisentry is an integer column in xr_billfield, narrowed here to 16 bits.
    row.field.isEntry = Narrow16(st.Integer(4), "xr_billfield.fisentry");
  }
  return rows;
}

std::vector<AccountItemRow> AllAccountItems(soci::session& sql) {
  std::vector<AccountItemRow> rows;
  // Ordering by account, then by position, gives each account's item classes in its own order, as
  // the header states.
  TableRows st(sql, "SELECT faccid, fitemclassid FROM xr_accountitem ORDER BY faccid, fposition");
  while (st.Next()) {
    rows.push_back({Narrow32(st.Integer(0), "xr_accountitem.faccid"),
                    Narrow32(st.Integer(1), "xr_accountitem.fitemclassid")});
  }
  return rows;
}

std::vector<UserRow> AllUsers(soci::session& sql) {
  std::vector<UserRow> rows;
  // Users come in ascending id.
  TableRows st(sql, "SELECT fuserid, fname FROM xr_user ORDER BY fuserid");
  while (st.Next()) {
    rows.push_back({Narrow32(st.Integer(0), "xr_user.fuserid"), std::string(st.Text(1))});
  }
  return rows;
}

}  // namespace suite::db
