// The keys of a desktop text field in the text boxes and in a grid's cell
// being edited: selection, typing over it, the clipboard, words, lines and
// undo, each through the window's keys as the user presses them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/rich_text_box.h"
#include "platform/controls/text_box.h"
#include "platform/controls/utf8.h"
#include "platform/ui.h"

namespace platform::controls {
namespace {

// The text with the selection in brackets and the caret as "|":
// "模板[名称|]" is 名称 selected rightwards, "模板[|名称]" leftwards, "模板|名称"
// a caret without a selection.
std::string Shown(const std::string& text, int anchor, int caret) {
  // Anchor and caret are character positions, so the text is decoded to code points before markers
  // are placed between them.
  const std::vector<char32_t> points = utf8::Decode(text);
  const int from = std::min(anchor, caret);
  const int to = std::max(anchor, caret);
  const bool selection = from != to;
  std::string out;
  // The loop runs one step past the last character so that a marker at the very end is still
  // written. For example, "模板名称" with anchor 2 and caret 4 gives "模板[名称|]".
  for (int i = 0; i <= static_cast<int>(points.size()); ++i) {
    // Only one of the two brackets can fall at a given position, because from and to differ
    // whenever there is a selection.
    if (selection && i == to) out += caret == to ? "|]" : "]";
    if (!selection && i == caret) out += '|';
    if (selection && i == from) out += caret == from ? "[|" : "[";
    if (i < static_cast<int>(points.size())) utf8::Append(out, points[static_cast<std::size_t>(i)]);
  }
  return out;
}

// Plays steps on a window: a key as a shortcut names it ("Shift+Home",
// "Ctrl+V", "Backspace"), or "type:TEXT".
void Play(Form& window, const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    // rfind with position 0 matches only at the start, so this is a prefix test. substr(5) drops
    // the five characters of "type:".
    if (step.rfind("type:", 0) == 0) {
      window.TypeText(step.substr(5));
      continue;
    }
    const std::optional<Shortcut> key = ParseShortcut(step);
    // An ASSERT in a void helper returns from Play only: the remaining steps are skipped, and the
    // calling test goes on to its expectations.
    ASSERT_TRUE(key.has_value()) << step;
    window.PressKey(key->keyCode, key->shift);
  }
}

class TextEditingTest : public ::testing::Test {
 protected:
  TextEditingTest() {
    // A window's rule on typing, as the editor has it for its boxes.
    box.KeyPress.Connect([](int& c) {
      // Setting the code to 0 drops the character, so an apostrophe never reaches the text; the
      // paste case shows "it's" becoming "its".
      if (c == chr::kApostrophe) c = 0;
    });
    box.Change.Connect([this] { ++changes; });
  }

  std::shared_ptr<HeadlessUi> host = std::make_shared<HeadlessUi>();
  // The host and the scope are declared before the window so that the window is destroyed first
  // and the scope is destroyed after it.
  ScopedUi scoped{host};  // a clipboard of the test's own
  Form window{"frmTemplate"};
  TextBox& box = window.Add<TextBox>("txtTplName");
  int changes = 0;
};

// Each case starts from "模板名称" with a given anchor and caret. For example, "Shift+Left shrinks"
// starts at anchor 0, caret 3 and ends at caret 2. In "typing after the caret moved" the undo
// removes only the "b" typed after Home, because moving the caret ends the run of typing that is
// undone in one step.
TEST_F(TextEditingTest, KeysEditAsInADesktopTextField) {
  struct Case {
    const char* name;
    int anchor, caret;  // the selection before
    const char* clipboard;
    std::vector<std::string> steps;
    std::string shown;   // Shown() after
    const char* copied;  // the clipboard after (nullptr: as before)
  } const cases[] = {
      {"Shift+Right selects", 0, 0, "", {"Shift+Right", "Shift+Right"}, "[模板|]名称", nullptr},
      {"Shift+Left shrinks a selection made rightwards",
       0,
       3,
       "",
       {"Shift+Left"},
       "[模板|]名称",
       nullptr},
      {"Shift+Home from the end selects leftwards",
       4,
       4,
       "",
       {"Shift+Home"},
       "[|模板名称]",
       nullptr},
      {"Shift+End then typing replaces", 2, 2, "", {"Shift+End", "type:总"}, "模板总|", nullptr},
      {"Ctrl+A then Backspace empties the box", 2, 2, "", {"Ctrl+A", "Backspace"}, "|", nullptr},
      {"Ctrl+A then typing replaces everything", 1, 1, "", {"Ctrl+A", "type:新"}, "新|", nullptr},
      {"Left from a selection goes to its start", 1, 3, "", {"Left"}, "模|板名称", nullptr},
      {"Right from a selection goes to its end", 3, 1, "", {"Right"}, "模板名|称", nullptr},
      {"Delete takes the selection", 0, 2, "", {"Delete"}, "|名称", nullptr},
      {"Backspace takes the selection", 1, 3, "", {"Backspace"}, "模|称", nullptr},
      {"Home and End move without selecting", 2, 2, "", {"End", "Home"}, "|模板名称", nullptr},
      {"Ctrl+C copies the selection", 0, 2, "", {"Ctrl+C"}, "[模板|]名称", "模板"},
      {"Ctrl+Insert copies too", 2, 4, "", {"Ctrl+Insert"}, "模板[名称|]", "名称"},
      {"Shift+Delete cuts", 0, 2, "", {"Shift+Delete"}, "|名称", "模板"},
      {"Ctrl+X cuts", 2, 4, "", {"Ctrl+X"}, "模板|", "名称"},
      {"Ctrl+V pastes over the selection", 0, 2, "合同", {"Ctrl+V"}, "合同|名称", nullptr},
      {"Shift+Insert pastes", 4, 4, "一", {"Shift+Insert"}, "模板名称一|", nullptr},
      {"a paste takes the first line only",
       4,
       4,
       "第一行\r\n第二行",
       {"Ctrl+V"},
       "模板名称第一行|",
       nullptr},
      {"a paste keeps to the window's rules on typing",
       4,
       4,
       "it's",
       {"Ctrl+V"},
       "模板名称its|",
       nullptr},
      {"Ctrl+Z undoes a run of typing at once",
       4,
       4,
       "",
       {"type:abc", "Ctrl+Z"},
       "模板名称|",
       nullptr},
      {"Ctrl+Y redoes it", 4, 4, "", {"type:abc", "Ctrl+Z", "Ctrl+Y"}, "模板名称abc|", nullptr},
      {"Ctrl+Shift+Z redoes too", 0, 4, "", {"Delete", "Ctrl+Z", "Ctrl+Shift+Z"}, "|", nullptr},
      {"typing after the caret moved is a step of its own",
       4,
       4,
       "",
       {"type:a", "Home", "type:b", "Ctrl+Z"},
       "|模板名称a",
       nullptr},
      {"a paste is one step", 4, 4, "合同", {"type:x", "Ctrl+V", "Ctrl+Z"}, "模板名称x|", nullptr},
      {"undo brings back what Ctrl+A and Backspace took",
       2,
       2,
       "",
       {"Ctrl+A", "Backspace", "Ctrl+Z"},
       "[模板名称|]",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.SetText("模板名称");
    box.SetFocus();
    box.Select(c.anchor, c.caret);
    // The clipboard is set for every case, so a case whose copied field is nullptr checks that the
    // clipboard was left unchanged.
    host->SetClipboardText(c.clipboard);
    Play(window, c.steps);
    EXPECT_EQ(Shown(box.Text(), box.Anchor(), box.Caret()), c.shown);
    // Selections in the clipboard cases are given as anchor and caret, so "Ctrl+X cuts" with 2 and
    // 4 leaves "模板|" and puts 名称 on the clipboard.
    EXPECT_EQ(host->ClipboardText(), c.copied != nullptr ? c.copied : c.clipboard);
  }
}

// In "T101 合同登记 01" the positions are: T101 at 0 to 3, a blank at 4, 合同登记 at 5 to 8, a blank at 9,
// and 01 at 10 and 11. Ctrl+Right from 0 stops at 5, past the blank, and from 5 it stops at 10,
// because the four characters form one word. Ctrl+Backspace at 9 removes 5 to 8, and Ctrl+Delete
// at 0 removes 0 to 4, blank included.
TEST_F(TextEditingTest, CtrlArrowsMoveAndSelectByWord) {
  struct Case {
    const char* name;
    int caret;
    std::vector<std::string> steps;
    std::string shown;
  } const cases[] = {
      {"Ctrl+Right to the next word", 0, {"Ctrl+Right"}, "T101 |合同登记 01"},
      {"a run of Chinese is one word", 5, {"Ctrl+Right"}, "T101 合同登记 |01"},
      {"Ctrl+Left to the word's start", 12, {"Ctrl+Left"}, "T101 合同登记 |01"},
      {"Ctrl+Left over blanks to the word before", 10, {"Ctrl+Left"}, "T101 |合同登记 01"},
      {"Ctrl+Shift+Left selects a word", 9, {"Ctrl+Shift+Left"}, "T101 [|合同登记] 01"},
      {"Ctrl+Backspace deletes a word", 9, {"Ctrl+Backspace"}, "T101 | 01"},
      {"Ctrl+Delete deletes up to the next word", 0, {"Ctrl+Delete"}, "|合同登记 01"},
      {"Ctrl+End and Ctrl+Home", 3, {"Ctrl+End", "Ctrl+Shift+Home"}, "[|T101 合同登记 01]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.SetText("T101 合同登记 01");
    box.SetFocus();
    box.Select(c.caret, c.caret);
    Play(window, c.steps);
    EXPECT_EQ(Shown(box.Text(), box.Anchor(), box.Caret()), c.shown);
  }
}

TEST_F(TextEditingTest, ALockedBoxSelectsAndCopiesButNothingChangesIt) {
  box.SetText("实际成本");
  box.SetLocked(true);
  box.SetFocus();
  host->SetClipboardText("x");
  // SetText has just raised a Change, so the count is reset to count only what the keys do.
  changes = 0;
  // Only Ctrl+A has an effect here: the paste, the cuts, the undo and Backspace leave the text and
  // clipboard as they were, and the selection made by Ctrl+A stays.
  Play(window, {"Ctrl+V", "Ctrl+A", "Shift+Delete", "Ctrl+X", "Ctrl+Z", "Backspace"});
  EXPECT_EQ(Shown(box.Text(), box.Anchor(), box.Caret()), "[实际成本|]");
  EXPECT_EQ(host->ClipboardText(), "x") << "a locked box cuts nothing";
  Play(window, {"Ctrl+C"});
  EXPECT_EQ(host->ClipboardText(), "实际成本");
  EXPECT_EQ(changes, 0);
}

TEST_F(TextEditingTest, AMenuShortcutTakesItsKeyBeforeTheBox) {
  // The editor's Exit is Ctrl+X: the box never sees it.
  int exits = 0;
  MenuItem& file = window.AddMenu("mnuFile", "文件(&F)");
  file.AddItem("mnuFileExit", "退出(&E)", "Ctrl+X").Click.Connect([&](MenuItem&) { ++exits; });
  box.SetText("模板名称");
  box.SetFocus();
  box.Select(0, 4);
  // The menu item takes Ctrl+X before the focused box sees it, so the selected text stays and the
  // clipboard is untouched.
  Play(window, {"Ctrl+X"});
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(box.Text(), "模板名称");
  Play(window, {"Shift+Delete"});
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(host->ClipboardText(), "模板名称") << "Shift+Delete cuts instead";
}

TEST_F(TextEditingTest, TheProgramsTextIsNotTheUsersToUndo) {
  box.SetFocus();
  Play(window, {"type:ab"});
  // Text set by the program after the user's typing is not undone: Ctrl+Z leaves it in place
  // rather than going back to "ab" or to empty.
  box.SetText("从数据库读出");
  Play(window, {"Ctrl+Z"});
  EXPECT_EQ(box.Text(), "从数据库读出");
}

// The positions in "合同\n名称\n末" are 合 0, 同 1, a break at 2, 名 3, 称 4, a break at 5 and 末 6. Down
// from 1, in column 1, lands at 4. Down from 4 lands at 7, the end of the one-character last line.
// Shift+Down from 0 selects 0 to 3.
TEST(RichTextEditingTest, UpDownHomeAndEndWorkByLine) {
  struct Case {
    const char* name;
    int caret;
    std::vector<std::string> steps;
    std::string shown;
  } const cases[] = {
      {"Down keeps the column", 1, {"Down"}, "合同\n名|称\n末"},
      {"Down to a shorter line stops at its end", 4, {"Down"}, "合同\n名称\n末|"},
      {"Up from the first line goes to the start", 1, {"Up"}, "|合同\n名称\n末"},
      {"Shift+Down selects to the line below", 0, {"Shift+Down"}, "[合同\n|]名称\n末"},
      {"Home and End stay on the line", 4, {"Home", "Shift+End"}, "合同\n[名称|]\n末"},
      {"Enter types a line break", 2, {"Enter"}, "合同\n|\n名称\n末"},
  };
  // Nothing here uses the clipboard, so this test sets up no HeadlessUi of its own.
  Form window{"frmNote"};
  RichTextBox& note = window.Add<RichTextBox>("txtNote");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    note.SetText("合同\n名称\n末");
    note.SetFocus();
    note.Select(c.caret, c.caret);
    Play(window, c.steps);
    EXPECT_EQ(Shown(note.Text(), note.Anchor(), note.Caret()), c.shown);
  }
}

TEST(RichTextEditingTest, APasteKeepsItsLineBreaks) {
  auto host = std::make_shared<HeadlessUi>();
  const ScopedUi scoped(host);
  Form window{"frmNote"};
  RichTextBox& note = window.Add<RichTextBox>("txtNote");
  note.SetFocus();
  // The CR LF pair becomes a single LF and the trailing break is kept, unlike a TextBox, which
  // pastes only the first line.
  host->SetClipboardText("合同\r\n名称\n");
  Play(window, {"Ctrl+V"});
  EXPECT_EQ(note.Text(), "合同\n名称\n");
}

// ---- a grid's cell ----------------------------------------------------------------

class CellEditingTest : public ::testing::Test {
 protected:
  // Setters such as SetTypeComboBoxList and SetLock act on the grid's current Col and Row, so each
  // one comes after a SetCol and SetRow. SetCellText takes column then row, so (2,1) is column 2,
  // row 1. The closing ClickCell makes that cell active, and every test starts on it.
  CellEditingTest() {
    grid.SetMaxCols(3);
    grid.SetMaxRows(2);
    grid.SetColumnCellType(3, CellType::ComboBox);
    grid.SetCol(3);
    grid.SetRow(-1);
    grid.SetTypeComboBoxList("借\t贷\t");
    grid.SetCellText(2, 1, "1002.01");
    grid.SetCellText(1, 2, "锁定");
    grid.SetCol(1);
    grid.SetRow(2);
    grid.SetLock(true);
    // This is the same apostrophe rule as the text box fixture, so a paste into a cell is checked
    // against it too.
    grid.KeyPress.Connect([](int& c) {
      if (c == chr::kApostrophe) c = 0;
    });
    // Change passes the column and row, and the text is read when the event fires, so each single
    // character typed shows as its own entry.
    grid.Change.Connect([this](int col, int row) {
      changes.push_back(std::to_string(col) + "," + std::to_string(row) + " " +
                        grid.CellText(col, row));
    });
    grid.ClickCell(2, 1);
  }

  std::string Cell() const {
    const std::string text = grid.CellText(grid.ActiveCol(), grid.ActiveRow());
    // The caret and selection are shown only while the cell is being edited, so a case expecting
    // plain text also shows that no edit is open.
    if (!grid.Editing()) return text;
    return Shown(text, grid.EditAnchor(), grid.EditCaret());
  }

  std::shared_ptr<HeadlessUi> host = std::make_shared<HeadlessUi>();
  ScopedUi scoped{host};
  Form window{"FrmCorrespond"};
  Grid& grid = window.Add<Grid>("spdCorrespone");
  std::vector<std::string> changes;
};

// "F2 edits at the end" traces as follows: in "1002.01" F2 puts the caret at 7, two Lefts move it
// to 5, and Backspace removes the "." at 4, leaving "1002|01". Typing on a cell that is not being
// edited first replaces its text, so "50" then "01" gives "5001". An edit begun by typing ends on
// Left, which moves to column 1, whose cell was never given text.
TEST_F(CellEditingTest, AnEditedCellEditsAsATextField) {
  struct Case {
    const char* name;
    const char* clipboard;
    std::vector<std::string> steps;
    std::string cell;  // the active cell: its text, with the caret while edited
    int col;           // the active column after
    const char* copied;
  } const cases[] = {
      {"typing replaces the text, then goes in at the caret",
       "",
       {"type:50", "type:01"},
       "5001|",
       2,
       nullptr},
      {"Shift+Home selects what was typed, typing replaces it",
       "",
       {"type:ab", "Shift+Home", "type:c"},
       "c|",
       2,
       nullptr},
      {"an edit begun by typing leaves the cell on Left", "", {"type:5", "Left"}, "", 1, nullptr},
      {"F2 edits at the end, Left moves the caret",
       "",
       {"F2", "Left", "Left", "Backspace"},
       "1002|01",
       2,
       nullptr},
      {"Delete in an edit takes the character after the caret",
       "",
       {"F2", "Home", "Delete"},
       "|002.01",
       2,
       nullptr},
      {"Delete clears a cell not being edited", "", {"Delete"}, "", 2, nullptr},
      {"Backspace starts an edit at the end", "", {"Backspace"}, "1002.0|", 2, nullptr},
      {"Ctrl+A in an edit selects the whole text",
       "",
       {"F2", "Ctrl+A", "type:9"},
       "9|",
       2,
       nullptr},
      {"Ctrl+C copies a cell not being edited", "", {"Ctrl+C"}, "1002.01", 2, "1002.01"},
      {"Ctrl+X cuts a cell not being edited", "", {"Ctrl+X"}, "", 2, "1002.01"},
      {"Ctrl+V replaces a cell not being edited with the first line",
       "5001.01\nxx",
       {"Ctrl+V"},
       "5001.01|",
       2,
       nullptr},
      {"a paste keeps to the window's rules on typing", "50'01", {"Ctrl+V"}, "5001|", 2, nullptr},
      {"Ctrl+V in an edit goes in at the caret", ".9", {"F2", "Ctrl+V"}, "1002.01.9|", 2, nullptr},
      {"Shift+Left in an edit selects, Ctrl+C copies it",
       "",
       {"F2", "Shift+Left", "Shift+Left", "Ctrl+C"},
       "1002.[|01]",
       2,
       "01"},
      {"Ctrl+Z in an edit undoes the typing",
       "",
       {"F2", "type:99", "Ctrl+Z"},
       "1002.01|",
       2,
       nullptr},
      {"Enter ends the edit", "", {"F2", "type:9", "Enter", "type:7"}, "7|", 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.ClickCell(2, 1);
    grid.SetCellText(2, 1, "1002.01");
    // Some cases end with an edit open or in column 1, so the click and Escape bring the grid back
    // to cell (2,1) with no edit before the next case.
    window.PressKey(key::kEscape);  // no edit left from the case before
    host->SetClipboardText(c.clipboard);
    Play(window, c.steps);
    EXPECT_EQ(Cell(), c.cell);
    EXPECT_EQ(grid.ActiveCol(), c.col);
    EXPECT_EQ(host->ClipboardText(), c.copied != nullptr ? c.copied : c.clipboard);
  }
}

TEST_F(CellEditingTest, EveryChangeOfTheUsersIsAChangeOfTheCell) {
  // The windows learn of the user's edits from Change: a paste and a cut too.
  host->SetClipboardText("5001");
  // The pasted "5001" raises a Change for each character, like typing. The cut then logs the empty
  // text, and the undo logs "5001" again.
  Play(window, {"Ctrl+V", "Shift+Home", "Ctrl+X", "Ctrl+Z"});
  EXPECT_EQ(changes, (std::vector<std::string>{"2,1 5", "2,1 50", "2,1 500", "2,1 5001", "2,1 ",
                                               "2,1 5001"}));
}

TEST_F(CellEditingTest, TheMouseInTheTextMakesTheArrowsMoveTheCaret) {
  Play(window, {"type:12345"});
  // SelectInCell returns true only while a cell is being edited; here it selects anchor 1 to caret
  // 3 in "12345".
  EXPECT_TRUE(grid.SelectInCell(1, 3));
  EXPECT_EQ(Cell(), "1[23|]45");
  Play(window, {"Left"});
  // After a selection made in the text, Left stays in the cell, whereas an edit begun by typing
  // alone leaves the cell on Left.
  EXPECT_EQ(Cell(), "1|2345") << "Left collapses the selection, in the same cell";
  EXPECT_EQ(grid.ActiveCol(), 2);
}

TEST_F(CellEditingTest, ALockedOrNonTextCellTakesNoEdit) {
  grid.ClickCell(1, 2);
  host->SetClipboardText("x");
  // Cell (1,2) was locked in the fixture, so F2, paste, cut and Delete neither open an edit nor
  // change its text.
  Play(window, {"F2", "Ctrl+V", "Ctrl+X", "Delete"});
  EXPECT_FALSE(grid.Editing());
  EXPECT_EQ(grid.CellText(1, 2), "锁定");
  // Column 3 holds combo box cells, which take no text edit either.
  grid.ClickCell(3, 1);
  Play(window, {"F2", "Ctrl+V"});
  EXPECT_FALSE(grid.Editing());
  EXPECT_TRUE(changes.empty());
  // EditCell returns false for the locked cell.
  EXPECT_FALSE(grid.EditCell(1, 2));
  EXPECT_FALSE(grid.SelectInCell(0, 0)) << "no cell is being edited";
}

TEST_F(CellEditingTest, EditCellIsADoubleClickOnTheText) {
  // EditCell opens the edit with the caret at the end, as F2 does.
  EXPECT_TRUE(grid.EditCell(2, 1));
  EXPECT_EQ(Cell(), "1002.01|");
  Play(window, {"Home", "type:X"});
  EXPECT_EQ(Cell(), "X|1002.01");
}

}  // namespace
}  // namespace platform::controls
