/*
 * Drives VcherTemplate as a host would: it is created through the class registry by its class id
 * and called by member name. A fake browser window registered under kBrowserWindow records the
 * process-wide user and voucher type at the moment its Show is called. SetStoreProps puts a props
 * string in the shared property store. The tests check that Show reads the user from that string
 * before any window exists, opens a new browser each time with the integer 1, and returns Empty.
 * They also check that missing or bad login data raises a runtime error before any browser is
 * created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "component/mparse.h"
#include "component/process_state.h"
#include "component/vcher_template.h"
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

// The host's view: VcherTemplate created by its class id, called late-bound,
// with a fake browser window that records what it saw when it was shown.
class ShowTest : public component_testing::ComponentTest {
 protected:
  // The Show handler copies gUserID, gUserName and gVoucherType at the time of the call, which is
  // how the tests tell whether the user was read before the window opened.
  ShowTest() : browserFactory_(platform::class_id::kBrowserWindow, browser_.factory()) {
    browser_.object->On("Show", [this](Args&) {
      seen_.push_back({gUserID, gUserName, gVoucherType});
      return Variant();
    });
  }

  // Each call makes a fresh instance through the registry instead of constructing VcherTemplate
  // directly.
  static platform::ObjectRef NewEntry() {
    return platform::CreateObject(platform::class_id::kVcherTemplate);
  }

  struct Seen {
    int32_t userId;
    std::string userName;
    int32_t voucherType;
  };
  testing_support::FakeClass browser_;
  std::vector<Seen> seen_;

 private:
  // Declared after browser_, so browser_ is already constructed when its factory() is used in the
  // initializer list; members are built in declaration order.
  platform::ScopedFactory browserFactory_;
};

TEST_F(ShowTest, KeepsTheUserAndShowsTheBrowserModallyThenReturnsEmpty) {
  // The DSN value is braced so its inner semicolons stay part of it, and UserID is a fraction so
  // the rounding to a whole number shows.
  SetStoreProps("DSN={Server=总部;DB=cost};UserID=16.5;UserName=张三;");

  const Variant result = platform::Call(NewEntry(), "Show");

  EXPECT_TRUE(result.IsEmpty()) << result.Describe();
  EXPECT_EQ(*browser_.created, 1);
  const auto shows = browser_.object->CallsTo("Show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(shows[0].args), "Integer 1");
  // The user was known before the window opened: 16.5 rounds to the even 16.
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].userId, 16);
  EXPECT_EQ(seen_[0].userName, "张三");
  // The stored DSN has lost its braces but kept its inner semicolons.
  EXPECT_EQ(LoginValue("dsn"), "Server=总部;DB=cost");
}

TEST_F(ShowTest, EveryShowOpensANewBrowserAndRereadsTheUser) {
  const platform::ObjectRef entry = NewEntry();
  SetStoreProps("UserID=17.5;UserName=张三;");
  platform::Call(entry, "Show");
  // The store changes between calls on the same entry, so the second Show must read it again
  // rather than reuse the first user.
  SetStoreProps("UserID=-3;UserName=李四;");
  platform::Call(entry, "Show");

  // Two calls on one instance create two browsers; nothing from the first Show is kept.
  EXPECT_EQ(*browser_.created, 2);
  ASSERT_EQ(seen_.size(), 2u);
  // 17.5 rounds up to the even 18 while 16.5 rounded down to the even 16, so ties go to the even
  // neighbour.
  EXPECT_EQ(seen_[0].userId, 18);
  EXPECT_EQ(seen_[1].userId, -3);
  EXPECT_EQ(seen_[1].userName, "李四");
}

TEST_F(ShowTest, FailsBeforeAnyWindowOpensWhenTheLoginContextIsUnusable) {
  struct Case {
    const char* name;
    const char* props;  // nullptr: no props string in the store
    bool storeFails;
    int32_t number;
    std::string description;
  };
  // An empty store and a store that cannot be created end in the same message as a props string
  // without UserID.
  const std::string noUserId =
      "Invalid procedure call or argument: the props string has no \"UserID\"";
  // The 16-bit range is -32768 to 32767, so 40000 and -32769 each fall just outside it. Keys
  // compare without case, so USERNAME after UserName counts as the same key given twice.
  const Case cases[] = {
      {"no props string in the store", nullptr, false, platform::err::kInvalidCall, noUserId},
      {"store cannot be created", "UserID=1;UserName=张三;", true, platform::err::kInvalidCall,
       noUserId},
      {"UserID missing", "UserName=张三;", false, platform::err::kInvalidCall, noUserId},
      {"UserName missing", "UserID=1;", false, platform::err::kInvalidCall,
       "Invalid procedure call or argument: the props string has no \"UserName\""},
      {"UserID above 16 bits", "UserID=40000;UserName=张三;", false, platform::err::kOverflow,
       "Overflow"},
      {"UserID below 16 bits", "UserID=-32769;UserName=张三;", false, platform::err::kOverflow,
       "Overflow"},
      {"UserID not a number", "UserID=管理员;UserName=张三;", false, platform::err::kTypeMismatch,
       "Type mismatch"},
      {"a key given twice", "UserID=1;UserName=张三;USERNAME=李四;", false,
       platform::err::kKeyAlreadyAssociated,
       "This key is already associated with an element of this collection: the props string "
       "gives \"USERNAME\" twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by the whole process, so it is cleared for each case; otherwise the
    // null-props case would still see the previous case's string.
    platform::SharedPropertyStore::Global().Clear();
    if (c.props != nullptr) SetStoreProps(c.props);
    std::unique_ptr<platform::ScopedFactory> failingStore;
    if (c.storeFails) {
      // The failing kShareProps factory is held by the unique_ptr for this iteration only.
      failingStore = std::make_unique<platform::ScopedFactory>(
          platform::class_id::kShareProps, testing_support::FailingFactory(429));
    }

    const platform::ComError e = CatchComError([] { platform::Call(NewEntry(), "Show"); });

    EXPECT_EQ(e.number(), c.number);
    EXPECT_EQ(e.description(), c.description);
    // created adds up across all cases of one fixture, so 0 here means no case opened a browser.
    EXPECT_EQ(*browser_.created, 0);
  }
}

TEST_F(ShowTest, WithoutABrowserWindowFailsAfterReadingTheUser) {
  // Without the browser class, Show fails at creating the window after the user globals are
  // already set, as the checks below show.
  platform::ClassRegistry::Global().Unregister(platform::class_id::kBrowserWindow);
  SetStoreProps("UserID=7;UserName=王五;");

  const platform::ComError e = CatchComError([] { platform::Call(NewEntry(), "Show"); });

  EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  EXPECT_EQ(e.description(), "ActiveX component can't create object: XRC_VchTemplate.frmTplList");
  EXPECT_EQ(gUserID, 7);
  EXPECT_EQ(gUserName, "王五");
}

TEST_F(ShowTest, VoucherTypeSetOnOneInstanceIsSeenByAnother) {
  SetStoreProps("UserID=1;UserName=张三;");
  const platform::ObjectRef setter = NewEntry();
  const platform::ObjectRef shower = NewEntry();
  // A fresh fixture starts at 0, so the 2 seen later can only come from the Put on the other
  // instance.
  EXPECT_EQ(gVoucherType, 0);

  // VoucherType is write-only and lands in the process-wide gVoucherType, which any instance's
  // Show reads.
  platform::Put(setter, "VoucherType", 2);
  platform::Call(shower, "Show");

  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].voucherType, 2);
}

TEST_F(ShowTest, InterfaceHasShowThenAWriteOnlyVoucherType) {
  const platform::ObjectRef entry = NewEntry();
  // Order matters: Show comes first, then VoucherType with a put slot and no get slot.
  const std::vector<platform::Slot> slots{{"Show", platform::CallType::Method},
                                          {"VoucherType", platform::CallType::PropertyPut}};
  EXPECT_EQ(platform::As<VcherTemplate>(entry)->Slots(), slots);

  // Reading VoucherType fails as an unknown member, because only a put slot exists.
  const platform::ComError e = CatchComError([&] { platform::Get(entry, "VoucherType"); });
  EXPECT_EQ(e.number(), platform::err::kNoSuchMember);
  EXPECT_EQ(e.description(), "Object doesn't support this property or method: VoucherType");
}

}  // namespace
}  // namespace component
