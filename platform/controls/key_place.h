#pragma once

#include <string>
#include <string_view>

#include "platform/controls/errors.h"
#include "platform/text.h"

namespace platform::controls {

// A new item's place in a collection's map of its items by key (keys compare without
// regard to case, so they are kept lower-case), taken before the item is
// made: one search both refuses a key in use and finds where the item goes.
// An empty key takes no place. A place never filled, because making the item
// failed, is given back.
template <typename Map>
class KeyPlace {
 public:
  KeyPlace(Map& byKey, std::string_view key) : byKey_(byKey) {
    if (key.empty()) return;
    const auto [it, fresh] = byKey_.try_emplace(text::ToLowerAscii(key));
    if (!fresh) RaiseKeyNotUnique();
    place_ = it;
    taken_ = true;
  }
  ~KeyPlace() {
    if (taken_ && !filled_) byKey_.erase(place_);
  }
  KeyPlace(const KeyPlace&) = delete;
  KeyPlace& operator=(const KeyPlace&) = delete;

  void Fill(typename Map::mapped_type value) {
    if (taken_) place_->second = value;
    filled_ = true;
  }

 private:
  Map& byKey_;
  typename Map::iterator place_;  // nothing is added to the map while the place is held
  bool taken_ = false;
  bool filled_ = false;
};

}  // namespace platform::controls
