#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

// A drop-down list: the user picks one of its items and cannot type.
// Items are 0-based; ListIndex is -1 when none is chosen. Every item carries
// a number (its item data). Setting ListIndex by code to another item raises
// Click, as choosing does; an index outside -1..count-1 raises 380.
class ComboBox : public Control {
 public:
  explicit ComboBox(std::string name);

  // Adds an item at the end; returns its index.
  int AddItem(std::string caption, int32_t itemData = 0);
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int index) const;
  int32_t ItemData(int index) const;
  void SetItemData(int index, int32_t data);
  // Removes every item; ListIndex becomes -1 without a Click.
  void Clear();

  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index);
  // The chosen item's text, or empty.
  std::string Text() const;

  bool CanTakeFocus() const override { return true; }

  Event<> Click;

  // User action: gives the list the focus, picks the item at index (0-based)
  // and raises Click, also when it was already chosen.
  bool Choose(int index);

 private:
  struct Item {
    std::string text;
    int32_t data;
  };
  const Item& At(int index) const;

  std::vector<Item> items_;
  int listIndex_ = -1;
};

}  // namespace platform::controls
