/*
 * Provides the benchmarks' shared machinery: demo databases generated once per scale into
 * VT_BENCH_DATA_DIR, the class registrations and login context a Company sets up, processor-time
 * measuring with best-of interleaved runs, and reporting into benchmark counters plus summary
 * lines. PublishDatabase can switch the published database between openings while one Company
 * stays alive. RunProgram starts a separate program and polls its /proc status for peak memory
 * while waiting for it to end.
 */
#include "bench/scale_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "browser/frm_tpl_list.h"
#include "browser/registration.h"
#include "component/process_state.h"
#include "component/registration.h"
#include "platform/process.h"
#include "platform/shared_props.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/demo/scaled_demo.h"
#include "suite/register.h"

// Handed to posix_spawn so the child gets this process's environment.
extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

// Bump when the generator changes what it makes, so that an old database
// kept in the build folder is not measured.
constexpr int kDataVersion = 3;

std::string DataFile(const std::string& name) {
  const fs::path folder = fs::path(VT_BENCH_DATA_DIR);
  fs::create_directories(folder);
  // The data version is part of the name: "scale-30" becomes "scale-30-v3.db" in the data folder,
  // which is created if missing.
  return (folder / fmt::format("{}-v{}.db", name, kDataVersion)).string();
}

}  // namespace

// The best of the runs: other work on the machine only ever adds time, so
// the fastest run is the one nearest the work's own cost.
double Best(const std::vector<double>& values) {
  // An empty list gives 0, which Timings::Ratio then turns into a ratio of 0.
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

namespace {

int ScaleAsked() {
  const char* scale = std::getenv("VT_BENCH_SCALE");
  const int n = scale != nullptr ? std::atoi(scale) : 0;
  // Values below 2 count as not asked: unset, "1" or text that is not a number all give 0.
  return n >= 2 ? n : 0;
}

}  // namespace

int BenchScale() {
  return ScaleAsked() != 0 ? ScaleAsked() : 30;
}

std::vector<int> Scales(std::initializer_list<int> wanted) {
  // With VT_BENCH_SCALE=2, Scales({3, 30}) gives {2}, so front and back are the same database.
  if (ScaleAsked() != 0) return {ScaleAsked()};
  return wanted;
}

std::string AtScale(const std::string& name, int scale) {
  return fmt::format("{} (N = {})", name, scale);
}

const std::string& ScaledDatabase(int scale) {
  // One path per scale for the whole process; the map's first lookup inserts an empty string,
  // which marks the database as not yet made, and the returned reference stays valid because map
  // entries do not move.
  static std::map<int, std::string> made;
  std::string& path = made[scale];
  if (path.empty()) {
    const std::string file = DataFile(fmt::format("scale-{}", scale));
    suite::CreateScaledDemoDatabase(file, scale);  // an existing one is kept
    path = file;
  }
  return path;
}

const std::string& LargeDatabase() {
  return ScaledDatabase(BenchScale());
}

const std::string& SmallDatabase() {
  // The lambda runs once, on the first call: 20 types and 100 templates.
  static const std::string path = [] {
    const std::string file = DataFile("types-20");
    suite::ScaledShape shape;
    shape.types = 20;
    shape.templates = 100;
    suite::CreateScaledDemoDatabase(file, shape);
    return file;
  }();
  return path;
}

namespace {

TypeSize FindType(const std::string& database, const std::string& order) {
  const suite::db::SessionRef session = suite::db::OpenDatabase(database);
  TypeSize found;
  *session << "SELECT ftpltype, COUNT(*) FROM xr_template WHERE fcountprice <> 2"
              " GROUP BY ftpltype ORDER BY " +
                  order + ", ftpltype LIMIT 1",
      soci::into(found.tplType), soci::into(found.count);
  // With no matching row the into targets keep their zeros, which this check turns into an error.
  if (found.count == 0) throw std::runtime_error("no templates in " + database);
  return found;
}

}  // namespace

TypeSize LargestType(const std::string& database) {
  return FindType(database, "COUNT(*) DESC");
}

TypeSize TypeNear(const std::string& database, int about) {
  // Nearest by distance: asking 500 with types of 480 and 530 templates picks 480 (20 away against
  // 30).
  return FindType(database, fmt::format("ABS(COUNT(*) - {})", about));
}

Company::Company(const std::string& database) : database_(database) {
  // Resetting first keeps state left by an earlier Company out of this one; the destructor resets
  // again.
  component::ResetProcessStateForTesting();
  platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  platform::RegisterSharedProps(registry);
  suite::RegisterServices(registry);
  component::RegisterComponentClasses(registry);
  browser::RegisterBrowserClasses(registry);
  Publish();
}

Company::~Company() {
  component::ResetProcessStateForTesting();
}

void Company::Publish() const {
  PublishDatabase(database_);
}

void PublishDatabase(const std::string& database) {
  // Keyed by this process's id, with the database path in braces inside the login string.
  platform::SharedPropertyStore::Global().Set(
      static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
      "UserID=1;UserName=管理员;Database={" + database + "};");
}

std::unique_ptr<browser::frmTplList> LoadBrowser() {
  auto form = std::make_unique<browser::frmTplList>();
  form->LoadForm();
  return form;
}

platform::controls::TreeView& TreeOf(browser::frmTplList& browser) {
  return *browser.FindAs<platform::controls::TreeView>("tvwTplType");
}

platform::controls::ListView& ListOf(browser::frmTplList& browser) {
  return *browser.FindAs<platform::controls::ListView>("lvwTpl");
}

std::string NodeKey(int32_t tplType) {
  // Type 101 gives "R1gi101".
  return "R1gi" + std::to_string(tplType);
}

double ProcessorSeconds() {
  timespec t{};
  // CLOCK_PROCESS_CPUTIME_ID counts every thread of this process; tv_sec 2 and tv_nsec 500000000
  // give 2.5.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Seconds(const std::function<void()>& work) {
  const double start = ProcessorSeconds();
  work();
  return ProcessorSeconds() - start;
}

Timings Interleaved(int runs, const std::function<void()>& prepareOurs,
                    const std::function<void()>& ours, const std::function<void()>& prepareBaseline,
                    const std::function<void()>& baseline) {
  std::vector<double> a, b;
  // In each round the baseline runs before ours, each right after its own untimed prepare; the two
  // minima are taken separately, so they may come from different rounds.
  for (int i = 0; i < runs; ++i) {
    prepareBaseline();
    b.push_back(Seconds(baseline));
    prepareOurs();
    a.push_back(Seconds(ours));
  }
  return Timings{Best(a), Best(b)};
}

void Report(benchmark::State& state, const std::string& name, const Timings& t) {
  state.counters[name] = t.Ratio();
  // Times are stored in seconds and shown in milliseconds.
  state.counters[name + " ours_ms"] = t.ours * 1000;
  state.counters[name + " base_ms"] = t.baseline * 1000;
}

void ReportRatio(benchmark::State& state, const std::string& name, double ratio, double limit) {
  state.counters[name] = ratio;
  // A ratio equal to the limit holds: 2.00 against 2.0 prints "holds".
  SummaryLines().push_back(fmt::format("{:<48} {:6.2f}  (at most {:.1f}: {})", name, ratio, limit,
                                       ratio <= limit ? "holds" : "DOES NOT HOLD"));
}

RunTime RunProgram(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // The pointers point into `command`'s strings, which live until the function returns; argv[0]
  // must be a path, since posix_spawn does not search PATH.
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  // What the program prints (a scenario's transcript) is not the run's.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) throw std::runtime_error("cannot start " + command.front());
  // The peak is read from the program itself while it runs: the peak that
  // wait4 gives counts this process's memory too, which the program shared
  // until it started (posix_spawn does not copy it).
  int status = 0;
  rusage usage{};
  double peakKb = 0;
  const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
  // WNOHANG makes wait4 return 0 while the program runs; every 2 ms the loop rereads VmHWM and
  // keeps the largest value in kB.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    std::ifstream in(statusFile);
    for (std::string line; std::getline(in, line);) {
      // The text after "VmHWM:" is spaces, the number and " kB"; atof skips the spaces and stops
      // at the unit.
      if (line.rfind("VmHWM:", 0) == 0) peakKb = std::max(peakKb, std::atof(line.c_str() + 6));
    }
    usleep(2000);
  }
  RunTime t;
  t.wall = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](const timeval& v) { return v.tv_sec + v.tv_usec / 1e6; };
  // The usage is the child's, filled by the wait4 that reaped it.
  t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  t.peakBytes = peakKb * 1024;
  // A signal or non-zero exit raises, even though its times were taken.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(command.front() + " failed");
  }
  return t;
}

std::vector<std::string>& SummaryLines() {
  // Lines from every benchmark collect here for the whole process.
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace bench
