// The ledger's account picker opening on a large chart: the time from
// AccountLookup to the window shown (the chart read and the tree filled),
// on 100,000 accounts against 1,000. The work is linear in the chart, so the
// figure per account, (100k time / 100) / 1k time, stays about 1; and the
// 100,000 accounts open in a fraction of a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/db/transaction.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo company with its chart grown to `accounts` (levels of 50 top
// accounts, 8 children each on two levels, leaves under the third), kept in
// the build folder.
std::string ChartDatabase(int accounts) {
  const std::filesystem::path folder(VT_BENCH_DATA_DIR);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / fmt::format("accounts-{}-v1.db", accounts)).string();
  if (std::filesystem::exists(file)) return file;
  const std::string building = file + ".new";
  std::filesystem::remove(building);
  suite::CreateDemoDatabase(building);
  {
    const suite::db::SessionRef session = suite::db::OpenDatabase(building);
    soci::session& sql = *session;
    int existing = 0;
    sql << "SELECT COUNT(*) FROM xr_account", soci::into(existing);
    int id = 100000;
    std::string number, name;
    suite::db::WriteTransaction tr(sql);
    soci::statement add =
        (sql.prepare << "INSERT INTO xr_account (faccid, fnumber, fname) VALUES (:i, :n, :m)",
         soci::use(id), soci::use(number), soci::use(name));
    int left = accounts - existing;
    const auto account = [&](std::string n, std::string m) {
      if (left-- <= 0) return;
      ++id;
      number = std::move(n);
      name = std::move(m);
      add.execute(true);
    };
    for (int a = 0; a < 50; ++a) {
      account(fmt::format("{}", 8001 + a), fmt::format("科目{}", a + 1));
      for (int b = 1; b <= 8; ++b) {
        account(fmt::format("{}.{:02d}", 8001 + a, b), fmt::format("明细{}", b));
        for (int c = 1; c <= 8; ++c) {
          account(fmt::format("{}.{:02d}.{:02d}", 8001 + a, b, c), fmt::format("子目{}", c));
          for (int d = 1; d <= 30; ++d) {
            account(fmt::format("{}.{:02d}.{:02d}.{:03d}", 8001 + a, b, c, d),
                    fmt::format("项目{}号", d));
          }
        }
      }
    }
    tr.Commit();
  }
  suite::db::CloseAllDatabases();
  std::filesystem::rename(building, file);
  return file;
}

// A window host that takes the picker's first look and closes it.
class Picker : public platform::WindowHost {
 public:
  void RunModal(platform::controls::Form& form) override {
    nodes = form.FindAs<platform::controls::TreeView>("tvwAccount")->NodeCount();
    form.PressKey(platform::controls::key::kEscape);
  }
  int nodes = 0;
};

// Seconds from the lookup's start to the picker shown, best of `runs`.
double OpenSeconds(const std::string& database, int runs, int& nodes) {
  platform::SharedPropertyStore::Global().Set(
      static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
      "UserID=1;UserName=管理员;Database={" + database + "};");
  auto picker = std::make_shared<Picker>();
  const platform::ScopedWindowHost host(picker);
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    platform::Args args{platform::Variant::Missing(), platform::Variant::Missing(),
                        platform::Variant()};
    platform::CallByRef(platform::CreateObject(platform::class_id::kGLView), "AccountLookup", args);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  nodes = picker->nodes;
  return best;
}

void BM_AccountPickerOpensLinearlyInTheChart(benchmark::State& state) {
  const std::string small = ChartDatabase(1000);
  const std::string large = ChartDatabase(100000);
  platform::ScopedRegistry registry;
  suite::RegisterServices(platform::ClassRegistry::Global());
  const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
  double smallSeconds = 0, largeSeconds = 0;
  int smallNodes = 0, largeNodes = 0;
  for (auto _ : state) {
    OpenSeconds(large, 1, largeNodes);  // warm the database's pages
    smallSeconds = OpenSeconds(small, 10, smallNodes);
    largeSeconds = OpenSeconds(large, 5, largeNodes);
  }
  state.counters["1k nodes"] = smallNodes;
  state.counters["100k nodes"] = largeNodes;
  state.counters["100k ms"] = largeSeconds * 1000;
  state.counters["per account 100k/1k"] =
      (largeSeconds / largeNodes) / (smallSeconds / std::max(1, smallNodes));
  suite::db::CloseAllDatabases();
}
BENCHMARK(BM_AccountPickerOpensLinearlyInTheChart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
