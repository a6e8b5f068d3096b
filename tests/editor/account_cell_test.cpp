// The account cell keeps exactly the account the user meant: a cell clicked
// through keeps its account, a text the user put there is resolved wherever
// the focus is when the template is saved or left, and a pick into a locked
// cell shows the source it gives the entry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "tests/editor/commands_fixture.h"

namespace editor_testing {
namespace {

using platform::MsgResult;
using platform::controls::Grid;
using platform::controls::QvText;
using platform::controls::Toolbar;
namespace key = platform::controls::key;
namespace shift = platform::controls::shift;

const char* const kSaved = "[Lumora提示] 模板保存成功! (OK, information)";
const char* const kQuestion = "[Lumora提示] 当前模板已经改变,是否保存? (YesNoCancel, question)";

class AccountCellTest : public AccountLookupTest {
 protected:
  AccountCellTest() {
    // An account earlier in the chart with the name of template 7's first
    // account (5001.01, id 13), as the demo's suppliers sit under 1123 and 2202.
    accounts.insert(accounts.begin(), {10, "1123.001", "开发成本-土建"});
  }

  // Entry k of the last save: "source account-id number".
  std::string SentEntry(int k) {
    if (sent.empty()) return "nothing sent";
    const auto record = platform::As<suite::BrlRecord>(sent.back().record);
    const auto entries = platform::As<suite::BrlCollection>(record->value("Entrys").ToObject());
    const auto entry = platform::As<suite::BrlRecord>(entries->item(k).ToObject());
    return entry->value("FAccProperty").ToString() + " " + entry->value("FAccID").ToString() + " " +
           entry->value("FAccNum").ToString();
  }
  // What row r of the grid shows: "source | account", a "*" after a locked account cell.
  static std::string Row(TestEditor& e, int r) {
    Grid& g = e.Grid();
    return g.CellAt(1, r).shown + " | " + g.CellAt(2, r).shown + (g.CellAt(2, r).locked ? "*" : "");
  }
  // A click into a header box: the focus leaves the grid, whose active cell stays.
  static void ClickInto(platform::controls::Control& control) {
    control.SetFocus();
    control.PressMouse(1, 0, 30, 30);
    control.ReleaseMouse(1, 0, 30, 30);
  }
};

TEST_F(AccountCellTest, OnlyATextTheUserChangedIsLookedUpAgain) {
  struct Case {
    const char* name;
    std::function<void(Grid&)> user;  // in the account cell of row 1, which is then left
    const char* entry;                // as saved
    bool changed;
  };
  const Case cases[] = {
      {"clicked through", [](Grid&) {}, "2 13 5001.01", false},
      {"clicked through by the keyboard",
       [](Grid& g) {
         g.ParentForm()->PressKey(key::kLeft);
         g.ParentForm()->PressKey(key::kRight);
       },
       "2 13 5001.01", false},
      // Text the user typed takes the first account it names.
      {"the shared name typed", [](Grid& g) { g.TypeIntoCell("开发成本-土建"); }, "2 10 1123.001",
       true},
      {"its own number typed", [](Grid& g) { g.TypeIntoCell("5001.01"); }, "2 13 5001.01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    bool changed = !c.changed;
    std::string shown;
    OpenStored(7, [&](TestEditor& e) {
      e.Grid().ClickCell(2, 1);
      c.user(e.Grid());
      e.Grid().ClickCell(3, 1);
      changed = e.IsChanged();
      shown = Row(e, 1);
      ui().Answer(MsgResult::OK);
      e.PressKey(key::kS, shift::kCtrl);
    });
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(shown, "指定科目 | 开发成本-土建");
    EXPECT_EQ(SentEntry(1), c.entry);
  }
}

TEST_F(AccountCellTest, ASaveResolvesTheTypedAccountWhereverTheFocusIs) {
  struct Case {
    const char* name;
    const char* typed;
    std::function<void(TestEditor&)> then;  // before Ctrl+S
    std::vector<std::string> boxes;
    std::vector<std::string> reports;
    const char* entry;  // as sent
    const char* cell;   // the account cell after the save
  };
  const auto stay = [](TestEditor&) {};
  const auto toName = [](TestEditor& e) { ClickInto(*e.FindAs<QvText>("txtTplName")); };
  const Case cases[] = {
      {"in the grid", "1002", stay, {kSaved}, {}, "2 11 1002", "银行存款"},
      {"in the name box", "1002", toName, {kSaved}, {}, "2 11 1002", "银行存款"},
      // A text that names no account is not saved and not lost: the user mends it.
      {"no account, in the grid",
       "1002.01",
       stay,
       {},
       {"第1条分录没有输入科目!"},
       "nothing sent",
       "1002.01"},
      {"no account, in the name box",
       "1002.01",
       toName,
       {},
       {"第1条分录没有输入科目!"},
       "nothing sent",
       "1002.01"},
      // An emptied cell drops the account: the save then says it is missing.
      {"emptied", "", toName, {}, {"第1条分录没有输入科目!"}, "nothing sent", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    const std::size_t boxesBefore = Boxes().size(), reportsBefore = Reports().size();
    std::string cell;
    bool changed = false;
    std::vector<std::string> boxes, reports;  // what the save showed
    OpenStored(7, [&](TestEditor& e) {
      e.Grid().ClickCell(2, 1);
      if (*c.typed != '\0') {
        e.Grid().TypeIntoCell(c.typed);
      } else {
        e.PressKey(key::kDelete);
      }
      c.then(e);
      if (!c.boxes.empty()) ui().Answer(MsgResult::OK);
      e.PressKey(key::kS, shift::kCtrl);
      cell = e.Grid().CellText(2, 1);
      changed = e.IsChanged();
      boxes = Boxes();
      reports = Reports();
    });
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + boxesBefore, boxes.end()), c.boxes);
    EXPECT_EQ(std::vector<std::string>(reports.begin() + reportsBefore, reports.end()), c.reports);
    EXPECT_EQ(SentEntry(1), c.entry);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(changed, c.boxes.empty()) << "a save that stored nothing leaves the changes";
  }
}

TEST_F(AccountCellTest, ATypedAccountIsAChangeToAskAboutOnEveryWayOut) {
  struct Case {
    const char* name;
    std::function<void(TestEditor&)> leave;
  };
  const Case ways[] = {
      {"Exit", [](TestEditor& e) { e.ClickMenu("mnuFileExit"); }},
      {"the toolbar's 退出",
       [](TestEditor& e) { e.FindAs<Toolbar>("tlbTool")->ClickButton("EXIT"); }},
      {"a move", [](TestEditor& e) { e.FindAs<Toolbar>("tlbTool")->ClickButton("MOVENEXT"); }},
      {"New", [](TestEditor& e) { e.ClickMenu("mnuFileNew"); }},
      {"the close box", [](TestEditor& e) { e.PressCloseBox(); }},
  };
  for (const Case& way : ways) {
    for (const char* typed : {"1002", "1002.01"}) {
      SCOPED_TRACE(std::string(way.name) + ", typed " + typed);
      const std::size_t before = Boxes().size();
      std::string cell;
      bool open = false;
      std::vector<std::string> boxes;  // what leaving showed
      OpenStored(7, [&](TestEditor& e) {
        e.Grid().ClickCell(2, 1);
        e.Grid().TypeIntoCell(typed);
        ui().Answer(MsgResult::Cancel);
        way.leave(e);
        open = e.Visible();
        cell = e.Grid().CellText(2, 1);
        boxes = Boxes();
      });
      EXPECT_EQ(std::vector<std::string>(boxes.begin() + before, boxes.end()),
                std::vector<std::string>{kQuestion});
      EXPECT_TRUE(open) << "Cancel stays";
      // A known account is resolved before the question; an unknown text is kept.
      EXPECT_EQ(cell, std::string(typed) == "1002" ? "银行存款" : "1002.01");
    }
  }
  // The account it had, typed again, is no change: nothing is asked.
  const std::size_t before = Boxes().size();
  bool open = true;
  OpenStored(7, [&](TestEditor& e) {
    e.Grid().ClickCell(2, 1);
    e.Grid().TypeIntoCell("5001.01");
    e.ClickMenu("mnuFileExit");
    open = e.Visible();
  });
  EXPECT_EQ(Boxes().size(), before);
  EXPECT_FALSE(open);
}

TEST_F(AccountCellTest, APickIntoALockedCellShowsTheEntryAsGivenAndIsStoredSo) {
  pick = "2202";
  std::string before, after;
  OpenStored(7, [&](TestEditor& e) {
    e.realLookup = true;
    Grid& g = e.Grid();
    g.ClickCell(2, 2);  // the credit's source is 供应商往来科目: its account is locked
    before = Row(e, 2);
    e.PressKey(key::kF7);
    g.ClickCell(3, 2);
    after = Row(e, 2);
    // The debit then takes another source, so that the two differ on screen and stored.
    g.ChooseItem(1, 1, g.FindItem(1, 1, "成本科目对应科目"));
    ui().Answer(MsgResult::OK);
    e.PressKey(key::kS, shift::kCtrl);
  });
  EXPECT_EQ(before, "供应商往来科目 | *");
  EXPECT_EQ(after, "指定科目 | 应付账款") << "as if 指定科目 had been chosen and 2202 typed";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kSaved}));
  EXPECT_EQ(SentEntry(1), "1 0 ");
  EXPECT_EQ(SentEntry(2), "2 12 2202");
}

TEST_F(AccountCellTest, OnASystemTemplateALockedAccountTakesNoPick) {
  pick = "2202";
  std::string row;
  bool changed = true;
  OpenStored(9, [&](TestEditor& e) {
    e.realLookup = true;
    e.Grid().ClickCell(2, 2);  // source 3, and the sources cannot change
    e.PressKey(key::kF7);
    e.Grid().ClickCell(2, 1);
    row = Row(e, 2);
    changed = e.IsChanged();
  });
  EXPECT_TRUE(seenProps.empty()) << "the picker does not open";
  EXPECT_EQ(row, "供应商往来科目 | *");
  EXPECT_FALSE(changed);
}

TEST_F(AccountCellTest, APickMadeFromAHeaderBoxIsResolvedByTheSave) {
  pick = "2202";
  std::string cellAfterPick;
  OpenStored(7, [&](TestEditor& e) {
    e.realLookup = true;
    e.Grid().ClickCell(2, 1);
    ClickInto(*e.FindAs<QvText>("txtTplName"));
    e.PressKey(key::kF7);
    cellAfterPick = e.Grid().CellText(2, 1);
    ui().Answer(MsgResult::OK);
    e.PressKey(key::kS, shift::kCtrl);
  });
  EXPECT_EQ(cellAfterPick, "2202");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kSaved}));
  EXPECT_EQ(SentEntry(1), "2 12 2202");
}

TEST_F(AccountCellTest, AStoredTemplateWithoutEntriesTakesItsFirstChoicesAsANewOneDoes) {
  templates[20] = Stored(20, "T-0", "没有分录", 1, 0, {});
  std::string row;
  int32_t source = 0;
  OpenStored(20, [&](TestEditor& e) {
    Grid& g = e.Grid();
    g.ChooseItem(1, 1, g.FindItem(1, 1, "供应商往来科目"));
    row = Row(e, 1);
    source = e.EntryAt(1) == nullptr ? -1 : e.EntryAt(1)->AcctPropety;
  });
  EXPECT_EQ(row, "供应商往来科目 | *");
  EXPECT_EQ(source, 3);
}

}  // namespace
}  // namespace editor_testing
