/*
 * Tests how the browser fills its voucher-type tree from the type list that a faked template
 * service returns for GetVoucherTplType, for each voucher kind. Each case sets the types (and the
 * templates where a list is checked) on the fixture, opens the browser with a voucher kind, and
 * reads back as text the tree, the template list keys, the editors opened and the error reports. A
 * tree line holds the node key, its quoted text, a pair of numbers and the flags expanded and
 * selected, with children indented two spaces. Cases run in loops within one test, so each reads
 * only the reports added since it began.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/error.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/fake_object.h"

namespace browser_testing {
namespace {

using testing_support::DescribeArgs;

// The type list of every layout case: a type of each costing method, the two
// types kept out of the costing-method layout, and groups that come back.
const std::vector<TypeRow> kTypes = {
    {101, 2, "合同登记", "合同"},       {102, 0, "合同变更", "合同"},
    {103, 1, "补充合同", "合同"},       {201, 0, "付款申请", "付款申请"},
    {-4000, 0, "成本分摊", "付款申请"}, {301, 2, "合同结算", "结算"},
    {104, 1, "合同拆分", "合同"},
};

using TypeTreeTest = BrowserTest;

// Child keys read "R<digit>gi<type>". A type whose second field is 0 goes under digit 1, 1 under
// digit 2, and 2 under both: in kind 1, 101 appears as R1gi101 and R2gi101. In kind 2, a root is
// keyed by the position of the first record of each run of one group. In kTypes, "合同" runs over
// positions 1 to 3 (R1), "付款申请" starts at 4 (R4), "结算" at 6 (R6), and "合同" comes back at 7 as a
// new root R7.
TEST_F(TypeTreeTest, TreeIsLaidOutByTheVoucherKind) {
  struct Case {
    const char* name;
    int32_t voucherType;
    std::vector<TypeRow> types;
    std::string tree;
  };
  // The empty-list cases differ by kind: kind 1 still builds both roots and selects R2, kind 2
  // builds no node, and kind 0 keeps its single root unselected.
  const Case cases[] = {
      {"kind 1: a root per costing method, -4000 and 301 left out", 1, kTypes,
       "R1 \"实际成本法部分\" 1/2 expanded\n"
       "  R1gi101 \"合同登记\" 1/2 selected\n"
       "  R1gi102 \"合同变更\" 1/2\n"
       "  R1gi201 \"付款申请\" 1/2\n"
       "R2 \"计划成本法部分\" 1/2\n"
       "  R2gi101 \"合同登记\" 1/2\n"
       "  R2gi103 \"补充合同\" 1/2\n"
       "  R2gi104 \"合同拆分\" 1/2\n"},
      {"kind 1: a first record that is left out expands nothing",
       1,
       {{301, 2, "合同结算", ""}, {102, 0, "合同变更", ""}},
       "R1 \"实际成本法部分\" 1/2\n"
       "  R1gi102 \"合同变更\" 1/2 selected\n"
       "R2 \"计划成本法部分\" 1/2\n"},
      {"kind 1: a planned-only first record expands nothing",
       1,
       {{103, 1, "补充合同", ""}},
       "R1 \"实际成本法部分\" 1/2\n"
       "R2 \"计划成本法部分\" 1/2 selected\n"
       "  R2gi103 \"补充合同\" 1/2\n"},
      {"kind 2: a root per run of a group, keyed by the run's first position", 2, kTypes,
       "R1 \"合同\" 1/2 expanded\n"
       "  R1gi101 \"合同登记(实际成本)\" 1/2 selected\n"
       "  R2gi101 \"合同登记(计划成本)\" 1/2\n"
       "  R1gi102 \"合同变更\" 1/2\n"
       "  R2gi103 \"补充合同\" 1/2\n"
       "R4 \"付款申请\" 1/2\n"
       "  R1gi201 \"付款申请\" 1/2\n"
       "  R1gi-4000 \"成本分摊\" 1/2\n"
       "R6 \"结算\" 1/2\n"
       "  R1gi301 \"合同结算(实际成本)\" 1/2\n"
       "  R2gi301 \"合同结算(计划成本)\" 1/2\n"
       "R7 \"合同\" 1/2\n"
       "  R2gi104 \"合同拆分\" 1/2\n"},
      {"kind 2: a first record without a group still gets a root",
       2,
       {{102, 0, "合同变更", ""}, {201, 0, "付款申请", "付款申请"}},
       "R1 \"\" 1/2 expanded\n"
       "  R1gi102 \"合同变更\" 1/2 selected\n"
       "R2 \"付款申请\" 1/2\n"
       "  R1gi201 \"付款申请\" 1/2\n"},
      {"kind 0: one root with every type, the first selected, a planned-only type by digit 2", 0,
       kTypes,
       "R1 \"事务类型\" 1/2 expanded\n"
       "  R1gi101 \"合同登记\" 1/2 selected\n"
       "  R1gi102 \"合同变更\" 1/2\n"
       "  R2gi103 \"补充合同\" 1/2\n"
       "  R1gi201 \"付款申请\" 1/2\n"
       "  R1gi-4000 \"成本分摊\" 1/2\n"
       "  R1gi301 \"合同结算\" 1/2\n"
       "  R2gi104 \"合同拆分\" 1/2\n"},
      {"kind 3 is laid out as kind 0",
       3,
       {{301, 2, "合同结算", "结算"}},
       "R1 \"事务类型\" 1/2 expanded\n"
       "  R1gi301 \"合同结算\" 1/2 selected\n"},
      {"kind 1, no types: both roots",
       1,
       {},
       "R1 \"实际成本法部分\" 1/2\n"
       "R2 \"计划成本法部分\" 1/2 selected\n"},
      {"kind 2, no types: nothing", 2, {}, ""},
      {"kind 0, no types: the root alone", 0, {}, "R1 \"事务类型\" 1/2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetTypes replaces the previous case's list, so each case fills from its own types alone.
    SetTypes(c.types);
    // A snapshot of the service creation count, so that the check below counts only the objects
    // this case's Open created.
    const int created = *service_.created;

    std::string tree;
    Open(c.voucherType, [&](RecordingBrowser& b) { tree = TreeText(b); });

    EXPECT_EQ(tree, c.tree);
    // Only the last GetVoucherTplType call is checked: it must carry the props string and the
    // voucher kind as a Long.
    const auto asked = service_.object->CallsTo("GetVoucherTplType");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(DescribeArgs(asked.back().args),
              "String \"UserID=1;UserName=张三;\", Long " + std::to_string(c.voucherType));
    EXPECT_GE(*service_.created - created, 1) << "a new service object for the fill";
  }
  // Checked once after all cases: none of the layouts may produce an error report.
  EXPECT_TRUE(ui().reports().empty());
}

// In the group and the single-root layouts a type of one costing method gets
// that method's digit: a planned-only type lists its planned templates, and
// New on it begins one.
TEST_F(TypeTreeTest, APlannedOnlyTypeReachesItsPlannedTemplates) {
  // 103 has costing field 1, so its node is R2gi103 and its list is the templates set under digit
  // 2. 102 has field 0, so it is R1gi102 and lists the templates set under digit 1.
  SetTypes({{103, 1, "补充合同", "合同"}, {102, 0, "合同变更", "合同"}});
  SetTemplates(
      2, 103,
      {{31, "P103", "补充合同(计划)", platform::Date::FromParts(2024, 3, 1), "管理员", 1, 0}});
  SetTemplates(
      1, 102,
      {{32, "A102", "合同变更(实际)", platform::Date::FromParts(2024, 3, 2), "管理员", 1, 0}});
  for (const int32_t kind : {2, 0}) {
    SCOPED_TRACE("voucher kind " + std::to_string(kind));
    std::string planned, actual;
    Open(kind, [&](RecordingBrowser& b) {
      Tree(b).ClickNode("R2gi103");
      planned = ListKeys(b);
      // New is pressed while R2gi103 is selected, so the single editor opened carries CountPrice=2
      // and type 103.
      b.ClickMenu("mnuFileNew");
      Tree(b).ClickNode("R1gi102");
      actual = ListKeys(b);
    });
    EXPECT_EQ(planned, "K31");
    EXPECT_EQ(actual, "K32") << "an actual-only type keeps digit 1";
    EXPECT_EQ(
        EditorsOpened(),
        (std::vector<std::string>{"CountPrice=2 TplType=103 TplTypeName=补充合同 IsNew=true"}));
  }
}

// 201 is listed twice. In kind 2 the second 201 starts a new group at position 3, so root R3 is
// added, but its child key R1gi201 already exists and the fill stops there. In kinds 1 and 0 the
// second 201 collides under R1. Either way 202 is never added.
TEST_F(TypeTreeTest, ATypeListedTwiceStopsTheFillAtTheCollisionAndIsReported) {
  struct Case {
    const char* name;
    int32_t voucherType;
    std::string tree;
  };
  // 201 comes back in a second group (kind 2) or twice in one list (kinds 1 and 0).
  const std::vector<TypeRow> types = {{101, 0, "合同登记", "合同"},
                                      {201, 0, "付款申请", "合同"},
                                      {201, 0, "付款申请", "付款申请"},
                                      {202, 0, "预付款申请", "付款申请"}};
  const Case cases[] = {
      {"grouped layout", 2,
       "R1 \"合同\" 1/2 expanded\n"
       "  R1gi101 \"合同登记\" 1/2 selected\n"
       "  R1gi201 \"付款申请\" 1/2\n"
       "R3 \"付款申请\" 1/2\n"},
      {"costing-method layout", 1,
       "R1 \"实际成本法部分\" 1/2 expanded\n"
       "  R1gi101 \"合同登记\" 1/2 selected\n"
       "  R1gi201 \"付款申请\" 1/2\n"},
      {"single-root layout", 0,
       "R1 \"事务类型\" 1/2 expanded\n"
       "  R1gi101 \"合同登记\" 1/2 selected\n"
       "  R1gi201 \"付款申请\" 1/2\n"},
  };
  SetTypes(types);
  // A template under digit 1 and type 101, so the list shows K7 when the first type is selected
  // before the collision.
  SetTemplates(1, 101,
               {{7, "T-7", "合同登记模板", platform::Date::FromParts(2024, 1, 1), "张三", 1, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t reportsBefore = ui().reports().size();

    std::string tree, list;
    Open(c.voucherType, [&](RecordingBrowser& b) {
      tree = TreeText(b);
      list = ListKeys(b);
    });

    EXPECT_EQ(tree, c.tree);
    // Exactly one report per case, carrying the collection's text and no extra messages.
    ASSERT_EQ(ui().reports().size(), reportsBefore + 1);
    EXPECT_EQ(ui().reports().back().errorText, "Key is not unique in collection");
    EXPECT_TRUE(ui().reports().back().messages.empty());
    EXPECT_EQ(list, "K7") << "the window opens on what was added";
  }
}

// Three ways the fill can fail: the service cannot be created, the call raises, or a record lacks
// its name. Kind 0 is opened each time, and the window must still open with the same commands
// text.
TEST_F(TypeTreeTest, AFailedTypeFillIsReportedAndTheWindowStillOpens) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::string report;
    std::string tree;
  };
  const Case cases[] = {
      {"service cannot be created",
       [this] {
         platform::ClassRegistry::Global().Register(
             platform::class_id::kTemplate,
             testing_support::FailingFactory(429, "无法创建模板服务"));
       },
       "无法创建模板服务", ""},
      {"service refuses the call",
       [this] {
         service_.object->Raises("GetVoucherTplType", platform::err::kObjectErrorBase + 5,
                                 "数据库连接失败", "XRS_VchTemplate");
       },
       "数据库连接失败", ""},
      {"a record without its name",
       [this] {
         // The returned list holds 101 and then a record with TplType and CountPrice but no
         // "Name", so the tree keeps the 101 node that was added before the failing record.
         service_.object->On("GetVoucherTplType", [](platform::Args&) {
           const platform::ObjectRef list = TypeList({{101, 0, "合同登记", "合同"}});
           auto nameless = suite::NewRecord();
           nameless->set("TplType", 102);
           nameless->set("CountPrice", int16_t{0});
           platform::As<suite::BrlCollection>(list)->add(platform::Variant(nameless));
           return platform::Variant(list);
         });
       },
       "记录中没有字段“Name”",
       "R1 \"事务类型\" 1/2 expanded\n  R1gi101 \"合同登记\" 1/2 selected\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the registry change made by breakIt at the end of each iteration, so a failing
    // factory does not leak into the next case.
    platform::ScopedRegistry restore;
    c.breakIt();
    const std::size_t reportsBefore = ui().reports().size();

    std::string tree, commands;
    Open(0, [&](RecordingBrowser& b) {
      tree = TreeText(b);
      commands = CommandsText(b);
    });

    EXPECT_EQ(tree, c.tree);
    ASSERT_EQ(ui().reports().size(), reportsBefore + 1);
    EXPECT_EQ(ui().reports().back().errorText, c.report);
    // The commands text is identical in all three cases, so no failure changes the toolbar buttons
    // or menu entries listed.
    EXPECT_EQ(commands,
              "New+ Modify+ Delete+ Correspond+ Exit+ | mnuFileNew+ mnuEditEdit+ mnuEditDel+ "
              "mnuEditDefault+ mnuEditCorrespond+ mnuEditProjectCorrespond+");
  }
}

}  // namespace
}  // namespace browser_testing
