// The template check on the company made N times larger (N = 10: about
// 50,000 templates) through the TemplateCheck service made by ProgID, every
// problem read back by name as the check window reads it; against reading
// every template, entry and mapping once through SQLite's C interface (three
// statements, every column of every row). Two sizes, N = 3 and N = 10, show
// how the cost grows.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/scale_support.h"
#include "bench/sqlite_statement.h"
#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace bench {
namespace {

// Every column of every row of the templates, their entries and mappings.
// Returns the rows read.
std::size_t RawRead(sqlite3* db) {
  static const char* const kQueries[] = {
      "SELECT finterid, fbillno, fname, ftpltype, fcountprice, fgroupid, fisdefault, fissystem,"
      " fdate, fbillerid, fversion FROM xr_template ORDER BY finterid",
      "SELECT finterid, fposition, fentryid, faccproperty, faccid, faccnumber, faccdc,"
      " famountfrom, fbilltype, fnote, freferenceacct, fismergeentry FROM xr_templateentry"
      " ORDER BY finterid, fposition",
      "SELECT finterid, fentryposition, fposition, fnumber, fname, fitemclassid, ffieldname,"
      " fisentry FROM xr_templateaduit ORDER BY finterid, fentryposition, fposition"};
  std::size_t rows = 0;
  for (const char* query : kQueries) {
    Statement st(db, query);
    const int columns = st.Columns();
    for (; st.Next(); ++rows) {
      for (int c = 0; c < columns; ++c) {
        if (st.IsText(c)) {
          benchmark::DoNotOptimize(st.Text(c));
        } else {
          benchmark::DoNotOptimize(st.Integer(c));
        }
      }
    }
  }
  return rows;
}

// Every value of every problem, read by name as the window reads it.
std::size_t ReadProblems(const platform::ObjectRef& problems) {
  std::size_t values = 0;
  const int32_t count = platform::Get(problems, "Size").ToLong();
  for (int32_t i = 1; i <= count; ++i) {
    const platform::ObjectRef p = platform::Get(problems, "", {i}).ToObject();
    for (const char* name :
         {"FTplType", "FTplTypeName", "FCountPrice", "FInterID", "FBillNo", "FName", "FText"}) {
      benchmark::DoNotOptimize(platform::Get(p, "Value", {platform::Variant(name)}));
      ++values;
    }
  }
  return values;
}

int TemplateCount(sqlite3* db) {
  Statement st(db, "SELECT COUNT(*) FROM xr_template");
  return st.Next() ? st.Int(0) : 0;
}

void BM_TemplateCheck(benchmark::State& state) {
  struct Size {
    int scale = 0;
    int templates = 0;
    Timings t;
  };
  std::vector<Size> sizes;
  for (const int scale : Scales({3, 10})) sizes.push_back({scale, 0, {}});
  for (auto _ : state) {
    for (Size& size : sizes) {
      const std::string& database = ScaledDatabase(size.scale);
      const Company company(database);
      const std::string props = "UserID=1;UserName=管理员;Database={" + database + "};";
      sqlite3* raw = nullptr;
      if (sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot open " + database);
      }
      size.templates = TemplateCount(raw);
      std::size_t values = 0, rows = 0;
      size.t = Interleaved(
          size.scale >= 10 ? 7 : 15, [] {},
          [&] {
            const platform::ObjectRef check =
                platform::CreateObject(platform::class_id::kTemplateCheck);
            values = ReadProblems(platform::Call(check, "Check", {props}).ToObject());
          },
          [] {}, [&] { rows = RawRead(raw); });
      sqlite3_close(raw);
      benchmark::DoNotOptimize(values);
      if (rows < static_cast<std::size_t>(size.templates)) {
        throw std::runtime_error("the baseline read fewer rows than there are templates");
      }
    }
  }
  const Size& large = sizes.back();
  state.counters["templates"] = static_cast<double>(large.templates);
  Report(state, "check/read", large.t);
  for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
    ReportRatio(state,
                AtScale("template check " + std::to_string(it->templates) + " templates / raw read",
                        it->scale),
                it->t.Ratio(), 3.0);
  }
  if (sizes.size() == 2) {
    // Per template, the large company against the smaller one: linear growth.
    const double growth =
        (large.t.ours / large.templates) / (sizes.front().t.ours / sizes.front().templates);
    ReportRatio(state, "template check growth per template (N = 10 / N = 3)", growth, 1.5);
  }
}
BENCHMARK(BM_TemplateCheck)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
