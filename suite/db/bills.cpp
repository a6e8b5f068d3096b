/*
 * Reads sample bills and writes the demo bills across the tables xr_billtype, xr_bill,
 * xr_billtext, xr_billitem, xr_item and xr_billamount. BillsByNumber works in two phases. First it
 * reads the headers in IN-list slices and puts them in the order asked. Then it reads texts, items
 * and amounts per slice of ids, attaching each row to its bill through an id-to-index map.
 * BillWriter keeps one prepared statement per kind of row in Statements, each bound to shared
 * member fields, so every write method assigns those fields and then executes.
 */
#include "suite/db/bills.h"

#include <unordered_map>

#include <fmt/format.h>

#include "suite/db/query_rows.h"
#include "suite/db/soci.h"
#include "suite/db/stored_values.h"

namespace suite::db {
namespace {

// IN lists are kept to this many values: a batch of 1,000 bills is read by a
// handful of statements, and no backend's limit on parameters is near.
constexpr std::size_t kSlice = 400;

// Stored amounts are scaled integers; this wraps one without rounding.
platform::Currency Amount(int64_t scaled) {
  return platform::Currency::FromScaled(scaled);
}

}  // namespace

// Gives nullopt when no row has this type.
std::optional<std::string> BillTypeName(soci::session& sql, int32_t billType) {
  std::string name;
  sql << "SELECT fname FROM xr_billtype WHERE fbilltype = :t", soci::use(billType),
      soci::into(name);
  if (!sql.got_data()) return std::nullopt;
  return name;
}

std::vector<BillListRow> BillsOfType(soci::session& sql, int32_t billType) {
  std::vector<BillListRow> rows;
  // The type id is an integer formatted into the SQL. The LEFT JOIN keeps bills that have no
  // contract-name text, and COALESCE turns their missing text into "".
  QueryRows st(sql,
               fmt::format("SELECT b.fbillid, b.fbillno, b.fdate, COALESCE(v.ftext, ''), b.famount"
                           " FROM xr_bill b LEFT JOIN xr_billtext v ON v.fbillid = b.fbillid"
                           " AND v.fname = '合同名称' WHERE b.fbilltype = {}"
                           " ORDER BY b.fbillno",
                           billType));
  while (st.Next()) {
    BillListRow row;
    row.id = Narrow32(st.Integer(0), "xr_bill.fbillid");
    row.number = st.Text(1);
    row.date = DateFromText(st.Text(2));
    row.contractName = st.Text(3);
    row.amount = Amount(st.Integer(4));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<BillRow> BillsByNumber(soci::session& sql, const std::vector<std::string>& numbers,
                                   std::vector<std::string>& unknown) {
  // The headers, slice by slice, placed in the order asked.
  std::unordered_map<std::string, BillRow> found;
  // A header row is keyed by its number. If two rows shared a number, emplace would keep the first
  // one read.
  ForEachSlice(numbers, kSlice, [&](const std::vector<std::string>& slice) {
    QueryRows st(sql,
                 "SELECT fbillid, fbilltype, fbillno, fdate, fchargecode, fpayaccount, famount"
                 " FROM xr_bill WHERE fbillno IN (" +
                     TextPlaceholders(sql, slice.size()) + ")",
                 slice);
    while (st.Next()) {
      BillRow bill;
      bill.id = Narrow32(st.Integer(0), "xr_bill.fbillid");
      bill.billType = Narrow32(st.Integer(1), "xr_bill.fbilltype");
      bill.number = st.Text(2);
      bill.date = DateFromText(st.Text(3));
      bill.chargeCode = st.Text(4);
      bill.payAccount = st.Text(5);
      bill.amount = Amount(st.Integer(6));
      found.emplace(bill.number, std::move(bill));
    }
  });
  std::vector<BillRow> bills;
  bills.reserve(found.size());
  std::unordered_map<int32_t, std::size_t> byId;
  // Walks the numbers as asked, so the result and `unknown` follow the caller's order. An unknown
  // number asked twice is added to `unknown` twice.
  for (const std::string& number : numbers) {
    const auto it = found.find(number);
    if (it == found.end()) {
      unknown.push_back(number);
      continue;
    }
    // A repeated number finds the same id, so it is skipped and the bill keeps its first place.
    if (byId.count(it->second.id) != 0) continue;  // asked twice
    byId.emplace(it->second.id, bills.size());
    bills.push_back(std::move(it->second));
  }
  // The ids of the bills actually found; the detail statements below read only these.
  std::vector<int32_t> ids;
  ids.reserve(bills.size());
  for (const BillRow& bill : bills) ids.push_back(bill.id);

  // What each bill holds, one statement per kind and slice.
  const auto billOf = [&](int64_t id) -> BillRow& {
    return bills[byId.at(Narrow32(id, "fbillid"))];
  };
  ForEachSlice(ids, kSlice, [&](const std::vector<int32_t>& slice) {
    const std::string in = IdList(slice);
    {
      // Ordering by fbillid and fname puts each bill's texts in name order.
      QueryRows st(sql, "SELECT fbillid, fname, ftext FROM xr_billtext WHERE fbillid IN (" + in +
                            ") ORDER BY fbillid, fname");
      while (st.Next()) billOf(st.Integer(0)).texts.emplace_back(st.Text(1), st.Text(2));
    }
    {
      // The inner join drops bill fields whose item row is absent.
      QueryRows st(sql,
                   "SELECT b.fbillid, b.ffield, t.fitemid, t.fitemclassid, t.fnumber, t.fname"
                   " FROM xr_billitem b JOIN xr_item t ON t.fitemid = b.fitemid"
                   " WHERE b.fbillid IN (" +
                       in + ") ORDER BY b.fbillid, b.ffield");
      while (st.Next()) {
        BillItem item;
        item.field = st.Text(1);
        item.item.id = Narrow32(st.Integer(2), "xr_item.fitemid");
        item.item.itemClassId = Narrow32(st.Integer(3), "xr_item.fitemclassid");
        item.item.number = st.Text(4);
        item.item.name = st.Text(5);
        billOf(st.Integer(0)).items.push_back(std::move(item));
      }
    }
    {
      QueryRows st(sql, "SELECT fbillid, fname, famount FROM xr_billamount WHERE fbillid IN (" +
                            in + ") ORDER BY fbillid, fname");
      // Amounts are attached in name order, like the texts.
      while (st.Next())
        billOf(st.Integer(0)).amounts.emplace_back(st.Text(1), Amount(st.Integer(2)));
    }
  });
  return bills;
}

int CountBills(soci::session& sql) {
  int n = 0;
  sql << "SELECT COUNT(*) FROM xr_bill", soci::into(n);
  return n;
}

// ---- writing ----------------------------------------------------------------------

struct BillWriter::Statements {
  // Each statement binds the member fields by reference. Those fields are declared before the
  // statements, so they are constructed before use() binds to them. Every execute reads whatever
  // the fields hold at that moment.
  explicit Statements(soci::session& sql)
      : billType((sql.prepare << "INSERT INTO xr_billtype (fbilltype, fname) VALUES (:t, :n)",
                  soci::use(typeId), soci::use(name))),
        item((sql.prepare << "INSERT INTO xr_item (fitemid, fitemclassid, fnumber, fname)"
                             " VALUES (:i, :c, :no, :n)",
              soci::use(itemId), soci::use(itemClass), soci::use(number), soci::use(name))),
        bill((sql.prepare << "INSERT INTO xr_bill (fbillid, fbilltype, fbillno, fdate,"
                             " fchargecode, fpayaccount, famount)"
                             " VALUES (:i, :t, :no, :d, :c, :p, :a)",
              soci::use(billId), soci::use(typeId), soci::use(number), soci::use(date),
              soci::use(chargeCode), soci::use(payAccount), soci::use(amount))),
        text((sql.prepare << "INSERT INTO xr_billtext (fbillid, fname, ftext) VALUES (:i, :n, :v)",
              soci::use(billId), soci::use(name), soci::use(value))),
        billItem((sql.prepare << "INSERT INTO xr_billitem (fbillid, ffield, fitemid)"
                                 " VALUES (:i, :f, :t)",
                  soci::use(billId), soci::use(name), soci::use(itemId))),
        billAmount((sql.prepare << "INSERT INTO xr_billamount (fbillid, fname, famount)"
                                   " VALUES (:i, :n, :a)",
                    soci::use(billId), soci::use(name), soci::use(amount))) {
    // MAX over an empty table is NULL, shown by the indicator; the counter then starts at 0, so
    // the first id written is 1.
    Stored last = 0;
    soci::indicator ind = soci::i_ok;
    sql << "SELECT MAX(fitemid) FROM xr_item", soci::into(last, ind);
    lastItem = ind == soci::i_ok ? Narrow32(last, "xr_item.fitemid") : 0;
    // Reuses last and ind for the bill table's maximum.
    sql << "SELECT MAX(fbillid) FROM xr_bill", soci::into(last, ind);
    lastBill = ind == soci::i_ok ? Narrow32(last, "xr_bill.fbillid") : 0;
  }

  // The values the statements are bound to.
  int32_t typeId = 0, itemId = 0, itemClass = 0, billId = 0;
  // name is shared by several statements: type name, item name, text name, bill field and amount
  // name. Each write sets it just before executing.
  std::string name, number, date, chargeCode, payAccount, value;
  long long amount = 0;
  // The largest ids written so far, counted in memory from the maxima read at construction.
  int32_t lastItem = 0, lastBill = 0;

  soci::statement billType, item, bill, text, billItem, billAmount;
};

BillWriter::BillWriter(soci::session& sql) : st_(std::make_unique<Statements>(sql)) {}

BillWriter::~BillWriter() = default;

void BillWriter::BillType(int32_t billType, const std::string& name) {
  st_->typeId = billType;
  st_->name = name;
  st_->billType.execute(true);
}

int32_t BillWriter::Item(int32_t itemClassId, const std::string& number, const std::string& name) {
  // Takes the next id before binding, so an item gets the maximum plus one.
  st_->itemId = ++st_->lastItem;
  st_->itemClass = itemClassId;
  st_->number = number;
  st_->name = name;
  st_->item.execute(true);
  return st_->itemId;
}

// Ignores bill.id and assigns the next id, which every text, item and amount row of the bill is
// written under.
int32_t BillWriter::Bill(const BillRow& bill) {
  Statements& s = *st_;
  s.billId = ++s.lastBill;
  s.typeId = bill.billType;
  s.number = bill.number;
  s.date = DateToText(bill.date);
  s.chargeCode = bill.chargeCode;
  s.payAccount = bill.payAccount;
  // Set for the header row. The amounts loop below overwrites it only after the header statement
  // has run.
  s.amount = bill.amount.scaled;
  s.bill.execute(true);
  for (const auto& [name, text] : bill.texts) {
    s.name = name;
    s.value = text;
    s.text.execute(true);
  }
  for (const BillItem& item : bill.items) {
    s.name = item.field;
    // Links the bill to an existing item by id, so the item must be written first, for example by
    // Item.
    s.itemId = item.item.id;
    s.billItem.execute(true);
  }
  for (const auto& [name, amount] : bill.amounts) {
    s.name = name;
    s.amount = amount.scaled;
    s.billAmount.execute(true);
  }
  return s.billId;
}

// Writes under the caller's billId and leaves lastBill unchanged.
void BillWriter::Amount(int32_t billId, const std::string& name, platform::Currency amount) {
  Statements& s = *st_;
  s.billId = billId;
  s.name = name;
  s.amount = amount.scaled;
  s.billAmount.execute(true);
}

}  // namespace suite::db
