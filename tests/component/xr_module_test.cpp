/*
 * Tests the module functions that reach the system-information object. XRSystemInfo creates that
 * object once through the registry under kSystemInfo and keeps it; a failed creation is raised
 * again with this module put before the source, and nothing is kept. GetSysProfile calls the
 * object's FetchActuralSysProfileValue with the current props string, "FDC" and the key. It
 * returns an empty string for a blank key or for any failure. RefAccountPropsString builds on
 * GetSysProfile: it gives what follows the first "*+*" in the RefAccount value, or the current
 * props string when that value names no set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/process_state.h"
#include "component/xr_module.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "tests/component/component_fixture.h"
#include "tests/support/fake_object.h"

namespace component {
namespace {

using component_testing::CatchComError;
using platform::Args;
using platform::Variant;

// The props string every test starts from; GetSysProfile passes it on, and RefAccountPropsString
// falls back to it.
const std::string kCurrent = "UserID=1;UserName=张三;";

class SystemInfoTest : public component_testing::ComponentTest {
 protected:
  SystemInfoTest() { SetStoreProps(kCurrent); }
};

TEST_F(SystemInfoTest, IsCreatedOnceAndKept) {
  testing_support::FakeClass info;
  platform::ScopedFactory factory(platform::class_id::kSystemInfo, info.factory());

  // Both calls give the same object while created stays at 1, so the first result is kept for
  // later calls.
  EXPECT_EQ(XRSystemInfo(), info.object);
  EXPECT_EQ(XRSystemInfo(), info.object);
  EXPECT_EQ(*info.created, 1);
}

TEST_F(SystemInfoTest, AFailedCreationIsRaisedAgainWithThisModuleInTheSource) {
  platform::ScopedFactory factory(platform::class_id::kSystemInfo, []() -> platform::ObjectRef {
    // The factory raises instead of returning, so XRSystemInfo meets a creation failure that
    // carries its own source.
    platform::Raise(429, "无法创建系统信息对象", "XRS_System");
  });

  const platform::ComError e = CatchComError([] { XRSystemInfo(); });

  EXPECT_EQ(e.number(), 429);
  EXPECT_EQ(e.description(), "无法创建系统信息对象");
  // The module name comes first with a leading space, then CRLF, then the original source.
  EXPECT_EQ(e.source(), " XRModule.XRSystemInfo\r\nXRS_System");

  // Nothing is kept: once the class is there, the next call creates it.
  testing_support::FakeClass info;
  platform::ScopedFactory working(platform::class_id::kSystemInfo, info.factory());
  EXPECT_EQ(XRSystemInfo(), info.object);
}

TEST_F(SystemInfoTest, ProfileValueIsAskedWithTheCurrentPropsString) {
  testing_support::FakeClass info;
  info.object->Returns("FetchActuralSysProfileValue", "1");
  platform::ScopedFactory factory(platform::class_id::kSystemInfo, info.factory());

  // The key is passed on with its spaces as given; the spaces only count when deciding whether the
  // key is blank.
  EXPECT_EQ(GetSysProfile(" ProjectItemCorrespond "), "1");

  const auto calls = info.object->CallsTo("FetchActuralSysProfileValue");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(calls[0].args),
            "String \"" + kCurrent + "\", String \"FDC\", String \" ProjectItemCorrespond \"");
}

TEST_F(SystemInfoTest, ABlankKeyDoesNotAskTheServer) {
  testing_support::FakeClass info;
  info.object->Returns("FetchActuralSysProfileValue", "不该读到");
  platform::ScopedFactory factory(platform::class_id::kSystemInfo, info.factory());

  EXPECT_EQ(GetSysProfile("   "), "");
  EXPECT_EQ(GetSysProfile(""), "");

  // Not even the object is created, so the blank check comes before XRSystemInfo is reached.
  EXPECT_EQ(*info.created, 0);
  EXPECT_TRUE(info.object->calls().empty());
}

TEST_F(SystemInfoTest, ProfileValueIsEmptyWhenAnyStepFails) {
  struct Case {
    const char* name;
    platform::Factory factory;
  };
  testing_support::FakeClass raising;
  raising.object->Raises("FetchActuralSysProfileValue", platform::err::kObjectErrorBase + 7,
                         "没有该参数");
  testing_support::FakeClass givesNull;
  givesNull.object->Returns("FetchActuralSysProfileValue", Variant::Null());
  const Case cases[] = {
      {"server cannot be created", testing_support::FailingFactory(429)},
      {"server raises", raising.factory()},
      {"server answers Null", givesNull.factory()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, the object kept from the previous case would be reused and this case's
    // factory never called.
    ResetProcessStateForTesting();  // no system-information object kept from the last case
    platform::ScopedFactory factory(platform::class_id::kSystemInfo, c.factory);
    std::string value = "unset";
    // value starts as "unset", so the empty result proves the call returned normally, not just
    // that it threw nothing.
    EXPECT_NO_THROW(value = GetSysProfile("RefAccount"));
    EXPECT_EQ(value, "");
  }
}

TEST_F(SystemInfoTest, ReferenceAccountPropsStringFollowsTheFirstSeparator) {
  struct Case {
    const char* name;
    std::string refAccount;
    std::string expected;
  };
  // Only the first "*+*" splits the value, so "甲*+*DSN=参照;*+*尾" keeps the second one. "甲*+*" has
  // nothing after the separator and gives the empty string, not the current set.
  const Case cases[] = {
      {"text after the separator", "参照账套*+*DSN={Server=参照;DB=gl};",
       "DSN={Server=参照;DB=gl};"},
      {"a further separator is kept", "甲*+*DSN=参照;*+*尾", "DSN=参照;*+*尾"},
      {"empty value stands for the current set", "", kCurrent},
      {"value ending in the separator", "甲*+*", ""},
      // Not the truncated "N=参照;": a value without the separator names no set.
      {"value without the separator stands for the current set", "DSN=参照;", kCurrent},
  };
  testing_support::FakeClass info;
  std::string refAccount;
  // One registration serves every case: the fake gives refAccount for the RefAccount key and an
  // empty string for any other key.
  info.object->On("FetchActuralSysProfileValue", [&refAccount](Args& a) {
    return Variant(a[2].ToString() == "RefAccount" ? refAccount : std::string());
  });
  platform::ScopedFactory factory(platform::class_id::kSystemInfo, info.factory());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refAccount = c.refAccount;
    EXPECT_EQ(RefAccountPropsString(), c.expected);
  }
}

TEST_F(SystemInfoTest, AnUnreachableServerGivesTheCurrentPropsString) {
  platform::ScopedFactory factory(platform::class_id::kSystemInfo,
                                  testing_support::FailingFactory(429));
  // A server that cannot be created gives an empty RefAccount value, which counts as the current
  // set.
  EXPECT_EQ(RefAccountPropsString(), kCurrent);
}

}  // namespace
}  // namespace component
