/*
 * Tests the browser's two correspondence commands against a service object that answers the charge
 * load with one charge row, or raises `loadError` when it is set, and answers the account and
 * audit-item loads with empty collections. Each test registers `WhenShown` once per window it
 * expects, then `Run` opens a browser of kind 2, selects R1 and fires the command. The handler
 * records the window and its grid's row count and closes it. The account command asks a right and
 * reuses one window, while the project-item command asks none and opens a new dialog each time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/publics.h"
#include "component/sys_objects.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/ui.h"
#include "suite/objects/brl.h"
#include "tests/browser/browser_fixture.h"

namespace browser_testing {
namespace {

namespace ctl = platform::controls;
using platform::MsgResult;
using platform::Variant;
using Strings = std::vector<std::string>;

// The access-denied number is needed as text in the expected messages, so it is kept here for
// `std::to_string`.
constexpr int32_t kAccessDenied = component::kAccessDeniedError;

// The browser's two correspondence commands: what they ask, and which window
// each opens.
class CorrespondenceOpeningTest : public BrowserTest {
 protected:
  CorrespondenceOpeningTest() {
    SetTypes({{101, 2, "合同登记", "合同"}});
    // The load raises first when `loadError` is set; otherwise it returns exactly one charge,
    // which is why every recorded row count is 1.
    service_.object->On("GetChargeCorrespond", [this](platform::Args&) {
      // The source given here reappears in the message box that errors numbered 10000 and up
      // produce.
      if (loadError) platform::Raise(loadError->first, loadError->second, "XRS_VchTemplate");
      auto charges = suite::NewCollection();
      auto charge = suite::NewRecord();
      charge->set("FChargeCode", "01");
      charge->set("FChargeName", "土地费用");
      charge->set("FChargeCode2", "");
      charge->set("FDescription", "");
      charges->add(Variant(charge));
      auto result = suite::NewRecord();
      result->set("CostCharge", Variant(charges));
      return Variant(result);
    });
    // Empty collections let the windows load without further data.
    service_.object->On("GetAccount",
                        [](platform::Args&) { return Variant(suite::NewCollection()); });
    service_.object->On("GetAuditItem",
                        [](platform::Args&) { return Variant(suite::NewCollection()); });
  }

  // Opens a browser in which `command` runs once; records the window each
  // opening showed and closes it.
  void Run(const std::function<void(RecordingBrowser&)>& command) {
    // Kind 2 is the browser's voucher kind; clicking R1 first gives the command a selected node.
    Open(2, [&](RecordingBrowser& b) {
      Tree(b).ClickNode("R1");  // the commands need no transaction type
      command(b);
    });
  }
  // Tests call this once for each opening they expect: one per loop pass in the first test and two
  // for two dialogs in the last.
  void WhenShown(const char* form) {
    windows().WhenOpened(form, [this](ctl::Form& f) {
      shown.push_back(&f);
      // The two windows name their grid differently; the row count is read before the window is
      // closed.
      rows.push_back(f.FindAs<ctl::Grid>(f.Name() == "FrmCorrespond" ? "spdCorrespone" : "iSpread")
                         ->MaxRows());
      f.Close();
    });
  }

  // Number and description raised by the charge load; empty means the load succeeds.
  std::optional<std::pair<int32_t, std::string>> loadError;
  // Pointers, so that identical entries prove the same window object was shown twice.
  std::vector<ctl::Form*> shown;
  std::vector<int> rows;
};

TEST_F(CorrespondenceOpeningTest,
       AccountCorrespondenceAsksItsRightThenShowsTheOneWindowOfTheProcess) {
  struct Trigger {
    const char* name;
    std::function<void(RecordingBrowser&)> press;
  };
  const Trigger triggers[] = {
      {"menu", [](RecordingBrowser& b) { b.ClickMenu("mnuEditCorrespond"); }},
      {"toolbar",
       [](RecordingBrowser& b) { Member<ctl::Toolbar>(b, "tbToolBar").ClickButton("Correspond"); }},
  };
  for (const Trigger& t : triggers) {
    SCOPED_TRACE(t.name);
    WhenShown("FrmCorrespond");
    Run(t.press);
    // Refused: nothing opens, nothing is said.
    SetRights([] { return Variant(false); });
    Run(t.press);
    SetRights([] { return Variant(true); });
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], shown[1]) << "one window for every browser of the process";
  EXPECT_EQ(rows, (std::vector<int>{1, 1}));
  // Four asks: two triggers, each run once allowed and once refused.
  EXPECT_EQ(RightsAsked(), (std::vector<int32_t>(4, component::right::kAccountCorrespond)));
  // Only the first `checkAccess` call is checked; its first argument carries the login's user
  // fields.
  EXPECT_EQ(testing_support::DescribeArgs(access_.object->CallsTo("checkAccess").front().args),
            "String \"UserID=1;UserName=张三;\", Long 2157, Integer 12, Long 16777216, "
            "String \"XRC_VchTemplate.AccessDenied\"");
  EXPECT_TRUE(ErrorsShown().empty());
}

TEST_F(CorrespondenceOpeningTest, AFailureOfTheRightOrTheLoadTakesTheCommonErrorPath) {
  struct Case {
    const char* name;
    bool rightFails;  // else the load fails with `number`
    int32_t number;
    std::string description;
    Strings errors;
  };
  const Case cases[] = {
      {"right refused by the access-denied error",
       true,
       kAccessDenied,
       "没有对应设置的权限",
       {"handled " + std::to_string(kAccessDenied) + " 没有对应设置的权限"}},
      {"load failing below 10000",
       false,
       kAccessDenied,
       "不能读取成本科目",
       {"handled " + std::to_string(kAccessDenied) + " 不能读取成本科目"}},
      {"load failing at 10000 and up",
       false,
       10003,
       "数据库文件已损坏: demo.db",
       {"box 错误信息：数据库文件已损坏: demo.db\r\n错误来源：XRS_VchTemplate！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rightFails) {
      SetRights([&c]() -> Variant { platform::Raise(c.number, c.description); });
    } else {
      loadError = {c.number, c.description};
    }
    // An error numbered 10000 or more is shown in a box, which needs a queued answer; the expected
    // text's "box " prefix marks those cases.
    if (c.errors[0].rfind("box ", 0) == 0) ui().Answer(MsgResult::OK);
    // Errors already shown by earlier cases are cut off, so each case compares only its own.
    const std::size_t before = ErrorsShown().size();
    Run([](RecordingBrowser& b) { b.ClickMenu("mnuEditCorrespond"); });
    Strings errors = ErrorsShown();
    errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(errors, c.errors);
    EXPECT_TRUE(shown.empty());
    // Once the failure is gone the window opens, loaded afresh.
    SetRights([] { return Variant(true); });
    loadError.reset();
    WhenShown("FrmCorrespond");
    Run([](RecordingBrowser& b) { b.ClickMenu("mnuEditCorrespond"); });
    EXPECT_EQ(shown.size(), 1u);
    // Cleared so the next case's `shown.empty()` check starts from nothing.
    shown.clear();
  }
}

TEST_F(CorrespondenceOpeningTest, ProjectItemCorrespondenceOpensANewDialogEachTimeWithoutARight) {
  WhenShown("frmAduitSelect");
  WhenShown("frmAduitSelect");
  Run([](RecordingBrowser& b) {
    b.ClickMenu("mnuEditProjectCorrespond");
    b.ClickMenu("mnuEditProjectCorrespond");
  });
  ASSERT_EQ(shown.size(), 2u);
  // No right is asked, and nothing is refused or reported.
  EXPECT_TRUE(RightsAsked().empty());
  EXPECT_TRUE(ErrorsShown().empty());
}

}  // namespace
}  // namespace browser_testing
