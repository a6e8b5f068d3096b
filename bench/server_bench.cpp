// What the services cost on a team's PostgreSQL server: the browser's list
// fill and a template's save, each through its service made by ProgID and
// called by name, against the same statements sent straight over the same
// connection. The server is VT_TEST_POSTGRESQL ("postgresql://host=...
// user=..." of a login that may create databases), for example the
// throwaway one of
//
//   scripts/test-postgresql.sh run build/release/bench/vt_bench
//
// The database is the demo company with every template of type 101 copied
// kCopies times (some 300 templates in each list of that type).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/raw_rows.h"
#include "bench/scale_support.h"
#include "browser/frm_tpl_list.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "suite/db/database.h"
#include "suite/db/server.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "suite/register.h"

namespace {

using platform::Variant;

constexpr int kCopies = 100;

// The large demo database on the server, made once for the run and dropped
// at its end.
class LargeServerDatabase {
 public:
  static LargeServerDatabase* Get() {
    static std::unique_ptr<LargeServerDatabase> instance = [] {
      const char* server = std::getenv("VT_TEST_POSTGRESQL");
      if (server == nullptr || *server == '\0') return std::unique_ptr<LargeServerDatabase>();
      return std::make_unique<LargeServerDatabase>(server);
    }();
    return instance.get();
  }

  explicit LargeServerDatabase(const std::string& server)
      : database_(suite::db::CreateServerDatabase(server, "vt_bench")) {
    suite::CreateDemoDatabase(database_);
    soci::session& sql = *suite::db::OpenDatabase(database_);
    for (int32_t id : {1, 2, 3, 4, 5, 6}) {
      const auto tpl = suite::db::LoadTemplate(sql, id);
      if (!tpl || tpl->tplType != 101) continue;
      suite::db::TemplateRow copy = *tpl;
      copy.isDefault = 0;
      soci::transaction tr(sql);
      for (int n = 0; n < kCopies; ++n) {
        copy.billNo = tpl->billNo + "-" + std::to_string(n);
        suite::db::SaveTemplateInTransaction(sql, copy, true);
      }
      tr.commit();
    }
  }
  ~LargeServerDatabase() {
    suite::db::CloseAllDatabases();
    suite::db::DropServerDatabase(database_);
  }
  LargeServerDatabase(const LargeServerDatabase&) = delete;
  LargeServerDatabase& operator=(const LargeServerDatabase&) = delete;

  const std::string& database() const { return database_; }
  std::string props() const { return "UserID=1;UserName=bench;Database={" + database_ + "};"; }

 private:
  std::string database_;
};

// The browser fills its list of type 101, actual cost, as its window does
// (service made by ProgID, record set read by name, list model filled and
// sorted), against the same query fetched straight over the same
// connection into plain values; the two taken in turn, the best of each.
void BM_ServerListFillServiceVsRaw(benchmark::State& state) {
  LargeServerDatabase* db = LargeServerDatabase::Get();
  if (db == nullptr) return state.SkipWithError("no server: set VT_TEST_POSTGRESQL");
  const bench::Company company(db->database());
  const std::unique_ptr<browser::frmTplList> browser = bench::LoadBrowser();
  platform::controls::TreeView& tree = bench::TreeOf(*browser);
  soci::session& sql = *suite::db::OpenDatabase(db->database());
  std::size_t rows = 0;
  bench::Timings t;
  for (auto _ : state) {
    t = bench::Interleaved(
        15, [&] { tree.ClickNode(bench::NodeKey(201)); },
        [&] { tree.ClickNode(bench::NodeKey(101)); }, [] {},
        [&] {
          struct Row {
            int32_t id = 0, isDefault = 0, isSystem = 0;
            std::string number, name, date, biller;
          };
          std::vector<Row> values;
          Row row;
          soci::statement st =
              (sql.prepare
                   << "SELECT t.finterid, t.fbillno, t.fname, t.fdate, COALESCE(u.fname, ''),"
                      " t.fisdefault, t.fissystem"
                      " FROM xr_template t LEFT JOIN xr_user u ON u.fuserid = t.fbillerid"
                      " WHERE t.ftpltype = 101 AND t.fcountprice <> 2"
                      " ORDER BY t.fbillno, t.finterid",
               soci::into(row.id), soci::into(row.number), soci::into(row.name),
               soci::into(row.date), soci::into(row.biller), soci::into(row.isDefault),
               soci::into(row.isSystem));
          st.execute();
          while (st.fetch()) values.push_back(row);
          rows = values.size();
        });
  }
  if (bench::ListOf(*browser).ItemCount() != static_cast<int>(rows)) {
    return state.SkipWithError("the list does not hold the rows read");
  }
  state.counters["rows"] = static_cast<double>(rows);
  bench::Report(state, "server fill/raw", t);
  bench::ReportRatio(state, "server list fill / raw fetch", t.Ratio(), 2.0);
}
BENCHMARK(BM_ServerListFillServiceVsRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

// The record an editor sends for a template it loaded: the loaded values
// under the names the save takes, with the version it was loaded at.
std::shared_ptr<suite::BrlRecord> EditorRecord(const std::string& props, int32_t id) {
  using platform::Get;
  const platform::ObjectRef loaded =
      platform::Call(platform::CreateObject(platform::class_id::kTemplate), "Load", {props, id})
          .ToObject();
  auto rec = suite::NewRecord();
  for (const char* field : {"FInterID", "FCountPrice", "FTplType", "FBillNo", "FGroupID", "FName",
                            "FIsDefault", "FIsSystem", "FBillerID", "FVersion"}) {
    rec->set(field, Get(loaded, "Value", {field}));
  }
  rec->set("FDate", Variant(std::string("2024/05/06 14:05:09")));
  auto entries = suite::NewCollection();
  const platform::ObjectRef stored = Get(loaded, "Value", {"Entrys"}).ToObject();
  for (int32_t i = 1; i <= Get(stored, "Size").ToLong(); ++i) {
    const platform::ObjectRef e = Get(stored, "", {i}).ToObject();
    auto entry = suite::NewRecord();
    for (const char* field : {"FEntryID", "FNote", "FAccID", "FAccProperty", "FAmountFrom",
                              "FAccDC", "FReferenceAcct", "FBillType", "FIsMergeEntry", "Aduit"}) {
      entry->set(field, Get(e, "Value", {field}));
    }
    entry->set("FAccNum", Get(e, "Value", {"FAccNumber"}));
    entries->add(Variant(entry));
  }
  rec->set("Entrys", Variant(entries));
  return rec;
}

// The same save as bare statements in one transaction: the default of the
// type locked and taken from the others, the row locked and its version
// read, the header updated, entries and mappings rewritten.
void RawSave(soci::session& sql, const suite::db::TemplateRow& tpl) {
  soci::transaction tr(sql);
  // A default template: the default of its type is locked (a row of the key
  // table, which only a writer may lock) and taken from the others.
  const std::string lock = "default " + std::to_string(tpl.tplType) + " 1";
  sql << "INSERT INTO xr_key (fname, fnext) VALUES (:n, 1)"
         " ON CONFLICT (fname) DO UPDATE SET fnext = xr_key.fnext + 1",
      soci::use(lock);
  int version = 0;
  sql << "SELECT fversion FROM xr_template WHERE finterid = :id FOR UPDATE", soci::use(tpl.interId),
      soci::into(version);
  sql << "UPDATE xr_template SET fisdefault = 0, fversion = fversion + 1 WHERE ftpltype = :t"
         " AND fcountprice <> 2 AND finterid <> :id AND fisdefault <> 0",
      soci::use(tpl.tplType), soci::use(tpl.interId);
  bench::UpdateHeaderRow(sql, tpl, version);
  bench::RewriteEntryRows(sql, tpl);
  tr.commit();
}

// Saving template 1 (a default, two entries with mappings) from the editor:
// the update service made by ProgID, against the bare statements.
void BM_ServerSaveServiceVsRaw(benchmark::State& state) {
  LargeServerDatabase* db = LargeServerDatabase::Get();
  if (db == nullptr) return state.SkipWithError("no server: set VT_TEST_POSTGRESQL");
  platform::ScopedRegistry registry;
  suite::RegisterServices(platform::ClassRegistry::Global());
  const std::string props = db->props();
  soci::session& sql = *suite::db::OpenDatabase(db->database());
  const suite::db::TemplateRow tpl = *suite::db::LoadTemplate(sql, 1);
  auto record = EditorRecord(props, 1);
  constexpr int kSaves = 20;
  bench::Timings t;
  for (auto _ : state) {
    t = bench::Interleaved(
        9,
        // The version given back by one save goes with the next, as in the
        // editor; the bare statements in between move it on.
        [&] { record->set("FVersion", Variant(suite::db::LoadTemplate(sql, 1)->version)); },
        [&] {
          for (int i = 0; i < kSaves; ++i) {
            platform::Call(platform::CreateObject(platform::class_id::kTemplateUpdate), "Save",
                           {props, false, Variant(record)});
          }
        },
        [] {},
        [&] {
          for (int i = 0; i < kSaves; ++i) RawSave(sql, tpl);
        });
  }
  bench::Report(state, "server save/raw", t);
  bench::ReportRatio(state, "server save / bare statements", t.Ratio(), 2.0);
}
BENCHMARK(BM_ServerSaveServiceVsRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
