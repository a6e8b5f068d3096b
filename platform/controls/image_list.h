#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

// One picture of an image list. Pictures are names here: what a renderer
// draws for a name is the renderer's choice.
struct ListImage {
  int index = 0;  // 1-based
  std::string key;
  std::string picture;
};

// Pictures by 1-based index (and optional key) for trees, lists and
// toolbars. Not shown itself. Keys as for TreeView (35602 when used twice).
class ImageList : public ControlBase {
 public:
  explicit ImageList(std::string name);

  // Returns the new picture's index.
  int AddImage(std::string key, std::string picture);
  int ImageCount() const { return static_cast<int>(images_.size()); }
  // Raises 35600 outside 1..count.
  const ListImage& ImageAt(int index) const;
  const ListImage* FindImage(std::string_view key) const;

  void Clear();

 private:
  std::vector<ListImage> images_;
  std::map<std::string, int> byKey_;  // lower-case key to index
};

}  // namespace platform::controls
