/*
 * Tests the system-object helpers. PublishPropsString writes the whole props string, then each
 * parsed key, into the shared property store under the process id. ShowAccessDenied rewrites an
 * access-denied error's description in place before showing it. The ledger view and data objects
 * are created once and kept, but a failed creation gives null and is tried again. AccountLookup
 * publishes the reference account set's connection, runs the ledger view's picker, then publishes
 * the current connection again, whatever the picker did.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // The per-key values lose their surrounding blanks and braces, but the PropsString entry keeps
  // the text exactly as given.
  const std::string props = "UserID=5; UserName = 张三 ;DSN={a=1;b=2};Empty=;";

  EXPECT_TRUE(PublishPropsString(props));

  EXPECT_EQ(StoreValue("PropsString"), Variant(props));
  EXPECT_EQ(StoreValue("UserID"), Variant("5"));
  EXPECT_EQ(StoreValue("UserName"), Variant("张三"));
  EXPECT_EQ(StoreValue("DSN"), Variant("a=1;b=2"));
  EXPECT_EQ(StoreValue("Empty"), Variant(""));
  // Four keys plus the whole string make five entries; the empty value still gets its own entry.
  EXPECT_EQ(platform::SharedPropertyStore::Global().Count(), 5u);
}

TEST_F(PublishTest, WritesKeysInTextOrderUpToTheFirstEmptyKey) {
  // Given a store that records the order of the writes.
  testing_support::FakeClass store;
  // With kShareProps faked, each addproperty call records its arguments: process id, name, value.
  store.object->Returns("addproperty", Variant());
  platform::ScopedFactory factory(platform::class_id::kShareProps, store.factory());

  PublishPropsString("A=1;a=2; =3;B=4;");

  std::string writes;
  for (const auto& call : store.object->CallsTo("addproperty")) {
    writes += call.args[1].ToString() + "=" + call.args[2].ToString() + " ";
  }
  // The whole string is written first. "a" follows "A" with no error, although the two keys differ
  // only in case. The blank key stops the writes, so B=4 is never written.
  EXPECT_EQ(writes, "PropsString=A=1;a=2; =3;B=4; A=1 a=2 ");
  for (const auto& call : store.object->CallsTo("addproperty")) {
    EXPECT_EQ(call.args[0], Variant(ProcessId()));
  }
}

TEST_F(PublishTest, AStoreThatCannotBeCreatedFailsTheCaller) {
  // A store that cannot be created fails the call with kCannotCreateObject instead of making it
  // return false.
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
  // Only the exact access-denied number gets its description wrapped; even the number one below is
  // shown unchanged.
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

    // ShowAccessDenied takes the error by reference, so the caller sees the rewritten description
    // afterwards.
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

  // Repeated calls return the same object, and each class is created once.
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
    // Both a failing view factory and a data class with no factory give null rather than raising.
    EXPECT_EQ(GetLedgerView(), nullptr);
    EXPECT_EQ(GetLedgerData(), nullptr);  // not registered at all
  }
  // When they become available, the next request creates them.
  testing_support::FakeClass view;
  testing_support::FakeClass data;
  platform::ScopedFactory viewFactory(platform::class_id::kGLView, view.factory());
  platform::ScopedFactory dataFactory(platform::class_id::kGLData, data.factory());
  // The failed attempts cached nothing, so these calls reach the new factories.
  EXPECT_EQ(GetLedgerView(), view.object);
  EXPECT_EQ(GetLedgerData(), data.object);
}

// The account lookup: the reference account set's connection while the
// picker is open, the old one as soon as it returns, whatever happened.
class AccountLookupTest : public component_testing::ComponentTest {
 protected:
  // The fixture publishes kCurrent; kReference is the connection the picker should see during a
  // lookup.
  static constexpr const char* kCurrent = "UserID=2;UserName=张会计;Database=/data/本部.db;";
  static constexpr const char* kReference = "UserID=2;Database=/data/参照.db;";

  AccountLookupTest()
      : infoFactory_(platform::class_id::kSystemInfo, systemInfo_.factory()),
        recordFactory_(platform::class_id::kBrlRecord, options_.factory()) {
    // The profile lookup answers with refAccount_, a name and a props string joined by *+*; the
    // part after the separator is the connection the picker sees.
    systemInfo_.object->On("FetchActuralSysProfileValue",
                           [this](platform::Args&) { return Variant(refAccount_); });
    SetStoreProps(kCurrent);
  }

  // A picker that sees the published connection and answers `answer`.
  platform::ScopedFactory Picker(std::function<Variant(platform::Args&)> answer) {
    // The picker records what PropsString holds while it runs, which shows which connection was
    // published during the lookup.
    view_.object->On("AccountLookup", [this, answer](platform::Args& a) {
      seenProps_.push_back(StoreValue("PropsString").ToString());
      return answer(a);
    });
    return platform::ScopedFactory(platform::class_id::kGLView, view_.factory());
  }
  // Builds the object the picker returns: ReturnOK, and ReturnObject giving an account with Number
  // and Name.
  static Variant Result(bool ok, const std::string& number, const std::string& name) {
    auto account = std::make_shared<testing_support::FakeObject>("Account");
    account->Returns("Number", Variant(number)).Returns("Name", Variant(name));
    auto result = std::make_shared<testing_support::FakeObject>("LookupResult");
    result->Returns("ReturnOK", Variant(ok)).Returns("ReturnObject", Variant(account));
    return Variant(std::static_pointer_cast<platform::Object>(result));
  }

  // Tests may overwrite this before a lookup, since the profile lambda reads it through this at
  // call time.
  std::string refAccount_ = std::string("参照账套*+*") + kReference;
  testing_support::FakeClass systemInfo_;
  testing_support::FakeClass options_;
  testing_support::FakeClass view_;
  std::vector<std::string> seenProps_;

 private:
  platform::ScopedFactory infoFactory_;
  platform::ScopedFactory recordFactory_;
};

TEST_F(AccountLookupTest, APickedAccountComesBackWithTheConnectionRestored) {
  const auto factory = Picker([](platform::Args&) { return Result(true, "1002.01", "工商银行"); });

  const std::optional<PickedAccount> picked = AccountLookup();

  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->number, "1002.01");
  EXPECT_EQ(picked->name, "工商银行");
  // Exactly one picker call ran, and during it only the reference connection was published.
  EXPECT_EQ(seenProps_, (std::vector<std::string>{kReference}));
  EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
  EXPECT_EQ(StoreValue("UserName"), Variant("张会计")) << "published again with every key";
  // AccountLookup(missing, missing, options) with "DataAccess" = True.
  const auto calls = view_.object->CallsTo("AccountLookup");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 3u);
  EXPECT_TRUE(calls[0].args[0].IsMissing());
  EXPECT_TRUE(calls[0].args[1].IsMissing());
  // The third argument is the options record created through kBrlRecord, with DataAccess put
  // before the call.
  EXPECT_EQ(calls[0].args[2].ToObject(), options_.object);
  const auto puts = options_.object->calls();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(puts[0].args), "String \"DataAccess\", Boolean True");
}

TEST_F(AccountLookupTest, CancelledFailedOrMissingPickersGiveNothingAndRestoreTheConnection) {
  struct Case {
    const char* name;
    std::function<Variant(platform::Args&)> answer;
  };
  // Each case gives no account yet must still restore the connection: a cancel (ReturnOK false), a
  // raised error, a result lacking ReturnObject, and an empty answer.
  const Case cases[] = {
      {"cancelled", [](platform::Args&) { return Result(false, "1002", "银行存款"); }},
      {"the picker raises",
       [](platform::Args&) -> Variant { platform::Raise(-2147467259, "科目列表无法读取"); }},
      {"a result without an account",
       [](platform::Args&) {
         auto result = std::make_shared<testing_support::FakeObject>("LookupResult");
         result->Returns("ReturnOK", Variant(true));
         return Variant(std::static_pointer_cast<platform::Object>(result));
       }},
      {"no result object", [](platform::Args&) { return Variant(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProcessStateForTesting();
    seenProps_.clear();
    const auto factory = Picker(c.answer);

    EXPECT_FALSE(AccountLookup().has_value());

    EXPECT_EQ(seenProps_, (std::vector<std::string>{kReference}));
    EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
  }
  EXPECT_TRUE(ui().log().empty()) << "a lookup fails without a word";
}

TEST_F(AccountLookupTest, APickerThatCannotBeCreatedIsTriedAgainNextTime) {
  {
    platform::ScopedFactory missing(platform::class_id::kGLView,
                                    testing_support::FailingFactory(429, "没有总账组件"));
    // With the view class failing, the lookup gives nothing and leaves the current connection
    // published.
    EXPECT_FALSE(AccountLookup().has_value());
    EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
  }
  const auto factory = Picker([](platform::Args&) { return Result(true, "2202", "应付账款"); });
  EXPECT_EQ(AccountLookup()->number, "2202");
  // The view is created only once, so the failed attempt was not kept.
  EXPECT_EQ(*view_.created, 1);
  EXPECT_TRUE(ui().log().empty());
}

TEST_F(AccountLookupTest, WithoutAReferenceAccountSetThePickerWorksOnTheCurrentConnection) {
  // An empty profile value and one without the *+* separator both mean that no reference account
  // set exists.
  for (const std::string value : {"", "没有分隔符"}) {
    SCOPED_TRACE(value);
    refAccount_ = value;
    seenProps_.clear();
    const auto factory = Picker([](platform::Args&) { return Result(true, "1001", "库存现金"); });
    EXPECT_EQ(AccountLookup()->name, "库存现金");
    EXPECT_EQ(seenProps_, (std::vector<std::string>{kCurrent}));
    EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
  }
}

}  // namespace
}  // namespace component
