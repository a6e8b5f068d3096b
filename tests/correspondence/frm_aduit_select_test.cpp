/*
 * Tests a dialog that lists the item classes returned by GetAuditItem in grid iSpread, one row per
 * class. The row whose id matches the stored ProjectItemCorrespond value starts ticked. The user
 * may tick at most one row. OK stores the ticked id as text, or "0" when nothing is ticked,
 * through FreshSysProfile, while Cancel and the close box store nothing. Open shows a fresh dialog
 * and captures the ticks it opened with. Stored lists what was sent to the store, and StoreCall
 * builds the expected description of one store call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "correspondence/frm_aduit_select.h"
#include "tests/correspondence/correspondence_fixture.h"

namespace correspondence_testing {
namespace {

namespace ctl = platform::controls;
using correspondence::frmAduitSelect;
using platform::MsgResult;
using platform::Variant;
using Strings = std::vector<std::string>;

class FrmAduitSelectTest : public CorrespondenceTest {
 protected:
  // The class ids are 1, 3 and 5, and the stored value is "5", so the third row opens ticked.
  FrmAduitSelectTest() {
    classes = {{"001", "客户", Variant(int32_t{1})},
               {"003", "职员", Variant(int32_t{3})},
               {"005", "工程项目", Variant(int32_t{5})}};
    profile["ProjectItemCorrespond"] = "5";
  }

  // FindAs is dereferenced without a check, so the dialog must have a grid named iSpread.
  static ctl::Grid& Grid(frmAduitSelect& d) { return *d.FindAs<ctl::Grid>("iSpread"); }
  static void Press(frmAduitSelect& d, const char* button) {
    d.FindAs<ctl::CommandButton>(button)->PressButton();
  }
  // The rows as the user sees them: "code name [x]" ticked, "code name [ ]" not.
  static Strings Ticks(frmAduitSelect& d) {
    Strings out;
    const ctl::Grid& g = Grid(d);
    for (int r = 1; r <= g.MaxRows(); ++r) {
      out.push_back(g.CellText(1, r) + " " + g.CellText(2, r) +
                    (g.CellText(3, r) == "1" ? " [x]" : " [ ]"));
    }
    return out;
  }
  // Opens a new dialog; the user does `act`, and the ticks are read at the end.
  Strings Open(const std::function<void(frmAduitSelect&)>& act) {
    frmAduitSelect dialog;
    Strings seen;
    Show<frmAduitSelect>(dialog, [&](frmAduitSelect& d) {
      seen = Ticks(d);
      act(d);
    });
    return seen;
  }
  std::vector<std::string> Stored() const {
    std::vector<std::string> out;
    for (const auto& call : systemUpdate_.object->CallsTo("FreshSysProfile")) {
      out.push_back(testing_support::DescribeArgs(call.args));
    }
    return out;
  }
  // The store of `value`, giving back `read`, the value read when the dialog opened.
  static std::string StoreCall(const std::string& value, const std::string& read) {
    return std::string("String \"") + kProps +
           "\", String \"FDC\", String \"ProjectItemCorrespond\", String \"" + value +
           "\", String \"\", String \"" + read + "\"";
  }
};

TEST_F(FrmAduitSelectTest, ListsEveryItemClassWithTheStoredOneTicked) {
  std::string headers;
  const Strings ticks = Open([&](frmAduitSelect& d) {
    const std::string dump = Grid(d).Dump();
    // The dump is cut at its second newline, keeping only the size line and the column line.
    headers = dump.substr(0, dump.find('\n', dump.find('\n') + 1));
    Press(d, "cmdCancel");
  });
  EXPECT_EQ(headers,
            "iSpread: 3 rows, 7 columns, active cell 1,1\n"
            "columns: 类别代码 | 类别名称 | 工程项目对应 (4, 5, 6, 7 hidden)");
  EXPECT_EQ(ticks, (Strings{"001 客户 [ ]", "003 职员 [ ]", "005 工程项目 [x]"}));
  // The classes of account 0 (every class) of the reference account set.
  const auto calls = service_.object->CallsTo("GetAuditItem");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(calls[0].args),
            std::string("String \"") + kRefProps + "\", Long 0");
  EXPECT_TRUE(Stored().empty());
}

// Store calls accumulate across cases in one fixture, so each case checks the last one. The read
// value is "" when nothing was stored. The "05" case ticks nothing even though 5 is listed, so the
// match is not numeric.
TEST_F(FrmAduitSelectTest, AStoredValueThatNoRowShowsTicksNothingAndOkThenStoresZero) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
  };
  const Case cases[] = {{"zero", "0"},
                        {"a class no longer listed", "99"},
                        {"nothing stored", std::nullopt},
                        {"not compared as a number", "05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      profile["ProjectItemCorrespond"] = *c.stored;
    } else {
      profile.erase("ProjectItemCorrespond");
    }
    const Strings ticks = Open([](frmAduitSelect& d) { Press(d, "cmdOk"); });
    EXPECT_EQ(ticks, (Strings{"001 客户 [ ]", "003 职员 [ ]", "005 工程项目 [ ]"}));
    EXPECT_EQ(Stored().back(), StoreCall("0", c.stored.value_or("")));
  }
}

TEST_F(FrmAduitSelectTest, TickingOneClassClearsTheOtherTickAndOkStoresItsIdAsText) {
  Strings after;
  Open([&](frmAduitSelect& d) {
    // This ticks class 003 in row 2, and row 3's tick is cleared.
    Grid(d).TickCheckBox(3, 2);
    after = Ticks(d);
    Press(d, "cmdOk");
  });
  EXPECT_EQ(after, (Strings{"001 客户 [ ]", "003 职员 [x]", "005 工程项目 [ ]"}));
  EXPECT_EQ(Stored(), Strings{StoreCall("3", "5")});
  EXPECT_EQ(profile["ProjectItemCorrespond"], "3");
}

TEST_F(FrmAduitSelectTest, UntickingTheOnlyTickLeavesNoneAndOkStoresZero) {
  Strings after;
  Open([&](frmAduitSelect& d) {
    // Ticking the only ticked row unticks it.
    Grid(d).TickCheckBox(3, 3);
    after = Ticks(d);
    Press(d, "cmdOk");
  });
  EXPECT_EQ(after, (Strings{"001 客户 [ ]", "003 职员 [ ]", "005 工程项目 [ ]"}));
  EXPECT_EQ(Stored(), Strings{StoreCall("0", "5")});
}

// Both ways of leaving without OK are tried, and the fake profile keeps "5".
TEST_F(FrmAduitSelectTest, CancelAfterChangingTicksStoresNothing) {
  Open([](frmAduitSelect& d) {
    Grid(d).TickCheckBox(3, 1);
    Press(d, "cmdCancel");
  });
  Open([](frmAduitSelect& d) {
    Grid(d).TickCheckBox(3, 1);
    d.PressCloseBox();
  });
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(profile["ProjectItemCorrespond"], "5");
}

// The number decides how the failure is told: below 10000 it goes to the error handler, and from
// 10000 up to a message box. The box case answers OK in advance. Counts are taken before each case
// because the loop shares one fixture. The dialog stays loaded with the user's tick after the
// failure.
TEST_F(FrmAduitSelectTest, AStoreThatFailsIsToldByItsNumberAndTheDialogStays) {
  constexpr int32_t kAccessDenied = static_cast<int32_t>(0x80044010u);
  struct Case {
    const char* name;
    int32_t number;
    std::string told;
  };
  const Case cases[] = {
      {"below 10000: the error handler", kAccessDenied, "handled"},
      {"10000 and up: the error box", 10005, "box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeError = {c.number, "无法保存系统参数"};
    if (c.told == "box") ui().Answer(MsgResult::OK);
    const std::size_t handledBefore = ui().handledErrors().size();
    const std::size_t boxesBefore = ui().boxes().size();
    Open([&](frmAduitSelect& d) {
      Grid(d).TickCheckBox(3, 1);
      Press(d, "cmdOk");
      EXPECT_TRUE(d.IsLoaded());
      EXPECT_EQ(Ticks(d), (Strings{"001 客户 [x]", "003 职员 [ ]", "005 工程项目 [ ]"}));
      Press(d, "cmdCancel");
    });
    if (c.told == "handled") {
      ASSERT_EQ(ui().handledErrors().size(), handledBefore + 1);
      EXPECT_EQ(ui().handledErrors().back().number, kAccessDenied);
      EXPECT_EQ(ui().handledErrors().back().description, "无法保存系统参数");
    } else {
      ASSERT_EQ(ui().boxes().size(), boxesBefore + 1);
      // rfind from position 0 checks that the box text starts with this prefix.
      EXPECT_EQ(ui().boxes().back().text.rfind("错误信息：无法保存系统参数\r\n错误来源：", 0), 0u);
    }
  }
  // The fake raises before writing, so the profile still holds "5".
  EXPECT_EQ(profile["ProjectItemCorrespond"], "5");
}

}  // namespace
}  // namespace correspondence_testing
