/*
 * Tests the objects that RegisterOutsideObjects adds to the global class registry, reached only
 * through the platform's late-bound Get, Put and Call. The error report and error handler hand
 * what they receive to the headless UI, and the checks read it back there. Common-util list items,
 * the help object, BRL collections and records, and RecordSet are checked by their returned values
 * and by the numbers of the ComErrors they raise.
 */
#include "suite/objects/outside_objects.h"
#include "suite/objects/brl.h"
#include "suite/objects/record_set.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/error_object.h"
#include "platform/list_item.h"
#include "tests/support/headless_fixture.h"

namespace suite {
namespace {

namespace id = platform::class_id;
using platform::Call;
using platform::CreateObject;
using platform::Get;
using platform::Variant;

class OutsideObjectsTest : public testing_support::HeadlessTest {
 protected:
  // Registering in the constructor lets CreateObject resolve these class ids in every test of the
  // fixture.
  OutsideObjectsTest() { RegisterOutsideObjects(platform::ClassRegistry::Global()); }
};

// Messages are kept in the order added, and the error text stays apart from them; Show passes both
// to the UI as a single report.
TEST_F(OutsideObjectsTest, ErrorReportPresentsEveryTextOnce) {
  auto report = CreateObject(id::kErrorReport);
  Call(report, "AddMessage", {"第1行：科目不能为空"});
  Call(report, "AddMessage", {"第2行：金额来源不能为空"});
  Call(report, "SetErrorText", {"填写模板列表发生错误：无法连接"});
  Call(report, "Show", {0, "", true});
  ASSERT_EQ(ui().reports().size(), 1u);
  EXPECT_EQ(ui().reports()[0].messages,
            (std::vector<std::string>{"第1行：科目不能为空", "第2行：金额来源不能为空"}));
  EXPECT_EQ(ui().reports()[0].errorText, "填写模板列表发生错误：无法连接");
}

TEST_F(OutsideObjectsTest, ErrorHandlerTakesTheErrorOver) {
  // The error object is built from a ComError with a number, description and source; HandleError
  // must pass all three to the UI unchanged.
  const platform::ComError e(static_cast<int32_t>(0x80044010u), "拒绝访问", "CstSystemData");
  platform::Args args{platform::MakeErrorObject(e), Variant(platform::VariantArray{})};
  platform::CallByRef(CreateObject(id::kErrorHandler), "HandleError", args);
  ASSERT_EQ(ui().handledErrors().size(), 1u);
  EXPECT_EQ(ui().handledErrors()[0].number, static_cast<int32_t>(0x80044010u));
  EXPECT_EQ(ui().handledErrors()[0].description, "拒绝访问");
  EXPECT_EQ(ui().handledErrors()[0].source, "CstSystemData");
}

// MakeListItem packs a name and id into one string holding no TAB; Shown gives the text a
// drop-down displays, with a TAB in the name turned into a blank. ListItemId recovers the id, even
// for an empty name, and returns "" for an item made with an empty id or a plain string.
TEST_F(OutsideObjectsTest, ListItemIdGivesBackTheIdOfMakeListItem) {
  auto util = CreateObject(id::kCommonUtil);
  const struct {
    const char* name;
    const char* id;
    const char* shown;  // what a grid drop-down shows of the item
  } cases[] = {{"指定科目", "2", "指定科目"},
               {"", "17", ""},
               // A TAB would split a drop-down's list of items: it shows as a blank.
               {"含\t制表符", "5", "含 制表符"},
               {"贷", "", "贷"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant item = Call(util, "MakeListItem", {c.name, c.id});
    EXPECT_EQ(item.ToString().find('\t'), std::string::npos) << "no TAB inside an item";
    EXPECT_EQ(platform::list_item::Shown(item.ToString()), c.shown);
    EXPECT_EQ(Call(util, "ListItemId", {item}), Variant(c.id));
  }
  EXPECT_EQ(Call(util, "ListItemId", {"没有编号的项目"}), Variant(""))
      << "a plain item carries no id";
}

TEST_F(OutsideObjectsTest, HelpObjectOpensTheTopic) {
  Call(CreateObject(id::kHelp), "ShowHELP", {450062, int16_t{0}, "", 0, "", 0});
  EXPECT_EQ(ui().helpTopics(), std::vector<int32_t>{450062});
  // With the topic go its pages, built into the suite.
  ASSERT_EQ(ui().helpBooks().size(), 1u);
  EXPECT_EQ(ui().helpBooks().front().title, "凭证模板维护 帮助");
  EXPECT_NE(ui().helpBooks().front().File("editor.html"), nullptr);
}

// Collection items are reached through the default member with a 1-based index, so index 2 on a
// one-item list is out of range. Record field names match in any case, so "FName" is read back as
// "fname". A value holding quotes and an apostrophe must come back exactly as it was put.
TEST_F(OutsideObjectsTest, CollectionsHoldRecordsByPosition) {
  auto list = CreateObject(id::kBrlCollection);
  auto rec = CreateObject(id::kBrlRecord);
  platform::Put(rec, "Value", "张三's \"账套\"", {"FName"});
  Call(list, "Add", {rec});
  EXPECT_EQ(Get(list, "Size"), Variant(1));
  EXPECT_EQ(Get(list, "_NewEnum"), Variant(platform::VariantArray{Variant(rec)}));
  const Variant first = Get(list, "", {1});
  EXPECT_EQ(Get(first.ToObject(), "Value", {"fname"}), Variant("张三's \"账套\""));
  try {
    Get(list, "", {2});
    FAIL() << "no error raised";
  } catch (const platform::ComError& err) {
    EXPECT_EQ(err.number(), platform::err::kSubscriptOutOfRange);
  }
  try {
    Get(rec, "Value", {"FNumber"});
    FAIL() << "no error raised";
  } catch (const platform::ComError& err) {
    EXPECT_EQ(err.number(), 3265);
    EXPECT_EQ(err.description(), "记录中没有字段“FNumber”");
  }
}

// A RecordSet takes column names and values row by row: four values over two columns make two
// rows. Fields, "fields" and the default member all find a column whatever its case. Values that
// don't fill whole rows, or a row wider than the columns, throw invalid_argument. After the loop
// the first set is at EOF, so even FName is no value there.
TEST_F(OutsideObjectsTest, ARecordSetIsReadRowByRowAndByNameInAnyCase) {
  const platform::ObjectRef set = std::make_shared<RecordSet>(
      std::vector<std::string>{"FInterID", "FName"},
      std::vector<Variant>{Variant(7), Variant("甲"), Variant(8), Variant("乙")});
  EXPECT_EQ(Get(set, "RecordCount"), Variant(2));
  std::vector<std::string> read;
  while (!Get(set, "EOF").ToBool()) {
    read.push_back(Get(set, "Fields", {"FInterID"}).ToString() + ":" +
                   Get(set, "fields", {"fname"}).ToString() + ":" +
                   Get(set, "", {"FNAME"}).ToString());
    Call(set, "MoveNext");
  }
  EXPECT_EQ(read, (std::vector<std::string>{"7:甲:甲", "8:乙:乙"}));
  // Values that do not fill whole rows make no record set.
  EXPECT_THROW(RecordSet({"A", "B"}, std::vector<Variant>{Variant(1), Variant(2), Variant(3)}),
               std::invalid_argument);
  EXPECT_THROW(RecordSet({"A"}, std::vector<std::vector<Variant>>{{Variant(1), Variant(2)}}),
               std::invalid_argument);
  // A field past the end, or one the set does not have, is no value at all.
  const platform::ObjectRef fresh = std::make_shared<RecordSet>(
      std::vector<std::string>{"FName"}, std::vector<Variant>{Variant("丙")});
  const std::pair<platform::ObjectRef, const char*> asked[] = {{set, "FName"}, {fresh, "FDate"}};
  for (const auto& [records, name] : asked) {
    try {
      Get(records, "Fields", {name});
      ADD_FAILURE() << name << ": no error raised";
    } catch (const platform::ComError& err) {
      EXPECT_EQ(err.number(), kErrFieldNotFound) << name;
    }
  }
}

// A record answers Count, Name by 1-based position and Value by name; Value can also be called as
// a method or reached as the default member. Each error case expects a specific number: past the
// last name, no argument, Size (a collection member), setting Count, and PutRef of Value without a
// name.
TEST_F(OutsideObjectsTest, ARecordAnswersItsMembersAsAnyObjectWould) {
  auto rec = CreateObject(id::kBrlRecord);
  platform::Put(rec, "Value", 101, {"TplType"});
  EXPECT_EQ(Get(rec, "Count"), Variant(1));
  EXPECT_EQ(Get(rec, "name", {1}), Variant("TplType"));
  EXPECT_EQ(Call(rec, "Value", {"tpltype"}), Variant(101)) << "a get reached as a method";
  EXPECT_EQ(Get(rec, "", {"TPLTYPE"}), Variant(101)) << "Value is the default member";
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t number;
  } const cases[] = {
      {"Name past the last value", [&] { Get(rec, "Name", {2}); },
       platform::err::kSubscriptOutOfRange},
      {"Value without a name", [&] { Get(rec, "Value"); }, platform::err::kWrongArgumentCount},
      {"a member records do not have", [&] { Get(rec, "Size"); }, platform::err::kNoSuchMember},
      {"Count set", [&] { platform::Put(rec, "Count", 3); }, platform::err::kNoSuchMember},
      {"Value set without a name", [&] { platform::PutRef(rec, "Value", Variant("合同")); },
       platform::err::kWrongArgumentCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error raised";
    } catch (const platform::ComError& err) {
      EXPECT_EQ(err.number(), c.number) << err.description();
    }
  }
  // Also checks the text and source the unknown-member error carries, so a caller can tell which
  // object refused the member.
  try {
    Get(rec, "Size");
  } catch (const platform::ComError& err) {
    EXPECT_EQ(err.description(), "Object doesn't support this property or method: Size");
    EXPECT_EQ(err.source(), "BrlRecord");
  }
}

}  // namespace
}  // namespace suite
