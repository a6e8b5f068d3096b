// The voucher a template makes from sample bills, through the voucher
// preview service made by ProgID, on the demo company on both backends: each
// account source's rule, summaries, exact amounts, accounting items, merging
// over a batch, the balance, and what cannot be made.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/variant.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/demo/demo_data.h"
#include "suite/objects/brl.h"
#include "suite/voucher/rules.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using platform::Call;
using platform::Get;
using platform::ObjectRef;
using platform::RecordValue;
using platform::Variant;

// An entry as the editor sends it; the account by its number.
struct Entry {
  // Source defaults to 2, the given-account source, and the other fields default to a debit (dc 1)
  // that takes amount source 1 from bill type 1 with no merge. So Entry{2, "5001.01.03.01"} is a
  // given debit entry, while Entry(3) leaves the account empty and Record sends FAccID 0 for it.
  explicit Entry(int32_t accountSource = 2, std::string accountNumber = "")
      : source(accountSource), account(std::move(accountNumber)) {}

  int32_t source;
  std::string account;  // given (source 2): its number
  // As the cases below use it, 1 puts the line on the debit side and 0 on the credit side.
  int16_t dc = 1;
  // Which of the bill's amounts the line takes; 0 means none is chosen yet, and the service
  // refuses such a template.
  int32_t amount = 1;
  std::string note;
  // Nonzero asks the service to sum this entry's like lines over a batch of bills into one.
  int32_t merge = 0;
  // Each pair becomes one record of the entry's "Aduit" collection, with its class written as
  // text.
  std::vector<std::pair<int32_t, std::string>> mapping;  // item class, field
  // The bill type the entry reads: 1 for the contract bills (HT-…) and 2 for the payment bills
  // (FK-…) used below.
  int32_t billType = 1;
};

// Runs once per backend through VT_ON_BOTH_BACKENDS. The base starts without a database, and SetUp
// then writes the demo database at path() before every test, unless the backend is skipped.
class VoucherTest : public BackendTest {
 protected:
  VoucherTest() : BackendTest(Start::NoDatabase) {}
  void SetUp() override {
    BackendTest::SetUp();
    if (!IsSkipped()) suite::CreateDemoDatabase(path());
  }

  // A new service object is created for each call, so no state carries from one voucher to the
  // next.
  static ObjectRef Service() { return Create(platform::class_id::kVoucherPreview); }

  // The numbers keep their order. An empty vector gives an empty array, which the service refuses
  // with "没有指定单据".
  static Variant Bills(const std::vector<std::string>& numbers) {
    return Variant(platform::VariantArray(numbers.begin(), numbers.end()));
  }

  // Previews a saved template by its number. The format stays empty unless it is "table" or
  // "json", which fill the voucher's "Text"; any other format is refused.
  ObjectRef Stored(const std::string& number, const std::vector<std::string>& bills,
                   const char* format = "") {
    return Call(Service(), "MakeStoredVoucher",
                {Variant(props()), Variant(number), Bills(bills), Variant(format)})
        .ToObject();
  }

  // Resolves the account number to the id the editor would send, reading through the same session
  // the services use.
  int32_t AccountId(const std::string& number) {
    int32_t id = 0;
    Sql([&](soci::session& sql) {
      sql << "SELECT faccid FROM xr_account WHERE fnumber = :n", soci::use(number), soci::into(id);
    });
    return id;
  }

  // The record the editor's save would send for a template of `type`.
  ObjectRef Record(int32_t type, int16_t countPrice, const std::vector<Entry>& entries) {
    auto rec = suite::NewRecord();
    rec->set("FInterID", Variant(int32_t{0}));
    rec->set("FCountPrice", Variant(countPrice));
    rec->set("FTplType", Variant(type));
    rec->set("FBillNo", Variant(std::string("NEW-1")));
    rec->set("FGroupID", Variant(int32_t{1}));
    rec->set("FName", Variant(std::string("未保存的模板")));
    auto list = suite::NewCollection();
    // Entries get FEntryID 0, 1, 2… in the order given.
    int32_t id = 0;
    for (const Entry& e : entries) {
      auto entry = suite::NewRecord();
      entry->set("FEntryID", Variant(id++));
      entry->set("FNote", Variant(e.note));
      // An empty account number sends id 0 without querying the chart, as for every source other
      // than a given account.
      entry->set("FAccID", Variant(e.account.empty() ? 0 : AccountId(e.account)));
      entry->set("FAccNum", Variant(e.account));
      entry->set("FAccProperty", Variant(e.source));
      entry->set("FAmountFrom", Variant(e.amount));
      entry->set("FAccDC", Variant(e.dc));
      entry->set("FReferenceAcct", Variant(std::string()));
      entry->set("FBillType", Variant(e.billType));
      entry->set("FIsMergeEntry", Variant(e.merge));
      auto mapping = suite::NewCollection();
      for (const auto& [itemClass, field] : e.mapping) {
        auto item = suite::NewRecord();
        item->set("Number", Variant(std::string()));
        item->set("Name", Variant(std::string()));
        // The item class goes as decimal text, so class 5 is sent as "5".
        item->set("ItemClassID", Variant(std::to_string(itemClass)));
        item->set("FieldName", Variant(field));
        item->set("FIsEntry", Variant(0.0));
        mapping->add(Variant(item));
      }
      entry->set("Aduit", Variant(mapping));
      list->add(Variant(entry));
    }
    rec->set("Entrys", Variant(list));
    return rec;
  }

  // Previews an unsaved template record in place of a stored one; the bills and format work as in
  // Stored.
  ObjectRef FromRecord(const ObjectRef& record, const std::vector<std::string>& bills,
                       const char* format = "") {
    return Call(Service(), "MakeVoucher",
                {Variant(props()), Variant(record), Bills(bills), Variant(format)})
        .ToObject();
  }

  // The voucher's lines as the window shows them, red cells marked "!":
  // "摘要 | 科目 | 借方 | 贷方 | 核算项目".
  static std::vector<std::string> Lines(const ObjectRef& voucher) {
    std::vector<std::string> out;
    // The line collection is walked through its "_NewEnum" enumeration, which yields the lines in
    // the voucher's order.
    const Variant all = Get(RecordValue(voucher, "Lines").ToObject(), "_NewEnum");
    for (const Variant& item : all.ToArray()) {
      const ObjectRef line = item.ToObject();
      const auto text = [&line](const char* name) { return RecordValue(line, name).ToText(); };
      const bool amountProblem = !text("FAmountProblem").empty();
      const bool debit = RecordValue(line, "FIsDebit").ToBool();
      const auto mark = [](bool problem) { return problem ? "!" : ""; };
      out.push_back(mark(!text("FSummaryProblem").empty()) + text("FSummary") + " | " +
                    mark(!text("FAccountProblem").empty()) + text("FAccountText") + " | " +
                    mark(debit && amountProblem) + text("FDebitText") + " | " +
                    mark(!debit && amountProblem) + text("FCreditText") + " | " +
                    mark(RecordValue(line, "FMissingItem").ToBool()) + text("FItemsText"));
    }
    return out;
  }
  static std::string Line(const ObjectRef& voucher, std::size_t n) {
    const auto lines = Lines(voucher);
    return n >= 1 && n <= lines.size() ? lines[n - 1] : "(no line " + std::to_string(n) + ")";
  }
};

// One stored contract template on one contract gives one debit and one credit line. The totals
// match, so the voucher balances, yet it still is not sound.
TEST_P(VoucherTest, AStoredTemplateMakesTheVoucherAnAccountantReads) {
  const ObjectRef v = Stored("T101-1-01", {"HT-2024-001"});
  EXPECT_EQ(RecordValue(v, "FHeader").ToString(),
            "凭证字: 记    日期: 2024-01-15    单据: HT-2024-001");
  // The formula "合同登记单据编号工程项目" holds the unit "合同" too: the contract's kind.
  EXPECT_EQ(Lines(v), (std::vector<std::string>{
                          "施工合同登记HT-2024-001阳光花园一期 | 5001.01.03.01 土建工程 | "
                          "12,500,000.00 |  | 工程项目: 阳光花园一期; 合同: "
                          "阳光花园一期土建工程施工合同",
                          " | 2202.002 中建建筑工程有限公司 |  | 12,500,000.00 | !工程项目: 无; "
                          "合同: 无",
                      }));
  EXPECT_EQ(RecordValue(v, "FDebitTotalText").ToString(), "12,500,000.00");
  EXPECT_EQ(RecordValue(v, "FCreditTotalText").ToString(), "12,500,000.00");
  EXPECT_EQ(RecordValue(v, "FBalanceText").ToString(), "借贷平衡");
  EXPECT_TRUE(RecordValue(v, "FBalanced").ToBool());
  // The credit line's account carries items the template maps to no field.
  EXPECT_FALSE(RecordValue(v, "FSound").ToBool());
  // Only the credit line counts, because the debit line has no mark.
  EXPECT_EQ(RecordValue(v, "FProblemLines").ToLong(), 1);
}

// Each account source's rule, and a line that says why it has no account.
TEST_P(VoucherTest, EachAccountSourceFindsTheLinesAccountOrSaysWhyNot) {
  // A case names either a stored template or a record type with its entries. line is 1-based, and
  // account is the expected text of that line's second column, "!" marks included.
  struct Case {
    const char* name;
    std::function<void(soci::session&)> change;  // to the demo first
    const char* stored;                          // a stored template, or
    int32_t type;                                // a record of this type with
    std::vector<Entry> entries;                  // these entries
    const char* bill;
    std::size_t line;
    std::string account;
  };
  const auto noChange = [](soci::session&) {};
  // A debit with a given account, shared by the record cases.
  const Entry debit{2, "5001.01.03.01"};
  // A credit entry of the given source with no account, so its account must come from that
  // source's rule.
  const auto credit = [](int32_t source) {
    Entry e(source);
    e.dc = 0;
    return e;
  };
  // Switches an entry to the payment bill type, for the case that reads FK-2024-004.
  const auto ofPayments = [](Entry e) {
    e.billType = 2;
    return e;
  };
  // The record cases are built with every account still in the chart. Each change is then applied
  // only for that case.
  const std::vector<Case> cases = {
      {"指定科目: the entry's own account",
       noChange,
       "T101-1-01",
       0,
       {},
       "HT-2024-001",
       1,
       "5001.01.03.01 土建工程"},
      {"供应商往来科目: the supplier's account under 2202",
       noChange,
       "T101-1-01",
       0,
       {},
       "HT-2024-001",
       2,
       "2202.002 中建建筑工程有限公司"},
      {"供应商往来科目 of a payment: the payee, who is not the contract's supplier",
       noChange,
       nullptr,
       201,
       {ofPayments(debit), ofPayments(credit(3))},
       "FK-2024-004",
       2,
       "2202.015 鑫源建材有限公司"},
      {"付款银行科目: the bank account the bill pays from",
       noChange,
       "T201-1-01",
       0,
       {},
       "FK-2024-002",
       2,
       "1002.02.01 建设银行基本户"},
      {"成本科目对应科目: the account of the bill's cost charge",
       noChange,
       nullptr,
       101,
       {debit, credit(1)},
       "HT-2024-002",
       2,
       "5001.01.03.02 安装工程"},
      {"预算科目对应科目: the account of the budget's cost charge",
       noChange,
       "T401-2-01",
       0,
       {},
       "YS-2024-002",
       2,
       "5001.01.03.03 装饰装修工程"},
      {"科目拆分的对应科目: the account of the allocation's cost charge",
       noChange,
       "T10000-1-01",
       0,
       {},
       "FT-2024-003",
       2,
       "5001.01.01 土地征用及拆迁补偿费"},
      {"a cost charge that corresponds to no account",
       noChange,
       nullptr,
       101,
       {debit, credit(1)},
       "HT-2024-004",
       2,
       "!无法确定科目: 成本科目 05 公共配套设施费 没有对应的会计科目"},
      {"a corresponding account that left the chart",
       [](soci::session& sql) {
         sql << "UPDATE xr_bill SET fchargecode = '04.02' WHERE fbillno = 'HT-2024-003'";
       },
       nullptr,
       101,
       {debit, credit(1)},
       "HT-2024-003",
       2,
       "!无法确定科目: 成本科目 04.02 园林绿化 对应的科目 5001.01.04.09 不在科目表中"},
      {"a bill booked to no cost charge",
       [](soci::session& sql) {
         sql << "UPDATE xr_bill SET fchargecode = '' WHERE fbillno = 'HT-2024-003'";
       },
       nullptr,
       101,
       {debit, credit(1)},
       "HT-2024-003",
       2,
       "!无法确定科目: 单据上没有成本科目"},
      {"a bill that names no supplier",
       [](soci::session& sql) {
         sql << "DELETE FROM xr_billitem WHERE ffield = 'FSupplierID' AND fbillid ="
                " (SELECT fbillid FROM xr_bill WHERE fbillno = 'HT-2024-002')";
       },
       "T101-1-01",
       0,
       {},
       "HT-2024-002",
       2,
       "!无法确定科目: 单据上没有供应商"},
      {"a supplier without an account of its own",
       [](soci::session& sql) {
         sql << "INSERT INTO xr_item (fitemid, fitemclassid, fnumber, fname)"
                " VALUES (9001, 4, 'S901', '新城幕墙有限公司')";
         sql << "UPDATE xr_billitem SET fitemid = 9001 WHERE ffield = 'FSupplierID' AND fbillid ="
                " (SELECT fbillid FROM xr_bill WHERE fbillno = 'HT-2024-002')";
       },
       "T101-1-01",
       0,
       {},
       "HT-2024-002",
       2,
       "!无法确定科目: 应付账款 2202 下没有供应商“新城幕墙有限公司”的明细科目"},
      {"a payment that names no bank account",
       [](soci::session& sql) {
         sql << "UPDATE xr_bill SET fpayaccount = '' WHERE fbillno = 'FK-2024-001'";
       },
       "T201-1-01",
       0,
       {},
       "FK-2024-001",
       2,
       "!无法确定科目: 单据上没有付款银行账户"},
      {"a bank account the chart does not have",
       [](soci::session& sql) {
         sql << "UPDATE xr_bill SET fpayaccount = '1002.09' WHERE fbillno = 'FK-2024-001'";
       },
       "T201-1-01",
       0,
       {},
       "FK-2024-001",
       2,
       "!无法确定科目: 付款账户 1002.09 不在科目表中"},
      {"a source without a rule",
       [](soci::session& sql) {
         sql << "INSERT INTO xr_accountsource (ftpltype, fposition, fid, fname)"
                " VALUES (101, 5, 5, '项目往来科目')";
       },
       nullptr,
       101,
       {debit, credit(5)},
       "HT-2024-001",
       2,
       "!无法确定科目: 科目来源“项目往来科目”没有取科目的规则"},
      {"a source the type does not list",
       noChange,
       nullptr,
       101,
       {debit, credit(9)},
       "HT-2024-001",
       2,
       "!无法确定科目: 科目来源 9 不是本事务类型的科目来源"},
      {"no source chosen yet",
       noChange,
       nullptr,
       101,
       {debit, credit(0)},
       "HT-2024-001",
       2,
       "!无法确定科目: 分录没有指定科目来源"},
      {"a given account that left the chart",
       [](soci::session& sql) { sql << "DELETE FROM xr_account WHERE fnumber = '5001.01.03.01'"; },
       nullptr,
       101,
       {Entry{2, "5001.01.03.01"}, credit(3)},
       "HT-2024-001",
       1,
       "!无法确定科目: 科目 5001.01.03.01 不在科目表中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Given the record first, while every account is in the chart
    const ObjectRef record = c.stored == nullptr ? Record(c.type, 1, c.entries) : nullptr;
    // and the demo changed so, in a transaction of the services' own session
    // that is rolled back afterwards: the services see the change.
    Sql([&c](soci::session& sql) {
      // The change runs in a transaction that is still open while the voucher is made, and it is
      // rolled back before the next case.
      sql.begin();
      c.change(sql);
    });
    const ObjectRef v =
        c.stored != nullptr ? Stored(c.stored, {c.bill}) : FromRecord(record, {c.bill});
    // Rolling back straight after the voucher is made restores the demo, so no case sees another
    // case's change.
    Sql([](soci::session& sql) { sql.rollback(); });
    const std::string line = Line(v, c.line);
    // The second column is the text between the first and second " | ". A line with an empty
    // summary starts with " | ", so find returns 0 and the cut still lands after the separator.
    const std::string account = line.substr(line.find(" | ") + 3);
    EXPECT_EQ(account.substr(0, account.find(" | ")), c.account) << line;
  }
}

TEST_P(VoucherTest, SummariesTakeTheBillsTextOfEachUnitTheLongestFirst) {
  Entry e{2, "5001.01.03.01"};
  // The units sit back to back; the plain " ABC" and the lone trailing "合" match no unit and stay
  // as written.
  e.note = "合同编号合同名称合同乙方单位单据日期经办人 ABC合";
  const ObjectRef record = Record(101, 1, {e});
  const auto summary = [](const std::string& line) { return line.substr(0, line.find(" | ")); };
  EXPECT_EQ(summary(Line(FromRecord(record, {"HT-2024-001"}), 1)),
            "HT-2024-001阳光花园一期土建工程施工合同施工合同中建建筑工程有限公司2024-01-15张伟 "
            "ABC合");
  // A unit the bill has no text for is left out, and the summary is marked.
  Sql([](soci::session& sql) {
    sql << "DELETE FROM xr_billtext WHERE fname = '经办人' AND fbillid ="
           " (SELECT fbillid FROM xr_bill WHERE fbillno = 'HT-2024-001')";
  });
  const ObjectRef v = FromRecord(record, {"HT-2024-001"});
  EXPECT_EQ(summary(Line(v, 1)),
            "!HT-2024-001阳光花园一期土建工程施工合同施工合同中建建筑工程有限公司2024-01-15 ABC合");
  // Indexing the line collection is 1-based here, so 1 is the first line, as in Line.
  const ObjectRef line =
      Get(RecordValue(v, "Lines").ToObject(), "", {Variant(int32_t{1})}).ToObject();
  EXPECT_EQ(RecordValue(line, "FSummaryProblem").ToString(), "单据上没有摘要单元“经办人”的内容");
}

// Amounts to the cent as stored, whatever their size: net and tax add up to
// the gross exactly.
TEST_P(VoucherTest, AmountsAreExact) {
  // Net plus tax must equal the gross to the cent: 3,543,486.70 + 318,913.80 = 3,862,400.50. The
  // voucher therefore balances with no rounding difference.
  Entry net{2, "5001.01.03.02"};
  net.amount = 2;  // 合同不含税金额
  Entry tax{2, "2221.01"};
  tax.amount = 3;  // 合同税额
  Entry gross{3};
  gross.dc = 0;  // 合同金额, credited to the supplier
  const ObjectRef v = FromRecord(Record(101, 1, {net, tax, gross}), {"HT-2024-002"}, "json");
  const auto lines = Lines(v);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(" | 3,543,486.70 |  | "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" | 318,913.80 |  | "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" |  | 3,862,400.50 | "), std::string::npos) << lines[2];
  // The totals are compared as currency in ten-thousandths: 38624005000 is 3,862,400.5000, the
  // display 3,862,400.50.
  EXPECT_EQ(RecordValue(v, "FDebitTotal"), Variant(platform::Currency::FromScaled(38624005000)));
  EXPECT_EQ(RecordValue(v, "FCreditTotal"), Variant(platform::Currency::FromScaled(38624005000)));
  EXPECT_EQ(RecordValue(v, "FBalanceText").ToString(), "借贷平衡");
  // The JSON amounts are plain decimal text with two places and no thousands separators, checked
  // piece by piece so key order and spacing do not matter.
  const std::string json = RecordValue(v, "Text").ToString();
  for (const char* part :
       {"\"debit\": \"3543486.70\"", "\"debit\": \"318913.80\"", "\"credit\": \"3862400.50\"",
        "\"balanced\": true", "\"difference\": \"0.00\""}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
  // As the database keeps them: ten-thousandths of a yuan.
  long long stored = 0;
  Sql([&](soci::session& sql) {
    sql << "SELECT a.famount FROM xr_billamount a JOIN xr_bill b ON b.fbillid = a.fbillid"
           " WHERE b.fbillno = 'HT-2024-002' AND a.fname = '合同税额'",
        soci::into(stored);
  });
  // 3189138000 ten-thousandths is 318,913.80, the tax line shown above.
  EXPECT_EQ(stored, 3189138000LL);
}

// Every case reads payment FK-2024-004 through a type 201 record with one given-account debit
// entry. Only the entry's account and mapping change from case to case.
TEST_P(VoucherTest, AccountingItemsComeFromTheMappedFieldsAndAMissingValueIsMarked) {
  struct Case {
    const char* name;
    std::string account;
    std::vector<std::pair<int32_t, std::string>> mapping;
    std::string items;
  };
  // Classes: 1 客户, 4 供应商, 5 工程项目, 6 合同.
  const Case cases[] = {
      {"every class mapped",
       "1123.999",
       {{4, "FContractSupplierID"}, {5, "FProjectID"}, {6, "FContractID"}},
       "供应商: 宏达装饰工程有限公司; 工程项目: 滨江国际; 合同: 滨江国际装饰工程合同"},
      {"the payee instead of the contract's supplier",
       "1123.999",
       {{4, "FPayeeID"}, {5, "FProjectID"}, {6, "FContractID"}},
       "供应商: 鑫源建材有限公司; 工程项目: 滨江国际; 合同: 滨江国际装饰工程合同"},
      {"单据上无此资料 gives no value",
       "2241.03",
       {{1, "#####"}, {5, "FProjectID"}, {6, "FContractID"}},
       "!客户: 无; 工程项目: 滨江国际; 合同: 滨江国际装饰工程合同"},
      {"a class mapped to nothing",
       "1123.999",
       {{4, ""}, {5, "FProjectID"}},
       "!供应商: 无; 工程项目: 滨江国际; 合同: 无"},
      {"a field the bill does not fill",
       "1123.999",
       {{4, "FPayeeID"}, {5, "FEntryProjectID"}, {6, "FContractID"}},
       "!供应商: 鑫源建材有限公司; 工程项目: 无; 合同: 滨江国际装饰工程合同"},
      {"an account without items", "1002.01.01", {{5, "FProjectID"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entry e{2, c.account};
    e.mapping = c.mapping;
    e.billType = 2;
    const std::string line = Line(FromRecord(Record(201, 1, {e}), {"FK-2024-004"}), 1);
    // The items are the last column, taken after the last " | "; an account without items gives an
    // empty column.
    EXPECT_EQ(line.substr(line.rfind(" | ") + 3), c.items) << line;
  }
}

// Over a batch, lines of an entry that says 合并 with the same account, side
// and items are summed into the first; the others stay one a bill.
TEST_P(VoucherTest, MergingSumsLikeLinesOverABatch) {
  // The merge flag is set at 483 for the first voucher and cleared at 504, while the same entries
  // are kept for both.
  Entry cost{2, "5001.01.01"};  // analysed by project only
  cost.note = "单据编号";
  cost.mapping = {{5, "FProjectID"}};
  Entry payable{3};
  payable.dc = 0;
  // HT-2024-001 and HT-2024-002 name the same project, while HT-2024-003 names another. This is
  // what decides which lines merge.
  const std::vector<std::string> batch = {"HT-2024-001", "HT-2024-002", "HT-2024-003"};
  cost.merge = 1;
  const ObjectRef merged = FromRecord(Record(101, 1, {cost, payable}), batch);
  // The two like debits add up as 12,500,000.00 + 3,862,400.50 = 16,362,400.50 and keep the first
  // bill's summary. The credit entry does not say 合并, so it keeps one line per bill. Both totals
  // are 16,362,400.50 + 2,345,678.91 = 18,708,079.41.
  EXPECT_EQ(Lines(merged),
            (std::vector<std::string>{
                "HT-2024-001 | 5001.01.01 土地征用及拆迁补偿费 | 16,362,400.50 |  | 工程项目: "
                "阳光花园一期",
                "HT-2024-003 | 5001.01.01 土地征用及拆迁补偿费 | 2,345,678.91 |  | 工程项目: "
                "滨江国际",
                " | 2202.002 中建建筑工程有限公司 |  | 12,500,000.00 | !工程项目: 无; 合同: 无",
                " | 2202.001 华润建筑工程有限公司 |  | 3,862,400.50 | !工程项目: 无; 合同: 无",
                " | 2202.024 宏达装饰工程有限公司 |  | 2,345,678.91 | !工程项目: 无; 合同: 无",
            }));
  const ObjectRef first =
      Get(RecordValue(merged, "Lines").ToObject(), "", {Variant(int32_t{1})}).ToObject();
  // The merged line keeps the numbers of the bills summed into it, in batch order.
  EXPECT_EQ(RecordValue(first, "FBills").ToString(), "HT-2024-001, HT-2024-002");
  EXPECT_EQ(RecordValue(merged, "FDebitTotalText").ToString(), "18,708,079.41");
  EXPECT_EQ(RecordValue(merged, "FCreditTotalText").ToString(), "18,708,079.41");
  // For a batch, the header shows the count of bills where one bill would show its number.
  EXPECT_EQ(RecordValue(merged, "FHeader").ToString(),
            "凭证字: 记    日期: 2024-03-05    单据: 3 张");

  // Without 合并 every bill keeps its line.
  cost.merge = 0;
  const ObjectRef apart = FromRecord(Record(101, 1, {cost, payable}), batch);
  ASSERT_EQ(Lines(apart).size(), 6u);
  EXPECT_EQ(
      Line(apart, 2),
      "HT-2024-002 | 5001.01.01 土地征用及拆迁补偿费 | 3,862,400.50 |  | 工程项目: 阳光花园一期");
}

TEST_P(VoucherTest, AVoucherThatDoesNotBalanceSaysByHowMuch) {
  // The difference is debit minus credit in ten-thousandths. A negative value such as -120000000
  // is the 12,000.00 by which the credit exceeds the debit, and 12000000000 is a 1,200,000.00
  // debit excess.
  struct Case {
    const char* stored;
    const char* bill;
    bool balanced;
    const char* text;
    int64_t difference;  // ten-thousandths
  };
  const Case cases[] = {
      {"T201-1-01", "FK-2024-001", true, "借贷平衡", 0},
      // Deductions: more is payable than leaves the bank.
      {"T201-1-01", "FK-2024-002", false, "借贷不平衡: 贷方比借方多 12,000.00", -120000000},
      // The system template books the deduction: balanced again.
      {"SYS-201", "FK-2024-002", true, "借贷平衡", 0},
      {"T401-2-01", "YS-2024-002", false, "借贷不平衡: 借方比贷方多 1,200,000.00", 12000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + c.bill);
    const ObjectRef v = Stored(c.stored, {c.bill}, "table");
    EXPECT_EQ(RecordValue(v, "FBalanced").ToBool(), c.balanced);
    EXPECT_EQ(RecordValue(v, "FBalanceText").ToString(), c.text);
    EXPECT_EQ(RecordValue(v, "FDifference"), Variant(platform::Currency::FromScaled(c.difference)));
    const std::string table = RecordValue(v, "Text").ToString();
    // In the table text, the balance sentence stands on a line of its own.
    EXPECT_NE(table.find(std::string("\n") + c.text + "\n"), std::string::npos) << table;
  }
}

TEST_P(VoucherTest, WhatCannotBeMadeIsRefusedWithItsReason) {
  // Amount source 0 and bill type 0 make an entry that reads nothing from any bill.
  Entry noAmount{2, "5001.01.03.01"};
  noAmount.amount = 0;
  noAmount.billType = 0;
  // number is the error code the call must raise, and text is the exact message.
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {"an unknown bill",
       [&] {
         // The first bill exists, so the refusal names only the unknown one.
         Stored("T101-1-01", {"HT-2024-001", "HT-9999"});
       },
       suite::err::kNotFound, "单据不存在: HT-9999"},
      {"a bill of another type", [&] { Stored("T101-1-01", {"FK-2024-001"}); },
       suite::err::kBadArgument, "单据 FK-2024-001 是付款申请单, 本模板取数的单据是合同"},
      {"no bill", [&] { Stored("T101-1-01", {}); }, suite::err::kBadArgument, "没有指定单据"},
      {"an unknown template", [&] { Stored("T999", {"HT-2024-001"}); }, suite::err::kNotFound,
       "没有编号为“T999”的模板"},
      {"a template that reads no bill yet",
       [&] { FromRecord(Record(101, 1, {noAmount}), {"HT-2024-001"}); }, suite::err::kBadArgument,
       "模板的分录还没有指定金额来源"},
      {"a format of no kind", [&] { Stored("T101-1-01", {"HT-2024-001"}, "xml"); },
       suite::err::kBadArgument, "格式应为 table 或 json, 实为“xml”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each call must fail with both the expected code and the expected message.
    EXPECT_COM_ERROR(c.call(), c.number, c.text);
  }
  // Two templates of one number: which one is meant cannot be told.
  Sql([](soci::session& sql) {
    // Renumbering T101-1-02 leaves two templates with the number T101-1-01.
    sql << "UPDATE xr_template SET fbillno = 'T101-1-01' WHERE fbillno = 'T101-1-02'";
  });
  EXPECT_COM_ERROR(Stored("T101-1-01", {"HT-2024-001"}), suite::err::kBadArgument,
                   "编号为“T101-1-01”的模板有 2 个");
}

// Bill type 1 lists the four demo contracts in number order, each with its date, contract name and
// amount.
TEST_P(VoucherTest, TheSampleBillsOfATypeAreListedByNumber) {
  const ObjectRef result =
      Call(Service(), "GetSampleBills", {Variant(props()), Variant(int32_t{1})}).ToObject();
  EXPECT_EQ(RecordValue(result, "FBillTypeName").ToString(), "合同");
  std::vector<std::string> rows;
  const Variant bills = Get(RecordValue(result, "Bills").ToObject(), "_NewEnum");
  for (const Variant& item : bills.ToArray()) {
    const ObjectRef bill = item.ToObject();
    rows.push_back(RecordValue(bill, "FBillNo").ToString() + " " +
                   platform::FormatDate(RecordValue(bill, "FDate").ToDate(), "yyyy-mm-dd") + " " +
                   RecordValue(bill, "FContractName").ToString() + " " +
                   platform::FormatMoney(RecordValue(bill, "FAmount").ToCurrency()));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "HT-2024-001 2024-01-15 阳光花园一期土建工程施工合同 12,500,000.00",
                      "HT-2024-002 2024-02-20 阳光花园一期安装工程合同 3,862,400.50",
                      "HT-2024-003 2024-03-05 滨江国际装饰工程合同 2,345,678.91",
                      "HT-2024-004 2024-03-28 翠湖天地配套设施工程合同 486,000.00",
                  }));
}

// Every demo template whose bill type has sample bills previews a voucher
// with a line for each of its entries.
TEST_P(VoucherTest, EveryDemoTemplatePreviewsAVoucher) {
  // The join with the entries counts each template's entries, so a template with no entries is not
  // listed at all.
  std::vector<std::pair<std::string, int32_t>> templates;  // number, entries
  Sql([&](soci::session& sql) {
    std::string number;
    int32_t entries = 0;
    soci::statement st =
        (sql.prepare << "SELECT t.fbillno, COUNT(*) FROM xr_template t JOIN xr_templateentry e"
                        " ON e.finterid = t.finterid GROUP BY t.fbillno ORDER BY t.fbillno",
         soci::into(number), soci::into(entries));
    st.execute();
    while (st.fetch()) templates.emplace_back(number, entries);
  });
  ASSERT_GE(templates.size(), 40u);
  for (const auto& [number, entries] : templates) {
    SCOPED_TRACE(number);
    int32_t billType = 0;
    std::string bill;
    // number is copied into n because a structured binding cannot be captured by the by-reference
    // default before C++20.
    Sql([&, n = number](soci::session& sql) {
      // The template's bill type is taken from its entries' lowest type, and the bill is the
      // lowest-numbered sample of that type.
      sql << "SELECT MIN(e.fbilltype) FROM xr_templateentry e JOIN xr_template t"
             " ON t.finterid = e.finterid WHERE t.fbillno = :n",
          soci::use(n), soci::into(billType);
      sql << "SELECT MIN(fbillno) FROM xr_bill WHERE fbilltype = :t", soci::use(billType),
          soci::into(bill);
    });
    const ObjectRef v = Stored(number, {bill}, "json");
    EXPECT_EQ(Lines(v).size(), static_cast<std::size_t>(entries));
    // rfind at position 0 tests only for a prefix, so the JSON must open with this template's
    // number.
    EXPECT_EQ(RecordValue(v, "Text").ToString().rfind("{\n  \"template\": \"" + number + "\"", 0),
              0u);
  }
}

// A database made before bills existed gets their tables, empty, when it is
// first opened; its templates preview nothing, and say why.
TEST_P(VoucherTest, AnOlderDatabaseGetsTheBillTablesEmpty) {
  // Dropping the bill tables and setting the schema back to 6 makes the demo look like a database
  // made before bills existed.
  Sql([](soci::session& sql) {
    for (const char* table :
         {"xr_billamount", "xr_billitem", "xr_billtext", "xr_bill", "xr_billtype", "xr_item"}) {
      sql << std::string("DROP TABLE ") + table;
    }
    sql << "UPDATE xr_schema SET fversion = 6";
  });
  // Closing every open database makes the next service call open the file again, and the upgrade
  // runs on that open.
  suite::db::CloseAllDatabases();
  const ObjectRef result =
      Call(Service(), "GetSampleBills", {Variant(props()), Variant(int32_t{1})}).ToObject();
  EXPECT_EQ(Get(RecordValue(result, "Bills").ToObject(), "Size").ToLong(), 0);
  EXPECT_COM_ERROR(Stored("T101-1-01", {"HT-2024-001"}), suite::err::kNotFound,
                   "单据不存在: HT-2024-001");
  int version = 0;
  Sql([&](soci::session& sql) { sql << "SELECT fversion FROM xr_schema", soci::into(version); });
  // The upgrade recreates the tables empty and brings the schema to the latest version.
  EXPECT_EQ(version, suite::db::LatestSchemaVersion());
}

VT_ON_BOTH_BACKENDS(VoucherTest);

// The summary's units are found exactly, the longest first where they
// overlap, and only at whole characters.
TEST(Summaries, UnitsAreReplacedTheLongestFirst) {
  // The units include an empty string, which texts gives no text for, and "Ab", which is matched
  // only in that exact case.
  const std::vector<std::string> units = {"合同", "合同名称", "编号", "合同编号", "", "Ab"};
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"合同", "[K]"}, {"合同名称", "[N]"}, {"合同编号", "[H]"}, {"编号", "[B]"}, {"Ab", "[X]"}};
  struct Case {
    const char* name;
    const char* formula;
    const char* summary;
  };
  // In "合同合同名", "合同名" is not the whole unit "合同名称", so each "合同" is replaced and "名" stays. In
  // "同编号", only "编号" matches, because no unit starts at "同".
  const Case cases[] = {
      {"the longer of two units that start alike", "合同名称", "[N]"},
      {"a unit inside none", "合同", "[K]"},
      {"units one after another", "合同编号合同名称合同", "[H][N][K]"},
      {"a unit after the start of a longer one", "合同合同名", "[K][K]名"},
      {"the tail of a longer unit", "同编号", "同[B]"},
      {"other text kept", "付 合同, 编号!", "付 [K], [B]!"},
      {"letters of another case", "ab AB Ab", "ab AB [X]"},
      {"no formula", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> missing;
    // missing collects the units that match but have no text; none of these cases has one.
    EXPECT_EQ(suite::voucher::ComposeSummary(c.formula, units, texts, missing), c.summary);
    EXPECT_TRUE(missing.empty());
  }
  std::vector<std::string> missing;
  // With text only for "合同", the longer "合同编号" still matches first, so its "合同" is not replaced.
  // The unit is then dropped and reported as missing, while "与" is kept.
  EXPECT_EQ(suite::voucher::ComposeSummary("合同编号与合同", units, {{"合同", "[K]"}}, missing),
            "与[K]");
  EXPECT_EQ(missing, (std::vector<std::string>{"合同编号"}));
}

}  // namespace
}  // namespace suite_tests
