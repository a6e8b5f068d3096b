#include "bench/scale_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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

namespace bench {
namespace {

namespace fs = std::filesystem;

// Bump when the generator changes what it makes, so that an old database
// kept in the build folder is not measured.
constexpr int kDataVersion = 3;

std::string DataFile(const std::string& name) {
  const fs::path folder = fs::path(VT_BENCH_DATA_DIR);
  fs::create_directories(folder);
  return (folder / fmt::format("{}-v{}.db", name, kDataVersion)).string();
}

}  // namespace

// The best of the runs: other work on the machine only ever adds time, so
// the fastest run is the one nearest the work's own cost.
double Best(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

int BenchScale() {
  const char* scale = std::getenv("VT_BENCH_SCALE");
  const int n = scale != nullptr ? std::atoi(scale) : 10;
  return n >= 2 ? n : 10;
}

const std::string& LargeDatabase() {
  static const std::string path = [] {
    const std::string file = DataFile(fmt::format("scale-{}", BenchScale()));
    suite::CreateScaledDemoDatabase(file, BenchScale());  // an existing one is kept
    return file;
  }();
  return path;
}

const std::string& SmallDatabase() {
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
  if (found.count == 0) throw std::runtime_error("no templates in " + database);
  return found;
}

}  // namespace

TypeSize LargestType(const std::string& database) {
  return FindType(database, "COUNT(*) DESC");
}

TypeSize TypeNear(const std::string& database, int about) {
  return FindType(database, fmt::format("ABS(COUNT(*) - {})", about));
}

Company::Company(const std::string& database) : database_(database) {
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
  platform::SharedPropertyStore::Global().Set(
      static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
      "UserID=1;UserName=管理员;Database={" + database_ + "};");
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
  return "R1gi" + std::to_string(tplType);
}

double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Timings Interleaved(int runs, const std::function<void()>& prepareOurs,
                    const std::function<void()>& ours, const std::function<void()>& prepareBaseline,
                    const std::function<void()>& baseline) {
  std::vector<double> a, b;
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
  state.counters["ours_ms"] = t.ours * 1000;
  state.counters["base_ms"] = t.baseline * 1000;
}

void ReportRatio(benchmark::State& state, const std::string& name, double ratio, double limit) {
  state.counters[name] = ratio;
  SummaryLines().push_back(fmt::format("{:<34} {:6.2f}  (at most {:.1f}: {})", name, ratio, limit,
                                       ratio <= limit ? "holds" : "DOES NOT HOLD"));
}

std::vector<std::string>& SummaryLines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace bench
