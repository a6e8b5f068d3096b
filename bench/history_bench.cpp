// What a long history of every template costs the windows that never read
// it: the browser's click on the type with the most templates, and the
// editor opening a template and saving it (which keeps the version it
// replaces), each on the large company with 100 kept versions of every
// template against the same company without them. Both sides are ours;
// the figure is with/without, the best of interleaved rounds, and should
// stay at most 1.1: the browser's and the editor's queries never touch the
// history, and keeping a version adds rows by their keys.
//
// The company with its history is made once beside the scaled database (a
// copy, the versions added by bare statements in one transaction) and kept
// for later runs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/scale_support.h"
#include "browser/frm_tpl_list.h"
#include "component/process_state.h"
#include "editor/frm_template.h"
#include "platform/controls/controls.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/db/transaction.h"

namespace {

namespace fs = std::filesystem;

// 100 versions of each template; a few in the smoke run, which only keeps
// the benchmark working.
int KeptVersions() {
  return std::getenv("VT_BENCH_SCALE") != nullptr ? 3 : 100;
}

// Adds `versions` kept versions of every template of `path`: each a save by
// the administrator keeping the template (header, entries, mappings) as it
// is now.
void AddHistory(const std::string& path, int versions) {
  const suite::db::SessionRef session = suite::db::OpenDatabase(path);  // upgraded when older
  soci::session& sql = *session;
  suite::db::WriteTransaction tr(sql);
  long long first = 0;
  soci::indicator ind = soci::i_ok;
  sql << "SELECT MAX(fchangeid) FROM xr_templatehistory", soci::into(first, ind);
  if (ind != soci::i_ok) first = 0;
  long long maxId = 0;
  sql << "SELECT MAX(finterid) FROM xr_template", soci::into(maxId);
  // Change ids after every id in use: the template's id times the versions
  // plus the version's number.
  const std::string base = std::to_string(first + 1);
  const std::string count = std::to_string(versions);
  sql << "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + count +
             ")"
             " INSERT INTO xr_templatehistory (fchangeid, finterid, fkind, fat, fuserid, flogin,"
             " fversionafter, fhasbefore, fbillno, fname, ftpltype, fcountprice, fgroupid,"
             " fisdefault, fissystem, fdate, fbillerid, fversion, fmodifierid, fmodified)"
             " SELECT " +
             base + " + (t.finterid - 1) * " + count +
             " + n.k - 1, t.finterid, 2, '2024-01-01 08:00:00', 1, '', n.k + 1, 1,"
             " t.fbillno, t.fname, t.ftpltype, t.fcountprice, t.fgroupid, t.fisdefault,"
             " t.fissystem, t.fdate, t.fbillerid, n.k, 1, '2024-01-01 08:00:00'"
             " FROM xr_template t, n";
  sql << "INSERT INTO xr_historyentry (fchangeid, fposition, fentryid, faccproperty, faccid,"
         " faccnumber, faccdc, famountfrom, fbilltype, fnote, freferenceacct, fismergeentry)"
         " SELECT h.fchangeid, e.fposition, e.fentryid, e.faccproperty, e.faccid, e.faccnumber,"
         " e.faccdc, e.famountfrom, e.fbilltype, e.fnote, e.freferenceacct, e.fismergeentry"
         " FROM xr_templatehistory h JOIN xr_templateentry e ON e.finterid = h.finterid"
         " WHERE h.fchangeid >= " +
             base;
  sql << "INSERT INTO xr_historyaduit (fchangeid, fentryposition, fposition, fnumber, fname,"
         " fitemclassid, ffieldname, fisentry)"
         " SELECT h.fchangeid, a.fentryposition, a.fposition, a.fnumber, a.fname,"
         " a.fitemclassid, a.ffieldname, a.fisentry"
         " FROM xr_templatehistory h JOIN xr_templateaduit a ON a.finterid = h.finterid"
         " WHERE h.fchangeid >= " +
             base;
  const long long next = first + 1 + maxId * versions + 1;
  sql << "UPDATE xr_key SET fnext = :n WHERE fname = 'templatechange'", soci::use(next);
  tr.Commit();
}

// The scaled company with `versions` kept versions of every template.
std::string WithHistory(const std::string& database, int versions) {
  const fs::path source(database);
  const fs::path path = source.parent_path() /
                        (source.stem().string() + "-history-" + std::to_string(versions) + ".db");
  if (!fs::exists(path)) {
    const fs::path building = path.string() + ".building";
    fs::copy_file(source, building, fs::copy_options::overwrite_existing);
    AddHistory(building.string(), versions);
    suite::db::CloseAllDatabases();
    fs::rename(building, path);
  }
  return path.string();
}

long long Count(const std::string& database, const char* query) {
  const suite::db::SessionRef session = suite::db::OpenDatabase(database);
  long long n = 0;
  *session << query, soci::into(n);
  return n;
}

// The editor opening template 1 (type 101, the default of its type) and
// saving it: load, the ledger's right, validation, the record sent to the
// update service, which keeps the version it replaces, the message.
void OpenAndSave(platform::HeadlessUi& ui) {
  editor::frmTemplate editor;
  editor.SetTplType(101);
  editor.SetInterID(1);
  editor.SetIsNew(false);
  editor.LoadForm();
  ui.Answer(platform::MsgResult::OK);  // 模板保存成功!
  editor.ClickMenu("mnuFileSave");
  editor.Discard();
}

void BM_HistoryCost(benchmark::State& state) {
  for (auto _ : state) {
    for (const int scale : bench::Scales({3, 10})) {
      const std::string& plain = bench::ScaledDatabase(scale);
      const std::string kept = WithHistory(plain, KeptVersions());
      const bench::TypeSize largest = bench::LargestType(plain);
      auto ui = std::make_shared<platform::HeadlessUi>();
      const platform::ScopedUi scopedUi(ui);
      const bench::Company company(plain);
      component::gVoucherType = 1;  // the ledger's right is asked, as in the suite's accounting

      // A browser on each database, each clicked with its database published.
      bench::PublishDatabase(plain);
      const std::unique_ptr<browser::frmTplList> without = bench::LoadBrowser();
      bench::PublishDatabase(kept);
      const std::unique_ptr<browser::frmTplList> with = bench::LoadBrowser();
      const auto prepare = [&](const std::string& database, browser::frmTplList& browser) {
        bench::PublishDatabase(database);
        bench::TreeOf(browser).ClickNode(bench::NodeKey(101));  // a small type (the demo's first)
      };
      const bench::Timings click = bench::Interleaved(
          21, [&] { prepare(kept, *with); },
          [&] { bench::TreeOf(*with).ClickNode(bench::NodeKey(largest.tplType)); },
          [&] { prepare(plain, *without); },
          [&] { bench::TreeOf(*without).ClickNode(bench::NodeKey(largest.tplType)); });

      constexpr int kSaves = 10;
      const bench::Timings save = bench::Interleaved(
          9, [&] { bench::PublishDatabase(kept); },
          [&] {
            for (int i = 0; i < kSaves; ++i) OpenAndSave(*ui);
          },
          [&] { bench::PublishDatabase(plain); },
          [&] {
            for (int i = 0; i < kSaves; ++i) OpenAndSave(*ui);
          });
      if (!ui->reports().empty()) {
        state.SkipWithError(ui->reports().front().errorText.c_str());
        return;
      }
      if (bench::ListOf(*with).ItemCount() != largest.count) {
        state.SkipWithError("the list does not hold the largest type");
        return;
      }
      state.counters[bench::AtScale("kept versions", scale)] =
          static_cast<double>(Count(kept, "SELECT COUNT(*) FROM xr_templatehistory"));
      bench::Report(state, bench::AtScale("click with/without history", scale), click);
      bench::ReportRatio(state, bench::AtScale("browser click: with / without history", scale),
                         click.Ratio(), 1.1);
      bench::Report(state, bench::AtScale("open+save with/without history", scale), save);
      bench::ReportRatio(state, bench::AtScale("editor open+save: with / without history", scale),
                         save.Ratio(), 1.1);
      suite::db::CloseAllDatabases();
    }
  }
}
BENCHMARK(BM_HistoryCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
