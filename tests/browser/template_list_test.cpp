/*
 * Tests how the browser fills its template list. It covers cell texts and pictures, column
 * headers, what each tree node click lists and asks the service for, which commands it enables,
 * and what empty and failing fills leave behind. The fixture serves three types in group 1 and one
 * in group 2. Type 201 has no templates. Type 101 has rows given out of number order, with padded
 * numbers, a blank maker, and default and system values of 1, 0 and -1.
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

using platform::Date;
using testing_support::DescribeArgs;

// One token per command, toolbar buttons before the bar and menu items after it; + means enabled
// and - means disabled.
const std::string kAllEnabled =
    "New+ Modify+ Delete+ Correspond+ Exit+ | mnuFileNew+ mnuEditEdit+ mnuEditDel+ "
    "mnuEditDefault+ mnuEditCorrespond+ mnuEditProjectCorrespond+";
// On a root node the commands that need a type are off; Correspond and Exit stay on.
const std::string kTypeCommandsDisabled =
    "New- Modify- Delete- Correspond+ Exit+ | mnuFileNew- mnuEditEdit- mnuEditDel- "
    "mnuEditDefault- mnuEditCorrespond+ mnuEditProjectCorrespond+";

class TemplateListTest : public BrowserTest {
 protected:
  TemplateListTest() {
    SetTypes({{101, 2, "合同登记", "合同"},
              {-4000, 0, "成本分摊", "合同"},
              {201, 0, "付款申请", "付款"}});
    SetTemplates(
        1, 101,
        {{12, "  T002 ", "合同登记(按项目)", Date::FromParts(2003, 7, 9, 14, 5, 0), "张会计", 0, 0},
         {11, "T001", "合同登记(标准)", Date::FromParts(2024, 12, 31, 9, 30, 7), "管理员", 1, 1},
         {13, "T003", "合同登记(暂估)", Date::FromParts(2010, 1, 2, 23, 59, 59), "", -1, 0}});
    SetTemplates(
        2, 101,
        {{21, "P001", "合同登记(计划)", Date::FromParts(2024, 2, 1, 8, 0), "管理员", 1, 0}});
    SetTemplates(1, -4000, {{31, "S001", "成本分摊", Date::FromParts(2024, 3, 1), "管理员", 0, 1}});
  }
};

TEST_F(TemplateListTest, ListShowsEachTemplateCellsAndIconsSortedByNumber) {
  std::string list;
  Open(2, [&](RecordingBrowser& b) { list = ListText(b); });

  // Blanks around the number are gone; only 1 marks the default picture, yet
  // any value but 0 reads 是; dates are zero-padded on the 24-hour clock.
  EXPECT_EQ(list,
            "K11 | T001 | 合同登记(标准) | 2024-12-31 09:30:07 | 管理员 | 是 | 是 | 4/4\n"
            "K12 | T002 | 合同登记(按项目) | 2003-07-09 14:05:00 | 张会计 | 否 | 否 | 3/3\n"
            "K13 | T003 | 合同登记(暂估) | 2010-01-02 23:59:59 |  | 是 | 否 | 3/3\n");
  // Opening fills the list once, for group 1 and type 101. The props string comes first.
  const auto asked = service_.object->CallsTo("GetVchTplList");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(DescribeArgs(asked[0].args), "String \"UserID=1;UserName=张三;\", Integer 1, Long 101");
}

TEST_F(TemplateListTest, ColumnsHaveTheirHeadersAndWidths) {
  std::vector<std::string> columns;
  Open(2, [&](RecordingBrowser& b) {
    auto& list = List(b);
    // Columns are 1-based, so the count itself is the last index.
    for (int k = 1; k <= list.ColumnCount(); ++k) {
      columns.push_back(list.ColumnAt(k).Text() + " " + std::to_string(list.ColumnAt(k).Width()));
    }
  });
  EXPECT_EQ(columns, (std::vector<std::string>{"模板编号 1440", "模板名称 1800", "创建时间 1890",
                                               "制单人 1440", "默认 1124", "系统 1124"}));
}

TEST_F(TemplateListTest, ClickingANodeListsItsTypeOrEmptiesTheListForARoot) {
  struct Step {
    const char* node;
    std::string keys;
    std::string commands;
    std::string asked;  // GetVchTplList arguments after the props string; "" when not asked
  };
  // A node key is R, the group, gi, and the type: R2gi101 asks for group 2 and type 101, and
  // R1gi-4000 for group 1 and type -4000. A root empties the list without asking the service. A
  // type with no templates still enables all commands.
  const Step steps[] = {
      {"R1", "", kTypeCommandsDisabled, ""},
      {"R2gi101", "K21", kAllEnabled, "Integer 2, Long 101"},
      {"R1gi-4000", "K31", kAllEnabled, "Integer 1, Long -4000"},
      {"R3", "", kTypeCommandsDisabled, ""},
      {"R1gi201", "", kAllEnabled, "Integer 1, Long 201"},
      {"R1gi101", "K11 K12 K13", kAllEnabled, "Integer 1, Long 101"},
  };
  Open(2, [&](RecordingBrowser& b) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.node);
      // Counted before the click, so a root click can be checked for making no request.
      const std::size_t asksBefore = service_.object->CallsTo("GetVchTplList").size();

      Tree(b).ClickNode(s.node);

      EXPECT_EQ(ListKeys(b), s.keys);
      EXPECT_EQ(CommandsText(b), s.commands);
      const auto asks = service_.object->CallsTo("GetVchTplList");
      if (s.asked.empty()) {
        EXPECT_EQ(asks.size(), asksBefore);
      } else {
        ASSERT_EQ(asks.size(), asksBefore + 1);
        EXPECT_EQ(DescribeArgs(asks.back().args), "String \"UserID=1;UserName=张三;\", " + s.asked);
      }
    }
  });
}

TEST_F(TemplateListTest, EmptyTypeListInTheSingleRootLayoutLeavesTheListEmptyAndCommandsEnabled) {
  // With no types, Open(0) shows a single root and nothing else.
  SetTypes({});
  Open(0, [&](RecordingBrowser& b) {
    EXPECT_EQ(TreeText(b), "R1 \"事务类型\" 1/2\n");
    EXPECT_EQ(ListKeys(b), "");
    // Unlike the roots of the other layout, this single root leaves every command enabled.
    EXPECT_EQ(CommandsText(b), kAllEnabled);
  });
  // With no type node, the service is never asked for templates.
  EXPECT_TRUE(service_.object->CallsTo("GetVchTplList").empty());
}

TEST_F(TemplateListTest, AnEmptyRecordSetLeavesTheListEmptyWithSortingOn) {
  Open(2, [&](RecordingBrowser& b) {
    Tree(b).ClickNode("R1gi201");
    EXPECT_EQ(ListKeys(b), "");
    // An empty record set still leaves the list in sorted mode.
    EXPECT_TRUE(List(b).Sorted());
  });
}

TEST_F(TemplateListTest, AFailedListFillKeepsTheRowsBeforeItAndIsReported) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::string keys;
    std::string report;
  };
  const Case cases[] = {
      {"service refuses",
       [this] {
         service_.object->Raises("GetVchTplList", 20001, "模板服务不可用", "XRS_VchTemplate");
       },
       "K11 K12 K13", "填写模板列表发生错误：模板服务不可用"},
      {"second record without a date",
       [this] {
         // A record set whose second row has a Null date. The first row fills fully, then reading
         // that date fails.
         service_.object->On("GetVchTplList", [](platform::Args&) {
           return platform::Variant(std::make_shared<suite::RecordSet>(
               std::vector<std::string>{"FInterID", "FBillNo", "FName", "FDate", "FBillerName",
                                        "FIsDefault", "FIsSystem"},
               std::vector<std::vector<platform::Variant>>{
                   {41, "N1", "一", Date::FromParts(2024, 1, 1), "甲", 0, 0},
                   {42, "N2", "二", platform::Variant::Null(), "乙", 0, 0}}));
         });
       },
       "K41 K42", "填写模板列表发生错误：Invalid use of Null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the service's normal answers, because the previous case's breakIt replaced them.
    ServeTypesAndTemplates();
    const std::size_t reportsBefore = ui().reports().size();
    Open(2, [&](RecordingBrowser& b) {
      c.breakIt();
      Tree(b).ClickNode("R1gi201");
      EXPECT_EQ(ListKeys(b), c.keys);
    });
    // Each failure is reported once, as the fixed prefix followed by the error text.
    ASSERT_EQ(ui().reports().size(), reportsBefore + 1);
    EXPECT_EQ(ui().reports().back().errorText, c.report);
  }
}

}  // namespace
}  // namespace browser_testing
