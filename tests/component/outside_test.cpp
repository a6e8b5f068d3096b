/*
 * Tests the wrappers around outside objects that are created through the class registry: error
 * reports, the common utility, the error handler, and record and list objects. Each test swaps a
 * class's factory for a FakeClass via ScopedFactory and calls the wrapper. It then checks how many
 * objects were created and the exact member calls and argument types the fake recorded. Together
 * the tests pin down which wrappers make a new object per call, which one keeps a single global
 * object, and that a failed creation is not cached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_handler.h"
#include "component/outside/error_report.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "tests/component/component_fixture.h"
#include "tests/controls/com_error.h"
#include "tests/support/fake_object.h"

namespace component {
namespace {

using component_testing::CatchComError;
using platform::Args;
using platform::CallType;
using platform::Variant;
using testing_support::DescribeArgs;
using testing_support::FakeClass;

class OutsideObjectsTest : public component_testing::ComponentTest {};

TEST_F(OutsideObjectsTest, EachReportIsANewErrorReportGivenItsTextsThenShown) {
  FakeClass report;
  report.object->Returns("AddMessage", Variant())
      .Returns("SetErrorText", Variant())
      .Returns("Show", Variant());
  // For the test's lifetime kErrorReport resolves to the fake, so every report ReportError creates
  // is this one recorded object.
  platform::ScopedFactory factory(platform::class_id::kErrorReport, report.factory());

  ReportError({"第1行科目不存在", "请检查核算项目"}, "Type mismatch");
  ReportError({}, "第二次");

  // Two reports create two objects. Each ReportError builds a fresh report, adds every message in
  // order, sets the error text, then calls Show. The second report has no messages, so it makes no
  // AddMessage call.
  EXPECT_EQ(*report.created, 2);
  std::vector<std::string> calls;
  for (const auto& call : report.object->calls()) {
    calls.push_back(call.member + "(" + DescribeArgs(call.args) + ")");
  }
  const std::vector<std::string> expected{
      "AddMessage(String \"第1行科目不存在\")", "AddMessage(String \"请检查核算项目\")",
      "SetErrorText(String \"Type mismatch\")", "Show(Long 0, String \"\", Boolean True)",
      "SetErrorText(String \"第二次\")",        "Show(Long 0, String \"\", Boolean True)",
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(OutsideObjectsTest, CommonUtilIsOneGlobalObject) {
  FakeClass util;
  // The fake builds an item as text#id and ListItemId reads back after the #, so a round trip
  // giving "1" shows both wrappers pass their arguments in order.
  util.object
      ->On("MakeListItem", [](Args& a) { return Variant(a[0].ToString() + "#" + a[1].ToString()); })
      .On("ListItemId",
          [](Args& a) { return Variant(a[0].ToString().substr(a[0].ToString().find('#') + 1)); })
      .Returns("StyleToolbar", Variant());
  platform::ScopedFactory factory(platform::class_id::kCommonUtil, util.factory());
  auto toolbar = std::make_shared<testing_support::FakeObject>("Toolbar");

  EXPECT_EQ(ListItemId(MakeListItem("实际成本", "1")), "1");
  StyleToolbar(toolbar, true);

  // Three calls went through the utility, yet it was created once, so these wrappers share one
  // global object.
  EXPECT_EQ(*util.created, 1);
  const auto styled = util.object->CallsTo("StyleToolbar");
  ASSERT_EQ(styled.size(), 1u);
  EXPECT_EQ(DescribeArgs(styled[0].args), "Object Toolbar, Boolean True");
}

TEST_F(OutsideObjectsTest, AnErrorHandlerThatCannotBeCreatedIsTriedAgain) {
  {
    platform::ScopedFactory failing(platform::class_id::kErrorHandler,
                                    testing_support::FailingFactory(429, "没有错误处理组件"));
    // The caller gets the creation failure as kCannotCreateObject with the factory's own
    // description, not the error that was being handed over.
    const platform::ComError e =
        CatchComError([] { HandOverError(platform::ComError(5, "出错了")); });
    EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
    EXPECT_EQ(e.description(), "没有错误处理组件");
  }
  // Once the factory works, the next call creates a handler, showing the failed attempt cached
  // nothing.
  FakeClass handler;
  handler.object->Returns("HandleError", Variant());
  platform::ScopedFactory factory(platform::class_id::kErrorHandler, handler.factory());
  HandOverError(platform::ComError(5, "出错了"));
  EXPECT_EQ(handler.object->CallsTo("HandleError").size(), 1u);
}

TEST_F(OutsideObjectsTest, RecordValuesAndListsGoThroughTheirMembers) {
  FakeClass record;
  FakeClass list;
  list.object->Returns("Size", int32_t{2}).Returns("Add", Variant());
  // ListItem goes through the member with the empty name, which answers "第n项" for index n.
  list.object->On("", [](Args& a) { return Variant("第" + a[0].ToString() + "项"); });
  platform::ScopedFactory recordFactory(platform::class_id::kBrlRecord, record.factory());
  platform::ScopedFactory listFactory(platform::class_id::kBrlCollection, list.factory());

  const platform::ObjectRef r = NewBrlRecord();
  const platform::ObjectRef l = NewBrlCollection();
  SetRecordValue(r, "FName", "模板");
  SetRecordValue(r, "Entrys", Variant(l));
  AppendToList(l, Variant(std::make_shared<testing_support::FakeObject>("Entry")));

  EXPECT_EQ(ListSize(l), 2);
  EXPECT_EQ(ListItem(l, 2), Variant("第2项"));
  const auto& puts = record.object->calls();
  ASSERT_EQ(puts.size(), 2u);
  // Only the record's two puts are recorded on it; Size, Add and the item read all go to the list
  // object.
  EXPECT_EQ(puts[0].type, CallType::PropertyPut);
  EXPECT_EQ(DescribeArgs(puts[0].args), "String \"FName\", String \"模板\"");
  EXPECT_EQ(puts[1].type, CallType::PropertyPutRef);  // a list is stored as a reference
  EXPECT_EQ(DescribeArgs(list.object->CallsTo("Add")[0].args), "Object Entry");
}

TEST_F(OutsideObjectsTest, AWholeListComesInOneCallAndAnythingButAnArrayIsRefused) {
  FakeClass list;
  // ListItems asks for _NewEnum once and takes the array it returns as the whole list.
  list.object->Returns("_NewEnum", Variant(platform::VariantArray{Variant("甲"), Variant("乙")}));
  const platform::ObjectRef l = list.object;
  const Variant items = ListItems(l);
  EXPECT_EQ(items.ToArray(), (platform::VariantArray{Variant("甲"), Variant("乙")}));
  EXPECT_EQ(list.object->calls().size(), 1u);

  // A Long in place of an array is refused with kTypeMismatch instead of being wrapped.
  list.object->Returns("_NewEnum", Variant(int32_t{2}));
  EXPECT_COM_ERROR(ListItems(l), platform::err::kTypeMismatch, "Type mismatch");
}

}  // namespace
}  // namespace component
