#pragma once

// Shared by the benchmarks at scale: the large demo company made once and
// kept in the build folder, the browser on a database as the component opens
// it, and timing by the best of runs interleaved with their baseline.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/registry.h"

namespace browser {
class frmTplList;
}

namespace bench {

// The scale of the largest database: 30 unless VT_BENCH_SCALE says otherwise
// (the smoke test runs at 2).
int BenchScale();
// The scales a figure is taken at: `wanted`, or VT_BENCH_SCALE alone when it
// is set.
std::vector<int> Scales(std::initializer_list<int> wanted);
// "name (N = scale)".
std::string AtScale(const std::string& name, int scale);

// The demo company made `scale` times larger, the large one at BenchScale(),
// and a small one with the demo's types and five more (20 in all), made on
// first use in the build folder and kept for later runs.
const std::string& ScaledDatabase(int scale);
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

// AccountLookup of the ledger view, as the editor calls it.
void OpenPicker();

// Makes `database` the one the services work on, under the demo's administrator.
void PublishDatabase(const std::string& database);

// The browser window's model, loaded (its tree built, its first type listed).
// The layout is the single root of voucher kind 0: type nodes are "R1gi" and
// the type number.
std::unique_ptr<browser::frmTplList> LoadBrowser();
platform::controls::TreeView& TreeOf(browser::frmTplList& browser);
platform::controls::ListView& ListOf(browser::frmTplList& browser);
std::string NodeKey(int32_t tplType);

using Clock = std::chrono::steady_clock;

// The processor time of this process so far, and the processor seconds
// `work` takes: the time of the work itself, which other programs on a busy
// machine do not add to (the figures compare this process's work with this
// process's work; nothing timed waits for a disk).
double ProcessorSeconds();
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

// What a program run took: its own processor time (user and system, every
// thread), which other work on a busy machine does not add to, the time on
// the wall, and its peak resident memory in bytes.
struct RunTime {
  double cpu = 0;
  double wall = 0;
  double peakBytes = 0;
};
// Runs a program to its end; raises when it fails.
RunTime RunProgram(const std::vector<std::string>& command);

// The summary lines, printed once every benchmark has run.
std::vector<std::string>& SummaryLines();

}  // namespace bench
