#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/text_box.h"

namespace platform::controls {

// One edit of a rich text box's content, in the order made. Positions and
// lengths count characters (code points) as they were at the time of the edit.
struct RichTextEdit {
  enum class Kind { Text, Color };
  Kind kind = Kind::Text;
  int start = 0;
  int length = 0;      // Text: the characters replaced; Color: the characters coloured
  std::string text;    // Text: what replaced them
  uint32_t color = 0;  // Text: the colour of the new characters; Color: the new colour

  friend bool operator==(const RichTextEdit& a, const RichTextEdit& b) {
    return a.kind == b.kind && a.start == b.start && a.length == b.length && a.text == b.text &&
           a.color == b.color;
  }
};

// What changed in a rich text box since its renderer last looked
// (RichTextBox::TakeChanges): the edits in order.
struct RichTextChanges {
  std::vector<RichTextEdit> edits;
  bool Empty() const { return edits.empty(); }
};

// A run of characters of one colour.
struct ColorRun {
  int start = 0;
  int length = 0;
  uint32_t color = 0;
  friend bool operator==(const ColorRun& a, const ColorRun& b) {
    return a.start == b.start && a.length == b.length && a.color == b.color;
  }
};

// A text box whose characters each have a colour, over several lines.
//
// Text, caret and selection are a text box's (SelStart, SelLength in
// characters; setting Text puts the caret at the start; Change is raised
// whenever the text changes). Enter types a line break ("\n").
//
// Colours are 0x00BBGGRR, or a system colour (0x80000000 + index) such as
// kWindowText, which the renderer draws in the desktop's own colour.
// SelColor colours the selected characters; with nothing selected it is the
// colour the next characters typed (or put in) take. Characters put in otherwise take
// the colour of the character before them (the first one's at the start).
// Colouring raises no Change: the text is the same.
//
// Renderers: every change of text and colour is kept until TakeChanges hands
// it over, and Changed is raised with "Text" or "Colors" (and "SelStart",
// "SelLength" for the caret). Work costs in proportion to what changed.
class RichTextBox : public TextBox {
 public:
  // The system's window-text colour: the colour of plain text.
  static constexpr uint32_t kWindowText = 0x80000008u;

  explicit RichTextBox(std::string name);

  // The colour of the first selected character; with nothing selected, the
  // colour typing would give.
  uint32_t SelColor() const;
  void SetSelColor(uint32_t color);
  // The colour of the character at a 0-based position; outside the text raises 380.
  uint32_t ColorAt(int position) const;
  // The text's colours as runs, in order; none for an empty text.
  std::vector<ColorRun> Runs() const;

  // What changed since the last call, for the renderer; empties the record.
  RichTextChanges TakeChanges();

  // What the user sees, one line: the text, the caret, and every run not in
  // the window-text colour with its characters:
  //   txtNote "合同编号与合同" caret 7, red 0+4 "合同编号", red 5+2 "合同"
  std::string Dump() const;

 protected:
  bool MultiLine() const override { return true; }
  void TextReplaced(int start, int removed, std::string_view inserted) override;

 private:
  // The colour new characters at `start` take.
  uint32_t InsertionColor(int start) const;

  std::vector<uint32_t> colors_;  // one per character
  // The colour the next characters put in take, set by SelColor with nothing
  // selected; used once.
  bool typingColorSet_ = false;
  uint32_t typingColor_ = kWindowText;
  RichTextChanges changes_;
};

// "red", "window text" or the colour in hex (BBGGRR), for dumps.
std::string ColorName(uint32_t color);

}  // namespace platform::controls
