// Opening the account correspondence window on the large company (10,000
// cost charges, 100,000 accounts at N = 10): the two lists read through the
// services, the accounts indexed by number once, every stored mapping
// resolved and the grid filled, against reading both lists from the
// database with the same session in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/scale_support.h"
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
  const std::string& database = LargeDatabase();
  const Company company(database);
  const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
  auto host = std::make_shared<FirstLook>();
  const platform::ScopedWindowHost scopedHost(host);
  const suite::db::SessionRef session = suite::db::OpenDatabase(database);
  correspondence::FrmCorrespond window;
  std::size_t charges = 0;
  std::size_t accounts = 0;
  Timings t;
  for (auto _ : state) {
    t = Interleaved(
        15, [] {}, [&] { platform::ShowModal(window); }, [] {},
        [&] {
          const auto chargeRows = suite::db::ChargeCorrespondence(*session);
          const auto accountRows = suite::db::Accounts(*session);
          charges = chargeRows.size();
          accounts = accountRows.size();
          benchmark::DoNotOptimize(chargeRows.data());
          benchmark::DoNotOptimize(accountRows.data());
        });
  }
  if (host->rows != static_cast<int>(charges)) {
    throw std::runtime_error("the window shows one row a cost charge");
  }
  state.counters["cost charges"] = static_cast<double>(charges);
  state.counters["accounts"] = static_cast<double>(accounts);
  Report(state, "load/read", t);
  ReportRatio(state, "correspondence load / raw read", t.Ratio(), 2.0);
}
BENCHMARK(BM_CorrespondenceLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
