#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/sys_objects.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "tests/component/component_fixture.h"
#include "tests/support/fake_object.h"

namespace component {
namespace {

using component_testing::CatchComError;
using platform::Variant;

class PublishTest : public component_testing::ComponentTest {};

TEST_F(PublishTest, WritesTheWholeStringAndEveryKeyOfIt) {
  const std::string props = "UserID=5; UserName = 张三 ;DSN={a=1;b=2};Empty=;";

  EXPECT_TRUE(PublishPropsString(props));

  EXPECT_EQ(StoreValue("PropsString"), Variant(props));
  EXPECT_EQ(StoreValue("UserID"), Variant("5"));
  EXPECT_EQ(StoreValue("UserName"), Variant("张三"));
  EXPECT_EQ(StoreValue("DSN"), Variant("a=1;b=2"));
  EXPECT_EQ(StoreValue("Empty"), Variant(""));
  EXPECT_EQ(platform::SharedPropertyStore::Global().Count(), 5u);
}

TEST_F(PublishTest, WritesKeysInTextOrderUpToTheFirstEmptyKey) {
  // Given a store that records the order of the writes.
  testing_support::FakeClass store;
  store.object->Returns("addproperty", Variant());
  platform::ScopedFactory factory(platform::class_id::kShareProps, store.factory());

  PublishPropsString("A=1;a=2; =3;B=4;");

  std::string writes;
  for (const auto& call : store.object->CallsTo("addproperty")) {
    writes += call.args[1].ToString() + "=" + call.args[2].ToString() + " ";
  }
  EXPECT_EQ(writes, "PropsString=A=1;a=2; =3;B=4; A=1 a=2 ");
  for (const auto& call : store.object->CallsTo("addproperty")) {
    EXPECT_EQ(call.args[0], Variant(ProcessId()));
  }
}

TEST_F(PublishTest, AStoreThatCannotBeCreatedFailsTheCaller) {
  platform::ScopedFactory factory(platform::class_id::kShareProps,
                                  testing_support::FailingFactory(429, "没有共享属性组件"));
  const platform::ComError e = CatchComError([] { PublishPropsString("UserID=1;"); });
  EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  EXPECT_EQ(e.description(), "没有共享属性组件");
}

class AccessDeniedTest : public component_testing::ComponentTest {};

TEST_F(AccessDeniedTest, ShowsTheDescriptionMarkedWhenTheRightIsMissing) {
  struct Case {
    const char* name;
    int32_t number;
    std::string shown;
  };
  const Case cases[] = {
      {"access denied", kAccessDeniedError, "没有权限：[不能保存对应关系]"},
      {"any other error", 5, "不能保存对应关系"},
      {"an error numbered like access denied less one", kAccessDeniedError - 1, "不能保存对应关系"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().Answer(platform::MsgResult::OK);
    const int beepsBefore = ui().beeps();
    platform::ComError error(c.number, "不能保存对应关系", "XRS_VchTemplate");

    ShowAccessDenied(error);

    EXPECT_EQ(error.description(), c.shown);
    EXPECT_EQ(ui().beeps(), beepsBefore + 1);
    const platform::MessageBoxInfo& box = ui().boxes().back();
    EXPECT_EQ(box.text, c.shown);
    EXPECT_EQ(box.title, "Lumora提示");
    EXPECT_EQ(box.icon, platform::MsgIcon::Information);
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
  }
}

class LedgerObjectsTest : public component_testing::ComponentTest {};

TEST_F(LedgerObjectsTest, AreCreatedOnceAndKept) {
  testing_support::FakeClass view;
  testing_support::FakeClass data;
  platform::ScopedFactory viewFactory(platform::class_id::kGLView, view.factory());
  platform::ScopedFactory dataFactory(platform::class_id::kGLData, data.factory());

  EXPECT_EQ(GetLedgerView(), view.object);
  EXPECT_EQ(GetLedgerView(), view.object);
  EXPECT_EQ(GetLedgerData(), data.object);
  EXPECT_EQ(GetLedgerData(), data.object);

  EXPECT_EQ(*view.created, 1);
  EXPECT_EQ(*data.created, 1);
}

TEST_F(LedgerObjectsTest, AFailedCreationGivesNothingAndIsTriedAgain) {
  // Given ledger classes that are not installed yet.
  {
    platform::ScopedFactory viewFactory(platform::class_id::kGLView,
                                        testing_support::FailingFactory(429));
    EXPECT_EQ(GetLedgerView(), nullptr);
    EXPECT_EQ(GetLedgerData(), nullptr);  // not registered at all
  }
  // When they become available, the next request creates them.
  testing_support::FakeClass view;
  testing_support::FakeClass data;
  platform::ScopedFactory viewFactory(platform::class_id::kGLView, view.factory());
  platform::ScopedFactory dataFactory(platform::class_id::kGLData, data.factory());
  EXPECT_EQ(GetLedgerView(), view.object);
  EXPECT_EQ(GetLedgerData(), data.object);
}

}  // namespace
}  // namespace component
