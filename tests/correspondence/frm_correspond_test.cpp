#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "correspondence/frm_correspond.h"
#include "tests/correspondence/correspondence_fixture.h"

namespace correspondence_testing {
namespace {

namespace ctl = platform::controls;
namespace key = platform::controls::key;
using correspondence::FrmCorrespond;
using platform::MsgResult;
using Strings = std::vector<std::string>;

constexpr int32_t kAccessDenied = static_cast<int32_t>(0x80044010u);
const char* const kQuestion =
    "[Lumora提示] 科目对应关系已改变,要保存新的科目对应关系吗? (information, YesNoCancel)";

class FrmCorrespondTest : public CorrespondenceTest {
 protected:
  FrmCorrespondTest() {
    charges = {{"01", "土地费用"},
               {"01.01", "土地出让金", "5001.01", "计入土地费用"},
               {"01.02", "拆迁补偿费", "5001.99", "旧科目"},  // an account no longer there
               {"02", "前期工程费", "6603", ""}};
    accounts = {{1, "5001", "开发成本"}, {2, "5001.01", "土地征用费"}, {3, "6603", "财务费用"}};
  }

  static ctl::Grid& Grid(FrmCorrespond& w) { return *w.FindAs<ctl::Grid>("spdCorrespone"); }
  static ctl::Toolbar& Bar(FrmCorrespond& w) { return *w.FindAs<ctl::Toolbar>("tbToolBar"); }
  static bool SaveEnabled(FrmCorrespond& w) { return Bar(w).ButtonByKey("Save").Enabled(); }
  // Row r as the user sees it: "code | name | account | account name | description".
  static std::string Row(FrmCorrespond& w, int r) {
    const ctl::Grid& g = Grid(w);
    std::string line;
    for (int c = 1; c <= 5; ++c) line += (c == 1 ? "" : " | ") + g.CellText(c, r);
    return line;
  }
  static Strings Rows(FrmCorrespond& w) {
    Strings out;
    for (int r = 1; r <= Grid(w).MaxRows(); ++r) out.push_back(Row(w, r));
    return out;
  }
  static std::string Active(FrmCorrespond& w) {
    return std::to_string(Grid(w).ActiveCol()) + "," + std::to_string(Grid(w).ActiveRow());
  }
  // Types `text` into the cell (col, row), clicked first.
  static void TypeInto(FrmCorrespond& w, int col, int row, const std::string& text) {
    Grid(w).ClickCell(col, row);
    Grid(w).TypeIntoCell(text);
  }
  // Opens the window; the user does `act`, then closes it with Exit, answering
  // No when asked.
  void Open(const std::function<void(FrmCorrespond&)>& act) {
    Show<FrmCorrespond>(window, [&](FrmCorrespond& w) {
      act(w);
      if (!w.IsLoaded()) return;
      if (w.IsChanged()) ui().Answer(MsgResult::No);
      Bar(w).ClickButton("Exit");
    });
  }

  FrmCorrespond window;
};

TEST_F(FrmCorrespondTest, ListsEveryChargeWithItsAccountAndDropsAMappingToAnAccountThatIsGone) {
  Strings rows;
  std::string headers;
  bool changed = false;
  bool saveEnabled = false;
  Open([&](FrmCorrespond& w) {
    rows = Rows(w);
    const std::string dump = Grid(w).Dump();
    headers = dump.substr(0, dump.find('\n', dump.find('\n') + 1));
    changed = w.IsChanged();
    saveEnabled = SaveEnabled(w);
  });
  EXPECT_EQ(window.Caption(), "科目对应关系设置");
  EXPECT_EQ(headers,
            "spdCorrespone: 4 rows, 6 columns, active cell 1,1\n"
            "columns: 成本科目代码 | 成本科目名称 | 会计科目代码 | 会计科目名称 | 说明 (6 hidden)");
  EXPECT_EQ(rows, (Strings{"01 | 土地费用 |  |  | ",
                           "01.01 | 土地出让金 | 5001.01 | 土地征用费 | 计入土地费用",
                           "01.02 | 拆迁补偿费 |  |  | ", "02 | 前期工程费 | 6603 | 财务费用 | "}));
  // The stale mapping makes the window changed at once, so that saving drops it.
  EXPECT_TRUE(changed);
  EXPECT_TRUE(saveEnabled);
  // The charges come from the current database, the accounts from the
  // reference account set: only those the rows name, in one call, on one
  // service object; the whole chart is never read.
  const auto chargeCalls = service_.object->CallsTo("GetChargeCorrespond");
  const auto accountCalls = service_.object->CallsTo("GetAccountsByNumber");
  ASSERT_EQ(chargeCalls.size(), 1u);
  ASSERT_EQ(accountCalls.size(), 1u);
  EXPECT_EQ(testing_support::DescribeArgs(chargeCalls[0].args),
            std::string("String \"") + kProps + "\"");
  EXPECT_EQ(testing_support::DescribeArgs(accountCalls[0].args),
            std::string("String \"") + kRefProps +
                "\", Array(String \"5001.01\", String \"5001.99\", String \"6603\")");
  EXPECT_TRUE(service_.object->CallsTo("GetAccount").empty());
  EXPECT_EQ(*service_.created, 1);
  EXPECT_EQ(Boxes(), Strings{kQuestion});
}

TEST_F(FrmCorrespondTest, ACleanLoadLeavesSaveDisabledAndClosesWithoutAsking) {
  charges.erase(charges.begin() + 2);
  Open([&](FrmCorrespond& w) {
    EXPECT_FALSE(w.IsChanged());
    EXPECT_FALSE(SaveEnabled(w));
  });
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(window.IsLoaded());
}

TEST_F(FrmCorrespondTest, SavingDropsTheStaleMappingAndLeavesOutRowsWithoutAnAccount) {
  Open([&](FrmCorrespond& w) {
    // A description without an account is not sent.
    TypeInto(w, 5, 1, "没有科目的说明");
    Bar(w).ClickButton("Save");
    EXPECT_FALSE(w.IsChanged());
    EXPECT_FALSE(SaveEnabled(w));
    EXPECT_EQ(Row(w, 1), "01 | 土地费用 |  |  | 没有科目的说明");
  });
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (Strings{"01.01 -> 5001.01: 计入土地费用", "02 -> 6603: "}));
  const auto calls = update_.object->CallsTo("SaveChargeCorrespond");
  EXPECT_EQ(calls[0].args.at(0).ToString(), kProps);
  // No confirmation after a save.
  EXPECT_TRUE(Boxes().empty());
}

// A service that keeps versions is sent only the charges the user changed,
// each with the version it was read at, so that another user's change of any
// other charge is never replayed over; the versions it gives back go with
// the window's next save.
TEST_F(FrmCorrespondTest, SendsOnlyTheChangedChargesWithTheVersionsTheyWereReadAt) {
  const int32_t versions[] = {4, 3, 7, 1};
  for (std::size_t i = 0; i < charges.size(); ++i) charges[i].version = versions[i];
  Open([&](FrmCorrespond& w) {
    // A number no account has is cleared as the cell is left: no change; a
    // description without an account is none either, until one is given.
    TypeInto(w, 3, 1, "9999");
    TypeInto(w, 5, 1, "没有科目的说明");
    TypeInto(w, 3, 1, "6603");
    TypeInto(w, 5, 4, "利息");
    Bar(w).ClickButton("Save");
    EXPECT_FALSE(w.IsChanged());
    TypeInto(w, 5, 4, "支出");
    Bar(w).ClickButton("Save");
    // An edit that leaves every row as saved stores nothing.
    TypeInto(w, 3, 3, "9999");
    EXPECT_TRUE(w.IsChanged());
    Bar(w).ClickButton("Save");
    EXPECT_FALSE(w.IsChanged());
    EXPECT_FALSE(SaveEnabled(w));
  });
  ASSERT_EQ(saved.size(), 2u);
  // Row 3's mapping to an account no longer there is taken away.
  EXPECT_EQ(saved[0],
            (Strings{"01 -> 6603: 没有科目的说明 @4", "01.02 -> :  @7", "02 -> 6603: 利息 @1"}));
  EXPECT_EQ(saved[1], (Strings{"02 -> 6603: 利息支出 @2"}));
  EXPECT_TRUE(Boxes().empty());
}

// Fault mended: an account whose name is the text "False" is an account like any other.
TEST_F(FrmCorrespondTest, AnAccountNamedFalseResolvesAndItsMappingIsKept) {
  accounts.push_back({4, "2241", "False"});
  charges = {{"01", "土地费用", "2241", "名为 False 的科目"}, {"02", "前期工程费"}};
  Open([&](FrmCorrespond& w) {
    EXPECT_FALSE(w.IsChanged());
    TypeInto(w, 3, 2, "2241");
    Grid(w).ClickCell(5, 2);
    EXPECT_EQ(Rows(w), (Strings{"01 | 土地费用 | 2241 | False | 名为 False 的科目",
                                "02 | 前期工程费 | 2241 | False | "}));
    Bar(w).ClickButton("Save");
  });
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (Strings{"01 -> 2241: 名为 False 的科目", "02 -> 2241: "}));
}

TEST_F(FrmCorrespondTest, TwoAccountsWithOneNumberResolveToTheFirstInListOrder) {
  accounts = {{1, "5001.01", "先列出的"}, {2, "5001.01", "后列出的"}};
  charges = {{"01", "土地费用", "5001.01"}, {"02", "前期工程费"}};
  Open([&](FrmCorrespond& w) {
    TypeInto(w, 3, 2, "5001.01");
    Grid(w).ClickCell(1, 2);
    EXPECT_EQ(Rows(w), (Strings{"01 | 土地费用 | 5001.01 | 先列出的 | ",
                                "02 | 前期工程费 | 5001.01 | 先列出的 | "}));
  });
}

// Leaving the account cell, however it is left, resolves the number typed.
TEST_F(FrmCorrespondTest, AnUnknownNumberIsClearedWhenTheCellIsLeftAKnownOneShowsItsName) {
  struct Way {
    const char* name;
    std::function<void(FrmCorrespond&)> leave;
    std::string activeAfter;
  };
  const Way ways[] = {
      {"click", [](FrmCorrespond& w) { Grid(w).ClickCell(5, 2); }, "5,2"},
      {"Tab", [](FrmCorrespond& w) { w.PressKey(key::kTab); }, "4,1"},
      {"Down", [](FrmCorrespond& w) { w.PressKey(key::kDown); }, "3,2"},
      {"Enter", [](FrmCorrespond& w) { w.PressKey(key::kEnter); }, "3,1"},
      {"toolbar Save", [](FrmCorrespond& w) { Bar(w).ClickButton("Save"); }, "3,1"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Open([&](FrmCorrespond& w) {
      TypeInto(w, 3, 1, "9999");
      way.leave(w);
      EXPECT_EQ(Row(w, 1), "01 | 土地费用 |  |  | ");
      EXPECT_EQ(Active(w), way.activeAfter);
      // A known number over an old one: the name follows.
      TypeInto(w, 3, 2, "6603");
      way.leave(w);
      EXPECT_EQ(Row(w, 2), "01.01 | 土地出让金 | 6603 | 财务费用 | 计入土地费用");
    });
  }
}

TEST_F(FrmCorrespondTest, EnterMovesFromTheAccountToTheDescriptionAndOnToTheNextRow) {
  Open([&](FrmCorrespond& w) {
    TypeInto(w, 3, 1, "5001");
    w.PressKey(key::kEnter);
    EXPECT_EQ(Active(w), "5,1");
    EXPECT_EQ(Row(w, 1), "01 | 土地费用 | 5001 | 开发成本 | ");
    Grid(w).TypeIntoCell("说明");
    w.PressKey(key::kEnter);
    EXPECT_EQ(Active(w), "3,2");
    // An empty account cell keeps the cursor.
    Grid(w).ClickCell(3, 3);
    w.PressKey(key::kEnter);
    EXPECT_EQ(Active(w), "3,3");
    // Enter in the description of the last row does nothing.
    Grid(w).ClickCell(5, 4);
    w.PressKey(key::kEnter);
    EXPECT_EQ(Active(w), "5,4");
    EXPECT_EQ(Row(w, 1), "01 | 土地费用 | 5001 | 开发成本 | 说明");
  });
}

TEST_F(FrmCorrespondTest, AFailedSaveIsToldAndKeepsTheEditsAndTheChangedFlag) {
  struct Failure {
    int32_t number;
    std::string description;
    std::string shown;
  };
  const Failure failures[] = {
      {kAccessDenied, "不能修改科目对应关系", "没有权限：[不能修改科目对应关系]"},
      {10005, "成本科目不存在: 01", "成本科目不存在: 01"},
      // Another user changed the charge since the window read it.
      {20017, "成本科目“01.01 土地出让金”的对应科目已被张会计在 2024-05-06 14:05:09 修改",
       "成本科目“01.01 土地出让金”的对应科目已被张会计在 2024-05-06 14:05:09 修改"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.description);
    saveError = {f.number, f.description};
    const std::size_t boxesBefore = ui().boxes().size();
    ui().Answer(MsgResult::OK);
    Open([&](FrmCorrespond& w) {
      TypeInto(w, 5, 2, "改");
      Bar(w).ClickButton("Save");
      EXPECT_TRUE(w.IsLoaded());
      EXPECT_TRUE(w.IsChanged());
      EXPECT_TRUE(SaveEnabled(w));
      EXPECT_EQ(Row(w, 2), "01.01 | 土地出让金 | 5001.01 | 土地征用费 | 改");
    });
    ASSERT_GT(ui().boxes().size(), boxesBefore);
    EXPECT_EQ(ui().boxes()[boxesBefore].text, f.shown);
    EXPECT_EQ(ui().boxes()[boxesBefore].icon, platform::MsgIcon::Information);
  }
  EXPECT_TRUE(saved.empty());
}

TEST_F(FrmCorrespondTest, TheClosingQuestionSavesDiscardsOrStays) {
  struct Case {
    const char* name;
    std::function<void(FrmCorrespond&)> close;
  };
  const Case closes[] = {
      {"Exit", [](FrmCorrespond& w) { Bar(w).ClickButton("Exit"); }},
      {"close box", [](FrmCorrespond& w) { w.PressCloseBox(); }},
  };
  for (const Case& c : closes) {
    SCOPED_TRACE(c.name);
    saved.clear();
    Show<FrmCorrespond>(window, [&](FrmCorrespond& w) {
      TypeInto(w, 5, 4, "新说明");
      // Cancel: the window stays with its edits.
      ui().Answer(MsgResult::Cancel);
      c.close(w);
      EXPECT_TRUE(w.IsLoaded());
      EXPECT_TRUE(w.IsChanged());
      EXPECT_EQ(Row(w, 4), "02 | 前期工程费 | 6603 | 财务费用 | 新说明");
      // Yes: saved, then closed.
      ui().Answer(MsgResult::Yes);
      c.close(w);
      EXPECT_FALSE(w.IsLoaded());
    });
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], (Strings{"01.01 -> 5001.01: 计入土地费用", "02 -> 6603: 新说明"}));
    // No: closed without saving.
    Show<FrmCorrespond>(window, [&](FrmCorrespond& w) {
      TypeInto(w, 5, 4, "不要的说明");
      ui().Answer(MsgResult::No);
      c.close(w);
      EXPECT_FALSE(w.IsLoaded());
    });
    EXPECT_EQ(saved.size(), 1u);
  }
}

// Fault mended: a save from the closing question that fails keeps the window.
TEST_F(FrmCorrespondTest, ASaveFromTheClosingQuestionThatFailsKeepsTheWindowWithItsEdits) {
  saveError = {10005, "数据库文件只读: demo.db"};
  Show<FrmCorrespond>(window, [&](FrmCorrespond& w) {
    TypeInto(w, 5, 4, "新说明");
    ui().Answer(MsgResult::Yes);
    ui().Answer(MsgResult::OK);
    w.PressCloseBox();
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_TRUE(w.IsChanged());
    EXPECT_TRUE(SaveEnabled(w));
    EXPECT_EQ(Row(w, 4), "02 | 前期工程费 | 6603 | 财务费用 | 新说明");
    // Once the database takes it, the same close saves and ends.
    saveError.reset();
    ui().Answer(MsgResult::Yes);
    Bar(w).ClickButton("Exit");
    EXPECT_FALSE(w.IsLoaded());
  });
  EXPECT_EQ(Boxes(), (Strings{kQuestion, "[Lumora提示] 数据库文件只读: demo.db (information, OK)",
                              kQuestion}));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (Strings{"01.01 -> 5001.01: 计入土地费用", "02 -> 6603: 新说明"}));
}

// Closing resolves a number still in its cell: a number that names no
// account is never stored.
TEST_F(FrmCorrespondTest, ClosingWithANumberStillBeingTypedResolvesItFirst) {
  charges.erase(charges.begin() + 2);
  Show<FrmCorrespond>(window, [&](FrmCorrespond& w) {
    TypeInto(w, 3, 1, "9999");
    ui().Answer(MsgResult::Yes);
    w.PressCloseBox();
    EXPECT_FALSE(w.IsLoaded());
  });
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (Strings{"01.01 -> 5001.01: 计入土地费用", "02 -> 6603: "}));
}

TEST_F(FrmCorrespondTest, F7PicksAnAccountOnTheReferenceAccountSetAndRestoresTheConnection) {
  charges.erase(charges.begin() + 2);
  Open([&](FrmCorrespond& w) {
    // Cancelled: nothing changes.
    Grid(w).ClickCell(3, 1);
    w.PressKey(key::kF7);
    EXPECT_FALSE(w.IsChanged());
    EXPECT_EQ(Row(w, 1), "01 | 土地费用 |  |  | ");
    // Picked: the number and the name, and the window changed.
    pick = {"6603", "财务费用"};
    w.PressKey(key::kF7);
    EXPECT_EQ(Row(w, 1), "01 | 土地费用 | 6603 | 财务费用 | ");
    EXPECT_TRUE(w.IsChanged());
    EXPECT_TRUE(SaveEnabled(w));
    // An account the picker added since the list was read resolves too.
    pick = {"6603.01", "利息支出"};
    Grid(w).ClickCell(3, 2);
    w.PressKey(key::kF7);
    Grid(w).ClickCell(5, 2);
    EXPECT_EQ(Row(w, 2), "01.01 | 土地出让金 | 6603.01 | 利息支出 | 计入土地费用");
    // Only the account column looks up.
    w.PressKey(key::kF7);
  });
  EXPECT_EQ(view_.object->CallsTo("AccountLookup").size(), 3u);
  EXPECT_EQ(propsDuringPick, kRefProps);
  EXPECT_EQ(StoreProps(), kProps);
}

TEST_F(FrmCorrespondTest, ADescriptionStopsAt500CharactersAndTheUserIsTold) {
  charges.erase(charges.begin() + 2);
  const std::string full(499, 'x');
  Open([&](FrmCorrespond& w) {
    TypeInto(w, 5, 3, full + "字");
    EXPECT_EQ(Grid(w).CellText(5, 3), full + "字");
    ui().Answer(MsgResult::OK);
    Grid(w).TypeIntoCell("多");
    // Nothing typed before is lost, and typing goes on where it was.
    EXPECT_EQ(Grid(w).CellText(5, 3), full + "字");
    w.PressKey(key::kBack);
    Grid(w).TypeIntoCell("尾");
    EXPECT_EQ(Grid(w).CellText(5, 3), full + "尾");
    // A phrase an input method commits at once is one input: one message.
    ui().Answer(MsgResult::OK);
    Grid(w).TypeIntoCell("超出的词语");
    EXPECT_EQ(Grid(w).CellText(5, 3), full + "尾");
  });
  const std::string told =
      "[Lumora提示] 说明最多 500 个字符, 多出的字符没有输入。 (information, OK)";
  EXPECT_EQ(Boxes(), (Strings{told, told, kQuestion}));
}

TEST_F(FrmCorrespondTest, F1OpensTheHelpTopicWhereverTheFocusIs) {
  Open([&](FrmCorrespond& w) {
    Grid(w).ClickCell(3, 1);
    w.PressKey(key::kF1);
  });
  EXPECT_EQ(ui().helpTopics(), (std::vector<int32_t>{450062}));
}

TEST_F(FrmCorrespondTest, TheGridFillsTheWindowBelowTheToolbar) {
  Open([&](FrmCorrespond& w) {
    ASSERT_TRUE(w.ResizeTo(9000, 6000));
    const ctl::Grid& g = Grid(w);
    EXPECT_EQ(w.ScaleWidth(), 8880);
    EXPECT_EQ(std::vector<int>({g.Left(), g.Top(), g.Width(), g.Height()}),
              std::vector<int>({10, 430, 8860, 4870}));
    // Too small for the grid: it stays as it was.
    ASSERT_TRUE(w.ResizeTo(200, 800));
    EXPECT_EQ(std::vector<int>({g.Left(), g.Top(), g.Width(), g.Height()}),
              std::vector<int>({10, 430, 8860, 4870}));
  });
}

TEST_F(FrmCorrespondTest, EachOpeningReadsTheListsAfresh) {
  Open([](FrmCorrespond&) {});
  charges = {{"09", "新成本科目", "5001"}};
  Open([&](FrmCorrespond& w) {
    EXPECT_EQ(Rows(w), Strings{"09 | 新成本科目 | 5001 | 开发成本 | "});
    EXPECT_FALSE(w.IsChanged());
  });
  EXPECT_EQ(service_.object->CallsTo("GetAccountsByNumber").size(), 2u);
  EXPECT_EQ(service_.object->CallsTo("GetChargeCorrespond").size(), 2u);
}

// A number typed is read from the reference account set when its cell is
// left, once per opening whether an account has it or not; one whose reading
// fails stays as typed, is told, and neither saves nor closes unchecked.
TEST_F(FrmCorrespondTest, ATypedNumberIsReadWhenItsCellIsLeftAndAFailedReadKeepsIt) {
  std::optional<std::pair<int32_t, std::string>> readError;
  const auto answer = service_.object->HandlerOf("GetAccountsByNumber");
  service_.object->On("GetAccountsByNumber", [&](platform::Args& a) {
    if (readError) platform::Raise(readError->first, readError->second);
    return answer(a);
  });
  const auto asked = [this] {
    Strings out;
    for (const auto& call : service_.object->CallsTo("GetAccountsByNumber")) {
      out.push_back(
          testing_support::DescribeArgs(call.args).substr(std::string(kRefProps).size() + 11));
    }
    return out;
  };
  Open([&](FrmCorrespond& w) {
    TypeInto(w, 3, 1, "5001");
    Grid(w).ClickCell(5, 1);
    TypeInto(w, 3, 3, "9999");
    Grid(w).ClickCell(5, 3);
    // Numbers already read are not asked again, found or not.
    TypeInto(w, 3, 3, "9999");
    Grid(w).ClickCell(5, 3);
    TypeInto(w, 3, 3, "6603");
    Grid(w).ClickCell(5, 3);
    EXPECT_EQ(Row(w, 1), "01 | 土地费用 | 5001 | 开发成本 | ");
    EXPECT_EQ(Row(w, 3), "01.02 | 拆迁补偿费 | 6603 | 财务费用 | ");

    readError = {10003, "数据库文件已损坏: ref.db"};
    ui().Answer(MsgResult::OK);
    TypeInto(w, 3, 2, "5002");
    Grid(w).ClickCell(5, 2);
    EXPECT_EQ(Row(w, 2), "01.01 | 土地出让金 | 5002 | 土地征用费 | 计入土地费用");
    // Save checks the number first: nothing is stored.
    Grid(w).ClickCell(3, 2);
    ui().Answer(MsgResult::OK);
    Bar(w).ClickButton("Save");
    EXPECT_TRUE(saved.empty());
    // Closing stays open with the number.
    ui().Answer(MsgResult::OK);
    Bar(w).ClickButton("Exit");
    EXPECT_TRUE(w.IsLoaded());
    // Read again once the reference account set answers.
    readError.reset();
    Grid(w).ClickCell(5, 2);
    EXPECT_EQ(Row(w, 2), "01.01 | 土地出让金 |  |  | 计入土地费用");
  });
  EXPECT_EQ(asked(), (Strings{"Array(String \"5001.01\", String \"5001.99\", String \"6603\")",
                              "Array(String \"5001\")", "Array(String \"9999\")",
                              "Array(String \"5002\")", "Array(String \"5002\")",
                              "Array(String \"5002\")", "Array(String \"5002\")"}));
  const Strings boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], boxes[1]);
  EXPECT_EQ(boxes[0], boxes[2]);
  EXPECT_NE(boxes[0].find("数据库文件已损坏: ref.db"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[3], kQuestion);
}

// The window lives as long as the process: a closed one holds no lists.
TEST_F(FrmCorrespondTest, AClosedWindowLetsItsListsGo) {
  std::weak_ptr<platform::Object> listed;
  const auto answer = service_.object->HandlerOf("GetChargeCorrespond");
  service_.object->On("GetChargeCorrespond", [&](platform::Args& a) {
    platform::Variant result = answer(a);
    listed = platform::Get(result.ToObject(), "Value", {"CostCharge"}).ToObject();
    return result;
  });
  Open([&](FrmCorrespond& w) {
    EXPECT_FALSE(listed.expired());
    EXPECT_EQ(Row(w, 4), "02 | 前期工程费 | 6603 | 财务费用 | ");
  });
  EXPECT_TRUE(listed.expired());
}

}  // namespace
}  // namespace correspondence_testing
