#pragma once

#include <string>

#include "platform/controls/control.h"

namespace platform::controls {

enum class TextAlignment { Left = 0, Right = 1, Center = 2 };

// A caption on the window.
class Label : public Control {
 public:
  explicit Label(std::string name) : Control("Label", std::move(name)) {
    AddGet("Caption", [this](Args&) { return Variant(caption_); });
    AddPut("Caption", [this](const Variant& v, Args&) { SetCaption(v.ToText()); });
  }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), "Caption"); }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { Assign(alignment_, a, "Alignment"); }

 private:
  std::string caption_;
  TextAlignment alignment_ = TextAlignment::Left;
};

// A raised (3-D) panel with a caption, used as a title above a pane.
class CaptionPanel : public Control {
 public:
  explicit CaptionPanel(std::string name) : Control("CaptionPanel", std::move(name)) {
    AddGet("Caption", [this](Args&) { return Variant(caption_); });
    AddPut("Caption", [this](const Variant& v, Args&) { SetCaption(v.ToText()); });
  }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), "Caption"); }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { Assign(alignment_, a, "Alignment"); }

 private:
  std::string caption_;
  TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace platform::controls
