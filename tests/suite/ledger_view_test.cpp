/*
 * Tests the account picker that the ledger view's AccountLookup opens, and the Chart class that
 * orders the accounts beneath it. Each fixture test seeds eight accounts and publishes a props
 * string for the current process. It then calls AccountLookup with a callback that the headless
 * window host runs when frmAccountLookup opens. The callback plays the user, and the result's
 * ReturnOK and ReturnObject are read back as one line of text. The LedgerChart tests drive Chart
 * directly: parents by number level, ordering, insertion, subtree runs and prefix ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/errors.h"
#include "suite/ledger/chart.h"
#include "suite/objects/brl.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

namespace ctl = platform::controls;
namespace key = platform::controls::key;
using platform::Variant;

// The ledger view's account picker on a small chart of accounts, driven by a
// user in the headless window host.
class LedgerViewTest : public ServiceTest {
 protected:
  // Seeds the accounts before any test opens the picker, then publishes the fixture's props string
  // so the picker has a login context to read; the last fixture test shows AccountLookup failing
  // once that context is cleared.
  LedgerViewTest() {
    Sql([](soci::session& sql) {
      // One soci transaction wraps all eight inserts, so they commit together; if an insert
      // throws, the uncommitted transaction rolls back on destruction and no partial chart is
      // left.
      soci::transaction tr(sql);
      // Rows are (id, number, name); dots in a number mark its level, so 1002.01.01 hangs under
      // 1002.01, which hangs under 1002, while 5001.01 has no 5001 and therefore shows at the top
      // of the tree as A8.
      for (const char* row : {"(1, '1001', '库存现金')", "(2, '1002', '银行存款')",
                              "(3, '1002.01', '工商银行')", "(4, '1002.01.01', '工商银行基本户')",
                              "(5, '1002.02', '建设银行')", "(6, '2202', '应付账款')",
                              "(7, '2202.001', '应付工程款')", "(8, '5001.01', '开发成本-土建')"}) {
        sql << std::string("INSERT INTO xr_account VALUES ") + row;
      }
      tr.commit();
    });
    Publish(props());
  }

  // Stores the props string under the current process id and the key "PropsString"; a later call
  // with another string changes which database the next lookup shows.
  static void Publish(const std::string& props) {
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", Variant(props));
  }

  // AccountLookup(missing, missing, options) with the user in `user`.
  platform::ObjectRef Lookup(bool dataAccess, std::function<void(ctl::Form&)> user) {
    // The handler is registered before the call because the form opens during AccountLookup and
    // the callback runs then; Lookup returns only after the callback has closed the window.
    windows().WhenOpened("frmAccountLookup", std::move(user));
    auto options = suite::NewRecord();
    options->set("DataAccess", Variant(dataAccess));
    // Both leading arguments are Missing; only the options record matters here, and its DataAccess
    // flag decides whether cmdAdd is shown.
    platform::Args args{Variant::Missing(), Variant::Missing(), Variant(options)};
    return platform::CallByRef(Create(platform::class_id::kGLView), "AccountLookup", args)
        .ToObject();
  }

  // "ReturnOK: ID Number Name" or "ReturnOK: Nothing".
  static std::string Outcome(const platform::ObjectRef& result) {
    // For example a pick of account 3 gives "True: 3 1002.01 工商银行", and a null ReturnObject gives
    // "False: Nothing".
    const std::string ok = platform::Get(result, "ReturnOK").ToBool() ? "True" : "False";
    const platform::ObjectRef account = platform::Get(result, "ReturnObject").ToObject();
    if (!account) return ok + ": Nothing";
    return ok + ": " + platform::Get(account, "ID").ToText() + " " +
           platform::Get(account, "Number").ToText() + " " +
           platform::Get(account, "Name").ToText();
  }

  // These helpers find controls by name on the form handed to a callback, so they are only usable
  // inside Lookup's user function.
  static ctl::TreeView& Tree(ctl::Form& w) { return *w.FindAs<ctl::TreeView>("tvwAccount"); }
  static ctl::TextBox& Box(ctl::Form& w, const char* name) { return *w.FindAs<ctl::TextBox>(name); }
  static ctl::CommandButton& Button(ctl::Form& w, const char* name) {
    return *w.FindAs<ctl::CommandButton>(name);
  }
  static std::string Count(ctl::Form& w) { return w.FindAs<ctl::Label>("lblCount")->Caption(); }
  // Counting rows lets a test tell whether a dialog wrote an account to the database.
  int Accounts() {
    int n = 0;
    Sql([&](soci::session& sql) { sql << "SELECT COUNT(*) FROM xr_account", soci::into(n); });
    return n;
  }
};

// Node keys are "A" plus the account id, and indentation follows the number's level; expanding
// only the three parents adds "expanded" flags and leaves every other field of the dump unchanged.
TEST_F(LedgerViewTest, ShowsTheChartAsATreeByLevel) {
  std::string tree, count, caption;
  bool addShown = true;
  Outcome(Lookup(false, [&](ctl::Form& w) {
    caption = w.Caption();
    tree = Tree(w).Dump();
    count = Count(w);
    addShown = Button(w, "cmdAdd").Visible();
    // A2, A3 and A6 are the only nodes with children in the seeded chart; A1 starts selected
    // because it is first.
    for (const char* key : {"A2", "A3", "A6"}) Tree(w).ExpandNode(key);
    tree += "--\n" + Tree(w).Dump();
    Button(w, "cmdCancel").PressButton();
  }));
  EXPECT_EQ(caption, "会计科目");
  EXPECT_EQ(tree,
            "A1 \"1001 库存现金\" 3/3 selected\n"
            "A2 \"1002 银行存款\" 1/2\n"
            "  A3 \"1002.01 工商银行\" 1/2\n"
            "    A4 \"1002.01.01 工商银行基本户\" 3/3\n"
            "  A5 \"1002.02 建设银行\" 3/3\n"
            "A6 \"2202 应付账款\" 1/2\n"
            "  A7 \"2202.001 应付工程款\" 3/3\n"
            "A8 \"5001.01 开发成本-土建\" 3/3\n"
            "--\n"
            "A1 \"1001 库存现金\" 3/3 selected\n"
            "A2 \"1002 银行存款\" 1/2 expanded\n"
            "  A3 \"1002.01 工商银行\" 1/2 expanded\n"
            "    A4 \"1002.01.01 工商银行基本户\" 3/3\n"
            "  A5 \"1002.02 建设银行\" 3/3\n"
            "A6 \"2202 应付账款\" 1/2 expanded\n"
            "  A7 \"2202.001 应付工程款\" 3/3\n"
            "A8 \"5001.01 开发成本-土建\" 3/3\n");
  EXPECT_EQ(count, "共 8 个科目");
  EXPECT_FALSE(addShown) << "adding accounts needs the option DataAccess";
}

// Each case opens a fresh lookup. Enter with nothing clicked picks the first account, A1. Typed
// text goes to the search box, and Enter picks the first match, A5 for "建设". Cancel, Esc (even
// after a click) and the close box all end with ReturnOK false and no account.
TEST_F(LedgerViewTest, OkEnterAndDoubleClickPickTheSelectedAccount) {
  struct Case {
    const char* name;
    std::function<void(ctl::Form&)> user;
    std::string outcome;
  };
  const Case cases[] = {
      {"click and OK",
       [](ctl::Form& w) {
         Tree(w).ClickNode("A3");
         Button(w, "cmdOK").PressButton();
       },
       "True: 3 1002.01 工商银行"},
      {"click and Enter",
       [](ctl::Form& w) {
         Tree(w).ClickNode("A7");
         w.PressKey(key::kEnter);
       },
       "True: 7 2202.001 应付工程款"},
      {"double-click", [](ctl::Form& w) { Tree(w).DoubleClickNode("A8"); },
       "True: 8 5001.01 开发成本-土建"},
      {"Enter at once: the first account", [](ctl::Form& w) { w.PressKey(key::kEnter); },
       "True: 1 1001 库存现金"},
      {"a search and Enter: the first found",
       [](ctl::Form& w) {
         w.TypeText("建设");
         w.PressKey(key::kEnter);
       },
       "True: 5 1002.02 建设银行"},
      {"Cancel", [](ctl::Form& w) { Button(w, "cmdCancel").PressButton(); }, "False: Nothing"},
      {"Esc",
       [](ctl::Form& w) {
         Tree(w).ClickNode("A3");
         w.PressKey(key::kEscape);
       },
       "False: Nothing"},
      {"the close box", [](ctl::Form& w) { w.PressCloseBox(); }, "False: Nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Outcome(Lookup(false, c.user)), c.outcome);
  }
  // None of the eight ways in or out of the picker may show a message or leave a UI log entry.
  EXPECT_TRUE(ui().log().empty());
}

// "1002.0" matches 1002.01, 1002.01.01 and 1002.02 (3 accounts, A3 selected first), with A2 shown
// expanded as their parent. Two Backspaces give "1002", and "2" makes "10022", which matches none.
// "工商" matches two names, and clearing the box restores all 8 with A1 selected.
TEST_F(LedgerViewTest, TheSearchFiltersByNumberOrNameAsTheUserTypes) {
  std::vector<std::string> seen;
  Lookup(false, [&](ctl::Form& w) {
    const auto look = [&] {
      const ctl::Node* selected = Tree(w).SelectedNode();
      seen.push_back(Count(w) + ", selected " + (selected ? selected->Key() : "none"));
    };
    w.TypeText("1002.0");  // the search box has the focus
    look();
    seen.push_back(Tree(w).Dump());
    w.PressKey(key::kBack);
    w.PressKey(key::kBack);
    w.TypeText("2");  // "10022": none
    look();
    // With no match Enter has nothing to pick, so the window must stay open and the beep counted
    // at the end comes from here.
    w.PressKey(key::kEnter);  // nothing to pick: a beep, the window stays
    seen.push_back(w.Visible() ? "open" : "closed");
    Box(w, "txtSearch").SetText("工商");
    look();
    Box(w, "txtSearch").SetText("");
    look();
    Button(w, "cmdCancel").PressButton();
  });
  EXPECT_EQ(seen,
            (std::vector<std::string>{"找到 3 个科目, selected A3",
                                      "A2 \"1002 银行存款\" 1/2 expanded\n"
                                      "  A3 \"1002.01 工商银行\" 1/2 expanded selected\n"
                                      "    A4 \"1002.01.01 工商银行基本户\" 3/3\n"
                                      "  A5 \"1002.02 建设银行\" 3/3\n",
                                      "找到 0 个科目, selected none", "open",
                                      "找到 2 个科目, selected A3", "共 8 个科目, selected A1"}));
  // Exactly one beep: only the Enter on the empty "10022" search should sound one.
  EXPECT_EQ(ui().beeps(), 1);
}

// After clicking A3, Add opens frmAccountNew with parent 1002.01, number "1002.01." and an empty
// name. Typing "02" completes 1002.01.02. The saved account gets id 9 and is selected in the tree,
// and Enter then returns it as the pick.
TEST_F(LedgerViewTest, WithDataAccessTheUserAddsAnAccountUnderTheSelectedOne) {
  std::string prefilled, tree;
  const platform::ObjectRef result = Lookup(true, [&](ctl::Form& w) {
    Tree(w).ClickNode("A3");
    windows().WhenOpened("frmAccountNew", [&](ctl::Form& d) {
      prefilled = d.Caption() + ": " + Box(d, "txtParent").Text() + " | " +
                  Box(d, "txtNumber").Text() + " | " + Box(d, "txtName").Text();
      d.TypeText("02");  // the number box has the focus, the caret at its end
      Box(d, "txtName").Type("工商银行一般户");
      d.PressKey(key::kEnter);
    });
    Button(w, "cmdAdd").PressButton();
    tree = Tree(w).Dump();
    w.PressKey(key::kEnter);
  });
  EXPECT_EQ(prefilled, "新增会计科目: 1002.01 | 1002.01. | ");
  // Found by its number and selected, under its parent.
  EXPECT_EQ(tree,
            "A2 \"1002 银行存款\" 1/2 expanded\n"
            "  A3 \"1002.01 工商银行\" 1/2 expanded\n"
            "    A9 \"1002.01.02 工商银行一般户\" 3/3 selected\n");
  EXPECT_EQ(Outcome(result), "True: 9 1002.01.02 工商银行一般户");
  EXPECT_EQ(Accounts(), 9);
}

// Each case types straight into the three boxes and presses OK. It expects one new message box
// with the rule's text, and the dialog still open with the typed number and name. The lookup must
// end with no pick and still 8 accounts. A name of blanks counts as no name, and 1002.09.01 is
// refused under 1002 because it skips a level.
TEST_F(LedgerViewTest, ANumberInUseOrBrokenRulesAreToldAndTheDialogKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    const char* parent;
    const char* number;
    const char* accountName;
    std::string message;
  };
  const Case cases[] = {
      {"a number in use", "1002.01", "1002.01.01", "重复", "科目代码已经存在: 1002.01.01"},
      {"a top-level number in use", "", "2202", "重复", "科目代码已经存在: 2202"},
      {"no number", "", "", "新科目", "请输入科目代码"},
      {"no name", "1002", "1002.09", "  ", "请输入科目名称"},
      {"not under its parent", "1002.01", "1002.02.09", "错位",
       "科目代码应当是上级科目代码、“.”和本级代码 (如 1002.01.01): 1002.02.09"},
      {"two levels at once", "1002", "1002.09.01", "跳级",
       "科目代码应当是上级科目代码、“.”和本级代码 (如 1002.01): 1002.09.01"},
      {"a top level with a dot", "", "9.1", "顶级", "一级科目的代码不能含有“.”: 9.1"},
      {"a blank in the number", "", "66 01", "空格", "科目代码只能由数字、字母和“.”组成: 66 01"},
      {"an unknown parent", "9999", "9999.01", "无上级", "上级科目不存在: 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string kept;
    // Remembering the count first lets the test check that this case added exactly one box,
    // whatever earlier cases left behind.
    const std::size_t boxes = ui().boxes().size();
    const platform::ObjectRef result = Lookup(true, [&](ctl::Form& w) {
      windows().WhenOpened("frmAccountNew", [&](ctl::Form& d) {
        Box(d, "txtParent").SetText(c.parent);
        Box(d, "txtNumber").SetText(c.number);
        Box(d, "txtName").SetText(c.accountName);
        // The answer is set before pressing OK, so the message box the failed check raises is
        // dismissed with OK instead of waiting for a user.
        ui().Answer(platform::MsgResult::OK);
        Button(d, "cmdOK").PressButton();
        // Read after the message box is gone, to show the dialog stayed open and kept what was
        // typed.
        kept = (d.Visible() ? "open: " : "closed: ") + Box(d, "txtNumber").Text() + " " +
               Box(d, "txtName").Text();
        // Esc closes the new-account dialog without saving; Cancel on the picker then ends the
        // lookup with no pick.
        d.PressKey(key::kEscape);
      });
      Button(w, "cmdAdd").PressButton();
      Button(w, "cmdCancel").PressButton();
    });
    ASSERT_EQ(ui().boxes().size(), boxes + 1);
    EXPECT_EQ(ui().boxes().back().text, c.message);
    EXPECT_EQ(ui().boxes().back().title, "Lumora提示");
    EXPECT_EQ(kept, std::string("open: ") + c.number + " " + c.accountName);
    EXPECT_EQ(Outcome(result), "False: Nothing");
    EXPECT_EQ(Accounts(), 8);
  }
}

// A second database holding only account 70 is named in a newly published props string. The picker
// then shows just that account, so the chart comes from whichever database the string names at
// call time. The file name contains a blank and is wrapped in braces in the string.
TEST_F(LedgerViewTest, ThePickerShowsTheChartOfTheDatabaseThePropsStringNamesNow) {
  const std::string other = File("参照 账套.db");
  CreateEmptyDatabase(other);
  {
    // The inner scope ends this handle before the lookup opens the same file.
    auto session = suite::db::OpenDatabase(other);
    *session << "INSERT INTO xr_account VALUES (70, '6601', '销售费用')";
  }
  Publish("Database={" + other + "};UserID=1;UserName=管理员;");
  std::string tree;
  EXPECT_EQ(Outcome(Lookup(false,
                           [&](ctl::Form& w) {
                             tree = Tree(w).Dump();
                             w.PressKey(key::kEnter);
                           })),
            "True: 70 6601 销售费用");
  EXPECT_EQ(tree, "A70 \"6601 销售费用\" 3/3 selected\n");

  // Without a login context there is no chart to show: the caller hears why.
  platform::SharedPropertyStore::Global().Clear();
  // The third argument is an empty Variant here, not an options record, so the call fails on the
  // missing login context alone.
  platform::Args args{Variant::Missing(), Variant::Missing(), Variant()};
  EXPECT_COM_ERROR(platform::CallByRef(Create(platform::class_id::kGLView), "AccountLookup", args),
                   suite::err::kNoLoginContext, "当前进程没有登录信息");
}

TEST(LedgerChart, AnAccountHangsUnderTheNearestAccountAboveItsLevel) {
  suite::ledger::Chart chart({{1, "1002", "银行存款"},
                              {2, "5001.01", "开发成本-土建"},
                              {3, "5001.01.03.01", "主体工程"},
                              {4, "5001.010", "十位"},
                              {5, "6601", "销售费用"}});
  const auto parentOf = [&chart](std::size_t i) {
    const std::size_t p = chart.Parent(i);
    return p == suite::ledger::Chart::kNone ? std::string("-") : chart.at(p).number;
  };
  EXPECT_EQ(parentOf(0), "-");
  EXPECT_EQ(parentOf(1), "-") << "no 5001 in the chart";
  EXPECT_EQ(parentOf(2), "5001.01") << "no 5001.01.03 in the chart";
  EXPECT_EQ(parentOf(3), "-") << "a number that begins like another is no child of it";
  EXPECT_TRUE(chart.HasChildren(1));
  EXPECT_FALSE(chart.HasChildren(2));

  // An account added goes to its place by number and hangs under its parent.
  const std::size_t at = chart.Insert({9, "5001.01.03", "建安工程"});
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(chart.at(3).number, "5001.01.03.01");
  EXPECT_EQ(parentOf(3), "5001.01.03");
  EXPECT_EQ(parentOf(2), "5001.01");
  EXPECT_EQ(*chart.FindById(9), 2u);
  EXPECT_EQ(*chart.FindByNumber("6601"), 5u);
  EXPECT_FALSE(chart.FindById(42).has_value());
}

// A server may give the chart in its own collation, and a number may hold a
// character that sorts before "." (a blank): the chart puts every account
// before its subtree, and every subtree in one run, whatever order it got.
TEST(LedgerChart, AChartInAnyOrderKeepsEachSubtreeInOneRunAfterItsAccount) {
  // The rows arrive reversed, and "1002 外币" contains a blank, which byte order sorts before ".".
  // The chart still puts each account before its subtree and keeps each subtree in one run.
  // SubtreeEnd is one past the subtree's last index: 1002 sits at 1 and its subtree covers 1 to 3,
  // so it ends at 4.
  const suite::ledger::Chart chart({{4, "1002 外币", "外币户"},
                                    {3, "1002.01.01", "基本户"},
                                    {2, "1002.01", "工商银行"},
                                    {1, "1002", "银行存款"},
                                    {5, "1001", "库存现金"}});
  std::string rows;
  for (std::size_t i = 0; i < chart.size(); ++i) {
    const std::size_t p = chart.Parent(i);
    rows += std::string(chart.Number(i)) + " under " +
            (p == suite::ledger::Chart::kNone ? std::string("-") : std::string(chart.Number(p))) +
            ", subtree to " + std::to_string(chart.SubtreeEnd(i)) + "\n";
  }
  EXPECT_EQ(rows,
            "1001 under -, subtree to 1\n"
            "1002 under -, subtree to 4\n"
            "1002.01 under 1002, subtree to 4\n"
            "1002.01.01 under 1002.01, subtree to 4\n"
            "1002 外币 under -, subtree to 5\n");
  // FindByNumber needs an exact number, so "1002.0" finds nothing although it begins two numbers.
  EXPECT_EQ(*chart.FindByNumber("1002.01"), 2u);
  EXPECT_FALSE(chart.FindByNumber("1002.0").has_value());
}

// The search finds the numbers that begin with its text as one run of the
// chart, whatever the numbers hold (a blank sorts after "." here).
TEST(LedgerChart, TheNumbersThatBeginWithATextAreOneRun) {
  // In this chart "1002 外币" and "10021" come after 1002's subtree, so the prefix "1002" covers
  // five numbers in one run, "1002." only the two below 1002, and "" every account.
  const suite::ledger::Chart chart({{1, "1001", "库存现金"},
                                    {2, "1002", "银行存款"},
                                    {3, "1002.01", "工商银行"},
                                    {4, "1002.01.01", "基本户"},
                                    {5, "1002 外币", "外币户"},
                                    {6, "10021", "其他"},
                                    {7, "2202", "应付账款"}});
  struct Case {
    const char* prefix;
    std::string numbers;
  };
  const Case cases[] = {
      {"1002", "1002 1002.01 1002.01.01 1002 外币 10021"},
      {"1002.", "1002.01 1002.01.01"},
      {"1002 ", "1002 外币"},
      {"1", "1001 1002 1002.01 1002.01.01 1002 外币 10021"},
      {"2202", "2202"},
      {"22021", ""},
      {"0", ""},
      {"3", ""},
      {"", "1001 1002 1002.01 1002.01.01 1002 外币 10021 2202"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // NumberPrefixRange returns a half-open [from, to) range of indexes; an empty range has from
    // == to and yields no numbers.
    const auto [from, to] = chart.NumberPrefixRange(c.prefix);
    std::string numbers;
    for (std::size_t i = from; i < to; ++i) {
      numbers += (numbers.empty() ? "" : " ") + std::string(chart.Number(i));
    }
    EXPECT_EQ(numbers, c.numbers);
  }
}

}  // namespace
}  // namespace suite_tests
