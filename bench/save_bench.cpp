// Saving a template from the editor on a large company's database: the
// editor's whole save (the ledger's right, validation, the record built and
// sent by name to the update service made by ProgID, the service reading it
// and writing in one transaction, the message) against the same rows written
// by bare statements in one transaction on the same database, both with the
// commit's sync taken out. The figure is editor/raw, the best of interleaved
// rounds; it should stay at most 2.
//
// The database is the large company (bench::LargeDatabase: at scale 30,
// 150,000 templates), made once in the build folder and kept for later runs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/raw_rows.h"
#include "bench/scale_support.h"
#include "component/process_state.h"
#include "editor/frm_template.h"
#include "platform/controls/controls.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/db/transaction.h"

namespace {

// The rows the save of template `tpl` writes, as bare statements in one
// transaction: the default of its type taken from the others, the header
// with its version, the entries and their mappings rewritten.
void RawSave(soci::session& sql, const suite::db::TemplateRow& tpl) {
  suite::db::WriteTransaction tr(sql);
  const std::string date = "2024-05-06 14:05:09";
  const int user = 1;
  int version = 0;
  sql << "SELECT fversion FROM xr_template WHERE finterid = :id", soci::use(tpl.interId),
      soci::into(version);
  sql << "UPDATE xr_template SET fisdefault = 0, fversion = fversion + 1, fmodifierid = :u,"
         " fmodified = :m WHERE ftpltype = :t AND fcountprice <> 2 AND finterid <> :id"
         " AND fisdefault <> 0",
      soci::use(user), soci::use(date), soci::use(tpl.tplType), soci::use(tpl.interId);
  bench::UpdateHeaderRow(sql, tpl, version);
  bench::RewriteEntryRows(sql, tpl);
  tr.Commit();
}

// Template 1 of the demo: type 101, the default of its type, a debit with
// two accounting items mapped and a credit.
void BM_SaveTemplateEditorVsRaw(benchmark::State& state) {
  const std::string& database = bench::LargeDatabase();
  const bench::Company company(database);
  auto ui = std::make_shared<platform::HeadlessUi>();
  const platform::ScopedUi scopedUi(ui);
  component::gVoucherType = 1;  // the ledger's right is asked, as in the suite's accounting

  editor::frmTemplate editor;
  editor.SetTplType(101);
  editor.SetInterID(1);
  editor.SetIsNew(false);
  editor.LoadForm();

  soci::session& sql = *suite::db::OpenDatabase(database);
  // The commit's sync is taken out on both sides (the service writes on this
  // same session): with it, the disk's time decides the figure, not the
  // editor's own work.
  int synchronous = 2;
  sql << "PRAGMA synchronous", soci::into(synchronous);
  sql << "PRAGMA synchronous = OFF";
  const suite::db::TemplateRow tpl = *suite::db::LoadTemplate(sql, 1);
  int templates = 0;
  sql << "SELECT COUNT(*) FROM xr_template", soci::into(templates);

  // The bare writes stand for another writer: they move the template's
  // version on. Before the editor's round the version is set back to the one
  // its last save gave it, so that its saves are stored, not refused.
  int editorVersion = tpl.version;
  const auto giveTheEditorItsVersion = [&] {
    sql << "UPDATE xr_template SET fversion = :v WHERE finterid = 1", soci::use(editorVersion);
  };
  const auto noteTheEditorsVersion = [&] {
    sql << "SELECT fversion FROM xr_template WHERE finterid = 1", soci::into(editorVersion);
  };

  constexpr int kSaves = 20;
  bench::Timings t;
  for (auto _ : state) {
    t = bench::Interleaved(
        9, giveTheEditorItsVersion,
        [&] {
          for (int i = 0; i < kSaves; ++i) {
            ui->Answer(platform::MsgResult::OK);  // 模板保存成功!
            editor.ClickMenu("mnuFileSave");
          }
        },
        noteTheEditorsVersion,
        [&] {
          for (int i = 0; i < kSaves; ++i) RawSave(sql, tpl);
        });
  }
  sql << "PRAGMA synchronous = " + std::to_string(synchronous);
  // A save refused or failed costs next to nothing: no figure then.
  if (!ui->reports().empty()) {
    state.SkipWithError(ui->reports().front().errorText.c_str());
    editor.Discard();
    return;
  }
  state.counters["templates"] = templates;
  bench::Report(state, "editor/raw", t);
  bench::ReportRatio(state,
                     bench::AtScale("save: editor / bare statements, no sync", bench::BenchScale()),
                     t.Ratio(), 2.0);
  editor.Discard();
}
BENCHMARK(BM_SaveTemplateEditorVsRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
