#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

class ImageList;
class ListView;

// A column of a list view in report view.
class ColumnHeader {
 public:
  ColumnHeader(ListView& list, int index, std::string caption, int width);
  ColumnHeader(const ColumnHeader&) = delete;
  ColumnHeader& operator=(const ColumnHeader&) = delete;

  // 1-based position among the columns.
  int Index() const { return index_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string caption);
  int Width() const { return width_; }
  void SetWidth(int width);

 private:
  ListView& list_;
  int index_;
  std::string text_;
  int width_;
};

// A row of a list view: its text (the first column) and its sub-items (the
// other columns, 1-based).
class ListItem {
 public:
  ListItem(ListView& list, std::string key, std::string caption);
  ListItem(const ListItem&) = delete;
  ListItem& operator=(const ListItem&) = delete;

  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string caption);
  // Sub-item i (1 to the number of columns less one); outside that raises 35600.
  const std::string& SubItem(int i) const;
  void SetSubItem(int i, std::string value);
  // The text shown in column k (0 the item's text, k a sub-item); empty when unset.
  const std::string& ColumnText(int k) const;
  // The collation key of column k's text (platform/collation.h), made once
  // for the column the list sorts on.
  const std::string& SortKeyOf(int k) const;

  // Indices into the list's image lists; 0 means none.
  int Icon() const { return icon_; }
  void SetIcon(int icon);
  int SmallIcon() const { return smallIcon_; }
  void SetSmallIcon(int icon);

  // Selecting an item unselects the one selected before. Raises no event.
  bool Selected() const;
  void SetSelected(bool v);
  // 1-based position in the order shown.
  int Index() const;

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

 private:
  friend class ListView;

  ListView& list_;
  std::string key_;
  std::string text_;
  std::vector<std::string> subItems_;  // sub-item i at i - 1; shorter when the last ones are unset
  std::string tag_;
  int icon_ = 0;
  int smallIcon_ = 0;
  mutable std::string sortKey_;  // of column sortKeyColumn_
  mutable int sortKeyColumn_ = -1;
  std::size_t added_ = 0;       // order of addition, for stable sorting
  std::uint64_t recorded_ = 0;  // the change record that names this item already
  bool addedInRecord_ = false;  // ... among the items added
};

// What changed in a list view since its renderer last looked (TakeChanges).
// Pointers are to items of the list; after a reset only items added since
// are named.
struct ListViewChanges {
  // Every item the renderer had is gone (Clear): it drops its rows first.
  bool reset = false;
  // Items added, in order of addition. They stand where the order shown puts
  // them: after the others when the list is not sorted.
  std::vector<ListItem*> added;
  // Items the renderer had whose text, sub-items or icons changed, each once.
  std::vector<ListItem*> changed;
  // The order shown of the items the renderer had may differ (sorting).
  bool reordered = false;
  // The selection moved from oldSelected (nullptr: none, or gone with a
  // reset) to newSelected.
  bool selectionChanged = false;
  ListItem* oldSelected = nullptr;
  ListItem* newSelected = nullptr;

  bool Empty() const {
    return !reset && added.empty() && changed.empty() && !reordered && !selectionChanged;
  }
};

enum class SortOrder { Ascending = 0, Descending = 1 };
enum class ListViewMode { Icon = 0, SmallIcon = 1, List = 2, Report = 3 };

// A list of keyed items with columns, shown in report view, with one
// selected item.
//
// Sorting: while Sorted is on, the items are shown in the order of the text
// of column SortKey (0 the item text, k sub-item k), ascending or
// descending. Texts are compared as a Chinese desktop sorts them
// (platform/collation.h): Han characters by pinyin, letters without regard to
// case, digits before letters and as the text they are (so "yyyy-mm-dd
// hh:mm:ss" dates in time order); items with equal texts keep the order in
// which they were added. A change of a sorted column's text
// moves its item. Switching Sorted off keeps the order shown; items added
// then go to the end.
//
// The order is settled when it is read (ItemAt, Index, ShownKeys, a
// renderer), once for any number of items added or changed before: a fill of
// n items sorts once.
//
// Every change raises Changed ("ListItems", "SelectedItem", "Sorted", ...)
// and is kept in a record for the renderer (TakeChanges), so that it can draw
// what changed and nothing else.
//
// Keys are compared without regard to case; errors as for TreeView (35602
// for a key already used, 35601 for an unknown key, 35600 for an index out
// of bounds).
class ListView : public Control {
 public:
  explicit ListView(std::string name);

  ColumnHeader& AddColumn(std::string caption, int width);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  ColumnHeader& ColumnAt(int index);

  ListItem& AddItem(std::string key, std::string caption, int icon = 0, int smallIcon = 0);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The item at a 1-based position in the order shown.
  ListItem& ItemAt(int index);
  ListItem& ItemByKey(std::string_view key);
  ListItem* FindItem(std::string_view key) const;
  // The selected item, or nullptr.
  ListItem* SelectedItem() const { return selected_; }
  // Removes every item (the columns stay).
  void Clear();
  // The keys in the order shown.
  std::vector<std::string> ShownKeys() const;
  // The items in the order shown (settles the order).
  const std::vector<ListItem*>& ShownItems() const { return Shown(); }

  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  // 0-based column; a negative one raises 380.
  int SortKey() const { return sortKey_; }
  void SetSortKey(int column);
  SortOrder Order() const { return order_; }
  void SetOrder(SortOrder order);

  ListViewMode View() const { return view_; }
  void SetView(ListViewMode mode) { Assign(view_, mode, "View"); }

  // Not owned.
  ImageList* Icons() const { return icons_; }
  void SetIcons(ImageList* images) { Assign(icons_, images, "Icons"); }
  ImageList* SmallIcons() const { return smallIcons_; }
  void SetSmallIcons(ImageList* images) { Assign(smallIcons_, images, "SmallIcons"); }

  bool CanTakeFocus() const override { return true; }

  Event<ListItem&> ItemClick;
  Event<> DblClick;
  Event<ColumnHeader&> ColumnClick;

  // User actions; an unknown key raises 35601, a column outside 1..count 35600.
  // Gives the list the focus, selects the item and raises ItemClick.
  bool ClickItem(std::string_view key);
  // The first click selects the item (ItemClick), the second raises DblClick.
  bool DoubleClickItem(std::string_view key);
  // A double-click on the empty part of the list: DblClick, selection kept.
  bool DoubleClickBlank();
  bool ClickColumnHeader(int index);
  // The right button pressed over the item of `key`, or over the empty part
  // of the list (an empty key). As a desktop list does, the list takes the
  // focus and the item is selected (ItemClick) or, over the empty part, the
  // selection is cleared; then MouseDown. The release is ReleaseMouse, as
  // for any control: a window pops up its menu in MouseUp.
  bool PressRightButton(std::string_view key, int shift, int x, int y);
  // Press and release at once (MouseDown, then MouseUp).
  bool RightClick(std::string_view key, int shift = 0, int x = 0, int y = 0);

  // What changed since the last call; starts a new record. For the renderer.
  ListViewChanges TakeChanges();

  // The rows in the order shown, one a line: the key, then the text of every
  // column (at least the item text), then the icons, then "selected":
  //   K12 | T001 | 模板一 | 3/3 selected
  std::string Dump() const;

 private:
  friend class ListItem;
  friend class ColumnHeader;

  void Select(ListItem* item);
  void ItemsChanged() { NotifyChanged("ListItems"); }
  // An item's text, sub-item or icon changed.
  void ItemChanged(ListItem& item);
  // A column's text changed: the order is stale when sorted by it.
  void ColumnTextChanged(ListItem& item, int column);
  // The order shown may change: sorted again when next read.
  void OrderChanged();
  const std::vector<ListItem*>& Shown() const;

  std::vector<std::unique_ptr<ColumnHeader>> columns_;
  std::vector<std::unique_ptr<ListItem>> items_;      // in order of addition
  std::unordered_map<std::string, ListItem*> byKey_;  // lower-case key
  mutable std::vector<ListItem*> shown_;
  mutable bool stale_ = false;  // shown_ must be sorted again
  // shown_[0, settled_) is in the sort order; the items after it were added
  // since (those added before settledAdded_ are in it).
  mutable std::size_t settled_ = 0;
  mutable std::size_t settledAdded_ = 0;
  ListItem* selected_ = nullptr;
  ListViewChanges changes_;
  std::uint64_t record_ = 1;  // the number of the record being kept
  ImageList* icons_ = nullptr;
  ImageList* smallIcons_ = nullptr;
  std::size_t nextAdded_ = 0;
  int sortKey_ = 0;
  SortOrder order_ = SortOrder::Ascending;
  ListViewMode view_ = ListViewMode::Report;
  bool sorted_ = false;
};

}  // namespace platform::controls
