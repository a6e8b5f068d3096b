// Opening the account correspondence window on the large company (10,000
// cost charges, 100,000 accounts at N = 10; three times as many at N = 30):
// the two lists read through the services, the accounts indexed by number
// once, every stored mapping resolved and the grid filled, against the same
// two statements read into plain values through SQLite's C interface.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bench/scale_support.h"
#include "bench/sqlite_floor.h"
#include "correspondence/frm_correspond.h"
#include "platform/controls/controls.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/store.h"

namespace bench {
namespace {

namespace ctl = platform::controls;

// A window host that takes the window's first look and unloads it unasked
// (the large company, like the demo, holds a stale mapping: the window
// opens changed).
class FirstLook : public platform::WindowHost {
 public:
  void RunModal(ctl::Form& form) override {
    const auto* grid = form.FindAs<ctl::Grid>("spdCorrespone");
    rows = grid != nullptr ? grid->MaxRows() : -1;  // -1: no grid, which the run reports
    form.Discard();
  }
  int rows = 0;
};

void BM_CorrespondenceLoad(benchmark::State& state) {
  for (auto _ : state) {
    for (const int scale : Scales({10, 30})) {
      const std::string& database = ScaledDatabase(scale);
      const Company company(database);
      const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
      auto host = std::make_shared<FirstLook>();
      const platform::ScopedWindowHost scopedHost(host);
      const SqliteFloor floor(database);
      correspondence::FrmCorrespond window;
      std::size_t charges = 0;
      std::size_t accounts = 0;
      const Timings t = Interleaved(
          9, [] {}, [&] { platform::ShowModal(window); }, [] {},
          [&] {
            const auto chargeRows = floor.Charges();
            // Each number the rows name, once, in their order.
            std::vector<std::string> numbers;
            std::unordered_set<std::string_view> seen;
            for (const auto& c : chargeRows) {
              if (!c.account.empty() && seen.insert(c.account).second) {
                numbers.push_back(c.account);
              }
            }
            const auto accountRows = floor.AccountsNumbered(numbers);
            charges = chargeRows.size();
            accounts = accountRows.size();
            benchmark::DoNotOptimize(chargeRows.data());
            benchmark::DoNotOptimize(accountRows.data());
          });
      if (host->rows != static_cast<int>(charges)) {
        throw std::runtime_error("the window shows one row a cost charge");
      }
      state.counters[AtScale("cost charges", scale)] = static_cast<double>(charges);
      state.counters[AtScale("accounts", scale)] = static_cast<double>(accounts);
      Report(state, AtScale("load/read", scale), t);
      ReportRatio(state, AtScale("correspondence load / SQLite C read", scale), t.Ratio(), 1.5);
    }
  }
}
BENCHMARK(BM_CorrespondenceLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
