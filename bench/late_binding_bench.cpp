// What late binding costs: the component reaches every service by ProgID and
// member name, so each figure is the ratio of the late-bound path to the
// direct one, timed in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "component/mparse.h"
#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "suite/register.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double NanosPerCall(int calls, F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
}

// Reading one named value from a record: through Value by name, or directly.
void BM_RecordValueLateBoundVsDirect(benchmark::State& state) {
  auto record = suite::NewRecord();
  for (const char* name : {"FInterID", "FBillNo", "FName", "FDate", "FBillerName", "FIsDefault"}) {
    record->set(name, platform::Variant(name));
  }
  const platform::ObjectRef object = record;
  double ratio = 0;
  for (auto _ : state) {
    const double direct =
        NanosPerCall(2000, [&] { benchmark::DoNotOptimize(record->value("FIsDefault")); });
    const double late = NanosPerCall(
        2000, [&] { benchmark::DoNotOptimize(platform::Get(object, "Value", {"FIsDefault"})); });
    ratio = late / direct;
  }
  state.counters["late/direct"] = ratio;
}
BENCHMARK(BM_RecordValueLateBoundVsDirect)->Iterations(20);

// Listing the templates of a type: a service object made by ProgID and
// called by name, against the same query on an open session.
void BM_TemplateListServiceVsDirect(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "vt-bench-demo.db").string();
  std::filesystem::remove(path);
  suite::CreateDemoDatabase(path);
  platform::ScopedRegistry registry;
  suite::RegisterServices(platform::ClassRegistry::Global());
  const std::string props = "UserID=1;UserName=bench;Database={" + path + "};";
  auto session = suite::db::OpenDatabase(path);
  double ratio = 0;
  for (auto _ : state) {
    const double direct = NanosPerCall(
        50, [&] { benchmark::DoNotOptimize(suite::db::ListTemplates(*session, 1, 101)); });
    const double late = NanosPerCall(50, [&] {
      const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
      benchmark::DoNotOptimize(
          platform::Call(service, "GetVchTplList", {props, int16_t{1}, int32_t{101}}));
    });
    ratio = late / direct;
  }
  state.counters["service/direct"] = ratio;
  session.reset();
  suite::db::CloseAllDatabases();
  std::filesystem::remove(path);
}
BENCHMARK(BM_TemplateListServiceVsDirect)->Iterations(5);

// Parsing the login context: the component's parser against a plain split.
void BM_ParsePropsString(benchmark::State& state) {
  const std::string props =
      "UserID=1;UserName=管理员;Database={/home/user/.local/share/vchtemplate/demo.db};"
      "AcctID=7;Server={db;host=a};Language=zh-CN;";
  for (auto _ : state) {
    component::ParsePropsString(props);
    benchmark::DoNotOptimize(component::LoginValue("Database"));
  }
}
BENCHMARK(BM_ParsePropsString);

}  // namespace
