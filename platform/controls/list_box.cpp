/*
 * Keeps a list box's items, its selection and a record of item edits for a renderer. The
 * constructor registers the script-facing properties and methods, and each routes to the same
 * member code calls. AddItem and RemoveItem change the items, add to the edit record unless a
 * reset is pending, raise Changed "List" and then move ListIndex. Clear swaps the record for a
 * reset. The click helpers check Available, take the focus, select and raise events. TakeChanges
 * hands the record over and starts an empty one.
 */
#include "platform/controls/list_box.h"

#include "platform/controls/errors.h"
#include "platform/controls/form.h"

namespace platform::controls {

ListBox::ListBox(std::string name) : Control("ListBox", std::move(name)) {
  AddGet("ListIndex", [this](Args&) { return Variant(static_cast<int32_t>(listIndex_)); });
  // A script setting ListIndex goes through SetListIndex, so it raises Click just as code does.
  AddPut("ListIndex", [this](const Variant& v, Args&) { SetListIndex(v.ToLong()); });
  AddGet("ListCount", [this](Args&) { return Variant(static_cast<int32_t>(ListCount())); });
  AddGet("Text", [this](Args&) { return Variant(Text()); });
  AddMethod("AddItem", [this](Args& a) {
    ExpectArgs(a, 1, 2);
    // A second argument that is absent or missing means -1, which appends the item.
    AddItem(a[0].ToText(), a.size() > 1 && !a[1].IsMissing() ? a[1].ToLong() : -1);
    return Variant();
  });
  AddMethod("RemoveItem", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    RemoveItem(a[0].ToLong());
    return Variant();
  });
  AddMethod("Clear", [this](Args& a) {
    ExpectArgs(a, 0, 0);
    Clear();
    return Variant();
  });
  AddGet("List", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    return Variant(List(a[0].ToLong()));
  });
  AddGet("ItemData", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    return Variant(ItemData(a[0].ToLong()));
  });
  // The item index arrives in the argument list; the value comes separately.
  AddPut("ItemData", [this](const Variant& v, Args& index) {
    ExpectArgs(index, 1, 1);
    SetItemData(index[0].ToLong(), v.ToLong());
  });
}

// Raises 380 outside 0..count-1. Several members call it only for this check.
const ListBox::Item& ListBox::At(int index) const {
  if (index < 0 || index >= ListCount()) RaiseInvalidPropertyValue();
  return items_[static_cast<std::size_t>(index)];
}

// The insertion is recorded before the item goes in, because RecordInsertion compares `at` with
// the count before the new item. Example: three items with item 1 selected, then AddItem("x", 1):
// at is 1, ListIndex moves from 1 to 2, and the same item stays selected.
int ListBox::AddItem(std::string caption, int index) {
  if (index < -1 || index > ListCount()) RaiseInvalidPropertyValue();
  const int at = index == -1 ? ListCount() : index;
  if (!changes_.reset) RecordInsertion(at, caption);
  items_.insert(items_.begin() + at, Item{std::move(caption), 0});
  NotifyChanged("List");
  if (listIndex_ >= at) Assign(listIndex_, listIndex_ + 1, "ListIndex");
  return at;
}

// Example: the last edit inserted 3 items at 2 and the count is 5. An addition at 5 satisfies 2 +
// 3 == 5, so it joins that edit. An insertion anywhere else starts a new edit.
void ListBox::RecordInsertion(int at, const std::string& caption) {
  // Consecutive additions at the end make one edit: a fill of n items is one insertion.
  ListBoxEdit* last = changes_.edits.empty() ? nullptr : &changes_.edits.back();
  if (last != nullptr && last->kind == ListBoxEdit::Kind::Inserted && at == ListCount() &&
      last->index + static_cast<int>(last->items.size()) == at) {
    last->items.push_back(caption);
  } else {
    changes_.edits.push_back({ListBoxEdit::Kind::Inserted, at, {caption}, 0});
  }
}

// The bounds are checked before erasing. Each removal is its own edit with a count of 1.
void ListBox::RemoveItem(int index) {
  At(index);
  items_.erase(items_.begin() + index);
  if (!changes_.reset) changes_.edits.push_back({ListBoxEdit::Kind::Removed, index, {}, 1});
  NotifyChanged("List");
  if (listIndex_ == index) {
    Assign(listIndex_, -1, "ListIndex");
  } else if (listIndex_ > index) {
    Assign(listIndex_, listIndex_ - 1, "ListIndex");
  }
}

// Returning early when there is nothing to clear avoids a pointless reset and notification.
// Pending edits are dropped, because the renderer will reread every item.
void ListBox::Clear() {
  if (items_.empty() && listIndex_ == -1) return;
  items_.clear();
  changes_ = ListBoxChanges{};
  changes_.reset = true;
  Assign(listIndex_, -1, "ListIndex");
  NotifyChanged("List");
}

const std::string& ListBox::List(int index) const {
  return At(index).text;
}

int32_t ListBox::ItemData(int index) const {
  return At(index).data;
}

void ListBox::SetItemData(int index, int32_t data) {
  At(index);
  items_[static_cast<std::size_t>(index)].data = data;
}

int ListBox::FindItem(const std::string& caption) const {
  for (int i = 0; i < ListCount(); ++i) {
    if (items_[static_cast<std::size_t>(i)].text == caption) return i;
  }
  return -1;
}

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) RaiseInvalidPropertyValue();
  // Click fires only when Assign returns true, so setting the current index again raises nothing.
  if (Assign(listIndex_, index, "ListIndex")) Click.Raise();
}

std::string ListBox::Text() const {
  return listIndex_ < 0 ? std::string() : List(listIndex_);
}

void ListBox::TakeFocus() {
  if (ParentForm() != nullptr && !HasFocus()) SetFocus();
}

// The bounds check comes before the availability check, so a bad index raises even on an
// unavailable list. Assign's result is ignored here, so Click fires even when the item is already
// selected.
bool ListBox::ClickItem(int index) {
  At(index);
  if (!Available()) return false;
  TakeFocus();
  Assign(listIndex_, index, "ListIndex");
  Click.Raise();
  return true;
}

bool ListBox::DoubleClickItem(int index) {
  At(index);
  if (!Available()) return false;
  // ClickItem checks the bounds and availability again. Both hold at this point.
  ClickItem(index);
  // The first click's handler may have closed the window or disabled the list.
  if (!Available()) return true;
  DblClick.Raise();
  return true;
}

bool ListBox::DoubleClickSelected() {
  if (!Available() || listIndex_ < 0) return false;
  DblClick.Raise();
  return true;
}

// changes_ is reset explicitly, so nothing relies on the state of the moved-from object.
ListBoxChanges ListBox::TakeChanges() {
  ListBoxChanges out = std::move(changes_);
  changes_ = ListBoxChanges{};
  return out;
}

std::string ListBox::Dump() const {
  std::string items;
  // Item texts are joined by "|", with no separator before the first.
  for (int i = 0; i < ListCount(); ++i) items += (i == 0 ? "" : "|") + List(i);
  return Name() + " " + (items.empty() ? "(no items)" : items) + ", selected " +
         (listIndex_ < 0 ? "none" : "\"" + Text() + "\"");
}

}  // namespace platform::controls
