#pragma once

// Shared by the benchmarks at scale: the large demo company made once and
// kept in the build folder, the browser on a database as the component opens
// it, and timing by the best of runs interleaved with their baseline.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/registry.h"

namespace browser {
class frmTplList;
}

namespace bench {

// The scale of the large database: 10 unless VT_BENCH_SCALE says otherwise
// (the smoke test runs at 2).
int BenchScale();

// The large demo company at BenchScale(), and a small one with the demo's
// types and five more (20 in all), made on first use in the build folder and
// kept for later runs.
const std::string& LargeDatabase();
const std::string& SmallDatabase();

// A type of the actual-cost list and how many templates it holds.
struct TypeSize {
  int32_t tplType = 0;
  int count = 0;
};
// The type whose actual-cost list is longest, and the one nearest `about` templates.
TypeSize LargestType(const std::string& database);
TypeSize TypeNear(const std::string& database, int about);

// The component and the suite registered by ProgID, and the login context of
// the demo's administrator on `database` published, as the host leaves them
// before it calls the component. One at a time.
class Company {
 public:
  explicit Company(const std::string& database);
  ~Company();
  Company(const Company&) = delete;
  Company& operator=(const Company&) = delete;

  // Makes this company's database the one the services work on.
  void Publish() const;
  const std::string& database() const { return database_; }

 private:
  platform::ScopedRegistry registry_;
  std::string database_;
};

// The browser window's model, loaded (its tree built, its first type listed).
// The layout is the single root of voucher kind 0: type nodes are "R1gi" and
// the type number.
std::unique_ptr<browser::frmTplList> LoadBrowser();
platform::controls::TreeView& TreeOf(browser::frmTplList& browser);
platform::controls::ListView& ListOf(browser::frmTplList& browser);
std::string NodeKey(int32_t tplType);

using Clock = std::chrono::steady_clock;

// Seconds `work` takes.
double Seconds(const std::function<void()>& work);

// Runs `ours` and `baseline` alternately `runs` times (each after its own
// `prepare`, untimed) and returns the best time of each.
// The fastest of some runs.
double Best(const std::vector<double>& values);

struct Timings {
  double ours = 0;
  double baseline = 0;
  double Ratio() const { return baseline > 0 ? ours / baseline : 0; }
};
Timings Interleaved(int runs, const std::function<void()>& prepareOurs,
                    const std::function<void()>& ours, const std::function<void()>& prepareBaseline,
                    const std::function<void()>& baseline);

// Reports a ratio as the counter `name`, the two best times in milliseconds
// beside it, and a summary line for the end of the run.
void Report(benchmark::State& state, const std::string& name, const Timings& t);
void ReportRatio(benchmark::State& state, const std::string& name, double ratio, double limit);

// The summary lines, printed once every benchmark has run.
std::vector<std::string>& SummaryLines();

}  // namespace bench
