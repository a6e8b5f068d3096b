#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/control.h"

namespace platform::controls {

// A box with a background colour (0x00BBGGRR) and a picture name.
class PictureBox : public Control {
 public:
  explicit PictureBox(std::string name) : Control("PictureBox", std::move(name)) {}

  uint32_t BackColor() const { return backColor_; }
  void SetBackColor(uint32_t bgr) { Assign(backColor_, bgr, "BackColor"); }
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string picture) { Assign(picture_, std::move(picture), "Picture"); }

 private:
  uint32_t backColor_ = 0x00C0C0C0u;
  std::string picture_;
};

// A lightweight picture; with no picture it is a transparent area that
// still takes the mouse (a splitter grip).
class Image : public Control {
 public:
  explicit Image(std::string name) : Control("Image", std::move(name)) {}

  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string picture) { Assign(picture_, std::move(picture), "Picture"); }

 private:
  std::string picture_;
};

// Colours as 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return (blue << 16) | (green << 8) | red;
}

}  // namespace platform::controls
