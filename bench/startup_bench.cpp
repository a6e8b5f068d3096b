// Program start to the browser shown on the company ten and thirty times a
// large one, against a minimal Qt Widgets program that shows one window with
// a tree of as many types. Both run as new
// processes on the offscreen platform and save a picture of their window once
// it is shown, then end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/scale_support.h"
#include "frontend/fonts.h"
#include "frontend/qt_text.h"
#include "suite/demo/scaled_demo.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

void BM_StartToBrowserShown(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path folder = fs::path(VT_BENCH_DATA_DIR);
  const std::string ours = (folder / "browser.png").string();
  const std::string minimal = (folder / "minimal.png").string();
  // The baseline draws its tree in the font the browser's windows use.
  const std::string font = frontend::ToUtf8(frontend::WindowFont("宋体", 9).family());
  for (auto _ : state) {
    for (const int scale : Scales({10, 30})) {
      const std::string& database = ScaledDatabase(scale);  // made before anything is timed
      const std::string types = std::to_string(suite::ShapeForScale(scale).types);
      RunTime best{1e9, 1e9, 0}, bestBase{1e9, 1e9, 0};
      for (int i = 0; i < 21; ++i) {
        fs::remove(minimal);
        const RunTime base = RunProgram({VT_MINIMAL_TREE, minimal, types, font});
        fs::remove(ours);
        const RunTime run = RunProgram({VT_PROGRAM, "--database", database, "--screenshot", ours});
        best = {std::min(best.cpu, run.cpu), std::min(best.wall, run.wall), 0};
        bestBase = {std::min(bestBase.cpu, base.cpu), std::min(bestBase.wall, base.wall), 0};
      }
      if (!fs::exists(ours) || !fs::exists(minimal)) throw std::runtime_error("no picture saved");
      Report(state, AtScale("start/minimal", scale), Timings{best.cpu, bestBase.cpu});
      state.counters[AtScale("wall", scale)] = best.wall / bestBase.wall;
      ReportRatio(state, AtScale("start to browser / minimal Qt tree", scale),
                  best.cpu / bestBase.cpu, scale <= 10 ? 1.3 : 1.5);
    }
  }
}
BENCHMARK(BM_StartToBrowserShown)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
