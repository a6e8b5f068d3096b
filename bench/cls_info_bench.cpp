// Account resolution in the editor: after the chart of accounts is read once,
// resolving one typed text must cost about the same at 100,000 accounts as at
// 1,000. The figure is the ratio of the two, timed in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "editor/cls_info.h"
#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "suite/objects/brl.h"
#include "suite/objects/outside_objects.h"

namespace {

using Clock = std::chrono::steady_clock;

// A template service whose GetAccount answers a chart of `count` accounts.
class ChartService : public platform::DispatchObject {
 public:
  explicit ChartService(int count) : DispatchObject("ChartService") {
    chart_ = suite::NewCollection();
    for (int i = 1; i <= count; ++i) {
      auto rec = suite::NewRecord();
      rec->set("ID", platform::Variant(static_cast<int32_t>(i)));
      rec->set("Number", platform::Variant(std::to_string(1000000 + i)));
      rec->set("Name", platform::Variant("科目" + std::to_string(i)));
      chart_->add(platform::Variant(rec));
    }
    AddMethod("GetAccount", [this](platform::Args&) { return platform::Variant(chart_); });
  }

 private:
  std::shared_ptr<suite::BrlCollection> chart_;
};

// A resolver over a chart of `count` accounts, loaded once.
struct Resolver {
  explicit Resolver(int count)
      : service(std::make_shared<ChartService>(count)),
        text(std::to_string(1000000 + count)),
        factory(platform::class_id::kTemplate, [s = service] { return s; }) {
    benchmark::DoNotOptimize(info.LookUpInfo(text, 1));  // the first load reads and indexes
  }
  // Nanoseconds per resolution of the last account's number.
  double Nanos(int calls) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(info.LookUpInfo(text, 1));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
  }

  std::shared_ptr<ChartService> service;
  std::string text;
  platform::ScopedFactory factory;
  editor::clsInfo info;
};

void BM_AccountResolutionLargeVsSmallChart(benchmark::State& state) {
  platform::ScopedRegistry registry;
  suite::RegisterOutsideObjects(platform::ClassRegistry::Global());
  double small = 0, large = 0;
  for (auto _ : state) {
    Resolver smallChart(1000);
    Resolver largeChart(100000);
    // Rounds taken in turn; the best of each stands for it, so that another
    // process on the machine does not decide the figure.
    small = largeChart.Nanos(1);  // warm both before timing
    small = smallChart.Nanos(2000);
    large = largeChart.Nanos(2000);
    for (int round = 0; round < 10; ++round) {
      small = std::min(small, smallChart.Nanos(2000));
      large = std::min(large, largeChart.Nanos(2000));
    }
  }
  state.counters["1k ns"] = small;
  state.counters["100k ns"] = large;
  state.counters["100k/1k"] = large / small;
}
BENCHMARK(BM_AccountResolutionLargeVsSmallChart)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
