// The ledger's account picker opening on a large chart: the time from
// AccountLookup to the window shown (the chart read and the tree filled), on
// the large company's 100,000 accounts against the small company's few
// hundred. The work is linear in the chart, so the time per account of the
// large chart stays near the small one's; and the 100,000 accounts open in
// a fraction of a second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scale_support.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"

namespace {

// A window host that takes the picker's first look and closes it.
class Picker : public platform::WindowHost {
 public:
  void RunModal(platform::controls::Form& form) override {
    const auto* tree = form.FindAs<platform::controls::TreeView>("tvwAccount");
    nodes = tree != nullptr ? tree->NodeCount() : -1;  // -1: no tree, which the run reports
    form.PressKey(platform::controls::key::kEscape);
  }
  int nodes = 0;
};

void Publish(const std::string& database) {
  platform::SharedPropertyStore::Global().Set(
      static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
      "UserID=1;UserName=管理员;Database={" + database + "};");
}

void OpenPicker() {
  platform::Args args{platform::Variant::Missing(), platform::Variant::Missing(),
                      platform::Variant()};
  platform::CallByRef(platform::CreateObject(platform::class_id::kGLView), "AccountLookup", args);
}

int Accounts(const std::string& database) {
  int n = 0;
  *suite::db::OpenDatabase(database) << "SELECT COUNT(*) FROM xr_account", soci::into(n);
  return n;
}

void BM_AccountPickerOpensLinearlyInTheChart(benchmark::State& state) {
  const std::string& small = bench::SmallDatabase();
  const std::string& large = bench::LargeDatabase();
  const bench::Company company(large);
  const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
  auto picker = std::make_shared<Picker>();
  const platform::ScopedWindowHost host(picker);
  const int smallAccounts = Accounts(small);
  const int largeAccounts = Accounts(large);
  bench::Timings t;
  for (auto _ : state) {
    t = bench::Interleaved(
        5, [&] { Publish(large); }, OpenPicker, [&] { Publish(small); }, OpenPicker);
  }
  state.counters["small accounts"] = smallAccounts;
  state.counters["large accounts"] = largeAccounts;
  state.counters["nodes shown"] = picker->nodes;
  bench::Report(state, "large/small", t);
  const double perAccount = (t.ours / largeAccounts) / (t.baseline / smallAccounts);
  bench::ReportRatio(state, "picker: per account, large / small", perAccount, 2.0);
}
BENCHMARK(BM_AccountPickerOpensLinearlyInTheChart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
