/*
 * Holds images in a vector numbered from 1, alongside a map from key to index that FindImage
 * searches with the ASCII-lowercased key. AddImage takes a KeyPlace on the key before appending
 * and fills it with the new index afterwards. Every change to the list calls
 * NotifyChanged("ListImages").
 */
#include "platform/controls/image_list.h"

#include "platform/controls/errors.h"
#include "platform/controls/key_place.h"
#include "platform/text.h"

namespace platform::controls {

ImageList::ImageList(std::string name) : ControlBase("ImageList", std::move(name)) {}

int ImageList::AddImage(std::string key, std::string picture) {
  KeyPlace place(byKey_, key);
  // The new index is the count plus one, so indices are 1-based and equal to the vector position
  // plus one.
  const int index = ImageCount() + 1;
  images_.push_back(ListImage{index, std::move(key), std::move(picture)});
  place.Fill(index);
  NotifyChanged("ListImages");
  return index;
}

const ListImage& ImageList::ImageAt(int index) const {
  if (index < 1 || index > ImageCount()) RaiseIndexOutOfBounds();
  return images_[static_cast<std::size_t>(index - 1)];
}

const ListImage* ImageList::FindImage(std::string_view key) const {
  // An empty key is never found.
  if (key.empty()) return nullptr;
  const auto it = byKey_.find(text::ToLowerAscii(key));
  return it == byKey_.end() ? nullptr : &images_[static_cast<std::size_t>(it->second - 1)];
}

void ImageList::Clear() {
  // Clearing an already empty list sends no notification.
  if (images_.empty()) return;
  images_.clear();
  byKey_.clear();
  NotifyChanged("ListImages");
}

}  // namespace platform::controls
