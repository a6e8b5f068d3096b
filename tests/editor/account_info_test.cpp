/*
 * Checks how clsInfo::LookUpInfo turns a text into an account: the first account in the served
 * list whose number or name equals the text exactly. The result is an object whose Value holds ID,
 * Number and Name. The list is fetched through the service's GetAccount once and reused until
 * ClearAcctInfo drops it. A failed fetch is reported and caches nothing, so the next lookup
 * fetches again. The props string sent with the fetch comes from the system profile when one is
 * set, else the current props string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/cls_info.h"
#include "platform/class_ids.h"
#include "tests/editor/editor_fixture.h"

namespace editor_testing {
namespace {

using platform::Variant;

class AccountInfoTest : public EditorTest {
 protected:
  // "ID Number Name" of the account found, or "none".
  std::string Resolve(const std::string& text) {
    const platform::ObjectRef found = info.LookUpInfo(text, 1);
    if (!found) return "none";
    // Reads one named sub-value of the found object's Value and renders it as text, so an empty
    // number shows as nothing between two spaces.
    const auto v = [&](const char* name) { return platform::Get(found, "Value", {name}).ToText(); };
    return v("ID") + " " + v("Number") + " " + v("Name");
  }
  // Counts GetAccount calls on the fake service, which is how the tests tell a cached list from a
  // fresh read.
  std::size_t ServerReads() { return service_.object->CallsTo("GetAccount").size(); }

  // A new clsInfo for each test, so its cached list starts empty in each.
  editor::clsInfo info;
};

TEST_F(AccountInfoTest, ATextResolvesToTheFirstAccountWhoseNumberOrNameEqualsIt) {
  // Account 12 is named like account 11's number, and 14 has equal number and name, so the cases
  // show which field and which position wins.
  accounts = {{11, "1002", "银行存款"},
              {12, "2202", "1002"},
              {13, "", "Cash"},
              {14, "应付账款", "应付账款"},
              {15, "5001", "开发成本"}};
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"1002", "11 1002 银行存款"},  // number of one, name of a later one: list order wins
      {"银行存款", "11 1002 银行存款"},
      {"应付账款", "14 应付账款 应付账款"},
      {"", "13  Cash"},  // an empty text matches an empty number
      {"1002 ", "none"},
      {"cash", "none"},  // exact, case-sensitive
      {"5001.01", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Resolve(c.text), c.found);
  }
  // All seven lookups share one read, because the list is cached after the first.
  EXPECT_EQ(ServerReads(), 1u) << "the list is read once";
  const auto calls = service_.object->CallsTo("GetAccount");
  EXPECT_EQ(testing_support::DescribeArgs(calls.at(0).args), "String \"UserID=1;UserName=管理员;\"")
      << "with no reference account set configured, the current props string";
}

TEST_F(AccountInfoTest, AClearedListIsReadAgainAndTheResultIsACopy) {
  // The result is renamed here, and the next lookup still shows the old name, so each lookup
  // returns a copy and not the cached entry.
  const platform::ObjectRef first = info.LookUpInfo("2202", 1);
  platform::Put(first, "Value", "改名", {"Name"});
  EXPECT_EQ(Resolve("2202"), "12 2202 应付账款") << "changing the result leaves the list";
  accounts.push_back({16, "6602", "管理费用"});
  // Added after the list was cached, so it stays unseen until ClearAcctInfo.
  EXPECT_EQ(Resolve("6602"), "none");
  info.ClearAcctInfo();
  EXPECT_EQ(Resolve("6602"), "16 6602 管理费用");
  EXPECT_EQ(ServerReads(), 2u);
}

TEST_F(AccountInfoTest, AServerFailureIsReportedAndTheNextLookupTriesAgain) {
  service_.object->Raises("GetAccount", 10003, "科目读取失败");
  EXPECT_EQ(Resolve("1002"), "none");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"科目读取失败"}));
  // After Serve the lookup succeeds, so the failure cached nothing and the read was made again:
  // two reads in all.
  Serve();
  EXPECT_EQ(Resolve("1002"), "11 1002 银行存款");
  EXPECT_EQ(ServerReads(), 2u);
}

TEST_F(AccountInfoTest, TheReferenceAccountSetIsAskedWhenOneIsConfigured) {
  testing_support::FakeClass systemInfo;
  // The profile value has two parts joined by "*+*"; only the part after it is sent to GetAccount.
  systemInfo.object->Returns("FetchActuralSysProfileValue", "参考*+*Database={ref.db};");
  platform::ScopedFactory factory(platform::class_id::kSystemInfo, systemInfo.factory());
  Resolve("1002");
  EXPECT_EQ(testing_support::DescribeArgs(service_.object->CallsTo("GetAccount")[0].args),
            "String \"Database={ref.db};\"");
}

}  // namespace
}  // namespace editor_testing
