/*
 * Tests the public error and rights helpers. ShowErrorBox beeps, then shows one OK information box
 * with the error's description and source. HandleCommandError routes an error by its number: below
 * 10000 to a single global error-handler object, otherwise to that box. AskRight creates a new
 * access-check object for each question, passes it the published props string and the right's
 * mask, and reads the answer as a Boolean. Errors raised by the service, or by its creation, reach
 * the caller unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/publics.h"
#include "component/sys_objects.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/error_object.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "tests/component/component_fixture.h"
#include "tests/support/fake_object.h"

namespace component {
namespace {

using component_testing::CatchComError;
using platform::Args;
using platform::Variant;
using testing_support::DescribeArgs;
using testing_support::FakeClass;

class ErrorBoxTest : public component_testing::ComponentTest {};

TEST_F(ErrorBoxTest, ShowsDescriptionAndSourceOnTwoLines) {
  // Queues the answer the fake UI gives to the box this call shows.
  ui().Answer(platform::MsgResult::OK);

  ShowErrorBox(platform::MakeErrorObject(
      platform::ComError(10001, "模板已被删除", "XRS_VchTemplate.Template")));

  EXPECT_EQ(ui().beeps(), 1);
  ASSERT_EQ(ui().boxes().size(), 1u);
  const platform::MessageBoxInfo& box = ui().boxes()[0];
  // The text joins description and source with CR LF and ends with a full-width exclamation mark;
  // the title is a fixed string.
  EXPECT_EQ(box.text, "错误信息：模板已被删除\r\n错误来源：XRS_VchTemplate.Template！");
  EXPECT_EQ(box.title, "Lumora提示");
  EXPECT_EQ(box.icon, platform::MsgIcon::Information);
  EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
  EXPECT_EQ(ui().log().front().kind, "beep");  // the beep comes before the box
}

// A command that met an error: the path it takes by the error's number.
class CommandErrorTest : public component_testing::ComponentTest {
 protected:
  // Registers the fake handler for the whole test and stubs HandleError to return an empty
  // Variant.
  CommandErrorTest() : factory_(platform::class_id::kErrorHandler, handler_.factory()) {
    handler_.object->Returns("HandleError", Variant());
  }
  FakeClass handler_;

 private:
  // Declared after handler_, so the factory is built from an existing handler_ and destroyed
  // before it.
  platform::ScopedFactory factory_;
};

TEST_F(CommandErrorTest, ErrorsBelow10000GoToTheErrorHandlerOthersToTheErrorBox) {
  struct Case {
    const char* name;
    int32_t number;
    bool handled;
  };
  // The access-denied number has its high bit set, so as an int32_t it is negative and falls below
  // 10000; 9999 and 10000 mark the boundary.
  const Case cases[] = {
      {"access denied (high bit set)", kAccessDeniedError, true},
      {"9999", 9999, true},
      {"Basic error 91", 91, true},
      {"10000", 10000, false},
      {"server error 50001", 50001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts are taken before each case because the handler's calls and the box list persist
    // across the loop.
    const std::size_t handledBefore = handler_.object->CallsTo("HandleError").size();
    const std::size_t boxesBefore = ui().boxes().size();
    if (!c.handled) ui().Answer(platform::MsgResult::OK);

    HandleCommandError(platform::ComError(c.number, "出错了", "XRC_VchTemplate"));

    const auto handled = handler_.object->CallsTo("HandleError");
    EXPECT_EQ(handled.size(), handledBefore + (c.handled ? 1 : 0));
    EXPECT_EQ(ui().boxes().size(), boxesBefore + (c.handled ? 0 : 1));
    if (c.handled) {
      const Args& args = handled.back().args;
      ASSERT_EQ(args.size(), 2u);
      // HandleError gets an error object and an array; reading the object back checks that number,
      // description and source survived the trip.
      const platform::ComError given = platform::ErrorFromObject(args[0].ToObject());
      EXPECT_EQ(given.number(), c.number);
      EXPECT_EQ(given.description(), "出错了");
      EXPECT_EQ(given.source(), "XRC_VchTemplate");
      EXPECT_EQ(args[1], platform::Variant(platform::VariantArray{}))
          << args[1].Describe();  // the unfilled array
    } else {
      EXPECT_EQ(ui().boxes().back().text, "错误信息：出错了\r\n错误来源：XRC_VchTemplate！");
    }
  }
  EXPECT_EQ(*handler_.created, 1);  // one global handler
}

class RightTest : public component_testing::ComponentTest {
 protected:
  RightTest() : factory_(platform::class_id::kAccessCheck, access_.factory()) {
    // AskRight sends the published props string as its first argument, so the fixture publishes
    // one before each test.
    SetStoreProps("UserID=3;UserName=张三;");
  }
  FakeClass access_;

 private:
  platform::ScopedFactory factory_;
};

TEST_F(RightTest, AsksTheServiceWithTheCommandsMask) {
  access_.object->Returns("checkAccess", true);

  EXPECT_TRUE(AskRight(right::kEditTemplate));
  EXPECT_TRUE(AskRight(right::kDeleteTemplate));

  const auto calls = access_.object->CallsTo("checkAccess");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(DescribeArgs(calls[0].args),
            "String \"UserID=3;UserName=张三;\", Long 2157, Integer 12, Long 4194304, "
            "String \"XRC_VchTemplate.AccessDenied\"");
  // Each right passes its own mask: 4194304 (0x400000) for the first question, 0x800000 for the
  // second.
  EXPECT_EQ(calls[1].args[3], Variant(0x800000));
  EXPECT_EQ(*access_.created, 2);  // a new service per question
}

TEST_F(RightTest, ReadsTheAnswerAsABoolean) {
  struct Case {
    const char* name;
    Variant answer;
    bool granted;
  };
  // The answer is converted like a Basic Boolean: nonzero numbers and the text "True" grant, while
  // 0, False and Null refuse.
  const Case cases[] = {
      {"True", true, true},
      {"False", false, false},
      {"Null", Variant::Null(), false},
      {"-1 as Integer", int16_t{-1}, true},
      {"0 as Long", int32_t{0}, false},
      {"text \"True\"", "True", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    access_.object->Returns("checkAccess", c.answer);
    EXPECT_EQ(AskRight(right::kNewTemplate), c.granted);
  }
}

TEST_F(RightTest, ARefusalRaisedByTheServiceReachesTheCaller) {
  // A raised denial is not turned into false; it propagates with its number and description
  // intact.
  access_.object->Raises("checkAccess", kAccessDeniedError, "没有新增模板的权限", "CstSystemData");
  const platform::ComError e = CatchComError([] { AskRight(right::kNewTemplate); });
  EXPECT_EQ(e.number(), kAccessDeniedError);
  EXPECT_EQ(e.description(), "没有新增模板的权限");
}

TEST_F(RightTest, AServiceThatCannotBeCreatedReachesTheCaller) {
  platform::ScopedFactory failing(platform::class_id::kAccessCheck,
                                  testing_support::FailingFactory(429, "没有权限组件"));
  const platform::ComError e = CatchComError([] { AskRight(right::kAccountCorrespond); });
  EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  EXPECT_EQ(e.description(), "没有权限组件");
}

}  // namespace
}  // namespace component
