// The template check through the TemplateCheck service made by ProgID, on
// the demo company on both backends: each change of the books that a stored
// template no longer fits is one line of the report, under its type.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/variant.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/demo/demo_data.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::RecordValue;
using platform::Variant;

class CheckTest : public BackendTest {
 protected:
  CheckTest() : BackendTest(Start::NoDatabase) {}
  void SetUp() override {
    BackendTest::SetUp();
    if (!IsSkipped()) suite::CreateDemoDatabase(path());
  }

  // A new demo company for the next case.
  void FreshDemo() {
    if (OnServer()) return SetUp();
    suite::db::CloseAllDatabases();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(path() + suffix);
    }
    suite::CreateDemoDatabase(path());
  }

  // The report as lines "type|number|problem" ("type||problem" for a type's own).
  std::vector<std::string> Check() {
    const ObjectRef found =
        Call(Create(platform::class_id::kTemplateCheck), "Check", {Variant(props())}).ToObject();
    std::vector<std::string> lines;
    for (int32_t i = 1; i <= Get(found, "Size").ToLong(); ++i) {
      const ObjectRef p = Get(found, "", {i}).ToObject();
      lines.push_back(fmt::format("{}|{}|{}", RecordValue(p, "FTplType").ToLong(),
                                  RecordValue(p, "FBillNo").ToText(),
                                  RecordValue(p, "FText").ToText()));
    }
    return lines;
  }
};

TEST_P(CheckTest, TheDemoFitsItsBooks) {
  EXPECT_EQ(Check(), std::vector<std::string>{});
}

// Template 1 is T101-1-01 (合同登记, actual cost): entry 1 debits the given
// account 5001.01.03.01 (id 1169) from amount source 1 (100) with items 005
// from FProjectID and 006 from FContractID; entry 2 credits account source 3
// from amount source 1.
TEST_P(CheckTest, EachChangeOfTheBooksIsOneLineUnderItsType) {
  struct Case {
    const char* name;
    std::vector<const char*> statements;
    const char* line;  // expected among the report's lines
  };
  const Case cases[] = {
      {"account gone",
       {"DELETE FROM xr_account WHERE faccid = 1169"},
       "101|T101-1-01|第1条分录的科目 5001.01.03.01 已不存在"},
      {"account no longer a detail account",
       {"INSERT INTO xr_account VALUES (990001, '5001.01.03.01.01', '新明细')"},
       "101|T101-1-01|第1条分录的科目 5001.01.03.01 土建工程 已不是明细科目"},
      {"amount source gone",
       {"DELETE FROM xr_amountsource WHERE ftpltype = 101 AND fcountkind = 0 AND fid = 1"},
       "101|T101-1-01|第1条分录的金额来源 1 已不是本类型实际成本的金额来源"},
      {"account source gone",
       {"DELETE FROM xr_accountsource WHERE ftpltype = 101 AND fid = 3"},
       "101|T101-1-01|第2条分录的科目来源 3 已不是本类型的科目来源"},
      {"bill field gone",
       {"DELETE FROM xr_billfield WHERE fitemclassid = 5 AND fbilltype = 1 AND fauditfield = "
        "'FProjectID'"},
       "101|T101-1-01|第1条分录的核算项目 005 工程项目 取自单据字段 FProjectID, "
       "单据已没有这个字段"},
      {"item class gone from the account",
       {"DELETE FROM xr_accountitem WHERE faccid = 1169 AND fitemclassid = 6"},
       "101|T101-1-01|第1条分录的科目 5001.01.03.01 已没有核算项目 006 合同"},
      {"sample amounts that do not balance",
       {"UPDATE xr_templateentry SET famountfrom = 2 WHERE finterid = 1 AND fposition = 1"},
       "101|T101-1-01|凭证模板借贷不平衡: 借方样本金额 100, 贷方 83"},
      {"first two entries on one side",
       {"UPDATE xr_templateentry SET faccdc = 1 WHERE finterid = 1 AND fposition = 1"},
       "101|T101-1-01|凭证模板借贷不平衡: 第1条和第2条分录同为借方"},
      {"two templates with one number",
       {"UPDATE xr_template SET fbillno = 'T101-1-01' WHERE finterid = 2"},
       "101|T101-1-01|模板编号“T101-1-01”在本类型中重复: 共 2 个模板用这个编号"},
      {"type without a default template",
       {"UPDATE xr_template SET fisdefault = 0 WHERE finterid = 1"},
       "101||本类型没有默认模板 (实际成本)"},
      {"costing method the type no longer uses",
       {"UPDATE xr_tpltype SET fcountprice = 1 WHERE ftpltype = 101"},
       "101|T101-1-01|事务类型已不用实际成本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDemo();
    Sql([&c](soci::session& sql) {
      for (const char* statement : c.statements) sql << statement;
    });
    const std::vector<std::string> lines = Check();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(c.line)), lines.end())
        << ::testing::PrintToString(lines);
    // Grouped by type: the types come in one run each.
    std::vector<std::string> types;
    for (const std::string& l : lines) {
      const std::string type = l.substr(0, l.find('|'));
      if (types.empty() || types.back() != type) types.push_back(type);
    }
    std::vector<std::string> unique = types;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()) - unique.begin(),
              static_cast<long>(types.size()));
  }
}

VT_ON_BOTH_BACKENDS(CheckTest);

}  // namespace
}  // namespace suite_tests
