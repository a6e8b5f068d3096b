// The benchmarks' program: a QApplication on the offscreen platform for the
// figures on real widgets, Google Benchmark's run, then the summary of the
// ratios with the limits they are held to (see the README).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/scale_support.h"
#include "frontend/fonts.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TZ", "Asia/Shanghai", 0);
  // Qt wants a private runtime folder; the programs started for the start-up
  // figure inherit it.
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    const std::string runtime = std::string(VT_BENCH_DATA_DIR) + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setFont(frontend::WindowFont("宋体", 9));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!bench::SummaryLines().empty()) {
    std::cout << "\nRatios (ours / baseline, timed in this run):\n";
    for (const std::string& line : bench::SummaryLines()) std::cout << "  " << line << '\n';
  }
  return 0;
}
