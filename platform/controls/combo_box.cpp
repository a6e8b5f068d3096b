/*
 * Keeps the items as text/data pairs plus the chosen index and exposes them to scripts through
 * named property and method bindings. Changes are reported through NotifyChanged and Assign by
 * property name, and Click is raised by a change of ListIndex or by Choose.
 */
#include "platform/controls/combo_box.h"

#include "platform/controls/errors.h"

namespace platform::controls {

ComboBox::ComboBox(std::string name) : Control("ComboBox", std::move(name)) {
  AddGet("ListIndex", [this](Args&) { return Variant(static_cast<int32_t>(listIndex_)); });
  AddPut("ListIndex", [this](const Variant& v, Args&) { SetListIndex(v.ToLong()); });
  AddGet("ListCount", [this](Args&) { return Variant(static_cast<int32_t>(ListCount())); });
  AddGet("Text", [this](Args&) { return Variant(Text()); });
  AddMethod("AddItem", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    AddItem(a[0].ToText());
    return Variant();
  });
  AddMethod("Clear", [this](Args& a) {
    ExpectArgs(a, 0, 0);
    Clear();
    return Variant();
  });
  // ItemData(index) and List(index), as indexed properties.
  AddGet("ItemData", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    return Variant(ItemData(a[0].ToLong()));
  });
  AddPut("ItemData", [this](const Variant& v, Args& index) {
    ExpectArgs(index, 1, 1);
    SetItemData(index[0].ToLong(), v.ToLong());
  });
  AddGet("List", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    return Variant(List(a[0].ToLong()));
  });
}

int ComboBox::AddItem(std::string caption, int32_t itemData) {
  items_.push_back(Item{std::move(caption), itemData});
  NotifyChanged("List");
  // The new item's index: after two items, the third returns 2.
  return ListCount() - 1;
}

const ComboBox::Item& ComboBox::At(int index) const {
  // Any index outside 0..count-1, including -1, raises the invalid-property-value error.
  if (index < 0 || index >= ListCount()) RaiseInvalidPropertyValue();
  return items_[static_cast<std::size_t>(index)];
}

const std::string& ComboBox::List(int index) const {
  return At(index).text;
}

int32_t ComboBox::ItemData(int index) const {
  return At(index).data;
}

void ComboBox::SetItemData(int index, int32_t data) {
  // Called only for its range check before the write.
  At(index);
  items_[static_cast<std::size_t>(index)].data = data;
}

void ComboBox::Clear() {
  // When the list is already empty and nothing is chosen, it returns before any change is
  // announced.
  if (items_.empty() && listIndex_ == -1) return;
  items_.clear();
  Assign(listIndex_, -1, "ListIndex");
  NotifyChanged("List");
}

void ComboBox::SetListIndex(int index) {
  // Unlike Choose, -1 is allowed here to clear the choice; Click is raised only when Assign
  // reports a change.
  if (index < -1 || index >= ListCount()) RaiseInvalidPropertyValue();
  if (Assign(listIndex_, index, "ListIndex")) Click.Raise();
}

std::string ComboBox::Text() const {
  return listIndex_ < 0 ? std::string() : List(listIndex_);
}

bool ComboBox::Choose(int index) {
  if (index < 0 || index >= ListCount()) RaiseInvalidPropertyValue();
  // The index is range-checked first, so a bad index raises even on an unavailable list; an
  // unavailable list otherwise changes nothing.
  if (!Available()) return false;
  FocusOnClick();
  Assign(listIndex_, index, "ListIndex");
  Click.Raise();
  return true;
}

}  // namespace platform::controls
