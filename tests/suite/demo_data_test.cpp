/*
 * Checks what the demo database written by CreateDemoDatabase holds, reading it through the
 * service calls the editor uses and, where needed, through raw SQL. DemoDataTest is parameterised
 * and run on both backends; before each test, SetUp writes the demo database at the fixture path
 * unless the backend is skipped. Read calls a Reader member and returns its object, and Accounts
 * maps account numbers to names. Lists are walked 1-based with ListSize and ListRecord, and
 * recordsets with EOF and MoveNext. Objects such as the connection and the ledger check are
 * created only after the props string is stored in the shared property store under the current
 * process id.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/class_ids.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/records.h"
#include "platform/shared_props.h"
#include "suite/db/errors.h"
#include "suite/demo/demo_data.h"
#include "tests/suite/bill_checks.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

namespace fs = std::filesystem;
using platform::Call;
using platform::Get;
using platform::ListRecord;
using platform::ListSize;
using platform::ObjectRef;
using platform::RecordValue;
using platform::Variant;

// One demo database for the whole suite of checks: they only read it.
class DemoDataTest : public BackendTest {
 protected:
  // The fixture starts without a database; SetUp writes the demo in its place.
  DemoDataTest() : BackendTest(Start::NoDatabase) {}
  void SetUp() override {
    BackendTest::SetUp();
    // A skipped backend gets no database, so nothing is created when the test will not run.
    if (!IsSkipped()) suite::CreateDemoDatabase(path());
  }
  ObjectRef Read(const char* member, platform::Args args) {
    return Call(Reader(), member, std::move(args)).ToObject();
  }
  // Maps number to name; if a number appeared twice, the later record would win.
  std::map<std::string, std::string> Accounts() {
    std::map<std::string, std::string> accounts;
    const ObjectRef list = Read("GetAccount", {Variant(props())});
    for (int32_t i = 1; i <= ListSize(list); ++i) {
      const ObjectRef a = ListRecord(list, i);
      accounts[RecordValue(a, "Number").ToString()] = RecordValue(a, "Name").ToString();
    }
    return accounts;
  }
};

TEST_P(DemoDataTest, HoldsTypesInGroupsForEveryVoucherKind) {
  // Kind 2 lists the types with their group, type number and costing method.
  const ObjectRef kind2 = Read("GetVoucherTplType", {Variant(props()), Variant(2)});
  EXPECT_GE(ListSize(kind2), 12);
  std::set<std::string> groups;
  std::set<int32_t> types;
  std::set<int16_t> methods;
  for (int32_t i = 1; i <= ListSize(kind2); ++i) {
    groups.insert(RecordValue(ListRecord(kind2, i), "GroupName").ToString());
    types.insert(RecordValue(ListRecord(kind2, i), "TplType").ToLong());
    methods.insert(RecordValue(ListRecord(kind2, i), "CountPrice").ToInteger());
  }
  for (const char* g : {"合同", "付款申请", "结算", "预算"}) EXPECT_EQ(groups.count(g), 1u) << g;
  EXPECT_EQ(types.count(-4000), 1u);
  EXPECT_EQ(types.count(301), 1u);
  // The costing methods must be exactly 0, 1 and 2, no more and no fewer.
  EXPECT_EQ(methods, (std::set<int16_t>{0, 1, 2}));
  // Kinds 0 and 1 have lists of their own, different from kind 2's.
  const ObjectRef kind0 = Read("GetVoucherTplType", {Variant(props()), Variant(0)});
  const ObjectRef kind1 = Read("GetVoucherTplType", {Variant(props()), Variant(1)});
  // Kind 0's list begins with type -4000, which kind 2 also holds.
  EXPECT_EQ(RecordValue(ListRecord(kind0, 1), "TplType").ToLong(), -4000);
  EXPECT_LT(ListSize(kind1), ListSize(kind2));
  EXPECT_GT(ListSize(kind1), 0);
}

TEST_P(DemoDataTest, HoldsVoucherGroupsAndAChartOfSomeHundredAccounts) {
  const ObjectRef groups = Read("GetVoucherGroup", {Variant(props())});
  std::string names;
  for (int32_t i = 1; i <= ListSize(groups); ++i)
    names += RecordValue(ListRecord(groups, i), "FName").ToString();
  // Concatenating the names in order checks both the set of groups and their order.
  EXPECT_EQ(names, "记收付转");

  const auto accounts = Accounts();
  EXPECT_GE(accounts.size(), 200u);
  EXPECT_EQ(accounts.at("1001"), "库存现金");
  EXPECT_EQ(accounts.at("1002"), "银行存款");
  EXPECT_EQ(accounts.at("1405"), "开发产品");
  EXPECT_EQ(accounts.at("2202"), "应付账款");
  EXPECT_EQ(accounts.at("5001"), "开发成本");
  EXPECT_EQ(accounts.count("1122"), 1u);
  const auto subs = [&accounts](const std::string& parent) {
    int n = 0;
    // rfind at position 0 is a prefix test, so every depth counts: "1002.01.02" counts towards
    // "1002".
    for (const auto& [number, name] : accounts) n += number.rfind(parent + ".", 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_GE(subs("1002"), 3);
  EXPECT_GE(subs("2202"), 20);
  EXPECT_GE(subs("5001"), 30);
}

TEST_P(DemoDataTest, HoldsItemClassesSourcesBillFieldsAndSummaryUnits) {
  const Variant p(props());
  std::set<std::string> classes;
  // With 0 in place of an account id, the list is expected to hold every item class.
  const ObjectRef all = Read("GetAuditItem", {p, Variant(0)});
  for (int32_t i = 1; i <= ListSize(all); ++i)
    classes.insert(RecordValue(ListRecord(all, i), "FName").ToString());
  for (const char* c : {"供应商", "工程项目", "部门", "职员", "合同"}) {
    EXPECT_EQ(classes.count(c), 1u) << c;
  }

  // Type 101 must offer account source 2 under its name.
  const ObjectRef sources = Read("GetAccountFrom", {p, Variant(101)});
  bool given = false;
  for (int32_t i = 1; i <= ListSize(sources); ++i) {
    given = given || (RecordValue(ListRecord(sources, i), "ID").ToLong() == 2 &&
                      RecordValue(ListRecord(sources, i), "Name").ToString() == "指定科目");
  }
  EXPECT_TRUE(given);

  // The last argument is the method index, 0 or 1, one less than the method passed to
  // GetVchTplList.
  const ObjectRef amounts = Read("GetAmountInfo", {p, Variant(101), Variant(int16_t{0})});
  ASSERT_GT(ListSize(amounts), 0);
  EXPECT_GT(RecordValue(ListRecord(amounts, 1), "FBillType").ToLong(), 0);
  EXPECT_NE(RecordValue(ListRecord(amounts, 1), "FSampleAmount").ToLong(), 0);
  EXPECT_GT(ListSize(Read("GetAmountInfo", {p, Variant(101), Variant(int16_t{1})})), 0);

  // The bill fields that supply item class 5 from bill type 2.
  EXPECT_GT(ListSize(Read("GetAuditFromBill", {Variant(5), Variant(2), p})), 0);

  // The connection object finds its props string in the shared store under this process id, so it
  // is stored before the object is created.
  platform::SharedPropertyStore::Global().Set(static_cast<int32_t>(platform::GetCurrentProcessId()),
                                              "PropsString", Variant(props()));
  const ObjectRef units = Call(Create(platform::class_id::kAppConnection), "Execute2",
                               {Variant("Select FCaption from XR_VoucherTNote where finterid=201")})
                              .ToObject();
  // Summary units exist for template type 201.
  EXPECT_FALSE(Get(units, "EOF").ToBool());
}

// What the entry dialogs show: accounts with two or three item classes and
// with none, bills that supply some classes and not others, a class that no
// bill supplies, and summary units inside other units.
TEST_P(DemoDataTest, GivesTheEntryDialogsClassesFieldsAndOverlappingUnits) {
  const Variant p(props());
  const auto accounts = Read("GetAccount", {p});
  std::map<std::string, int32_t> ids;
  for (int32_t i = 1; i <= ListSize(accounts); ++i) {
    ids[RecordValue(ListRecord(accounts, i), "Number").ToString()] =
        RecordValue(ListRecord(accounts, i), "ID").ToLong();
  }
  // Joins the item-class names of an account with spaces, in the order the service returns them.
  const auto classes = [&](const char* number) {
    std::string out;
    const ObjectRef list = Read("GetAuditItem", {p, Variant(ids.at(number))});
    for (int32_t i = 1; i <= ListSize(list); ++i) {
      out += (out.empty() ? "" : " ") + RecordValue(ListRecord(list, i), "FName").ToString();
    }
    return out;
  };
  // Account 1001 carries no item class.
  EXPECT_EQ(classes("1001"), "");
  EXPECT_EQ(classes("2202.001"), "工程项目 合同");
  EXPECT_EQ(classes("1123.999"), "供应商 工程项目 合同");
  EXPECT_EQ(classes("2241.03"), "客户 工程项目 合同");
  // Fields by class id: 1 customer, 4 supplier, 5 project, 6 contract.
  const auto fields = [&](int32_t itemClass, int32_t bill) {
    std::string out;
    const ObjectRef list = Read("GetAuditFromBill", {Variant(itemClass), Variant(bill), p});
    for (int32_t i = 1; i <= ListSize(list); ++i) {
      out += (out.empty() ? "" : " ") + RecordValue(ListRecord(list, i), "FAuditName").ToString();
    }
    return out;
  };
  // Class 1 is supplied by none of bill types 1 to 7.
  for (int32_t bill = 1; bill <= 7; ++bill) EXPECT_EQ(fields(1, bill), "") << "bill " << bill;
  EXPECT_EQ(fields(4, 2), "收款单位 合同乙方");
  EXPECT_EQ(fields(6, 2), "合同");
  EXPECT_EQ(fields(6, 4), "") << "a budget names no contract";

  platform::SharedPropertyStore::Global().Set(static_cast<int32_t>(platform::GetCurrentProcessId()),
                                              "PropsString", Variant(props()));
  const auto units = [](int type) {
    const ObjectRef rs = Call(Create(platform::class_id::kAppConnection), "Execute2",
                              {Variant("Select FCaption from XR_VoucherTNote where finterid=" +
                                       std::to_string(type))})
                             .ToObject();
    std::string out;
    while (!Get(rs, "EOF").ToBool()) {
      // An empty member name with a field name reads that field of the current row.
      out += (out.empty() ? "" : " ") + Get(rs, "", {Variant("FCaption")}).ToString();
      Call(rs, "MoveNext");
    }
    return out;
  };
  // Units are compared in recordset order, so each overlapping unit must come right after the unit
  // it sits in.
  EXPECT_EQ(units(101), "单据编号 单据日期 工程项目 经办人 合同编号 合同名称 乙方单位 合同");
  EXPECT_EQ(units(201), "单据编号 单据日期 工程项目 经办人 付款单号 收款单位 本次付款金额 付款");
}

TEST_P(DemoDataTest, HoldsCostChargesWithOneStaleCorrespondence) {
  const ObjectRef charges =
      RecordValue(Read("GetChargeCorrespond", {Variant(props())}), "CostCharge").ToObject();
  const auto accounts = Accounts();
  int mapped = 0, stale = 0;
  for (int32_t i = 1; i <= ListSize(charges); ++i) {
    const std::string account = RecordValue(ListRecord(charges, i), "FChargeCode2").ToString();
    // Charges with no account code are not mapped and are skipped.
    if (account.empty()) continue;
    ++mapped;
    // A mapped code missing from the chart is stale; exactly one must be.
    stale += accounts.count(account) == 0 ? 1 : 0;
  }
  EXPECT_GE(mapped, 3);
  EXPECT_EQ(stale, 1);
}

TEST_P(DemoDataTest, HoldsTemplatesWithOneDefaultPerTypeAndMethodAndASystemTemplate) {
  const ObjectRef types = Read("GetVoucherTplType", {Variant(props()), Variant(2)});
  int lists = 0, systemTemplates = 0;
  for (int32_t i = 1; i <= ListSize(types); ++i) {
    const int32_t type = RecordValue(ListRecord(types, i), "TplType").ToLong();
    // Methods 1 and 2 are asked for each type; an empty list is skipped, but each non-empty one
    // needs exactly one default.
    for (int16_t method = 1; method <= 2; ++method) {
      const ObjectRef rs =
          Read("GetVchTplList", {Variant(props()), Variant(method), Variant(type)});
      int count = 0, defaults = 0;
      while (!Get(rs, "EOF").ToBool()) {
        ++count;
        defaults += Get(rs, "", {Variant("FIsDefault")}).ToLong() != 0 ? 1 : 0;
        if (Get(rs, "", {Variant("FIsSystem")}).ToLong() == 1) {
          ++systemTemplates;
          const ObjectRef tpl =
              Read("Load", {Variant(props()), Get(rs, "", {Variant("FInterID")})});
          EXPECT_GE(ListSize(RecordValue(tpl, "Entrys").ToObject()), 3);
        }
        Call(rs, "MoveNext");
      }
      if (count == 0) continue;
      ++lists;
      EXPECT_EQ(defaults, 1) << "type " << type << " method " << method;
    }
  }
  // At least 15 non-empty lists across types and methods, and exactly one system template among
  // them all.
  EXPECT_GE(lists, 15);
  EXPECT_EQ(systemTemplates, 1);
}

TEST_P(DemoDataTest, HoldsUsersWithAndWithoutEachRightAndTheProfile) {
  const auto can = [this](int32_t user, int32_t mask) {
    // The same object, message key and fixed arguments for every check; only the user and the
    // right's mask change.
    return Call(Create(platform::class_id::kAccessCheck), "checkAccess",
                {Variant(PropsFor(user)), Variant(2157), Variant(int16_t{12}), Variant(mask),
                 Variant("XRC_VchTemplate.AccessDenied")})
        .ToBool();
  };
  // The administrator holds each of these four rights and the auditor holds none.
  for (const int32_t mask : {0x200000, 0x400000, 0x800000, 0x1000000}) {
    SCOPED_TRACE(mask);
    EXPECT_TRUE(can(suite::demo::kAdmin, mask));
    EXPECT_FALSE(can(suite::demo::kAuditor, mask));
  }
  // The accountant and the supervisor each hold some rights and lack others, so both outcomes are
  // seen for them.
  EXPECT_TRUE(can(suite::demo::kAccountant, 0x400000));
  EXPECT_FALSE(can(suite::demo::kAccountant, 0x800000));
  EXPECT_FALSE(can(suite::demo::kSupervisor, 0x200000));
  EXPECT_TRUE(can(suite::demo::kSupervisor, 0x1000000));

  // The ledger's check reads the user from the shared store, so the cashier's props string is
  // stored first.
  platform::SharedPropertyStore::Global().Set(static_cast<int32_t>(platform::GetCurrentProcessId()),
                                              "PropsString",
                                              Variant(PropsFor(suite::demo::kCashier)));
  const auto ledger = [this](Variant a, Variant b, int32_t mask) {
    return Call(Create(platform::class_id::kGLData), "AccessCheck", {a, b, Variant(mask)}).ToBool();
  };
  // Empty arguments and a pair of small integers are checked separately, so each form of the call
  // is covered.
  EXPECT_FALSE(ledger(Variant(), Variant(), 0x400000));
  EXPECT_TRUE(ledger(Variant(), Variant(), 0x20000));
  EXPECT_TRUE(ledger(Variant(int16_t{155}), Variant(int16_t{1}), 0x20000));
  EXPECT_FALSE(ledger(Variant(int16_t{155}), Variant(int16_t{1}), 0x200000));
  // The accountant: kind 1 only for templates begun as new, kind 2 any.
  platform::SharedPropertyStore::Global().Set(static_cast<int32_t>(platform::GetCurrentProcessId()),
                                              "PropsString",
                                              Variant(PropsFor(suite::demo::kAccountant)));
  // The same empty-argument checks give the same answers for the accountant.
  EXPECT_FALSE(ledger(Variant(), Variant(), 0x400000));
  EXPECT_TRUE(ledger(Variant(), Variant(), 0x20000));
  // Unlike the cashier, the accountant passes the 0x200000 check with these arguments.
  EXPECT_TRUE(ledger(Variant(int16_t{155}), Variant(int16_t{1}), 0x200000));

  const ObjectRef info = Create(platform::class_id::kSystemInfo);
  // The reference account profile value is empty, while the project item correspondence value is
  // set.
  EXPECT_EQ(Call(info, "FetchActuralSysProfileValue",
                 {Variant(props()), Variant("FDC"), Variant("RefAccount")}),
            Variant(std::string()));
  EXPECT_NE(Call(info, "FetchActuralSysProfileValue",
                 {Variant(props()), Variant("FDC"), Variant("ProjectItemCorrespond")})
                .ToString(),
            "");
}

// Every demo template is one the editor accepts as it stands: its sources are
// offered for its type and method, and its sample amounts balance.
TEST_P(DemoDataTest, EveryTemplateUsesOfferedSourcesAndBalances) {
  const Variant p(props());
  const ObjectRef types = Read("GetVoucherTplType", {p, Variant(2)});
  int checked = 0;
  for (int32_t i = 1; i <= ListSize(types); ++i) {
    const int32_t type = RecordValue(ListRecord(types, i), "TplType").ToLong();
    std::set<int32_t> accountSources;
    // The account sources offered for the type; every entry's account source must be one of them.
    const ObjectRef sources = Read("GetAccountFrom", {p, Variant(type)});
    for (int32_t k = 1; k <= ListSize(sources); ++k) {
      accountSources.insert(RecordValue(ListRecord(sources, k), "ID").ToLong());
    }
    for (int16_t method = 1; method <= 2; ++method) {
      // The amount sources for the method; the service takes its index, method minus one.
      const ObjectRef amounts =
          Read("GetAmountInfo", {p, Variant(type), Variant(static_cast<int16_t>(method - 1))});
      std::set<int32_t> amountSources;
      for (int32_t k = 1; k <= ListSize(amounts); ++k) {
        amountSources.insert(RecordValue(ListRecord(amounts, k), "ID").ToLong());
      }
      const ObjectRef rs = Read("GetVchTplList", {p, Variant(method), Variant(type)});
      for (; !Get(rs, "EOF").ToBool(); Call(rs, "MoveNext")) {
        const ObjectRef tpl = Read("Load", {p, Get(rs, "", {Variant("FInterID")})});
        SCOPED_TRACE(RecordValue(tpl, "FBillNo").ToString());
        const ObjectRef entries = RecordValue(tpl, "Entrys").ToObject();
        // ASSERT ends the whole test on failure, since the first two entries are compared below.
        ASSERT_GE(ListSize(entries), 2);
        long debit = 0, credit = 0;
        for (int32_t k = 1; k <= ListSize(entries); ++k) {
          const ObjectRef e = ListRecord(entries, k);
          EXPECT_EQ(accountSources.count(RecordValue(e, "FAccProperty").ToLong()), 1u)
              << "entry " << k;
          EXPECT_EQ(amountSources.count(RecordValue(e, "FAmountFrom").ToLong()), 1u)
              << "entry " << k;
          // Source 2 means the account is given in the template, so the entry must name it.
          if (RecordValue(e, "FAccProperty").ToLong() == 2) {
            EXPECT_NE(RecordValue(e, "FAccName").ToString(), "") << "entry " << k;
          }
          (RecordValue(e, "FAccDC").ToLong() == 1 ? debit : credit) +=
              RecordValue(e, "FSampleAmount").ToLong();
        }
        // The first two entries must differ in side and in account source, and the first must
        // carry a note.
        EXPECT_NE(RecordValue(ListRecord(entries, 1), "FAccDC"),
                  RecordValue(ListRecord(entries, 2), "FAccDC"));
        EXPECT_NE(RecordValue(ListRecord(entries, 1), "FAccProperty"),
                  RecordValue(ListRecord(entries, 2), "FAccProperty"));
        EXPECT_NE(RecordValue(ListRecord(entries, 1), "FNote").ToString(), "");
        EXPECT_EQ(debit, credit);
        ++checked;
      }
    }
  }
  // At least 40 templates were checked across every type and method.
  EXPECT_GE(checked, 40);
}

// The editor reads these values by name and converts them: each must be there
// with a type that converts, for every kind of demo template.
TEST_P(DemoDataTest, LoadAndTheChoiceListsAnswerEveryFieldTheEditorReads) {
  using platform::VarType;
  const Variant p(props());
  // Compares each field's variant type exactly, not only whether it could be converted.
  const auto expectFields = [](const ObjectRef& rec,
                               std::initializer_list<std::pair<const char*, VarType>> fields) {
    for (const auto& [name, type] : fields) {
      EXPECT_EQ(RecordValue(rec, name).type(), type) << name;
    }
  };
  // Each flag records that the demo has exercised a case, so the field checks are known to have
  // covered it.
  struct Seen {
    bool actual = false, planned = false, system = false, source2 = false, other = false,
         mapping = false;
  } seen;
  const ObjectRef types = Read("GetVoucherTplType", {p, Variant(2)});
  for (int32_t i = 1; i <= ListSize(types); ++i) {
    const int32_t type = RecordValue(ListRecord(types, i), "TplType").ToLong();
    const ObjectRef sources = Read("GetAccountFrom", {p, Variant(type)});
    for (int32_t k = 1; k <= ListSize(sources); ++k) {
      // Every account source has a numeric id and a name.
      expectFields(ListRecord(sources, k), {{"ID", VarType::Long}, {"Name", VarType::String}});
    }
    for (int16_t method = 1; method <= 2; ++method) {
      const ObjectRef amounts =
          Read("GetAmountInfo", {p, Variant(type), Variant(static_cast<int16_t>(method - 1))});
      for (int32_t k = 1; k <= ListSize(amounts); ++k) {
        // The sample amount must arrive as an Integer variant, while the bill type is a Long.
        expectFields(ListRecord(amounts, k), {{"ID", VarType::Long},
                                              {"Name", VarType::String},
                                              {"FBillType", VarType::Long},
                                              {"FSampleAmount", VarType::Integer}});
      }
      const ObjectRef rs = Read("GetVchTplList", {p, Variant(method), Variant(type)});
      for (; !Get(rs, "EOF").ToBool(); Call(rs, "MoveNext")) {
        const ObjectRef tpl = Read("Load", {p, Get(rs, "", {Variant("FInterID")})});
        SCOPED_TRACE(RecordValue(tpl, "FBillNo").ToString());
        expectFields(tpl, {{"FInterID", VarType::Long},
                           {"FBillNo", VarType::String},
                           {"FName", VarType::String},
                           {"FTplType", VarType::Long},
                           {"FTplTypeName", VarType::String},
                           {"FCountPrice", VarType::Integer},
                           {"FGroupID", VarType::Long},
                           {"FIsDefault", VarType::Integer},
                           {"FIsSystem", VarType::Integer},
                           {"FDate", VarType::Date},
                           {"FBillerID", VarType::Long},
                           {"FBillerName", VarType::String},
                           {"Entrys", VarType::Object}});
        EXPECT_NE(RecordValue(tpl, "FTplTypeName").ToString(), "");
        EXPECT_NE(RecordValue(tpl, "FBillerName").ToString(), "");
        (RecordValue(tpl, "FCountPrice").ToLong() == 2 ? seen.planned : seen.actual) = true;
        seen.system = seen.system || RecordValue(tpl, "FIsSystem").ToLong() == 1;
        const ObjectRef entries = RecordValue(tpl, "Entrys").ToObject();
        for (int32_t k = 1; k <= ListSize(entries); ++k) {
          const ObjectRef e = ListRecord(entries, k);
          expectFields(e, {{"FAccProperty", VarType::Long},
                           {"FAccID", VarType::Long},
                           {"FAccNumber", VarType::String},
                           {"FAccName", VarType::String},
                           {"FAccDC", VarType::Integer},
                           {"FAmountFrom", VarType::Long},
                           {"FBillType", VarType::Long},
                           {"FSampleAmount", VarType::Integer},
                           {"FNote", VarType::String},
                           {"Aduit", VarType::Object},
                           {"FReferenceAcct", VarType::String},
                           {"FIsMergeEntry", VarType::Long}});
          // Source 2 means a given account, which must carry its number.
          const bool given = RecordValue(e, "FAccProperty").ToLong() == 2;
          (given ? seen.source2 : seen.other) = true;
          if (given) {
            EXPECT_NE(RecordValue(e, "FAccNumber").ToString(), "") << "entry " << k;
          }
          // The mapping list of each entry is read under the field name "Aduit".
          const ObjectRef mapping = RecordValue(e, "Aduit").ToObject();
          for (int32_t m = 1; m <= ListSize(mapping); ++m) {
            seen.mapping = true;
            // The item class id arrives as a string and FIsEntry as a Double.
            expectFields(ListRecord(mapping, m), {{"Number", VarType::String},
                                                  {"Name", VarType::String},
                                                  {"ItemClassID", VarType::String},
                                                  {"FieldName", VarType::String},
                                                  {"FIsEntry", VarType::Double}});
          }
        }
      }
    }
  }
  // Every flag must be set, or some path of the editor was never checked against the demo.
  EXPECT_TRUE(seen.actual && seen.planned && seen.system && seen.source2 && seen.other &&
              seen.mapping);

  const ObjectRef groups = Read("GetVoucherGroup", {p});
  ASSERT_GE(ListSize(groups), 1);
  expectFields(ListRecord(groups, 1), {{"FName", VarType::String}, {"FGroupID", VarType::Long}});
  const ObjectRef accounts = Read("GetAccount", {p});
  // At least 100 accounts, with the first record's three fields typed as the editor expects.
  ASSERT_GE(ListSize(accounts), 100);
  expectFields(ListRecord(accounts, 1),
               {{"ID", VarType::Long}, {"Number", VarType::String}, {"Name", VarType::String}});
}

TEST_P(DemoDataTest, DescribesWhatItHolds) {
  // Each fragment must appear in the description; on failure the whole text is printed.
  const std::string text = suite::DescribeDatabase(path());
  for (const char* part :
       {"事务类型: 15 个", "凭证字: 4 个 (记 收 付 转)", "会计科目:", "用户: 5 个", "系统模板 1 个",
        "201 付款申请 实际成本", "其中对应科目已不存在 1 个"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

TEST_P(DemoDataTest, ASecondCreationLeavesAnExistingDatabaseAsItIs) {
  // The demo is changed first, so a second creation that rebuilt it would show a different
  // description.
  Call(Writer(), "Delete", {Variant(props()), Variant(int32_t{1})});
  const std::string before = suite::DescribeDatabase(path());
  suite::CreateDemoDatabase(path());
  EXPECT_EQ(suite::DescribeDatabase(path()), before);
}

TEST_P(DemoDataTest, RefusesAFileThatIsNotOurs) {
  const std::string text = File("notes.txt");
  std::ofstream(text) << "meeting notes\n";
  EXPECT_COM_ERROR(suite::CreateDemoDatabase(text), suite::err::kNotOurDatabase,
                   "不是凭证模板数据库: " + text);
  // 14 bytes is the length of "meeting notes\n", so the text file is untouched.
  EXPECT_EQ(fs::file_size(text), 14u);
}

TEST_P(DemoDataTest, DescribingAMissingDatabaseCreatesNothing) {
  const std::string missing = File("missing.db");
  // The message must name the missing path, and describing must not create a file there.
  EXPECT_COM_ERROR(suite::DescribeDatabase(missing), suite::err::kCannotOpenDatabase, missing);
  EXPECT_FALSE(fs::exists(missing));
}

// Sample bills of every bill type the amount sources name, each holding what
// its templates read, its amounts agreeing to the cent.
TEST_P(DemoDataTest, HoldsSampleBillsWithEveryValueTheirTemplatesRead) {
  for (const BillCheck& check : BillChecks()) {
    SCOPED_TRACE(check.rule);
    // Starts at -1 so a query that sets nothing cannot pass as zero broken rows.
    int broken = -1;
    // Each rule's query counts the rows that break it.
    Sql([&](soci::session& sql) { sql << check.query, soci::into(broken); });
    EXPECT_EQ(broken, 0);
  }
  // One payment as its request says: due, retention, paid; the bank it pays from.
  std::map<std::string, long long> amounts;
  std::string bank;
  Sql([&](soci::session& sql) {
    std::string name;
    long long amount = 0;
    // Reads each named amount of bill FK-2024-003; a repeated name would keep only its last
    // amount.
    soci::statement st =
        (sql.prepare << "SELECT a.fname, a.famount FROM xr_billamount a JOIN xr_bill b"
                        " ON b.fbillid = a.fbillid WHERE b.fbillno = 'FK-2024-003'",
         soci::into(name), soci::into(amount));
    st.execute();
    while (st.fetch()) amounts[name] = amount;
    sql << "SELECT fpayaccount FROM xr_bill WHERE fbillno = 'FK-2024-003'", soci::into(bank);
  });
  // Due 12500000000 less retention 625000000 gives paid 11875000000; the retention is 5% of the
  // amount due.
  EXPECT_EQ(amounts["本次应付金额"], 12500000000LL);
  EXPECT_EQ(amounts["扣款金额"], 625000000LL);
  EXPECT_EQ(amounts["本次付款金额"], 11875000000LL);
  // The paying bank account is a sub-account of 1002.
  EXPECT_EQ(bank, "1002.01.02");
  // The description counts 23 sample bills across 7 bill types.
  EXPECT_NE(suite::DescribeDatabase(path()).find("样本单据: 23 张 (7 种单据)"), std::string::npos);
}

// Runs every DemoDataTest test on both backends.
VT_ON_BOTH_BACKENDS(DemoDataTest);

}  // namespace
}  // namespace suite_tests
