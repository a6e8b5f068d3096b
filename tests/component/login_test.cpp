/*
 * Tests the Login component through late-bound calls. SetRefAccount reads the "RefAccount" profile
 * value from a faked system-info service and publishes the connection that value names as this
 * process's "PropsString". UseOldConnection, UseNewConnection and ChangeConnection publish the
 * connections stored on the login. The fixture registers the fake under kSystemInfo for the whole
 * test and publishes kCurrent first, so each test starts on kCurrent. Results are read back from
 * this process's shared property store and from the login's own properties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/login.h"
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
using platform::CallType;
using platform::Variant;

// The braced DSN value "Server=本部" is what UseOldConnection later publishes as the single "DSN"
// key.
const std::string kCurrent = "UserID=1;UserName=张三;DSN={Server=本部};";

// A host (or the account lookup) driving Login late-bound, with the system
// profile service answering "RefAccount" with `refAccount_`.
class LoginTest : public component_testing::ComponentTest {
 protected:
  // systemInfo_ is declared before factory_, so it is already built when its factory is taken
  // here.
  LoginTest() : factory_(platform::class_id::kSystemInfo, systemInfo_.factory()) {
    // The lambda reads refAccount_ at call time, so a test may set it after construction.
    systemInfo_.object->On("FetchActuralSysProfileValue",
                           [this](Args&) { return Variant(refAccount_); });
    SetStoreProps(kCurrent);
  }

  static platform::ObjectRef NewLogin() {
    return platform::CreateObject(platform::class_id::kLogin);
  }
  static std::string Text(const platform::ObjectRef& login, const char* member) {
    return platform::Get(login, member).ToString();
  }

  std::string refAccount_;
  testing_support::FakeClass systemInfo_;

 private:
  platform::ScopedFactory factory_;
};

// The reference value is "参照账套*+*" followed by the connection. The text after the separator is
// published, and kCurrent is saved as OldConnection. Two UseOldConnection calls then leave the
// same result as one: kCurrent, with DSN and UserName split out as keys.
TEST_F(LoginTest, SwitchesToTheReferenceAccountSetAndBack) {
  refAccount_ = "参照账套*+*UserID=1;DSN={Server=参照};";
  const platform::ObjectRef login = NewLogin();

  platform::Call(login, "SetRefAccount");

  // Switched: only "PropsString" changes; the single keys keep the old values.
  EXPECT_EQ(StoreValue("PropsString"), Variant("UserID=1;DSN={Server=参照};"));
  EXPECT_TRUE(StoreValue("DSN").IsEmpty());
  EXPECT_EQ(Text(login, "LoginDsn"), "UserID=1;DSN={Server=参照};");
  EXPECT_EQ(Text(login, "OldConnection"), kCurrent);
  const auto fetches = systemInfo_.object->CallsTo("FetchActuralSysProfileValue");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(fetches[0].args),
            "String \"" + kCurrent + "\", String \"FDC\", String \"RefAccount\"");

  platform::Call(login, "UseOldConnection");
  platform::Call(login, "UseOldConnection");

  // Restored, and published with every key.
  EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
  EXPECT_EQ(StoreValue("DSN"), Variant("Server=本部"));
  EXPECT_EQ(StoreValue("UserName"), Variant("张三"));
  EXPECT_FALSE(platform::Get(login, "LoginCancel").ToBool());
}

TEST_F(LoginTest, ReadsTheReferenceAccountValue) {
  struct Case {
    const char* name;
    std::string refAccount;
    std::string loginDsn;
    std::string published;
  };
  // The value is split at "*+*". With two separators the text between them is taken. With none, or
  // with an empty value, the connection is kept. A trailing separator gives an empty mLoginDsn and
  // publishes nothing new.
  const Case cases[] = {
      {"two separators switch to the text between them", "甲*+*DSN=参照;*+*尾", "DSN=参照;",
       "DSN=参照;"},
      {"no separator keeps the connection", "DSN=参照;", kCurrent, kCurrent},
      {"empty value keeps the connection", "", kCurrent, kCurrent},
      {"value ending in the separator changes nothing", "甲*+*", "", kCurrent},
      {"empty leading text", "*+*DSN=参照;", "DSN=参照;", "DSN=参照;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Republished each time, since a previous case may have switched the store to the reference
    // connection.
    SetStoreProps(kCurrent);
    refAccount_ = c.refAccount;
    const platform::ObjectRef login = NewLogin();

    platform::Call(login, "SetRefAccount");

    EXPECT_EQ(Text(login, "mLoginDsn"), c.loginDsn);
    EXPECT_EQ(Text(login, "mOldPropsString"), kCurrent);
    EXPECT_EQ(StoreValue("PropsString"), Variant(c.published));
  }
}

// With the store cleared there is no old connection to save, so neither Use call publishes
// anything and the store stays at zero entries.
TEST_F(LoginTest, AFreshLoginSwitchesNothing) {
  platform::SharedPropertyStore::Global().Clear();
  const platform::ObjectRef login = NewLogin();

  platform::Call(login, "UseOldConnection");
  platform::Call(login, "UseNewConnection");

  EXPECT_EQ(platform::SharedPropertyStore::Global().Count(), 0u);
  EXPECT_EQ(Text(login, "NewConnection"), "");
  EXPECT_EQ(Text(login, "OldConnection"), "");
  EXPECT_FALSE(platform::Get(login, "AcctIs").ToBool());
  EXPECT_FALSE(platform::Get(login, "LoginCancel").ToBool());
  EXPECT_EQ(platform::Get(login, "LoginObject").ToObject(), nullptr);
}

// Connections the host puts are published as they are. ChangeConnection sets only "PropsString",
// so "DSN" keeps "旧" from the UseOldConnection call before it.
TEST_F(LoginTest, HostSetConnectionsAreUsed) {
  const platform::ObjectRef login = NewLogin();
  platform::Put(login, "NewConnection", "DSN=新;");
  platform::Put(login, "OldConnection", "DSN=旧;");

  platform::Call(login, "UseNewConnection");
  EXPECT_EQ(StoreValue("PropsString"), Variant("DSN=新;"));
  platform::Call(login, "UseOldConnection");
  EXPECT_EQ(StoreValue("PropsString"), Variant("DSN=旧;"));
  EXPECT_EQ(StoreValue("DSN"), Variant("旧"));

  platform::Call(login, "ChangeConnection", {"DSN=直接;"});
  EXPECT_EQ(StoreValue("PropsString"), Variant("DSN=直接;"));
  EXPECT_EQ(StoreValue("DSN"), Variant("旧"));
}

// The m-prefixed and tmp fields back the public properties: mAcctIs backs AcctIs, tmpLoginObject
// backs LoginObject, and mLoginDsn backs both NewConnection and LoginDsn.
TEST_F(LoginTest, FieldsAndTheHostsObjectReadBack) {
  const platform::ObjectRef login = NewLogin();
  auto hostObject = std::make_shared<testing_support::FakeObject>("HostLogin");

  platform::Put(login, "mAcctIs", true);
  platform::PutRef(login, "tmpLoginObject", Variant(hostObject));
  platform::Put(login, "mLoginDsn", "DSN=新;");

  EXPECT_TRUE(platform::Get(login, "AcctIs").ToBool());
  EXPECT_EQ(platform::Get(login, "LoginObject").ToObject(), hostObject);
  EXPECT_EQ(Text(login, "NewConnection"), "DSN=新;");
  EXPECT_EQ(Text(login, "LoginDsn"), "DSN=新;");

  auto another = std::make_shared<testing_support::FakeObject>("Another");
  platform::Put(login, "LoginObject", Variant(another));
  EXPECT_EQ(platform::Get(login, "tmpLoginObject").ToObject(), another);
  // Storing an object through LoginObject makes no call on that object.
  EXPECT_TRUE(another->calls().empty());
}

TEST_F(LoginTest, AStoreThatCannotBeWrittenLeavesTheConnection) {
  const platform::ObjectRef login = NewLogin();
  {
    // While the store class cannot be created, ChangeConnection raises nothing and the published
    // connection stays kCurrent.
    platform::ScopedFactory failing(platform::class_id::kShareProps,
                                    testing_support::FailingFactory(429));
    EXPECT_NO_THROW(platform::Call(login, "ChangeConnection", {"DSN=别处;"}));
  }
  EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
}

TEST_F(LoginTest, AFailingProfileServiceReachesTheCaller) {
  // The service's error reaches the caller with its number and description, and the store keeps
  // kCurrent.
  systemInfo_.object->Raises("FetchActuralSysProfileValue", platform::err::kObjectErrorBase + 513,
                             "数据库连接失败", "XRS_System");
  const platform::ObjectRef login = NewLogin();

  const platform::ComError e = CatchComError([&] { platform::Call(login, "SetRefAccount"); });

  EXPECT_EQ(e.number(), platform::err::kObjectErrorBase + 513);
  EXPECT_EQ(e.description(), "数据库连接失败");
  EXPECT_EQ(StoreValue("PropsString"), Variant(kCurrent));
}

TEST_F(LoginTest, InterfaceMembersAreInSlotOrder) {
  // Each member is listed with its call type in slot order; a property's get and put are separate
  // entries.
  const std::vector<platform::Slot> slots{
      {"tmpLoginObject", CallType::PropertyGet},  {"tmpLoginObject", CallType::PropertyPutRef},
      {"mOldPropsString", CallType::PropertyGet}, {"mOldPropsString", CallType::PropertyPut},
      {"mLoginDsn", CallType::PropertyGet},       {"mLoginDsn", CallType::PropertyPut},
      {"mAcctIs", CallType::PropertyGet},         {"mAcctIs", CallType::PropertyPut},
      {"NewConnection", CallType::PropertyGet},   {"OldConnection", CallType::PropertyGet},
      {"AcctIs", CallType::PropertyGet},          {"OldConnection", CallType::PropertyPut},
      {"LoginObject", CallType::PropertyGet},     {"LoginObject", CallType::PropertyPut},
      {"LoginDsn", CallType::PropertyGet},        {"LoginCancel", CallType::PropertyGet},
      {"SetRefAccount", CallType::Method},        {"UseNewConnection", CallType::Method},
      {"UseOldConnection", CallType::Method},     {"ChangeConnection", CallType::Method},
      {"NewConnection", CallType::PropertyPut},
  };
  EXPECT_EQ(platform::As<Login>(NewLogin())->Slots(), slots);
}

}  // namespace
}  // namespace component
