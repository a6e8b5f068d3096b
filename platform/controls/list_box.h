#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

// One edit of a list box's items, in the order made: items put in at an
// index (with their texts) or taken out (rows below move). Indexes are those
// at the time of the edit.
struct ListBoxEdit {
  enum class Kind { Inserted, Removed };
  Kind kind = Kind::Inserted;
  int index = 0;
  std::vector<std::string> items;  // Inserted
  int count = 0;                   // Removed

  friend bool operator==(const ListBoxEdit& a, const ListBoxEdit& b) {
    return a.kind == b.kind && a.index == b.index && a.items == b.items && a.count == b.count;
  }
};

// What changed in a list box since its renderer last looked
// (ListBox::TakeChanges): the edits in order, or `reset` (the items were
// cleared), when the renderer fills itself from the model as it is now and
// no edits come with it.
struct ListBoxChanges {
  bool reset = false;
  std::vector<ListBoxEdit> edits;
  bool Empty() const { return !reset && edits.empty(); }
};

// A list of text items the user picks one of: items are 0-based, ListIndex
// is -1 when none is selected. Every item carries a number (its item data).
//
// Setting ListIndex by code to another item raises Click, as a click does;
// an index outside -1..count-1 raises 380. Items added, removed or cleared
// move the selection with them (a removed selected item leaves none).
//
// Renderers: item edits are kept until TakeChanges hands them over, and
// Changed is raised with "List" (items) or "ListIndex" (the selection).
class ListBox : public Control {
 public:
  explicit ListBox(std::string name);

  // Puts an item in at `index` (at the end when -1); an index outside
  // -1..count raises 380. Returns the item's index.
  int AddItem(std::string caption, int index = -1);
  // Takes the item at `index` out; outside the items raises 380.
  void RemoveItem(int index);
  // Takes every item out; ListIndex becomes -1 without a Click.
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int index) const;
  int32_t ItemData(int index) const;
  void SetItemData(int index, int32_t data);
  // The index of the first item whose text is `caption`, or -1.
  int FindItem(const std::string& caption) const;

  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index);
  // The selected item's text, or empty.
  std::string Text() const;

  bool CanTakeFocus() const override { return true; }

  Event<> Click;
  Event<> DblClick;

  // User actions; an index outside the items raises 380.
  // Clicks an item: it takes the focus, selects the item and raises Click
  // (also when it was selected already).
  bool ClickItem(int index);
  // The first click selects the item (Click), the second raises DblClick.
  bool DoubleClickItem(int index);
  // The second press of a double-click whose first press has clicked the
  // selected item already (a renderer sees the two apart): raises DblClick.
  // False, raising nothing, when no item is selected.
  bool DoubleClickSelected();

  // What changed since the last call, for the renderer; empties the record.
  ListBoxChanges TakeChanges();

  // What the user sees, one line:
  //   lstNoteUnit 单据编号|单据日期|合同, selected "合同"
  std::string Dump() const;

 private:
  struct Item {
    std::string text;
    int32_t data = 0;
  };
  const Item& At(int index) const;
  void TakeFocus();
  // Records an item put in at `at` (before it is), unless a reset is pending:
  // the renderer then reads the items anyway.
  void RecordInsertion(int at, const std::string& caption);

  std::vector<Item> items_;
  int listIndex_ = -1;
  ListBoxChanges changes_;
};

}  // namespace platform::controls
