/*
 * Tests the component's shared-property helpers GetSharedProperty and CurrentPropsString, which
 * read a named value of the current process from the shared property store, and ShowHelpOnF1,
 * which shows a help topic only for the F1 key. Fake classes registered under kShareProps and
 * kHelp count how often they are created, record calls, and fail on demand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/mmts.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "tests/component/component_fixture.h"
#include "tests/support/fake_object.h"

namespace component {
namespace {

using component_testing::CatchComError;
using platform::Args;
using platform::Variant;
using testing_support::DescribeArgs;
using testing_support::FakeClass;

class SharedPropertyTest : public component_testing::ComponentTest {};

TEST_F(SharedPropertyTest, ReadsTheValueOfThisProcessWithANewStorePerCall) {
  // Given a store fake that answers from the real store and counts creations.
  FakeClass store;
  // The fake forwards to the real store, passing the process id and the name from the call.
  store.object->On("GetProperty", [](Args& a) {
    return platform::SharedPropertyStore::Global().Get(a[0].ToLong(), a[1].ToString());
  });
  platform::ScopedFactory factory(platform::class_id::kShareProps, store.factory());
  SetStoreProps("UserID=1;");

  EXPECT_EQ(GetSharedProperty("PropsString"), Variant("UserID=1;"));
  EXPECT_EQ(CurrentPropsString(), "UserID=1;");

  // Each of the two reads creates its own store object and asks GetProperty twice, giving two
  // creations and four calls.
  EXPECT_EQ(*store.created, 2);
  const auto calls = store.object->CallsTo("GetProperty");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(DescribeArgs(calls[0].args),
            "Long " + std::to_string(ProcessId()) + ", String \"PropsString\"");
}

TEST_F(SharedPropertyTest, KeepsAnObjectAsAReference) {
  auto held = std::make_shared<testing_support::FakeObject>("Held");
  SetStoreValue("Thing", Variant(held));
  EXPECT_EQ(GetSharedProperty("Thing").ToObject(), held);
  // An object has no text: the props string is then empty.
  SetStoreValue("PropsString", Variant(held));
  EXPECT_EQ(CurrentPropsString(), "");
}

TEST_F(SharedPropertyTest, AnotherProcessHasItsOwnValues) {
  SetStoreProps("UserID=1;");
  // Acting as another process id, the component sees none of the values stored for this process.
  platform::ScopedProcessId otherHost(ProcessId() + 1);
  EXPECT_TRUE(GetSharedProperty("PropsString").IsEmpty());
  EXPECT_EQ(CurrentPropsString(), "");
}

TEST_F(SharedPropertyTest, NeverFailsWhenTheStoreCannotAnswer) {
  struct Case {
    const char* name;
    platform::Factory factory;
    Variant stored;
    Variant expected;
  };
  FakeClass raising;
  raising.object->Raises("GetProperty", -2147467259, "存储不可用", "PropHub");
  FakeClass raisingSecond;  // answers an object, then fails
  int asked = 0;
  // The counter is shared across calls, so every second GetProperty raises: the first call of each
  // read answers an object and the second fails.
  raisingSecond.object->On("GetProperty", [&asked](Args&) -> Variant {
    if (++asked % 2 == 0) platform::Raise(70, "Permission denied");
    return Variant(std::make_shared<testing_support::FakeObject>());
  });
  const Case cases[] = {
      {"store cannot be created", testing_support::FailingFactory(429), Variant("A=1;"), {}},
      {"store raises", raising.factory(), Variant("A=1;"), {}},
      {"second read raises", raisingSecond.factory(), Variant("A=1;"), {}},
      {"nothing stored", nullptr, Variant(), {}},
      {"Null stored", nullptr, Variant::Null(), Variant::Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStoreValue("PropsString", c.stored);
    std::unique_ptr<platform::ScopedFactory> scoped;
    // The cases without a factory read the real store directly.
    if (c.factory) {
      scoped =
          std::make_unique<platform::ScopedFactory>(platform::class_id::kShareProps, c.factory);
    }
    Variant value;
    EXPECT_NO_THROW(value = GetSharedProperty("PropsString"));
    EXPECT_EQ(value, c.expected) << value.Describe();
    std::string props = "unset";
    EXPECT_NO_THROW(props = CurrentPropsString());
    EXPECT_EQ(props, "");
  }
}

class HelpTest : public component_testing::ComponentTest {
 protected:
  HelpTest() : factory_(platform::class_id::kHelp, help_.factory()) {
    help_.object->Returns("ShowHELP", Variant());
  }
  FakeClass help_;

 private:
  platform::ScopedFactory factory_;
};

TEST_F(HelpTest, AKeyOtherThanF1CreatesNothing) {
  // Keys other than F1 return false and create no help object.
  EXPECT_FALSE(ShowHelpOnF1(113, kTemplateHelpTopic, "", 0, "", 0));
  EXPECT_FALSE(ShowHelpOnF1(13, kTemplateHelpTopic));
  EXPECT_EQ(*help_.created, 0);
  EXPECT_TRUE(help_.object->calls().empty());
}

TEST_F(HelpTest, TwoF1PressesCreateOneHelpObject) {
  EXPECT_TRUE(ShowHelpOnF1(kKeyF1, kTemplateHelpTopic, "", 0, "", 0));
  EXPECT_TRUE(ShowHelpOnF1(kKeyF1, kTemplateHelpTopic, "", 0, "", 0));

  // Two F1 presses reuse one help object. The second ShowHELP call still receives the topic and
  // the five other arguments.
  EXPECT_EQ(*help_.created, 1);
  const auto shows = help_.object->CallsTo("ShowHELP");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(DescribeArgs(shows[1].args),
            "Long 450062, Integer 0, String \"\", Long 0, String \"\", Long 0");
}

TEST_F(HelpTest, AHelpObjectThatCannotBeCreatedFailsTheCaller) {
  // A help class that cannot be created raises kCannotCreateObject with the factory's description.
  platform::ScopedFactory failing(platform::class_id::kHelp,
                                  testing_support::FailingFactory(429, "没有帮助组件"));
  const platform::ComError e = CatchComError([] { ShowHelpOnF1(kKeyF1, kTemplateHelpTopic); });
  EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  EXPECT_EQ(e.description(), "没有帮助组件");
}

}  // namespace
}  // namespace component
