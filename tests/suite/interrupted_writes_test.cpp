// Programs killed in the middle of writing (kill -9, as a crash or a power
// cut ends them): whatever reached the database is whole.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_data.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace suite_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using Clock = std::chrono::steady_clock;

TEST(InterruptedCreation, AKilledDemoCreationLeavesNothingOrTheWholeDatabase) {
  testing_support::TempDir dir;
  const std::string path = dir.File("demo.db");
  const auto create = [&path] {
    suite::CreateDemoDatabase(path);
    return 0;
  };

  // One creation run through, timed: what a whole demo database holds.
  const auto start = Clock::now();
  ASSERT_EQ(ChildProcess(create).Wait(), 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  const std::string whole = suite::DescribeDatabase(path);
  fs::remove(path);

  unsigned seed = 7;
  int nothing = 0, complete = 0;
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ChildProcess creation(create);
    testing_support::SleepRandomly(took * 5 / 4, seed);
    creation.Kill();
    if (!fs::exists(path)) {
      ++nothing;
      continue;
    }
    ++complete;
    // A database at the path works and holds everything.
    EXPECT_EQ(suite::DescribeDatabase(path), whole);
    fs::remove(path);
  }
  std::printf("killed creations: %d left nothing, %d a whole database\n", nothing, complete);
  EXPECT_EQ(nothing + complete, 30);
}

// What a template is made of, to compare after a kill.
struct Shape {
  int entries = 0;
  int mappings = 0;
};

std::map<std::string, Shape> ShapesByNumber(soci::session& sql) {
  std::map<std::string, Shape> shapes;
  std::string number;
  int entries = 0, mappings = 0;
  soci::statement st =
      (sql.prepare << "SELECT t.fbillno,"
                      " (SELECT COUNT(*) FROM xr_templateentry e WHERE e.finterid = t.finterid),"
                      " (SELECT COUNT(*) FROM xr_templateaduit a WHERE a.finterid = t.finterid)"
                      " FROM xr_template t",
       soci::into(number), soci::into(entries), soci::into(mappings));
  st.execute();
  while (st.fetch()) shapes[number] = {entries, mappings};
  return shapes;
}

std::vector<int32_t> TemplateIds(soci::session& sql) {
  std::vector<int32_t> ids(1000);
  sql << "SELECT finterid FROM xr_template", soci::into(ids);
  return ids;
}

// Forever: makes a random template the default, deletes another and saves
// it again as a new one (so templates never run out).
int DeleteAndSetDefaultsUntilKilled(const std::string& path, unsigned seed) {
  soci::session& sql = *suite::db::OpenDatabase(path);
  for (int i = 0; i < 100000; ++i) {
    const std::vector<int32_t> ids = TemplateIds(sql);
    if (ids.empty()) return 3;
    suite::db::SetDefaultTemplate(sql, ids[rand_r(&seed) % ids.size()]);
    const int32_t victim = ids[rand_r(&seed) % ids.size()];
    const auto tpl = suite::db::LoadTemplate(sql, victim);
    suite::db::DeleteTemplate(sql, victim);
    suite::db::SaveTemplate(sql, *tpl, true);
  }
  return 0;
}

TEST(InterruptedWrites, KilledDeletesAndDefaultsLeaveTheDatabaseWhole) {
  testing_support::TempDir dir;
  const std::string path = dir.File("demo.db");
  suite::CreateDemoDatabase(path);
  std::map<std::string, Shape> shapes;
  {
    soci::session sql(soci::sqlite3, path);
    shapes = ShapesByNumber(sql);
  }
  ASSERT_GT(shapes.size(), 10u);

  unsigned seed = 11;
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    suite::db::CloseAllDatabases();  // the child opens its own
    ChildProcess writer([&path, run] { return DeleteAndSetDefaultsUntilKilled(path, run + 1u); });
    testing_support::SleepRandomly(std::chrono::milliseconds(40), seed);
    writer.Kill();

    // The next program to open it finds it whole (a write cut short is rolled back).
    soci::session& sql = *suite::db::OpenDatabase(path);
    std::string check;
    sql << "PRAGMA integrity_check", soci::into(check);
    EXPECT_EQ(check, "ok");
    for (const auto& [number, shape] : ShapesByNumber(sql)) {
      ASSERT_EQ(shapes.count(number), 1u) << number;
      EXPECT_EQ(shape.entries, shapes[number].entries) << number;
      EXPECT_EQ(shape.mappings, shapes[number].mappings) << number;
    }
    int orphans = 0;
    sql << "SELECT (SELECT COUNT(*) FROM xr_templateentry e WHERE NOT EXISTS"
           " (SELECT 1 FROM xr_template t WHERE t.finterid = e.finterid))"
           " + (SELECT COUNT(*) FROM xr_templateaduit a WHERE NOT EXISTS"
           " (SELECT 1 FROM xr_template t WHERE t.finterid = a.finterid))",
        soci::into(orphans);
    EXPECT_EQ(orphans, 0) << "entries or mappings without their template";
    int doubleDefaults = 0;
    sql << "SELECT COUNT(*) FROM (SELECT ftpltype, fcountprice = 2 FROM xr_template"
           " WHERE fisdefault <> 0 GROUP BY ftpltype, fcountprice = 2 HAVING COUNT(*) > 1)",
        soci::into(doubleDefaults);
    EXPECT_EQ(doubleDefaults, 0) << "a type and costing method with two defaults";
  }
  suite::db::CloseAllDatabases();
}

}  // namespace
}  // namespace suite_tests
