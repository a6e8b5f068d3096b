#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/control.h"

namespace platform::controls {

enum class TextAlignment { Left = 0, Right = 1, Center = 2 };

// A control that shows a caption: the base of Label and CaptionPanel.
class CaptionedControl : public Control {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), "Caption"); }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { Assign(alignment_, a, "Alignment"); }
  // The colour of the caption (BGR), kNoColor for the window's text colour.
  static constexpr uint32_t kNoColor = 0xFFFFFFFFu;
  uint32_t ForeColor() const { return foreColor_; }
  void SetForeColor(uint32_t bgr) { Assign(foreColor_, bgr, "ForeColor"); }

 protected:
  CaptionedControl(std::string typeName, std::string name)
      : Control(std::move(typeName), std::move(name)) {
    AddGet("Caption", [this](Args&) { return Variant(caption_); });
    AddPut("Caption", [this](const Variant& v, Args&) { SetCaption(v.ToText()); });
  }

 private:
  std::string caption_;
  TextAlignment alignment_ = TextAlignment::Left;
  uint32_t foreColor_ = kNoColor;
};

// A caption on the window.
class Label : public CaptionedControl {
 public:
  explicit Label(std::string name) : CaptionedControl("Label", std::move(name)) {}
};

// A raised (3-D) panel with a caption, used as a title above a pane.
class CaptionPanel : public CaptionedControl {
 public:
  explicit CaptionPanel(std::string name) : CaptionedControl("CaptionPanel", std::move(name)) {}
};

}  // namespace platform::controls
