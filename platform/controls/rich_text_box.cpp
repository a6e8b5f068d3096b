/*
 * Keeps one colour per character of a text box beside its text, and records every text and colour
 * change for a renderer to collect. TextBox reports each replacement through TextReplaced, which
 * resizes colors_ to match and logs a Text edit. SetSelColor recolours runs and logs Color edits.
 * A colour set with nothing selected waits in typingColor_ and is spent on the next replacement.
 * TakeChanges hands the log over and starts a new one.
 */
#include "platform/controls/rich_text_box.h"

#include <algorithm>
#include <cstdio>

#include "platform/controls/errors.h"
#include "platform/controls/keys.h"
#include "platform/text.h"

namespace platform::controls {
namespace {

constexpr uint32_t kRed = 0x0000FFu;

// The text as one dump line shows it: a line break as "\n".
std::string OneLine(std::string_view text) {
  return text::ReplaceAll(text, "\n", "\\n");
}

}  // namespace

// Only exact red and kWindowText get names; others print as at least six hex digits, so a system
// colour like 0x80000005 shows all eight.
std::string ColorName(uint32_t color) {
  if (color == kRed) return "red";
  if (color == RichTextBox::kWindowText) return "window text";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(color));
  return hex;
}

RichTextBox::RichTextBox(std::string name) : TextBox("RichTextBox", std::move(name)) {
  AddGet("SelColor", [this](Args&) { return Variant(static_cast<int32_t>(SelColor())); });
  AddPut("SelColor",
         [this](const Variant& v, Args&) { SetSelColor(static_cast<uint32_t>(v.ToLong())); });
}

uint32_t RichTextBox::InsertionColor(int start) const {
  // A pending typing colour wins. Otherwise the character before start gives the colour, position
  // 0 takes the first character's, and a start past the end is clamped: with colours {A,B}, start
  // 2 gives B.
  if (typingColorSet_) return typingColor_;
  if (colors_.empty()) return kWindowText;
  const auto at = static_cast<std::size_t>(start > 0 ? start - 1 : 0);
  return colors_[std::min(at, colors_.size() - 1)];
}

uint32_t RichTextBox::SelColor() const {
  if (SelLength() > 0) return colors_[static_cast<std::size_t>(SelStart())];
  return InsertionColor(SelStart());
}

void RichTextBox::SetSelColor(uint32_t color) {
  if (SelLength() == 0) {
    typingColorSet_ = true;
    typingColor_ = color;
    return;
  }
  const auto from = static_cast<std::size_t>(SelStart());
  const auto to = from + static_cast<std::size_t>(SelLength());
  // Only the characters whose colour really changes are recorded, run by run.
  bool changed = false;
  std::size_t i = from;
  // Colouring 0..4 red when only position 2 is red already records two edits, 0+2 and 3+2.
  while (i < to) {
    if (colors_[i] == color) {
      ++i;
      continue;
    }
    const std::size_t runStart = i;
    while (i < to && colors_[i] != color) colors_[i++] = color;
    RichTextEdit edit;
    edit.kind = RichTextEdit::Kind::Color;
    edit.start = static_cast<int>(runStart);
    edit.length = static_cast<int>(i - runStart);
    edit.color = color;
    changes_.edits.push_back(std::move(edit));
    changed = true;
  }
  if (changed) NotifyChanged("Colors");
}

uint32_t RichTextBox::ColorAt(int position) const {
  if (position < 0 || position >= static_cast<int>(colors_.size())) RaiseInvalidPropertyValue();
  return colors_[static_cast<std::size_t>(position)];
}

std::vector<ColorRun> RichTextBox::Runs() const {
  std::vector<ColorRun> runs;
  // Colours {R,R,W} give runs 0+2 R and 2+1 W.
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    if (!runs.empty() && runs.back().color == colors_[i]) {
      ++runs.back().length;
    } else {
      runs.push_back(ColorRun{static_cast<int>(i), 1, colors_[i]});
    }
  }
  return runs;
}

RichTextChanges RichTextBox::TakeChanges() {
  RichTextChanges out = std::move(changes_);
  changes_ = RichTextChanges{};
  return out;
}

void RichTextBox::TextReplaced(int start, int removed, std::string_view inserted) {
  // The colour is read before erasing. Any replacement, even a pure deletion, uses up a pending
  // typing colour.
  const uint32_t color = InsertionColor(start);
  typingColorSet_ = false;
  const auto first = colors_.begin() + start;
  colors_.erase(first, first + removed);
  colors_.insert(colors_.begin() + start, text::Length(inserted), color);
  RichTextEdit edit;
  edit.kind = RichTextEdit::Kind::Text;
  edit.start = start;
  edit.length = removed;
  edit.text = std::string(inserted);
  edit.color = color;
  changes_.edits.push_back(std::move(edit));
}

std::string RichTextBox::Dump() const {
  std::string out = Name() + " \"" + OneLine(Text()) + "\" caret " + std::to_string(SelStart());
  if (SelLength() > 0) out += ", selected " + std::to_string(SelLength());
  // run.start is 0-based and is passed to text::Mid as start + 1.
  for (const ColorRun& run : Runs()) {
    if (run.color == kWindowText) continue;
    out += ", " + ColorName(run.color) + " " + std::to_string(run.start) + "+" +
           std::to_string(run.length) + " \"" +
           OneLine(text::Mid(Text(), static_cast<std::size_t>(run.start) + 1,
                             static_cast<std::size_t>(run.length))) +
           "\"";
  }
  return out;
}

}  // namespace platform::controls
