/*
 * Tests RichTextBox colouring and editing on a form. Text is coloured through SelStart, SelLength
 * and SelColor, and typed text takes the colour of the character before the caret. Every change
 * goes into a record of text and colour edits, which TakeChanges hands out and clears. Mirror
 * replays those edits the way a renderer would, and one test compares it with the model after each
 * step. Other tests cover events, Enter and the deleting keys, a locked box, runs, the dump, range
 * errors and reaching SelColor by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/keys.h"
#include "platform/controls/rich_text_box.h"
#include "platform/text.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// Dump names kRed "red" and prints kBlue in hex as "FF0000". kPlain is the colour that uncoloured
// text reports.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kPlain = RichTextBox::kWindowText;

// What a renderer keeps: the text and a colour per character, brought up to
// date with nothing but the change record.
struct Mirror {
  // Holds one entry per character as counted by text::Length, so a multibyte character stays
  // whole. colors runs parallel to chars.
  std::vector<std::string> chars;
  std::vector<uint32_t> colors;

  // Applies edits in record order. A Text edit removes `length` characters at `start` and inserts
  // the new text there in one colour; any other edit recolours `length` characters from `start` in
  // place. For example, on "ab", a Text edit with start 1, length 1 and text "xy" gives "axy".
  void Apply(const RichTextChanges& changes) {
    for (const RichTextEdit& e : changes.edits) {
      if (e.kind == RichTextEdit::Kind::Text) {
        chars.erase(chars.begin() + e.start, chars.begin() + e.start + e.length);
        colors.erase(colors.begin() + e.start, colors.begin() + e.start + e.length);
        const std::size_t n = text::Length(e.text);
        for (std::size_t k = 0; k < n; ++k) {
          // text::Mid counts from 1, hence k + 1.
          chars.insert(chars.begin() + e.start + static_cast<int>(k), text::Mid(e.text, k + 1, 1));
        }
        colors.insert(colors.begin() + e.start, n, e.color);
      } else {
        for (int k = 0; k < e.length; ++k) colors[static_cast<std::size_t>(e.start + k)] = e.color;
      }
    }
  }
  std::string Text() const {
    std::string out;
    for (const auto& c : chars) out += c;
    return out;
  }
};

std::vector<uint32_t> Colors(const RichTextBox& box) {
  std::vector<uint32_t> out;
  for (int i = 0; i < static_cast<int>(text::Length(box.Text())); ++i)
    out.push_back(box.ColorAt(i));
  return out;
}

class RichTextBoxTest : public ::testing::Test {
 protected:
  RichTextBoxTest() {
    // Change records the text it sees, while a "Colors" property notice records only its name.
    // This lets tests tell text edits apart from colouring.
    box.Change.Connect([this] { events.push_back("Change " + box.Text()); });
    box.Changed.Connect([this](std::string_view p) {
      if (p == "Colors") events.push_back("Colors");
    });
  }
  // Colours the characters from `start`, `length` of them, as a window does.
  void Paint(int start, int length, uint32_t color) {
    // Start comes before length and length before colour, so the colour falls on exactly this
    // selection.
    box.SetSelStart(start);
    box.SetSelLength(length);
    box.SetSelColor(color);
  }

  Form window{"frmNote"};
  RichTextBox& box = window.Add<RichTextBox>("txtNote");
  std::vector<std::string> events;
};

TEST_F(RichTextBoxTest, TypedCharactersTakeTheColourBeforeThem) {
  box.SetText("合同编号");
  Paint(0, 2, kRed);
  box.SetFocus();
  box.SetSelLength(0);
  box.SetSelStart(2);
  // Traced: with the first two characters red, caret 2 follows a red character, so the typed
  // character is red. At caret 0 there is no character before, so it takes the first character's
  // red. Caret 6 follows plain text, so the last one is plain. The result is four red characters,
  // then three plain.
  window.TypeText("甲");  // after a red character: red
  box.SetSelStart(0);
  window.TypeText("乙");  // at the start: the first character's colour
  box.SetSelStart(6);
  window.TypeText("丙");  // at the end, after plain text: plain
  EXPECT_EQ(box.Text(), "乙合同甲编号丙");
  EXPECT_EQ(Colors(box), (std::vector<uint32_t>{kRed, kRed, kRed, kRed, kPlain, kPlain, kPlain}));
  EXPECT_EQ(box.Runs(), (std::vector<ColorRun>{{0, 4, kRed}, {4, 3, kPlain}}));
}

TEST_F(RichTextBoxTest, ColouringRaisesNoChangeAndOnlyRealChangesAreKept) {
  box.SetText("单据编号");
  // Taking the record here discards the SetText edit, so later records hold only the colouring.
  box.TakeChanges();
  events.clear();
  Paint(0, 4, kPlain);  // already plain: nothing to draw
  EXPECT_TRUE(box.TakeChanges().Empty());
  Paint(1, 2, kRed);
  // After Paint(1, 2) the middle two characters are already red, so edits[0] is that paint and
  // edits 1 and 2 cover only characters 0 and 3. The no-op paint raised no Colors notice, and no
  // paint raised Change.
  Paint(0, 4, kRed);  // only the first and the last character change
  const RichTextChanges changes = box.TakeChanges();
  ASSERT_EQ(changes.edits.size(), 3u);
  EXPECT_EQ(changes.edits[1].start, 0);
  EXPECT_EQ(changes.edits[1].length, 1);
  EXPECT_EQ(changes.edits[2].start, 3);
  EXPECT_EQ(changes.edits[2].length, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"Colors", "Colors"}));
  EXPECT_EQ(box.Text(), "单据编号");
}

TEST_F(RichTextBoxTest, SelColorWithNothingSelectedColoursTheNextCharacterOnly) {
  box.SetText("ab");
  box.SetFocus();
  box.SetSelStart(2);
  // With nothing selected, the colour applies only to the next typed character: SelColor reports
  // it and "c" comes out blue. Typing later at caret 1 takes plain from "a".
  box.SetSelColor(kBlue);
  EXPECT_EQ(box.SelColor(), kBlue);
  window.TypeText("c");
  box.SetSelStart(1);
  window.TypeText("x");  // after "a": plain again
  EXPECT_EQ(box.Text(), "axbc");
  EXPECT_EQ(box.Runs(), (std::vector<ColorRun>{{0, 3, kPlain}, {3, 1, kBlue}}));
  box.SetSelStart(3);
  box.SetSelLength(1);
  EXPECT_EQ(box.SelColor(), kBlue) << "the first selected character's colour";
}

TEST_F(RichTextBoxTest, EnterTypesALineBreakAndEditingKeysTakeColoursAlong) {
  box.SetText("合同名称");
  Paint(2, 2, kRed);
  box.SetFocus();
  box.SetSelLength(0);
  box.SetSelStart(2);
  window.PressKey(key::kEnter);
  EXPECT_EQ(box.Text(), "合同\n名称");
  // The first Back removes "\n" and the second removes "同". Delete then removes "名", leaving plain
  // "合" and red "称".
  window.PressKey(key::kBack);
  window.PressKey(key::kBack);
  window.PressKey(key::kDelete);
  EXPECT_EQ(box.Text(), "合称");
  EXPECT_EQ(box.Runs(), (std::vector<ColorRun>{{0, 1, kPlain}, {1, 1, kRed}}));
  // Once locked, the box refuses Enter, so the text stays as it was.
  box.SetLocked(true);
  window.PressKey(key::kEnter);
  EXPECT_EQ(box.Text(), "合称") << "a locked box takes no line break";
}

// Whatever the user and the window do, a renderer that applies the change
// record in order draws the model's text in the model's colours.
TEST_F(RichTextBoxTest, TheChangeRecordBringsARendererUpToDate) {
  Mirror mirror;
  box.SetFocus();
  const std::vector<std::function<void()>> steps = {
      [&] { box.SetText("付款单号收款单位"); },
      [&] { Paint(0, 4, kRed); },
      [&] {
        box.SetSelLength(0);
        box.SetSelStart(4);
        window.TypeText("与");
      },
      [&] { Paint(3, 3, kBlue); },
      [&] { window.PressKey(key::kEnter); },
      [&] {
        box.SetSelStart(1);
        box.SetSelLength(5);
        window.TypeText("Z");
      },
      [&] { window.PressKey(key::kBack); },
      [&] { Paint(0, static_cast<int>(text::Length(box.Text())), kPlain); },
      [&] { box.SetText(""); },
      [&] { box.SetText("摘要"); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i]();
    // Each step takes only its own record, so the mirror must stay correct edit by edit, including
    // clearing to empty text.
    mirror.Apply(box.TakeChanges());
    EXPECT_EQ(mirror.Text(), box.Text());
    EXPECT_EQ(mirror.colors, Colors(box));
  }
  EXPECT_TRUE(box.TakeChanges().Empty()) << "taking empties the record";
}

TEST_F(RichTextBoxTest, DumpShowsTheTextTheCaretAndTheColouredRuns) {
  box.SetText("合同编号与合同\n名称");
  Paint(0, 4, kRed);
  Paint(5, 2, kRed);
  Paint(8, 2, kBlue);
  box.SetSelLength(0);
  box.SetSelStart(7);
  // Plain runs are not listed, so "与" at 4 and "\n" at 7 are missing. The line break is printed
  // escaped, and each run reads as colour, start+length, then its text.
  EXPECT_EQ(box.Dump(),
            "txtNote \"合同编号与合同\\n名称\" caret 7, red 0+4 \"合同编号\", red 5+2 \"合同\", "
            "FF0000 8+2 \"名称\"");
  box.SetSelStart(1);
  box.SetSelLength(2);
  // With a selection, "selected" and its length follow the caret position.
  EXPECT_NE(box.Dump().find("\" caret 1, selected 2, red 0+4"), std::string::npos) << box.Dump();
}

TEST_F(RichTextBoxTest, AColourOutsideTheTextIsAnError) {
  box.SetText("ab");
  // ColorAt accepts positions from 0 to the text length minus 1.
  EXPECT_COM_ERROR(box.ColorAt(2), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(box.ColorAt(-1), err::kInvalidPropertyValue, "Invalid property value");
  // Plain text forms one run over the whole text, and empty text has no runs.
  EXPECT_EQ(box.Runs(), (std::vector<ColorRun>{{0, 2, kPlain}}));
  box.SetText("");
  EXPECT_TRUE(box.Runs().empty());
}

TEST_F(RichTextBoxTest, SelColorIsReachedByName) {
  box.SetText("合同");
  box.SetSelStart(0);
  box.SetSelLength(2);
  // SetSelColor by name takes an int32 Variant and colours both selected characters.
  Put(box.shared_from_this(), "SelColor", Variant(static_cast<int32_t>(kRed)));
  EXPECT_EQ(Get(box.shared_from_this(), "SelColor"), Variant(static_cast<int32_t>(kRed)));
  EXPECT_EQ(box.ColorAt(1), kRed);
}

}  // namespace
}  // namespace platform::controls
