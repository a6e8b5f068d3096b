/*
 * Exercises late-bound dispatch: calling members by name, the error numbers raised on failure,
 * creating objects by ProgID through the global class registry with scoped factory overrides, the
 * shared property store, the headless message-box host and the error object. Counter registers its
 * members with AddMethod, AddGet and AddPut and is the target of most calls. Tests that use the
 * registry or the message-box host run under HeadlessTest, whose ui() scripts answers and records
 * what was shown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/error.h"
#include "platform/error_object.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "tests/support/fake_object.h"
#include "tests/support/headless_fixture.h"

namespace platform {
namespace {

// A dispatch object holding one Long total that Add increases and the Value property reads and
// writes.
class Counter : public DispatchObject {
 public:
  Counter() : DispatchObject("Counter") {
    AddMethod("Add", [this](Args& a) {
      // One or two arguments are accepted; a call with none raises the wrong-argument-count error
      // tested below.
      ExpectArgs(a, 1, 2);
      value_ += a[0].ToLong();
      // After Add 5, CallByRef with {2, Empty} raises the total to 7 and writes 7 into the second
      // argument.
      if (a.size() == 2) a[1] = Variant(value_);  // by-reference result
      return Variant(value_);
    });
    AddGet("Value", [this](Args&) { return Variant(value_); });
    AddPut("Value", [this](const Variant& v, Args&) { value_ = v.ToLong(); });
    // An empty member name reaches Value, so Get(c, "") reads the total.
    SetDefaultMember("Value");
  }

 private:
  int32_t value_ = 0;
};

TEST(Dispatch, CallsMembersByNameWithoutRegardToCase) {
  auto c = std::make_shared<Counter>();
  EXPECT_EQ(Call(c, "add", {5}), Variant(5));
  Args byRef{Variant(2), Variant()};
  CallByRef(c, "ADD", byRef);
  EXPECT_EQ(byRef[1], Variant(7));
  Put(c, "Value", 40);
  EXPECT_EQ(Get(c, "value"), Variant(40));
  EXPECT_EQ(Get(c, ""), Variant(40));
  const std::vector<Slot> slots{{"Add", CallType::Method},
                                {"Value", CallType::PropertyGet},
                                {"Value", CallType::PropertyPut}};
  // A property appears once per direction, so Value follows the single method as both a get and a
  // put.
  EXPECT_EQ(c->Slots(), slots);
}

TEST(Dispatch, UnknownMemberRaises438AndWrongArgumentCount450) {
  auto c = std::make_shared<Counter>();
  try {
    Call(c, "Subtract", {1});
    FAIL() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kNoSuchMember);
    // The description names the missing member and the source is the object's type name.
    EXPECT_EQ(e.description(), "Object doesn't support this property or method: Subtract");
    EXPECT_EQ(e.source(), "Counter");
  }
  try {
    Call(c, "Add");
    FAIL() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kWrongArgumentCount);
  }
  try {
    Call(ObjectRef(), "Add", {1});
    FAIL() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kObjectNotSet);
  }
}

class RegistryTest : public testing_support::HeadlessTest {};

TEST_F(RegistryTest, CreatesByProgIdAndRestoresOverrides) {
  ClassRegistry::Global().Register("Test.Counter", [] { return std::make_shared<Counter>(); });
  // ProgIDs match without regard to case, so the registration under "Test.Counter" answers
  // "test.counter".
  EXPECT_EQ(CreateObject("test.counter")->TypeName(), "Counter");
  {
    testing_support::FakeClass fake;
    fake.object->Returns("Add", Variant(99));
    // The override holds only while over lives; after the block the registered Counter factory
    // answers again.
    ScopedFactory over("Test.Counter", fake.factory());
    EXPECT_EQ(Call(CreateObject("Test.Counter"), "Add", {1}), Variant(99));
    EXPECT_EQ(*fake.created, 1);
    ASSERT_EQ(fake.object->CallsTo("Add").size(), 1u);
    EXPECT_EQ(fake.object->CallsTo("Add")[0].args, Args{Variant(1)});
  }
  EXPECT_EQ(CreateObject("Test.Counter")->TypeName(), "Counter");
  {
    ScopedFactory failing("Test.Counter", testing_support::FailingFactory(-2147221005, "无法创建"));
    try {
      CreateObject("Test.Counter");
      FAIL() << "no error raised";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), -2147221005);
      EXPECT_EQ(e.description(), "无法创建");
    }
  }
  try {
    CreateObject("No.Such");
    FAIL() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kCannotCreateObject);
    EXPECT_EQ(e.description(), "ActiveX component can't create object: No.Such");
  }
}

TEST_F(RegistryTest, SharedPropsAreKeyedByProcessAndName) {
  ObjectRef a = CreateObject(kSharePropsProgId);
  ObjectRef b = CreateObject(kSharePropsProgId);
  // a and b share one store, where a property is keyed by its first argument and its name, the
  // name matched without regard to case; an unknown first argument gives Empty.
  Call(a, "addproperty", {100, "PropsString", "UserID=1;"});
  Call(a, "addproperty", {200, "PropsString", "UserID=2;"});
  EXPECT_EQ(Call(b, "GetProperty", {100, "propsstring"}), Variant("UserID=1;"));
  EXPECT_EQ(Call(b, "GetProperty", {200, "PropsString"}), Variant("UserID=2;"));
  EXPECT_TRUE(Call(b, "GetProperty", {300, "PropsString"}).IsEmpty());
  // While pid lives, GetCurrentProcessId reports 4242.
  ScopedProcessId pid(4242);
  EXPECT_EQ(GetCurrentProcessId(), 4242u);
}

TEST_F(RegistryTest, HeadlessHostAnswersFromTheScriptAndRecords) {
  // The scripted answer is what the next MsgBox returns; the host records the box and the beep and
  // logs title, text, icon, buttons and answer.
  ui().Answer(MsgResult::No);
  EXPECT_EQ(MsgBox("删除吗？", MsgButtons::YesNo, MsgIcon::Question, "Lumora提示"), MsgResult::No);
  Beep();
  ASSERT_EQ(ui().boxes().size(), 1u);
  EXPECT_EQ(ui().boxes()[0].title, "Lumora提示");
  EXPECT_EQ(ui().beeps(), 1);
  EXPECT_EQ(ui().log()[0].line, "[Lumora提示] 删除吗？ (question, YesNo) -> No");
}

TEST(ErrorObject, CarriesNumberDescriptionAndSource) {
  const ComError original(static_cast<int32_t>(0x80044010u), "拒绝", "CstSystemData");
  // A Put on the error object changes only that field, so the rebuilt error has the new
  // description but the original number and source.
  ObjectRef obj = MakeErrorObject(original);
  EXPECT_EQ(Get(obj, "Number"), Variant(static_cast<int32_t>(0x80044010u)));
  Put(obj, "Description", "没有权限");
  const ComError back = ErrorFromObject(obj);
  EXPECT_EQ(back.number(), original.number());
  EXPECT_EQ(back.description(), "没有权限");
  EXPECT_EQ(back.source(), "CstSystemData");
}

}  // namespace
}  // namespace platform
