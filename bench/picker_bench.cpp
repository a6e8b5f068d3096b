// The chart of accounts in the real windows (offscreen): the ledger's account
// picker and the account correspondence window opening at three and at
// thirty times a large company (30,000 and 300,000 accounts), per account;
// a keystroke in the picker's search at 300,000 accounts against a plain
// scan of the same numbers and names held in memory; and the whole
// program's peak memory with the picker open on 300,000 accounts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/on_screen.h"
#include "bench/scale_support.h"
#include "bench/sqlite_floor.h"
#include "correspondence/frm_correspond.h"
#include "frontend/form_window.h"
#include "frontend/qt_hosts.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace bench {
namespace {

namespace ctl = platform::controls;
namespace fs = std::filesystem;

}  // namespace

void OpenPicker() {
  platform::Args args{platform::Variant::Missing(), platform::Variant::Missing(),
                      platform::Variant()};
  platform::CallByRef(platform::CreateObject(platform::class_id::kGLView), "AccountLookup", args);
}

namespace {

int AccountCount(const std::string& database) {
  return static_cast<int>(SqliteFloor(database).Accounts().size());
}

// Per account: the opening at the larger scale over the one at the smaller,
// each by its own number of accounts, the openings taken in turn.
void PerAccount(benchmark::State& state, const std::string& what,
                const std::function<void()>& open) {
  const std::vector<int> scales = Scales({3, 30});
  const std::string& small = ScaledDatabase(scales.front());
  const std::string& large = ScaledDatabase(scales.back());
  const Company company(large);
  const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
  OnScreen screen;
  Timings t;
  for (auto _ : state) {
    std::vector<double> smallTimes, largeTimes;
    for (int i = 0; i < 7; ++i) {
      PublishDatabase(small);
      smallTimes.push_back(screen.Open(open));
      PublishDatabase(large);
      largeTimes.push_back(screen.Open(open));
    }
    t = Timings{Best(largeTimes), Best(smallTimes)};
  }
  const int smallAccounts = AccountCount(small), largeAccounts = AccountCount(large);
  state.counters[what + " accounts (small)"] = smallAccounts;
  state.counters[what + " accounts (large)"] = largeAccounts;
  Report(state, what + " large/small", t);
  const double perAccount = (t.ours / largeAccounts) / (t.baseline / smallAccounts);
  ReportRatio(state,
              what + ": per account, N = " + std::to_string(scales.back()) +
                  " / N = " + std::to_string(scales.front()),
              perAccount, 1.2);
}

void BM_PickerOnScreenPerAccount(benchmark::State& state) {
  PerAccount(state, "picker in Qt", OpenPicker);
}
BENCHMARK(BM_PickerOnScreenPerAccount)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CorrespondenceOnScreenPerAccount(benchmark::State& state) {
  correspondence::FrmCorrespond window;
  PerAccount(state, "correspondence in Qt", [&window] { platform::ShowModal(window); });
}
BENCHMARK(BM_CorrespondenceOnScreenPerAccount)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a keystroke

// The floor of any search: the numbers and names in memory, each tested as
// the picker does (the number begins with the text or the name holds it).
std::size_t Scan(const std::vector<std::pair<std::string, std::string>>& chart,
                 std::string_view text) {
  std::size_t found = 0;
  for (const auto& [number, name] : chart) {
    if (std::string_view(number).substr(0, text.size()) == text ||
        name.find(text) != std::string::npos) {
      ++found;
    }
  }
  return found;
}

// Typing "8001.01" in the picker's search, one character at a time: each
// keystroke (the search, the tree filtered and drawn) against the scan for
// the same text, taken in turn, the best of each; the figure is the worst
// character's ratio. The first characters find every generated account.
void BM_PickerKeystroke(benchmark::State& state) {
  const std::string& database = LargeDatabase();
  const Company company(database);
  const platform::ScopedUi ui(std::make_shared<platform::HeadlessUi>());
  std::vector<std::pair<std::string, std::string>> chart;
  for (auto& a : SqliteFloor(database).Accounts()) {
    chart.emplace_back(std::move(a.number), std::move(a.name));
  }
  const std::string typed = "8001.01";
  double worst = 0;
  std::string worstText;
  OnScreen screen;
  for (auto _ : state) {
    screen.Open(OpenPicker, [&](frontend::FormWindow& window) {
      QLineEdit* search = window.WidgetFor("txtSearch")->findChild<QLineEdit*>();
      if (search == nullptr) throw std::runtime_error("no search box");
      for (std::size_t k = 0; k < typed.size(); ++k) {
        const std::string text = typed.substr(0, k + 1);
        std::vector<double> ours, scans;
        for (int round = 0; round < 7; ++round) {
          scans.push_back(Seconds([&] { benchmark::DoNotOptimize(Scan(chart, text)); }));
          ours.push_back(Seconds([&] {
            QTest::keyClick(search, typed[k]);
            QCoreApplication::processEvents();
          }));
          QTest::keyClick(search, Qt::Key_Backspace);
          QCoreApplication::processEvents();
        }
        QTest::keyClick(search, typed[k]);
        QCoreApplication::processEvents();
        const double ratio = Best(ours) / Best(scans);
        state.counters["keystroke \"" + text + "\""] = ratio;
        if (ratio > worst) {
          worst = ratio;
          worstText = text;
        }
      }
      if (search->text().toStdString() != typed)
        throw std::runtime_error("the search was not typed");
    });
  }
  ReportRatio(state, AtScale("picker keystroke / plain scan (worst of 7)", BenchScale()), worst,
              3.0);
}
BENCHMARK(BM_PickerKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- memory

// The program itself, on the real widgets: the browser, the editor, F7 in
// an account cell, the picker open on the whole chart, then all closed. Its
// peak resident memory, in MiB.
void BM_PeakMemoryWithThePickerOpen(benchmark::State& state) {
  const std::string& database = LargeDatabase();
  const fs::path scenario = fs::path(VT_BENCH_DATA_DIR) / "picker-memory.scn";
  std::ofstream(scenario) << "database " << database
                          << "\nlogin UserID=1;UserName=管理员\nvoucher-kind 2\nshow\n"
                             "click-node R1gi101\ndouble-click-item K1\nclick-cell tSpread 2 1\n"
                             "key F7\nkey Esc\nclose\nclose\n";
  double peak = 0;
  for (auto _ : state) {
    const RunTime run = RunProgram({VT_PROGRAM, "--scenario", scenario.string(), "--qt"});
    peak = run.peakBytes / (1024.0 * 1024.0);
  }
  state.counters["peak MiB"] = peak;
  SummaryLines().push_back(fmt::format("{:<48} {:6.1f}  (at most 120 MiB: {})",
                                       AtScale("peak memory, picker open (MiB)", BenchScale()),
                                       peak, peak <= 120 ? "holds" : "DOES NOT HOLD"));
}
BENCHMARK(BM_PeakMemoryWithThePickerOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
