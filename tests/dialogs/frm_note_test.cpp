/*
 * Tests the note-formula dialog. It lists the units of a template type, read through an Execute2
 * query, and edits a formula in a rich text box, where every stretch of text that spells a unit is
 * coloured red and single quotes are stripped as they appear. OK hands back the text trimmed of
 * blanks at both ends, while Cancel, Esc and the close box keep the note as it was given. Most
 * tests use Edit, which always cancels and reads the box just before that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/frm_note.h"
#include "tests/controls/com_error.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialogs_testing {
namespace {

namespace ctl = platform::controls;
namespace key = platform::controls::key;
using dialogs::frmNote;

// The fake connection answers Execute2 only when the query text matches a key of `units` exactly;
// any other query gets an empty record set.
constexpr const char* kContractUnits = "Select FCaption from XR_VoucherTNote where finterid=101";

class FrmNoteTest : public DialogTest {
 protected:
  FrmNoteTest() {
    units[kContractUnits] = {"合同", "合同名称", "合同编号", "单据编号"};
    // Type 101 makes the dialog issue exactly kContractUnits.
    dialog.SetTplType(101);
  }
  static ctl::RichTextBox& Box(frmNote& f) { return *f.FindAs<ctl::RichTextBox>("txtNote"); }
  static ctl::ListBox& Units(frmNote& f) { return *f.FindAs<ctl::ListBox>("lstNoteUnit"); }
  static void Press(frmNote& f, const char* button) {
    f.FindAs<ctl::CommandButton>(button)->PressButton();
  }
  // Opens the dialog on `note`; the user does `act` and the box is read
  // before the dialog is cancelled.
  std::string Edit(const std::string& note, const std::function<void(frmNote&)>& act) {
    // The note is set before showing, since the box is filled from it when the dialog opens.
    dialog.SetNote(note);
    std::string seen;
    Show<frmNote>(dialog, [&](frmNote& f) {
      act(f);
      seen = Box(f).Dump();
      Press(f, "cmdCancel");
    });
    return seen;
  }

  frmNote dialog;
};

// The dump gives red stretches as start+length in characters; 合同 inside 合同名称 is not listed apart,
// because the two red runs are reported as one stretch each.
TEST_F(FrmNoteTest, OpensWithTheUnitsOfItsTypeAndTheFormulaColoured) {
  std::vector<std::string> seen;
  dialog.SetNote("合同名称与合同编号");
  Show<frmNote>(dialog, [&](frmNote& f) {
    seen = {f.Caption(), Units(f).Dump(), Box(f).Dump(),
            f.ActiveControl() == nullptr ? "" : f.ActiveControl()->Name()};
    f.PressKey(key::kEscape);
  });
  EXPECT_EQ(queries, (std::vector<std::string>{kContractUnits}));
  EXPECT_EQ(
      seen,
      (std::vector<std::string>{
          "摘要定义", "lstNoteUnit 合同|合同名称|合同编号|单据编号, selected none",
          "txtNote \"合同名称与合同编号\" caret 9, red 0+4 \"合同名称\", red 5+4 \"合同编号\"",
          "txtNote"}));
  EXPECT_FALSE(dialog.IsLoaded());
}

TEST_F(FrmNoteTest, ADoubleClickedUnitGoesInAtTheCaret) {
  struct Case {
    const char* name;
    const char* note;
    int selStart;
    int selLength;
    const char* unit;
    const char* seen;
  };
  // The unit goes in at the selection start without replacing the selection, and the caret lands
  // after it: "甲乙丙" with start 1 and length 2 gives 甲单据编号乙丙 with caret 1+4=5. Adjacent red runs
  // merge, as 合同合同名称 shows as 0+6.
  const Case cases[] = {
      {"caret at the start", "与日期", 0, 0, "合同",
       "txtNote \"合同与日期\" caret 2, red 0+2 \"合同\""},
      {"caret at the end", "合同", 2, 0, "合同名称",
       "txtNote \"合同合同名称\" caret 6, red 0+6 \"合同合同名称\""},
      // "单据编号" is split, "合同编号" made.
      {"caret in the middle", "单据编号", 2, 0, "合同",
       "txtNote \"单据合同编号\" caret 4, red 2+4 \"合同编号\""},
      {"a selection stays, the unit goes before it", "甲乙丙", 1, 2, "单据编号",
       "txtNote \"甲单据编号乙丙\" caret 5, red 1+4 \"单据编号\""},
      {"an empty formula", "", 0, 0, "合同编号",
       "txtNote \"合同编号\" caret 4, red 0+4 \"合同编号\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string seen = Edit(c.note, [&](frmNote& f) {
      Box(f).SetSelStart(c.selStart);
      Box(f).SetSelLength(c.selLength);
      Units(f).DoubleClickItem(Units(f).FindItem(c.unit));
    });
    EXPECT_EQ(seen, c.seen);
  }
}

// Colouring is redone on each keystroke, and matching is case-sensitive, so "abc" stays plain
// while "ABC" turns red.
TEST_F(FrmNoteTest, EveryOccurrenceOfAUnitTurnsRedAsOneTypes) {
  units[kContractUnits] = {"合同", "合同名称", "ABC"};
  std::vector<std::string> seen;
  Edit("", [&](frmNote& f) {
    for (const char* typed : {"合", "同", "名", "称", "与", "合", "同", "abc", "ABC"}) {
      Box(f).Type(typed);
      seen.push_back(Box(f).Dump());
    }
  });
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "txtNote \"合\" caret 1",
                "txtNote \"合同\" caret 2, red 0+2 \"合同\"",
                "txtNote \"合同名\" caret 3, red 0+2 \"合同\"",
                "txtNote \"合同名称\" caret 4, red 0+4 \"合同名称\"",
                "txtNote \"合同名称与\" caret 5, red 0+4 \"合同名称\"",
                "txtNote \"合同名称与合\" caret 6, red 0+4 \"合同名称\"",
                "txtNote \"合同名称与合同\" caret 7, red 0+4 \"合同名称\", red 5+2 \"合同\"",
                // Another letter case is not the unit.
                "txtNote \"合同名称与合同abc\" caret 10, red 0+4 \"合同名称\", red 5+2 \"合同\"",
                "txtNote \"合同名称与合同abcABC\" caret 13, red 0+4 \"合同名称\", red 5+2 "
                "\"合同\", red 10+3 \"ABC\"",
            }));
}

// Back removes 号 at the end and Delete removes 合 at the start, leaving 同编, which matches no unit
// and so has no red.
TEST_F(FrmNoteTest, EditingAUnitAwayTurnsItPlainAgain) {
  const std::string seen = Edit("合同编号", [](frmNote& f) {
    f.PressKey(key::kBack);
    f.PressKey(key::kHome);
    f.PressKey(key::kDelete);
  });
  EXPECT_EQ(seen, "txtNote \"同编\" caret 0");
}

// A typed quote is removed and the caret stays where it was; typing "''丙" at caret 1 gives 合丙同甲乙
// with caret 2, which splits 合同 and clears its colour.
TEST_F(FrmNoteTest, SingleQuotesVanishAtOnceAndTheCaretStays) {
  std::vector<std::string> seen;
  Edit("合同", [&](frmNote& f) {
    Box(f).Type("'");
    seen.push_back(Box(f).Dump());
    Box(f).Type("甲'乙");
    seen.push_back(Box(f).Dump());
    f.PressKey(key::kHome);
    f.PressKey(key::kRight);
    Box(f).Type("'");
    seen.push_back(Box(f).Dump());
    Box(f).Type("''丙");
    seen.push_back(Box(f).Dump());
  });
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "txtNote \"合同\" caret 2, red 0+2 \"合同\"",
                      "txtNote \"合同甲乙\" caret 4, red 0+2 \"合同\"",
                      "txtNote \"合同甲乙\" caret 1, red 0+2 \"合同\"",
                      "txtNote \"合丙同甲乙\" caret 2",
                  }));
}

// The quotes are stripped when the note is loaded, and OK returns the stripped text.
TEST_F(FrmNoteTest, AFormulaHandedInWithQuotesIsShownAndReturnedWithoutThem) {
  std::string seen;
  dialog.SetNote("'合同'编号'");
  Show<frmNote>(dialog, [&](frmNote& f) {
    seen = Box(f).Dump();
    Press(f, "cmdOK");
  });
  EXPECT_EQ(seen, "txtNote \"合同编号\" caret 4, red 0+4 \"合同编号\"");
  EXPECT_EQ(dialog.Note(), "合同编号");
}

// OK trims blanks only at the ends; with nothing typed, the note given comes back unchanged.
TEST_F(FrmNoteTest, OkGivesTheFormulaWithoutBlanksAtEitherEnd) {
  struct Case {
    const char* name;
    const char* typed;
    const char* note;
  };
  const Case cases[] = {
      {"blanks at both ends", "  合同名称  ", "合同名称"},
      {"only blanks", "   ", ""},
      {"blanks inside stay", "合同 名称", "合同 名称"},
      {"nothing typed", "", "原有摘要"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmNote f;
    f.SetTplType(101);
    // A case that types starts from an empty note, so the box holds exactly the typed text.
    f.SetNote(*c.typed == '\0' ? "原有摘要" : "");
    Show<frmNote>(f, [&](frmNote& opened) {
      if (*c.typed != '\0') Box(opened).Type(c.typed);
      Press(opened, "cmdOK");
    });
    EXPECT_EQ(f.Note(), c.note);
    EXPECT_FALSE(f.IsLoaded());
  }
}

// Even after typing and inserting a unit, closing without OK returns the note exactly as given,
// quotes included.
TEST_F(FrmNoteTest, CancelEscAndTheCloseBoxLeaveTheFormulaAsGiven) {
  struct Case {
    const char* name;
    std::function<void(frmNote&)> close;
  };
  const Case cases[] = {
      {"cancel", [](frmNote& f) { Press(f, "cmdCancel"); }},
      {"Esc", [](frmNote& f) { f.PressKey(key::kEscape); }},
      {"close box", [](frmNote& f) { f.PressCloseBox(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmNote f;
    f.SetTplType(101);
    f.SetNote("'合同'编号");  // the box shows it without its quotes
    Show<frmNote>(f, [&](frmNote& opened) {
      Box(opened).Type("改");
      Units(opened).DoubleClickItem(0);
      c.close(opened);
    });
    EXPECT_EQ(f.Note(), "'合同'编号");
    EXPECT_FALSE(f.IsLoaded());
  }
}

// Type 999 has no entry in `units`, so the list is empty and nothing is coloured.
TEST_F(FrmNoteTest, ATypeWithoutUnitsGivesPlainText) {
  dialog.SetTplType(999);
  std::vector<std::string> seen;
  Edit("合同编号", [&](frmNote& f) {
    Box(f).Type("单据编号");
    seen = {Units(f).Dump(), Box(f).Dump()};
  });
  EXPECT_EQ(queries,
            (std::vector<std::string>{"Select FCaption from XR_VoucherTNote where finterid=999"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"lstNoteUnit (no items), selected none",
                                            "txtNote \"合同编号单据编号\" caret 8"}));
}

TEST_F(FrmNoteTest, AUnitWithAnEmptyCaptionIsSkipped) {
  // The empty caption sits in the result set, yet 合同 still colours 0+2 and the typed x stays
  // plain.
  units[kContractUnits] = {"", "合同"};
  EXPECT_EQ(Edit("合同", [](frmNote& f) { Box(f).Type("x"); }),
            "txtNote \"合同x\" caret 3, red 0+2 \"合同\"");
}

// The query error leaves ShowModal with its own code and text; the dialog is never shown and the
// note is unchanged.
TEST_F(FrmNoteTest, AFailingQueryReachesTheWindowsCaller) {
  connection_.object->Raises("Execute2", 20005, "数据库操作失败: demo.db");
  dialog.SetNote("合同");
  EXPECT_COM_ERROR(platform::ShowModal(dialog), 20005, "数据库操作失败: demo.db");
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(dialog.Note(), "合同");
}

}  // namespace
}  // namespace dialogs_testing
