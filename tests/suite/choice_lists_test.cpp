/*
 * Tests the reader calls that fill the editor's choice lists (voucher groups, accounts, amount
 * sources, item classes, bill fields) and the reading and saving of the cost charge
 * correspondence, on both backends. SetUp seeds the basic data, reads go through Reader() and
 * writes through Writer(), and Flatten turns each returned collection into one compact string that
 * is compared with the expected text. Saving the correspondence replaces all of it, and a list
 * with any bad record must leave it exactly as seeded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "suite/db/errors.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::Variant;

// Flattens a list to "a/b c/d": the named fields of each record, "/" between
// fields and a blank between records.
std::string Flatten(const ObjectRef& list, std::initializer_list<const char*> names) {
  std::string out;
  // Collections are indexed from 1 to Size through the default member "".
  const int32_t n = Get(list, "Size").ToLong();
  for (int32_t i = 1; i <= n; ++i) {
    const ObjectRef rec = Get(list, "", {Variant(i)}).ToObject();
    std::string row;
    for (const char* name : names) {
      // A "/" goes before every field but the first, so empty values show as adjacent slashes:
      // "02", the charge name, "" and "" give "02/前期工程费//".
      row += (row.empty() ? "" : "/") + Get(rec, "Value", {Variant(name)}).ToString();
    }
    // Records are separated by one blank, and an empty list flattens to "".
    out += (out.empty() ? "" : " ") + row;
  }
  return out;
}

class ChoiceListsTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // Seeding runs only when the base SetUp has not marked the test skipped.
    if (!IsSkipped()) SeedBasics();
  }
  ObjectRef Read(const char* member, platform::Args args) {
    return Call(Reader(), member, std::move(args)).ToObject();
  }
  std::string Correspondence() {
    // The result is a record whose "CostCharge" value holds the list of charges.
    const ObjectRef result = Read("GetChargeCorrespond", {Variant(props())});
    return Flatten(Get(result, "Value", {Variant("CostCharge")}).ToObject(),
                   {"FChargeCode", "FChargeName", "FChargeCode2", "FDescription"});
  }
  void SaveCorrespondence(const ObjectRef& list) {
    Call(Writer(), "SaveChargeCorrespond", {Variant(props()), Variant(list)});
  }
  // Builds a record in the form the save takes: FCostChargeCode names the charge and FChargeCode
  // the account, while the reader returns these under FChargeCode and FChargeCode2.
  static std::shared_ptr<suite::BrlRecord> Pair(const std::string& charge,
                                                const std::string& account,
                                                const std::string& description) {
    auto rec = suite::NewRecord();
    rec->set("FCostChargeCode", Variant(charge));
    rec->set("FChargeCode", Variant(account));
    rec->set("FDescription", Variant(description));
    return rec;
  }
};

TEST_P(ChoiceListsTest, ListsComeInTheirOrderWithTheFieldsTheEditorReads) {
  const Variant p(props());
  EXPECT_EQ(Flatten(Read("GetVoucherGroup", {p}), {"FGroupID", "FName"}), "1/记 3/付");
  EXPECT_EQ(Flatten(Read("GetAccountFrom", {p, Variant(101)}), {"ID", "Name"}),
            "1/成本科目对应科目 2/指定科目");
  // An unknown type gives an empty list, not an error.
  EXPECT_EQ(Flatten(Read("GetAccountFrom", {p, Variant(999)}), {"ID"}), "");
  // The Integer third argument selects a different set of amounts for the same type: 0 gives ids 1
  // and 2, 1 gives id 11.
  EXPECT_EQ(Flatten(Read("GetAmountInfo", {p, Variant(101), Variant(int16_t{0})}),
                    {"ID", "Name", "FBillType", "FSampleAmount"}),
            "1/合同金额/1/100 2/合同税额/1/17");
  EXPECT_EQ(Flatten(Read("GetAmountInfo", {p, Variant(101), Variant(int16_t{1})}), {"ID", "Name"}),
            "11/计划成本金额");
  EXPECT_EQ(Flatten(Read("GetAccount", {p}), {"ID", "Number", "Name"}),
            "11/1002/银行存款 12/2202/应付账款 13/5001.01/开发成本-土建");

  const ObjectRef amount =
      Get(Read("GetAmountInfo", {p, Variant(101), Variant(int16_t{0})}), "", {Variant(1)})
          .ToObject();
  // The variant types are checked as well as the values: FSampleAmount comes back as Integer and
  // FBillType as Long.
  EXPECT_EQ(Get(amount, "Value", {Variant("FSampleAmount")}).type(), platform::VarType::Integer);
  EXPECT_EQ(Get(amount, "Value", {Variant("FBillType")}).type(), platform::VarType::Long);
}

// The accounts of some numbers only, as the correspondence window reads them.
TEST_P(ChoiceListsTest, AccountsByNumberGiveOnlyTheNumbersAskedInTheChartsOrder) {
  struct Case {
    const char* name;
    Variant numbers;
    std::string accounts;
  };
  // Duplicates collapse, unknown numbers are dropped, and results follow the chart (1002 before
  // 5001.01) whatever order was asked. A plain string works like a one-element array, "5001" is
  // not matched as a prefix, quoted SQL text matches nothing, and an empty array gives an empty
  // list.
  const Case cases[] = {
      {"several, out of order, one twice, one unknown",
       Variant(platform::VariantArray{Variant("5001.01"), Variant("9999"), Variant("1002"),
                                      Variant("5001.01")}),
       "11/1002/银行存款 13/5001.01/开发成本-土建"},
      {"one number as text", Variant("2202"), "12/2202/应付账款"},
      {"a number's parent is not its prefix", Variant(platform::VariantArray{Variant("5001")}), ""},
      {"an injection is a number like any other",
       Variant(platform::VariantArray{Variant("1002' OR '1'='1")}), ""},
      {"none", Variant(platform::VariantArray{}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Flatten(Read("GetAccountsByNumber", {Variant(props()), c.numbers}),
                      {"ID", "Number", "Name"}),
              c.accounts);
  }
  // More numbers than one statement takes.
  platform::VariantArray many;
  // 1001 numbers, of which only 2202 exists; the lookup must still find it.
  for (int i = 0; i < 1000; ++i) many.emplace_back(std::to_string(9000 + i));
  many.emplace_back("2202");
  EXPECT_EQ(Flatten(Read("GetAccountsByNumber", {Variant(props()), Variant(many)}), {"Number"}),
            "2202");
  // One argument instead of two is refused with kBadArgument, and the message states the expected
  // count and the actual count.
  EXPECT_COM_ERROR(Read("GetAccountsByNumber", {Variant(props())}), suite::err::kBadArgument,
                   "参数个数不对: 应为 2 个, 实为 1 个");
}

TEST_P(ChoiceListsTest, ItemClassesOfAnAccountAndOfAllAccounts) {
  const Variant r(props());
  // Account 12's classes come in the order 5 then 4, so they are not sorted by id; account 11 has
  // none.
  EXPECT_EQ(Flatten(Read("GetAuditItem", {r, Variant(12)}), {"FItemClassID", "FNumber", "FName"}),
            "5/005/工程项目 4/004/供应商");
  EXPECT_EQ(Flatten(Read("GetAuditItem", {r, Variant(11)}), {"FName"}), "");
  // Account 0 stands for every class, in the order of their codes.
  EXPECT_EQ(Flatten(Read("GetAuditItem", {r, Variant(0)}), {"FItemClassID", "FName"}),
            "4/供应商 5/工程项目");
}

TEST_P(ChoiceListsTest, BillFieldsOfAClassForABillType) {
  // The class id arrives as the grid's text; the props string comes last.
  EXPECT_EQ(Flatten(Read("GetAuditFromBill", {Variant("4"), Variant(2), Variant(props())}),
                    {"FAuditName", "FAuditField", "FIsEntry"}),
            "收款单位/FPayeeID/0 合同乙方/FSupplierID/1");
  // An integer class id works as well as text; bill type 3 has no fields of class 4.
  EXPECT_EQ(Flatten(Read("GetAuditFromBill", {Variant(4), Variant(3), Variant(props())}),
                    {"FAuditField"}),
            "");
}

TEST_P(ChoiceListsTest, CorrespondenceListsEveryChargeWithItsAccountOrNone) {
  // Every charge is listed, and those without an account show an empty account and an empty
  // description.
  EXPECT_EQ(Correspondence(), "01/土地费用/5001.01/土地说明 02/前期工程费// 03/建筑安装工程费//");
}

TEST_P(ChoiceListsTest, SavingTheCorrespondenceReplacesAllOfIt) {
  auto list = suite::NewCollection();
  // A description with a quote and SQL text is stored as given, and all three charges still exist
  // afterwards.
  list->add(Variant(Pair("02", "1002", "说明'; DROP TABLE xr_costcharge; --")));
  list->add(Variant(Pair("03", "2202", "")));
  SaveCorrespondence(list);
  // Charge 01 is left out of the list and so loses its account.
  EXPECT_EQ(Correspondence(),
            "01/土地费用// 02/前期工程费/1002/说明'; DROP TABLE xr_costcharge; -- "
            "03/建筑安装工程费/2202/");

  // An empty list clears every account but keeps every charge.
  SaveCorrespondence(suite::NewCollection());
  EXPECT_EQ(Correspondence(), "01/土地费用// 02/前期工程费// 03/建筑安装工程费//");
}

TEST_P(ChoiceListsTest, ABadCorrespondenceListChangesNothing) {
  struct Case {
    const char* name;
    std::shared_ptr<suite::BrlRecord> bad;
    int32_t number;
    std::string text;
  };
  // Each case sends a valid record for 02 first and the bad one second, which is why the messages
  // name the second record. "Given twice" repeats 02, and 501 characters is one over the limit.
  const Case cases[] = {
      {"unknown cost charge", Pair("99", "1002", ""), suite::err::kNotFound, "成本科目不存在: 99"},
      {"charge given twice", Pair("02", "2202", ""), suite::err::kBadRecord,
       "成本科目重复出现在对应关系中: 02"},
      {"description too long", Pair("03", "2202", std::string(501, 'x')), suite::err::kBadRecord,
       "第2条科目对应关系的说明超过 500 个字符"},
      // Half a list of changes would be taken for the whole correspondence.
      {"a version on some records only",
       [] {
         auto rec = Pair("03", "2202", "");
         rec->set("FVersion", Variant(int32_t{0}));
         return rec;
       }(),
       suite::err::kBadRecord, "第2条科目对应关系带有“FVersion”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = suite::NewCollection();
    list->add(Variant(Pair("02", "1002", "")));
    list->add(Variant(c.bad));
    EXPECT_COM_ERROR(SaveCorrespondence(list), c.number, c.text);
    // After each refused save the seeded correspondence is unchanged, so the valid first record
    // was not stored either.
    EXPECT_EQ(Correspondence(), "01/土地费用/5001.01/土地说明 02/前期工程费// 03/建筑安装工程费//");
  }
  // 500 Chinese characters are within the limit.
  std::string longest;
  // The limit counts characters, so 500 multi-byte characters pass while 501 ASCII characters
  // fail.
  for (int i = 0; i < 500; ++i) longest += "说";
  auto list = suite::NewCollection();
  list->add(Variant(Pair("03", "2202", longest)));
  EXPECT_NO_THROW(SaveCorrespondence(list));
}

// Instantiates every test of the fixture on both backends.
VT_ON_BOTH_BACKENDS(ChoiceListsTest);

}  // namespace
}  // namespace suite_tests
