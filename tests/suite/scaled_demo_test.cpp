/*
 * Checks the enlarged demo databases made by CreateScaledDemoDatabase, at a whole-number scale or
 * from a ScaledShape of one's own. ScaledDemoTest builds scale 2 at the fixture's path in SetUp,
 * and its tests only read that database, by counting rows with SQL or through the services' calls.
 * ScaledDemoCreationTest starts with no database, so each of its tests makes its own files. These
 * tests check that two builds at one scale are identical and that scale 1 matches the ordinary
 * demo. They also check that a bad scale, an existing database, a foreign file or a missing folder
 * leave the path as it was.
 */
#include "suite/demo/scaled_demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "suite/db/errors.h"
#include "suite/demo/demo_data.h"
#include "tests/suite/bill_checks.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

namespace fs = std::filesystem;
using platform::Call;
using platform::Variant;

// Reads the first column of the query's row into an int, so only single-number queries belong
// here.
int Count(soci::session& sql, const std::string& query) {
  int n = 0;
  sql << query, soci::into(n);
  return n;
}

// Rows of a query, one text a row, for comparing two databases.
std::vector<std::string> Rows(soci::session& sql, const std::string& query) {
  std::vector<std::string> rows;
  std::string row;
  // The statement is bound to one string, and each fetch overwrites it, so every query given here
  // must yield a single text column. The dump queries below get that by joining columns with '||'.
  soci::statement st = (sql.prepare << query, soci::into(row));
  st.execute();
  while (st.fetch()) rows.push_back(row);
  return rows;
}

// Databases made for these tests, beside the fixture's.
class ScaledDemoCreationTest : public ServiceTest {
 protected:
  // Start::NoDatabase leaves the fixture's path empty, so each test decides what is created there.
  ScaledDemoCreationTest() : ServiceTest(Start::NoDatabase) {}

  // The single number a query on the fixture's database gives.
  int Number(const std::string& query) {
    int n = 0;
    // Sql hands the lambda a session on the fixture's database, and the count is copied out
    // through the captured n.
    Sql([&](soci::session& sql) { n = Count(sql, query); });
    return n;
  }
};

// The fixture's database at scale 2, for the checks that only read it.
class ScaledDemoTest : public ScaledDemoCreationTest {
 protected:
  void SetUp() override {
    ScaledDemoCreationTest::SetUp();
    // The build runs after the base SetUp, so the fixture's path is ready before the database is
    // created there.
    suite::CreateScaledDemoDatabase(path(), 2);
  }
};

TEST_F(ScaledDemoTest, HoldsTwiceTheShapeOfALargeCompanyTenth) {
  // The shape itself is checked too, so that a change to ShapeForScale shows up apart from the
  // build.
  const suite::ScaledShape shape = suite::ShapeForScale(2);
  EXPECT_EQ(shape.types, 400);
  struct Case {
    const char* what;
    const char* query;
    int expected;
  } const cases[] = {
      {"types", "SELECT COUNT(*) FROM xr_tpltype", 400},
      {"types listed for every voucher kind",
       "SELECT COUNT(*) FROM xr_tpltypelist"
       " WHERE fvouchertype = 0",
       400},
      {"templates", "SELECT COUNT(*) FROM xr_template", 10000},
      {"accounts", "SELECT COUNT(*) FROM xr_account", 20000},
      {"cost charges", "SELECT COUNT(*) FROM xr_costcharge", 2000},
      {"cost charges mapped", "SELECT COUNT(*) FROM xr_chargecorrespond", 1000},
      {"sample bills", "SELECT COUNT(*) FROM xr_bill", 2000},
      {"bill types with bills", "SELECT COUNT(DISTINCT fbilltype) FROM xr_bill", 7},
      {"type and costing method without exactly one default",
       "SELECT COUNT(*) FROM (SELECT ftpltype, fcountprice, SUM(fisdefault <> 0) AS d"
       " FROM xr_template GROUP BY ftpltype, fcountprice) WHERE d <> 1",
       0},
      {"generated templates without exactly two entries",
       "SELECT COUNT(*) FROM xr_template t WHERE t.ftpltype >= 20001 AND"
       " (SELECT COUNT(*) FROM xr_templateentry e WHERE e.finterid = t.finterid) <> 2",
       0},
      {"generated entries without an accounting-item mapping",
       "SELECT COUNT(*) FROM xr_templateentry e JOIN xr_template t ON t.finterid = e.finterid"
       " WHERE t.ftpltype >= 20001 AND NOT EXISTS (SELECT 1 FROM xr_templateaduit a"
       " WHERE a.finterid = e.finterid AND a.fentryposition = e.fposition)",
       0},
      {"entries naming an account that does not exist",
       "SELECT COUNT(*) FROM xr_templateentry e WHERE e.faccproperty = 2 AND NOT EXISTS"
       " (SELECT 1 FROM xr_account a WHERE a.faccid = e.faccid AND a.fnumber = e.faccnumber)",
       0},
      {"types without templates",
       "SELECT COUNT(*) FROM xr_tpltype y WHERE NOT EXISTS"
       " (SELECT 1 FROM xr_template t WHERE t.ftpltype = y.ftpltype)",
       0},
      {"a template id the key generator would hand out again",
       "SELECT COUNT(*) FROM xr_key k WHERE k.fname = 'template' AND"
       " k.fnext <= (SELECT MAX(finterid) FROM xr_template)",
       0},
  };
  // Every query yields one count. The consistency queries expect 0, so any row they find is a
  // broken rule.
  for (const Case& c : cases) EXPECT_EQ(Number(c.query), c.expected) << c.what;
  // The generated bills hold what the demo's do, as consistently.
  for (const BillCheck& check : BillChecks()) EXPECT_EQ(Number(check.query), 0) << check.rule;
}

TEST_F(ScaledDemoTest, TemplatesPerTypeFallOffFromOneLargeType) {
  std::vector<int> perType;
  Sql([&](soci::session& sql) {
    int n = 0;
    soci::statement st = (sql.prepare << "SELECT COUNT(*) FROM xr_template WHERE ftpltype >= 20001"
                                         " GROUP BY ftpltype ORDER BY COUNT(*) DESC",
                          soci::into(n));
    st.execute();
    while (st.fetch()) perType.push_back(n);
  });
  // Only generated types count here (ftpltype >= 20001): 400 types minus the demo's 15 leaves 385.
  ASSERT_EQ(perType.size(), 385u);
  // The curve that gives about 1,122 at scale 10 gives about 430 at scale 2.
  EXPECT_GE(perType.front(), 400);
  EXPECT_LE(perType.front(), 460);
  EXPECT_GE(perType.back(), 5);
  // With 385 counts sorted from largest down, index 192 is the median.
  const int median = perType[perType.size() / 2];
  EXPECT_GT(perType.front(), 10 * median);
  // Index 10 is the eleventh largest type, so this check fails if the counts drop sharply right
  // after the first type.
  EXPECT_GT(perType[10], 2 * median) << "a few large types, not one";
}

TEST_F(ScaledDemoTest, AccountsFormATreeByLevelAndTheirItemsAreMapped) {
  std::vector<std::string> numbers;
  Sql([&](soci::session& sql) { numbers = Rows(sql, "SELECT fnumber FROM xr_account"); });
  const std::set<std::string> known(numbers.begin(), numbers.end());
  // The set is smaller than the list exactly when some number repeats.
  ASSERT_EQ(known.size(), numbers.size()) << "account numbers are unique";
  int orphans = 0;
  int levels[5] = {0, 0, 0, 0, 0};
  for (const std::string& number : numbers) {
    // The number of dots gives the level: "1001" is level 0 and "1001.01" is level 1. Numbers with
    // five or more dots are left out of levels.
    const auto dots = std::count(number.begin(), number.end(), '.');
    if (dots < 5) ++levels[dots];
    const auto last = number.rfind('.');
    // The parent is the number up to its last dot, and it must itself be one of the accounts. A
    // top account has no dot and is not checked.
    if (last != std::string::npos && known.count(number.substr(0, last)) == 0) ++orphans;
  }
  EXPECT_EQ(orphans, 0);
  // Fewer accounts at each level up: 50 generated top accounts, then 400, 3,200.
  EXPECT_LT(levels[0], levels[1]);
  EXPECT_LT(levels[1], levels[2]);
  EXPECT_LT(levels[2], levels[3]);
  // A mapping names the item class and a field of the entry's bill (or the placeholder).
  EXPECT_EQ(Number("SELECT COUNT(*) FROM xr_templateaduit a JOIN xr_template t"
                   " ON t.finterid = a.finterid WHERE t.ftpltype >= 20001 AND"
                   " (a.fname = '' OR a.ffieldname = '')"),
            0);
  // At least one mapping uses the FProjectID field, so that field is not left out by the
  // generator.
  EXPECT_GT(Number("SELECT COUNT(*) FROM xr_templateaduit WHERE ffieldname = 'FProjectID'"), 0);
}

TEST_F(ScaledDemoTest, TheBrowsersServiceListsTheLargestType) {
  const platform::ObjectRef types =
      Call(Reader(), "GetVoucherTplType", {Variant(props()), Variant(0)}).ToObject();
  EXPECT_EQ(platform::Get(types, "Size").ToLong(), 400);
  const platform::ObjectRef records =
      Call(Reader(), "GetVchTplList", {Variant(props()), int16_t{1}, int32_t{20001}}).ToObject();
  int rows = 0, defaults = 0;
  // Walks the returned record set with EOF and MoveNext, counting rows and those whose FIsDefault
  // is not zero.
  while (!platform::Get(records, "EOF").ToBool()) {
    ++rows;
    if (platform::Get(records, "Fields", {"FIsDefault"}).ToLong() != 0) ++defaults;
    platform::Call(records, "MoveNext");
  }
  EXPECT_EQ(rows, Number("SELECT COUNT(*) FROM xr_template WHERE ftpltype = 20001"));
  EXPECT_GE(rows, 400);
  // Only one template of the listed type may be the default.
  EXPECT_EQ(defaults, 1);
}

TEST_F(ScaledDemoCreationTest, TheSameScaleGivesTheSameDatabase) {
  const std::string first = File("第一.db");
  const std::string second = File("第二.db");
  suite::CreateScaledDemoDatabase(first, 2);
  // Two separate builds at one scale must give the same rows, which the dumps below compare.
  suite::CreateScaledDemoDatabase(second, 2);
  // Each dump joins its columns with '|' into one text row and orders by key, so the lists compare
  // row by row. Ids, dates and biller ids are included, so these must come out the same on each
  // build.
  const std::string dump[] = {
      "SELECT finterid || '|' || fbillno || '|' || fname || '|' || ftpltype || '|' ||"
      " fcountprice || '|' || fisdefault || '|' || fdate || '|' || fbillerid FROM xr_template"
      " ORDER BY finterid",
      "SELECT finterid || '|' || fposition || '|' || faccnumber || '|' || famountfrom"
      " FROM xr_templateentry ORDER BY finterid, fposition",
      "SELECT fnumber || '|' || fname FROM xr_account ORDER BY faccid",
      "SELECT fcostchargecode || '|' || fchargecode FROM xr_chargecorrespond"
      " ORDER BY fcostchargecode",
  };
  for (const std::string& query : dump) {
    EXPECT_EQ(Rows(*suite::db::OpenDatabase(first), query),
              Rows(*suite::db::OpenDatabase(second), query))
        << query;
  }
}

TEST_F(ScaledDemoCreationTest, ScaleOneIsTheOrdinaryDemo) {
  const std::string demo = File("演示.db");
  const std::string scaled = File("放大一倍.db");
  suite::CreateDemoDatabase(demo);
  suite::CreateScaledDemoDatabase(scaled, 1);
  const auto describe = [](const std::string& path) {
    std::string text = suite::DescribeDatabase(path);
    // The text from the first newline on is kept, newline included. Text without a newline would
    // make substr throw std::out_of_range.
    return text.substr(text.find('\n'));  // past the line that names the file
  };
  EXPECT_EQ(describe(demo), describe(scaled));
}

TEST_F(ScaledDemoCreationTest, ThroughTheProgramsServiceAScaleOutOfRangeCreatesNothing) {
  // The administration object is the program's route to CreateDemoDatabase, so the scale arrives
  // as a Variant.
  const platform::ObjectRef admin = Create(platform::class_id::kSuiteAdministration);
  struct Case {
    Variant scale;
    int32_t number;
    const char* text;
  } const cases[] = {
      {Variant(int32_t{0}), suite::err::kBadArgument, "放大倍数应在 1 到 100 之间, 实为 0"},
      {Variant(int32_t{101}), suite::err::kBadArgument, "放大倍数应在 1 到 100 之间, 实为 101"},
      {Variant("十"), suite::err::kBadArgument, "放大倍数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale.Describe());
    EXPECT_COM_ERROR(Call(admin, "CreateDemoDatabase", {Variant(path()), c.scale}), c.number,
                     c.text);
    // After each refusal nothing may exist at the path, not even an empty file.
    EXPECT_FALSE(fs::exists(path()));
  }
  // A scale given as the program gives it makes the larger company.
  Call(admin, "CreateDemoDatabase", {Variant(path()), int32_t{2}});
  // A scale of 2 given as an int32 gives the same 10,000 templates as the direct build does.
  Sql([](soci::session& sql) { EXPECT_EQ(Count(sql, "SELECT COUNT(*) FROM xr_template"), 10000); });
}

TEST_F(ScaledDemoCreationTest, AnExistingDatabaseIsKeptAndAForeignFileRefused) {
  suite::CreateDemoDatabase(path());
  int before = 0;
  Sql([&](soci::session& sql) { before = Count(sql, "SELECT COUNT(*) FROM xr_template"); });
  // An existing database is kept: the count of templates from the plain demo is unchanged after a
  // scale-2 build over it.
  suite::CreateScaledDemoDatabase(path(), 2);
  Sql([&](soci::session& sql) {
    EXPECT_EQ(Count(sql, "SELECT COUNT(*) FROM xr_template"), before);
  });

  const std::string foreign = File("别人的.txt");
  // A file that is not a database must be refused with kNotOurDatabase, and its text must survive
  // unchanged.
  std::ofstream(foreign) << "不是数据库";
  EXPECT_COM_ERROR(suite::CreateScaledDemoDatabase(foreign, 2), suite::err::kNotOurDatabase,
                   "不是凭证模板数据库");
  std::ifstream in(foreign);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "不是数据库");
  // The build's work file, named after the target with ".building" added, must not be left behind.
  EXPECT_FALSE(fs::exists(foreign + ".building"));
}

TEST_F(ScaledDemoCreationTest, AFailedBuildLeavesNothingAtThePath) {
  // The larger company is created by the one creating path, built whole beside
  // its place: a build that cannot be made leaves nothing behind.
  const std::string target = File("不存在的文件夹/失败.db");
  // The folder named in the target does not exist, and the build must neither create it nor leave
  // anything there.
  EXPECT_COM_ERROR(suite::CreateScaledDemoDatabase(target, 2), suite::err::kCannotOpenDatabase,
                   "文件夹不存在");
  EXPECT_FALSE(fs::exists(fs::path(target).parent_path()));
}

TEST_F(ScaledDemoCreationTest, AShapeOfOnesOwnKeepsTheDemoAndAddsUpToIt) {
  // The benchmarks' small company: the demo's 15 types and 5 more.
  suite::ScaledShape shape;
  // A shape of one's own sets the total counts: 20 types and 200 templates, including the demo's.
  shape.types = 20;
  shape.templates = 200;
  suite::CreateScaledDemoDatabase(path(), shape);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM xr_tpltype"), 20);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM xr_template"), 200);
  // Type 101 keeps exactly its 6 demo templates, so the extra templates go to the added types and
  // not to the demo's.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM xr_template WHERE ftpltype = 101"), 6)
      << "the demo's templates are kept as they are";
}

}  // namespace
}  // namespace suite_tests
