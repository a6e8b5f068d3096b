// Two programs writing to one database at once: a writer waits for the
// other instead of failing, and no write is lost.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/db/store.h"
#include "suite/demo/demo_data.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace suite_tests {
namespace {

using testing_support::ChildProcess;

constexpr int kRounds = 45;

// Round i saves "<prefix>-i" and makes it the default; every third round
// deletes the template of the round before. Both delete and set default
// read before they write. Returns the number of failed writes.
int SaveSetDefaultAndDelete(const std::string& path, const std::string& prefix,
                            testing_support::Signal& start) {
  soci::session& sql = *suite::db::OpenDatabase(path);
  suite::db::TemplateRow tpl = *suite::db::LoadTemplate(sql, 1);
  start.Await();
  int failures = 0;
  int32_t previous = 0;
  for (int i = 0; i < kRounds; ++i) {
    try {
      tpl.billNo = prefix + "-" + std::to_string(i);
      tpl.isDefault = 0;
      const int32_t id = suite::db::SaveTemplate(sql, tpl, true);
      suite::db::SetDefaultTemplate(sql, id);
      if (i % 3 == 2) suite::db::DeleteTemplate(sql, previous);
      previous = id;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s round %d: %s\n", prefix.c_str(), i, e.what());
      ++failures;
    }
  }
  return failures > 90 ? 90 : failures;
}

// The numbers one writer leaves: every round but those deleted by the next.
std::set<std::string> Expected(const std::string& prefix) {
  std::set<std::string> numbers;
  for (int i = 0; i < kRounds; ++i) {
    if (i % 3 != 1 || i + 1 == kRounds) numbers.insert(prefix + "-" + std::to_string(i));
  }
  return numbers;
}

TEST(ParallelWriters, TwoProgramsWritingAtOnceNeitherFailNorLoseAWrite) {
  testing_support::TempDir dir;
  const std::string path = dir.File("demo.db");
  suite::CreateDemoDatabase(path);
  suite::db::CloseAllDatabases();  // each writer opens its own

  testing_support::Signal start;
  ChildProcess a([&] { return SaveSetDefaultAndDelete(path, "A", start); });
  ChildProcess b([&] { return SaveSetDefaultAndDelete(path, "B", start); });
  start.Give(2);
  EXPECT_EQ(a.Wait(), 0) << "failed writes of the first program";
  EXPECT_EQ(b.Wait(), 0) << "failed writes of the second program";

  soci::session sql(soci::sqlite3, path);
  std::vector<std::string> numbers(1000);
  sql << "SELECT fbillno FROM xr_template WHERE fbillno LIKE 'A-%' OR fbillno LIKE 'B-%'",
      soci::into(numbers);
  std::set<std::string> expected = Expected("A");
  const std::set<std::string> fromB = Expected("B");
  expected.insert(fromB.begin(), fromB.end());
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()), expected);
  EXPECT_EQ(numbers.size(), expected.size()) << "a template saved twice";
  int defaults = 0;
  sql << "SELECT COUNT(*) FROM xr_template WHERE ftpltype = 101 AND fcountprice <> 2"
         " AND fisdefault <> 0",
      soci::into(defaults);
  EXPECT_EQ(defaults, 1);
}

// Writes that read before they write, while another program holds the write
// lock for a moment: each waits for it and then goes through, and the other
// program's write is kept too.
TEST(ParallelWriters, AWriteThatReadsFirstWaitsForAnotherWriter) {
  testing_support::TempDir dir;
  const std::string path = dir.File("demo.db");
  suite::CreateDemoDatabase(path);
  struct Case {
    const char* name;
    std::function<void(soci::session&)> write;
  };
  const Case cases[] = {
      {"delete", [](soci::session& sql) { suite::db::DeleteTemplate(sql, 2); }},
      {"set default", [](soci::session& sql) { suite::db::SetDefaultTemplate(sql, 3); }},
      {"save over a template",
       [](soci::session& sql) {
         suite::db::SaveTemplate(sql, *suite::db::LoadTemplate(sql, 4), false);
       }},
      {"replace the correspondence",
       [](soci::session& sql) {
         std::vector<suite::db::CorrespondRow> rows;
         for (const auto& c : suite::db::ChargeCorrespondence(sql)) {
           rows.push_back({c.chargeCode, c.accountNumber, c.description});
         }
         suite::db::ReplaceChargeCorrespondence(sql, rows);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    suite::db::CloseAllDatabases();
    const std::string key = "other-" + std::to_string(++n);
    testing_support::Signal holding;
    ChildProcess other([&] {
      soci::session sql(soci::sqlite3, path);
      sql << "BEGIN IMMEDIATE";
      sql << "INSERT INTO xr_sysprofile (fcategory, fkey, fvalue) VALUES ('TEST', :k, 'x')",
          soci::use(key);
      holding.Give();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sql << "COMMIT";
      return 0;
    });
    holding.Await();
    soci::session& sql = *suite::db::OpenDatabase(path);
    EXPECT_NO_THROW(c.write(sql));
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_TRUE(suite::db::ProfileValue(sql, "TEST", key).has_value())
        << "the other program's write was lost";
  }
  suite::db::CloseAllDatabases();
}

}  // namespace
}  // namespace suite_tests
