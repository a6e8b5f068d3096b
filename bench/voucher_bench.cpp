// Previewing the voucher of a batch of bills on the large company (N = 10:
// 1,430 contracts among 10,000 sample bills): the template as the preview
// window sends it (a debit of each contract's cost charge, its tax, the
// supplier's payable) through the voucher preview service made by ProgID,
// every line read back by name as the window reads it; against reading
// those bills and the accounts they name through SQLite's C interface, with
// statements prepared once. Two batch sizes, 100 and 1,000 contracts, show
// how the cost grows.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/scale_support.h"
#include "bench/sqlite_statement.h"
#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "suite/objects/brl.h"

namespace bench {
namespace {

// The competent floor: every row a bill holds and every account its lines
// name (the cost charge's corresponding account, the supplier's payable,
// each with its item classes), read once. Returns the rows read.
std::size_t RawRead(sqlite3* db, const std::vector<std::string>& numbers) {
  Statement header(db,
                   "SELECT fbillid, fbilltype, fdate, fchargecode, fpayaccount, famount"
                   " FROM xr_bill WHERE fbillno = ?");
  Statement texts(db, "SELECT fname, ftext FROM xr_billtext WHERE fbillid = ?");
  Statement items(
      db,
      "SELECT b.ffield, t.fitemid, t.fitemclassid, t.fnumber, t.fname FROM xr_billitem b"
      " JOIN xr_item t ON t.fitemid = b.fitemid WHERE b.fbillid = ?");
  Statement amounts(db, "SELECT fname, famount FROM xr_billamount WHERE fbillid = ?");
  Statement charge(db, "SELECT fchargecode FROM xr_chargecorrespond WHERE fcostchargecode = ?");
  Statement account(db, "SELECT faccid, fnumber, fname FROM xr_account WHERE fnumber = ?");
  // The payables, through the numbers' index: the suppliers' accounts are found by name.
  Statement payables(db,
                     "SELECT faccid, fnumber, fname FROM xr_account"
                     " WHERE fnumber > '2202.' AND fnumber < '2202/'");
  Statement classes(db,
                    "SELECT c.fitemclassid, c.fnumber, c.fname FROM xr_accountitem a"
                    " JOIN xr_itemclass c ON c.fitemclassid = a.fitemclassid WHERE a.faccid = ?"
                    " ORDER BY a.fposition");
  std::size_t rows = 0;
  std::set<std::string> charges, suppliers;
  for (const std::string& number : numbers) {
    header.Bind(number);
    if (!header.Next()) throw std::runtime_error("no bill " + number);
    const sqlite3_int64 id = header.Integer(0);
    charges.insert(header.Text(3));
    for (texts.Bind(id); texts.Next(); ++rows) benchmark::DoNotOptimize(texts.Text(1));
    for (items.Bind(id); items.Next(); ++rows) {
      if (items.Text(0) == "FSupplierID") suppliers.insert(items.Text(4));
    }
    for (amounts.Bind(id); amounts.Next(); ++rows) benchmark::DoNotOptimize(amounts.Integer(1));
    ++rows;
  }
  std::set<sqlite3_int64> accounts;
  for (const std::string& code : charges) {
    charge.Bind(code);
    if (!charge.Next()) continue;
    const std::string number = charge.Text(0);  // bound as it is, so it lives on
    account.Bind(number);
    if (account.Next()) accounts.insert(account.Integer(0));
  }
  if (!suppliers.empty()) {
    std::map<std::string, sqlite3_int64> byName;
    while (payables.Next()) byName.emplace(payables.Text(2), payables.Integer(0));
    for (const std::string& supplier : suppliers) {
      const auto found = byName.find(supplier);
      if (found != byName.end()) accounts.insert(found->second);
    }
  }
  for (const sqlite3_int64 id : accounts) {
    for (classes.Bind(id); classes.Next(); ++rows) benchmark::DoNotOptimize(classes.Text(2));
  }
  return rows + accounts.size();
}

// The template the preview window sends: type 101, actual cost; the cost
// charge's account debited with the amount without tax, the tax debited,
// the supplier credited with the whole, each line analysed by the bill's
// project and contract where its account asks.
platform::ObjectRef TemplateRecord(int32_t taxAccount) {
  const auto entry = [](int32_t source, int32_t account, int16_t dc, int32_t amount) {
    auto e = suite::NewRecord();
    e->set("FNote", platform::Variant(std::string("单据编号合同名称")));
    e->set("FAccID", platform::Variant(account));
    e->set("FAccNum", platform::Variant(std::string()));
    e->set("FAccProperty", platform::Variant(source));
    e->set("FAmountFrom", platform::Variant(amount));
    e->set("FAccDC", platform::Variant(dc));
    e->set("FBillType", platform::Variant(int32_t{1}));
    e->set("FIsMergeEntry", platform::Variant(int32_t{0}));
    auto mapping = suite::NewCollection();
    for (const auto& [itemClass, field] :
         {std::pair<const char*, const char*>{"5", "FProjectID"}, {"6", "FContractID"}}) {
      auto m = suite::NewRecord();
      m->set("ItemClassID", platform::Variant(std::string(itemClass)));
      m->set("FieldName", platform::Variant(std::string(field)));
      mapping->add(platform::Variant(m));
    }
    e->set("Aduit", platform::Variant(mapping));
    return platform::Variant(e);
  };
  auto rec = suite::NewRecord();
  rec->set("FBillNo", platform::Variant(std::string("BENCH-1")));
  rec->set("FName", platform::Variant(std::string("合同登记")));
  rec->set("FTplType", platform::Variant(int32_t{101}));
  rec->set("FCountPrice", platform::Variant(int16_t{1}));
  rec->set("FGroupID", platform::Variant(int32_t{1}));
  auto entries = suite::NewCollection();
  entries->add(entry(1, 0, 1, 2));           // 成本科目对应科目, 合同不含税金额
  entries->add(entry(2, taxAccount, 1, 3));  // 2221.01 应交增值税, 合同税额
  entries->add(entry(3, 0, 0, 1));           // 供应商往来科目, 合同金额
  rec->set("Entrys", platform::Variant(entries));
  return rec;
}

// Every value of every line, read by name as the window reads it.
std::size_t ReadVoucher(const platform::ObjectRef& voucher) {
  const platform::ObjectRef lines = platform::Get(voucher, "Value", {"Lines"}).ToObject();
  std::size_t values = 0;
  const platform::Variant all = platform::Get(lines, "_NewEnum");
  for (const platform::Variant& item : all.ToArray()) {
    const platform::ObjectRef line = item.ToObject();
    for (const char* name :
         {"FSummary", "FSummaryProblem", "FAccountText", "FAccountProblem", "FIsDebit",
          "FDebitText", "FCreditText", "FAmountProblem", "FItemsText", "FMissingItem"}) {
      benchmark::DoNotOptimize(platform::Get(line, "Value", {name}));
      ++values;
    }
  }
  return values;
}

void BM_VoucherPreview(benchmark::State& state) {
  const std::string& database = LargeDatabase();
  const Company company(database);
  const std::string props = "UserID=1;UserName=管理员;Database={" + database + "};";
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot open " + database);
  }
  std::vector<std::string> contracts;
  {
    Statement st(raw, "SELECT fbillno FROM xr_bill WHERE fbilltype = 1 ORDER BY fbillno");
    while (st.Next()) contracts.push_back(st.Text(0));
  }
  int32_t taxAccount = 0;
  {
    Statement st(raw, "SELECT faccid FROM xr_account WHERE fnumber = '2221.01'");
    if (st.Next()) taxAccount = static_cast<int32_t>(st.Integer(0));
  }
  const platform::ObjectRef record = TemplateRecord(taxAccount);

  struct Size {
    std::size_t bills;
    Timings t;
    std::size_t lines = 0;
  };
  std::vector<Size> sizes = {{100, {}}, {1000, {}}};
  for (auto _ : state) {
    for (Size& size : sizes) {
      const std::vector<std::string> batch(
          contracts.begin(),
          contracts.begin() + static_cast<std::ptrdiff_t>(std::min(size.bills, contracts.size())));
      const platform::Variant bills(platform::VariantArray(batch.begin(), batch.end()));
      std::size_t values = 0, rows = 0;
      size.t = Interleaved(
          size.bills >= 1000 ? 15 : 40, [] {},
          [&] {
            const platform::ObjectRef service =
                platform::CreateObject(platform::class_id::kVoucherPreview);
            values = ReadVoucher(
                platform::Call(service, "MakeVoucher", {props, platform::Variant(record), bills})
                    .ToObject());
          },
          [] {}, [&] { rows = RawRead(raw, batch); });
      size.lines = values / 10;
      size.bills = batch.size();
      benchmark::DoNotOptimize(rows);
    }
  }
  sqlite3_close(raw);
  if (sizes[1].lines != sizes[1].bills * 3) {
    throw std::runtime_error("the voucher has a line an entry and a bill");
  }
  state.counters["bills"] = static_cast<double>(sizes[1].bills);
  state.counters["lines"] = static_cast<double>(sizes[1].lines);
  Report(state, "preview/read", sizes[1].t);
  const auto name = [](const Size& s) {
    return "voucher preview " + std::to_string(s.bills) + " bills / raw read";
  };
  ReportRatio(state, name(sizes[1]), sizes[1].t.Ratio(), 2.0);
  ReportRatio(state, name(sizes[0]), sizes[0].t.Ratio(), 2.0);
  // Per bill, the large batch against the small one: the cost grows linearly.
  const double growth = (sizes[1].t.ours / static_cast<double>(sizes[1].bills)) /
                        (sizes[0].t.ours / static_cast<double>(sizes[0].bills));
  ReportRatio(state, "voucher growth per bill (1,000 / 100)", growth, 1.5);
}
BENCHMARK(BM_VoucherPreview)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
