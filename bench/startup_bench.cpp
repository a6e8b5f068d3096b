// Program start to the browser shown on the large database, against a minimal
// Qt Widgets program that shows one window with a tree. Both run as new
// processes on the offscreen platform and save a picture of their window once
// it is shown, then end.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/scale_support.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

// Runs a program to its end; raises when it fails.
void Run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + command.front());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(command.front() + " failed");
  }
}

void BM_StartToBrowserShown(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string& database = LargeDatabase();  // made before anything is timed
  const fs::path folder = fs::path(VT_BENCH_DATA_DIR);
  const std::string ours = (folder / "browser.png").string();
  const std::string minimal = (folder / "minimal.png").string();
  Timings t;
  for (auto _ : state) {
    t = Interleaved(
        21, [&] { fs::remove(ours); },
        [&] {
          Run({VT_PROGRAM, "--database", database, "--screenshot", ours});
        },
        [&] { fs::remove(minimal); },
        [&] {
          Run({VT_MINIMAL_TREE, minimal});
        });
  }
  if (!fs::exists(ours) || !fs::exists(minimal)) throw std::runtime_error("no picture saved");
  Report(state, "start/minimal", t);
  ReportRatio(state, "start to browser / minimal Qt tree", t.Ratio(), 1.5);
}
BENCHMARK(BM_StartToBrowserShown)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
