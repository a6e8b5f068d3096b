#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

class ImageList;
class Toolbar;

enum class ButtonStyle { Default = 0, Check = 1, ButtonGroup = 2, Separator = 3, Placeholder = 4 };
// The state of a check button.
enum class ButtonValue { Unpressed = 0, Pressed = 1 };

class ToolbarButton {
 public:
  ToolbarButton(Toolbar& bar, int index, std::string key, std::string caption, ButtonStyle style,
                int image);
  ToolbarButton(const ToolbarButton&) = delete;
  ToolbarButton& operator=(const ToolbarButton&) = delete;

  // 1-based position, left to right.
  int Index() const { return index_; }
  const std::string& Key() const { return key_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(std::string tip);
  ButtonStyle Style() const { return style_; }
  void SetStyle(ButtonStyle style);
  ButtonValue Value() const { return value_; }
  void SetValue(ButtonValue value);
  // Index into the toolbar's image list; 0 means none.
  int Image() const { return image_; }
  void SetImage(int image);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Not a separator or placeholder, visible and enabled, on an available toolbar.
  bool Available() const;

 private:
  friend class Toolbar;
  void Changed();

  Toolbar& bar_;
  int index_;
  std::string key_;
  std::string caption_;
  std::string toolTip_;
  ButtonStyle style_;
  ButtonValue value_ = ButtonValue::Unpressed;
  int image_;
  bool enabled_ = true;
  bool visible_ = true;
};

// A row of keyed buttons, docked to the top of its window by default.
// Keys are compared without regard to case; errors as for TreeView.
class Toolbar : public Control {
 public:
  static constexpr int kDefaultHeight = 420;

  explicit Toolbar(std::string name);

  ToolbarButton& AddButton(std::string key, std::string caption = {},
                           ButtonStyle style = ButtonStyle::Default, int image = 0);
  ToolbarButton& AddSeparator(std::string key = {});
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  ToolbarButton& ButtonAt(int index);
  ToolbarButton& ButtonByKey(std::string_view key);
  ToolbarButton* FindButton(std::string_view key) const;

  // Not owned.
  ImageList* Images() const { return images_; }
  void SetImages(ImageList* images) { Assign(images_, images, "ImageList"); }
  ImageList* HotImages() const { return hotImages_; }
  void SetHotImages(ImageList* images) { Assign(hotImages_, images, "HotImageList"); }
  ImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(ImageList* images) {
    Assign(disabledImages_, images, "DisabledImageList");
  }

  Event<ToolbarButton&> ButtonClick;

  // User action; an unknown key raises 35601. Before ButtonClick is raised a
  // check button changes its value, and a group button is pressed while its
  // neighbouring group buttons are released.
  bool ClickButton(std::string_view key);

 private:
  friend class ToolbarButton;

  std::vector<std::unique_ptr<ToolbarButton>> buttons_;
  std::map<std::string, ToolbarButton*> byKey_;  // lower-case key
  ImageList* images_ = nullptr;
  ImageList* hotImages_ = nullptr;
  ImageList* disabledImages_ = nullptr;
};

}  // namespace platform::controls
