// Program start to the browser shown on the large database, against a minimal
// Qt Widgets program that shows one window with a tree. Both run as new
// processes on the offscreen platform and save a picture of their window once
// it is shown, then end.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

// What a program run took: its own processor time (user and system, every
// thread), which other work on a busy machine does not add to, and the time
// on the wall.
struct RunTime {
  double cpu = 0;
  double wall = 0;
};

// Runs a program to its end; raises when it fails.
RunTime Run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + command.front());
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  RunTime t;
  t.wall = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](const timeval& v) { return v.tv_sec + v.tv_usec / 1e6; };
  t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(command.front() + " failed");
  }
  return t;
}

void BM_StartToBrowserShown(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string& database = LargeDatabase();  // made before anything is timed
  const fs::path folder = fs::path(VT_BENCH_DATA_DIR);
  const std::string ours = (folder / "browser.png").string();
  const std::string minimal = (folder / "minimal.png").string();
  // The baseline draws its tree in the font the browser's windows use.
  const std::string font = frontend::ToUtf8(frontend::WindowFont("宋体", 9).family());
  RunTime best{1e9, 1e9}, bestBase{1e9, 1e9};
  for (auto _ : state) {
    for (int i = 0; i < 21; ++i) {
      fs::remove(minimal);
      const RunTime base = Run({VT_MINIMAL_TREE, minimal, "2000", font});
      fs::remove(ours);
      const RunTime run = Run({VT_PROGRAM, "--database", database, "--screenshot", ours});
      best = {std::min(best.cpu, run.cpu), std::min(best.wall, run.wall)};
      bestBase = {std::min(bestBase.cpu, base.cpu), std::min(bestBase.wall, base.wall)};
    }
  }
  if (!fs::exists(ours) || !fs::exists(minimal)) throw std::runtime_error("no picture saved");
  Report(state, "start/minimal", Timings{best.cpu, bestBase.cpu});
  state.counters["wall"] = best.wall / bestBase.wall;
  ReportRatio(state, "start to browser / minimal Qt tree", best.cpu / bestBase.cpu, 1.5);
}
BENCHMARK(BM_StartToBrowserShown)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
