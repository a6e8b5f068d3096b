// How the windows grow with the company, in plain times: at one, three, ten
// and thirty times a large company, the program's start to the browser
// shown (processor time), a click on the largest type drawn, the editor
// opening, the account picker and the correspondence window opening (all on
// the real widgets, offscreen, the best of five), and the program's peak
// memory with the picker open. Printed as the README's growth table; it
// holds no limit of its own (the ratios do).
//
//   build/release/bench/vt_bench --benchmark_filter=GrowthTable

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/on_screen.h"
#include "bench/scale_support.h"
#include "browser/frm_tpl_list.h"
#include "component/process_state.h"
#include "correspondence/frm_correspond.h"
#include "editor/frm_template.h"
#include "frontend/user_action.h"
#include "platform/controls/controls.h"
#include "platform/ui.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

struct Row {
  int scale = 0;
  double start = 0, click = 0, editor = 0, picker = 0, correspondence = 0, peak = 0;
};

double BestOf(int runs, const std::function<double()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(run());
  return Best(times);
}

Row Measure(int scale) {
  Row row;
  row.scale = scale;
  const std::string& database = ScaledDatabase(scale);
  const fs::path folder = fs::path(VT_BENCH_DATA_DIR);
  const std::string picture = (folder / "growth.png").string();
  row.start = BestOf(5, [&] {
    return RunProgram({VT_PROGRAM, "--database", database, "--screenshot", picture}).cpu;
  });
  const fs::path scenario = folder / fmt::format("growth-{}.scn", scale);
  std::ofstream(scenario) << "database " << database
                          << "\nlogin UserID=1;UserName=管理员\nvoucher-kind 2\nshow\n"
                             "click-node R1gi101\ndouble-click-item K1\nclick-cell tSpread 2 1\n"
                             "key F7\nkey Esc\nclose\nclose\n";
  row.peak = RunProgram({VT_PROGRAM, "--scenario", scenario.string(), "--qt"}).peakBytes /
             (1024.0 * 1024.0);

  const Company company(database);
  const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
  OnScreen screen;
  const TypeSize largest = LargestType(database);
  browser::frmTplList browser;
  screen.Open([&] { platform::ShowModal(browser); },
              [&](frontend::FormWindow&) {
                platform::controls::TreeView& tree = TreeOf(browser);
                row.click = BestOf(5, [&] {
                  frontend::RunUserAction([&] { tree.ClickNode(NodeKey(101)); });
                  QCoreApplication::processEvents();
                  return Seconds([&] {
                    frontend::RunUserAction([&] { tree.ClickNode(NodeKey(largest.tplType)); });
                    QCoreApplication::processEvents();
                  });
                });
              });
  component::gVoucherType = 1;
  row.editor = BestOf(5, [&] {
    editor::frmTemplate editor;
    editor.SetTplType(101);
    editor.SetInterID(1);
    editor.SetIsNew(false);
    return screen.Open([&] { platform::ShowModal(editor); });
  });
  row.picker = BestOf(5, [&] { return screen.Open(OpenPicker); });
  correspondence::FrmCorrespond window;
  row.correspondence = BestOf(5, [&] { return screen.Open([&] { platform::ShowModal(window); }); });
  return row;
}

void BM_GrowthTable(benchmark::State& state) {
  std::vector<Row> rows;
  for (auto _ : state) {
    for (const int scale : Scales({1, 3, 10, 30})) rows.push_back(Measure(scale));
  }
  std::vector<std::string>& out = SummaryLines();
  out.push_back("Growth (ms; start is processor time; peak in MiB):");
  out.push_back("   N   start   click  editor  picker  corresp.   peak");
  for (const Row& r : rows) {
    out.push_back(fmt::format("  {:>2}  {:6.0f}  {:6.1f}  {:6.1f}  {:6.0f}  {:8.0f}  {:5.0f}",
                              r.scale, r.start * 1000, r.click * 1000, r.editor * 1000,
                              r.picker * 1000, r.correspondence * 1000, r.peak));
  }
}
BENCHMARK(BM_GrowthTable)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
