/*
 * Holds a list view's columns, items and selection, settles the sorted order only when it is read,
 * and records changes for a renderer. ColumnHeader and ListItem each hold a reference to their
 * ListView and report edits back through NotifyChanged, ItemChanged and ColumnTextChanged. The
 * ListView owns both through unique_ptr. items_ keeps the order of addition and shown_ the order
 * shown. Shown() sorts again only when stale_ is set, and then only the tail after settled_, which
 * it merges in. Each change goes into changes_. TakeChanges hands that record over and bumps
 * record_, so each item is named at most once per record.
 */
#include "platform/controls/list_view.h"

#include <algorithm>

#include "platform/collation.h"
#include "platform/controls/errors.h"
#include "platform/controls/key_place.h"
#include "platform/controls/keys.h"
#include "platform/text.h"

namespace platform::controls {
namespace {

// Unset sub-items are returned by reference, so the empty text they return needs static storage.
const std::string kEmpty;

}  // namespace

ColumnHeader::ColumnHeader(ListView& list, int index, std::string caption, int width)
    : list_(list), index_(index), text_(std::move(caption)), width_(width) {}

void ColumnHeader::SetText(std::string caption) {
  if (text_ == caption) return;
  text_ = std::move(caption);
  list_.NotifyChanged("ColumnHeaders");
}

void ColumnHeader::SetWidth(int width) {
  if (width < 0) RaiseInvalidPropertyValue();
  if (width_ == width) return;
  width_ = width;
  list_.NotifyChanged("ColumnHeaders");
}

ListItem::ListItem(ListView& list, std::string key, std::string caption)
    : list_(list), key_(std::move(key)), text_(std::move(caption)) {}

// A cached sort key of column 0 is dropped, because it now describes the old text.
void ListItem::SetText(std::string caption) {
  if (text_ == caption) return;
  text_ = std::move(caption);
  if (sortKeyColumn_ == 0) sortKeyColumn_ = -1;
  list_.ColumnTextChanged(*this, 0);
}

// Valid i runs from 1 to ColumnCount() - 1: with 3 columns, that is 1 and 2. A sub-item never
// stored reads as empty.
const std::string& ListItem::SubItem(int i) const {
  if (i < 1 || i >= list_.ColumnCount()) RaiseIndexOutOfBounds();
  const auto at = static_cast<std::size_t>(i - 1);
  return at < subItems_.size() ? subItems_[at] : kEmpty;
}

void ListItem::SetSubItem(int i, std::string value) {
  if (i < 1 || i >= list_.ColumnCount()) RaiseIndexOutOfBounds();
  const auto at = static_cast<std::size_t>(i - 1);
  // Setting an empty text beyond the stored ones changes nothing, so the vector does not grow.
  // Example: with one stored sub-item, SetSubItem(3, "x") resizes the vector to 3 and leaves
  // sub-item 2 empty.
  if (at >= subItems_.size()) {
    if (value.empty()) return;
    subItems_.resize(at + 1);
  }
  if (subItems_[at] == value) return;
  subItems_[at] = std::move(value);
  if (sortKeyColumn_ == i) sortKeyColumn_ = -1;
  list_.ColumnTextChanged(*this, i);
}

// Never raises: a negative k or a column past the stored sub-items gives empty.
const std::string& ListItem::ColumnText(int k) const {
  if (k == 0) return text_;
  const auto at = static_cast<std::size_t>(k - 1);
  return k > 0 && at < subItems_.size() ? subItems_[at] : kEmpty;
}

// Only one column's key is cached at a time. Reading another column replaces it, and a text change
// of the cached column clears it.
const std::string& ListItem::SortKeyOf(int k) const {
  if (sortKeyColumn_ != k) {
    sortKey_ = collation::SortKey(ColumnText(k));
    sortKeyColumn_ = k;
  }
  return sortKey_;
}

void ListItem::SetIcon(int icon) {
  if (icon_ == icon) return;
  icon_ = icon;
  list_.ItemChanged(*this);
}

void ListItem::SetSmallIcon(int icon) {
  if (smallIcon_ == icon) return;
  smallIcon_ = icon;
  list_.ItemChanged(*this);
}

bool ListItem::Selected() const {
  return list_.selected_ == this;
}

// Unselecting an item that is not selected leaves the current selection alone.
void ListItem::SetSelected(bool v) {
  if (v)
    list_.Select(this);
  else if (Selected())
    list_.Select(nullptr);
}

// A linear search of the order shown, which first settles the order when it is stale.
int ListItem::Index() const {
  const auto& shown = list_.Shown();
  const auto it = std::find(shown.begin(), shown.end(), this);
  return static_cast<int>(it - shown.begin()) + 1;
}

ListView::ListView(std::string name) : Control("ListView", std::move(name)) {}

ColumnHeader& ListView::AddColumn(std::string caption, int width) {
  if (width < 0) RaiseInvalidPropertyValue();
  // The column's index is the count before the push plus one, which makes it 1-based.
  columns_.push_back(
      std::make_unique<ColumnHeader>(*this, ColumnCount() + 1, std::move(caption), width));
  NotifyChanged("ColumnHeaders");
  return *columns_.back();
}

ColumnHeader& ListView::ColumnAt(int index) {
  if (index < 1 || index > ColumnCount()) RaiseIndexOutOfBounds();
  return *columns_[static_cast<std::size_t>(index - 1)];
}

ListItem& ListView::AddItem(std::string key, std::string caption, int icon, int smallIcon) {
  // The key is claimed first, so a duplicate raises 35602 before anything changes. If making the
  // item throws, KeyPlace gives the key back.
  KeyPlace place(byKey_, key);
  // Not sorted here: the order is settled once, when it is read.
  items_.push_back(std::make_unique<ListItem>(*this, std::move(key), std::move(caption)));
  ListItem* item = items_.back().get();
  place.Fill(item);
  if (ColumnCount() > 1) item->subItems_.reserve(static_cast<std::size_t>(ColumnCount() - 1));
  item->icon_ = icon;
  item->smallIcon_ = smallIcon;
  item->added_ = nextAdded_++;
  // The item is marked as added in the current record, so later edits within the same record do
  // not also list it under changed.
  item->recorded_ = record_;
  item->addedInRecord_ = true;
  // The item goes to the end of the order shown. Only a sorted list must sort again; an unsorted
  // one keeps it at the end.
  shown_.push_back(item);
  if (sorted_) stale_ = true;
  changes_.added.push_back(item);
  ItemsChanged();
  return *item;
}

ListItem& ListView::ItemAt(int index) {
  if (index < 1 || index > ItemCount()) RaiseIndexOutOfBounds();
  return *Shown()[static_cast<std::size_t>(index - 1)];
}

ListItem& ListView::ItemByKey(std::string_view key) {
  ListItem* item = FindItem(key);
  if (item == nullptr) RaiseElementNotFound();
  return *item;
}

// An empty key finds nothing. Keys are looked up lower-case, the form in which they are stored.
ListItem* ListView::FindItem(std::string_view key) const {
  if (key.empty()) return nullptr;
  const auto it = byKey_.find(text::ToLowerAscii(key));
  return it == byKey_.end() ? nullptr : it->second;
}

// The record is replaced by a reset, so the old selection is not recorded as oldSelected; a
// renderer learns of it through the reset.
void ListView::Clear() {
  if (items_.empty()) return;
  const bool hadSelection = selected_ != nullptr;
  selected_ = nullptr;
  shown_.clear();
  byKey_.clear();
  items_.clear();
  stale_ = false;
  settled_ = 0;
  changes_ = ListViewChanges{};
  changes_.reset = true;
  if (hadSelection) NotifyChanged("SelectedItem");
  ItemsChanged();
}

std::vector<std::string> ListView::ShownKeys() const {
  std::vector<std::string> keys;
  for (const ListItem* item : Shown()) keys.push_back(item->Key());
  return keys;
}

void ListView::SetSorted(bool v) {
  if (sorted_ == v) return;
  // Settling first makes the order last shown, with any pending items sorted in, the order the
  // unsorted list keeps.
  if (!v) Shown();  // keep the order last shown
  sorted_ = v;
  stale_ = v;
  // A settled_ of 0 makes the next read sort the whole list rather than a tail.
  settled_ = 0;
  if (v) changes_.reordered = true;
  NotifyChanged("Sorted");
  ItemsChanged();
}

void ListView::SetSortKey(int column) {
  if (column < 0) RaiseInvalidPropertyValue();
  if (sortKey_ == column) return;
  Shown();
  sortKey_ = column;
  OrderChanged();
  NotifyChanged("SortKey");
  if (sorted_) ItemsChanged();
}

void ListView::SetOrder(SortOrder order) {
  if (order_ == order) return;
  Shown();
  order_ = order;
  OrderChanged();
  NotifyChanged("SortOrder");
  if (sorted_) ItemsChanged();
}

// With settled_ at 0, the next sort covers every item, because the old prefix was ordered by
// another key or direction.
void ListView::OrderChanged() {
  settled_ = 0;
  if (!sorted_) return;
  stale_ = true;
  changes_.reordered = true;
}

// An item already named in this record, whether added or changed, is not listed again. recorded_
// tracks this per record number.
void ListView::ItemChanged(ListItem& item) {
  if (item.recorded_ != record_) {
    item.recorded_ = record_;
    item.addedInRecord_ = false;
    changes_.changed.push_back(&item);
  }
  ItemsChanged();
}

// settledAdded_ is nextAdded_ at the last settle. An item added before it lies in the sorted
// prefix, so a change to its key breaks the prefix and forces a full sort. A later item lies in
// the tail, which is sorted anyway. reordered is set only for items the renderer already had.
void ListView::ColumnTextChanged(ListItem& item, int column) {
  if (sorted_ && column == sortKey_) {
    stale_ = true;
    // An item added since the order was settled stands among the unsorted ones.
    if (item.added_ < settledAdded_) settled_ = 0;
    // An item added since the renderer looked goes where the order puts it anyway.
    if (item.recorded_ != record_ || !item.addedInRecord_) changes_.reordered = true;
  }
  ItemChanged(item);
}

ListViewChanges ListView::TakeChanges() {
  ListViewChanges taken = std::move(changes_);
  changes_ = ListViewChanges{};
  // After the increment, every item's recorded_ is out of date, so its next change is listed in
  // the new record.
  ++record_;
  return taken;
}

const std::vector<ListItem*>& ListView::Shown() const {
  if (!stale_) return shown_;
  stale_ = false;
  // Ties keep the order of addition, whatever order was shown before.
  const auto before = [this](const ListItem* a, const ListItem* b) {
    const int order = a->SortKeyOf(sortKey_).compare(b->SortKeyOf(sortKey_));
    if (order < 0) return order_ == SortOrder::Ascending;
    if (order > 0) return order_ == SortOrder::Descending;
    return a->added_ < b->added_;
  };
  // Items added since the last sort are sorted on their own and merged in;
  // items that came in order (a list read from the database) cost one pass.
  const auto unsorted = shown_.begin() + static_cast<std::ptrdiff_t>(settled_);
  if (!std::is_sorted(unsorted, shown_.end(), before)) std::sort(unsorted, shown_.end(), before);
  if (unsorted != shown_.begin() && unsorted != shown_.end() &&
      before(*unsorted, *(unsorted - 1))) {
    std::inplace_merge(shown_.begin(), unsorted, shown_.end(), before);
  }
  settled_ = shown_.size();
  settledAdded_ = nextAdded_;
  return shown_;
}

// The first move within a record keeps oldSelected, and later moves update only newSelected. A→B→C
// records A to C, and A→B→A records a change from A to A.
void ListView::Select(ListItem* item) {
  if (selected_ == item) return;
  if (!changes_.selectionChanged) {
    changes_.selectionChanged = true;
    changes_.oldSelected = selected_;
  }
  selected_ = item;
  changes_.newSelected = item;
  NotifyChanged("SelectedItem");
}

bool ListView::ClickItem(std::string_view key) {
  // An unknown key raises 35601 before availability is checked.
  ListItem& item = ItemByKey(key);
  if (!Available()) return false;
  FocusOnClick();
  Select(&item);
  ItemClick.Raise(item);
  return true;
}

bool ListView::DoubleClickItem(std::string_view key) {
  if (!ClickItem(key)) return false;
  DblClick.Raise();
  return true;
}

bool ListView::DoubleClickBlank() {
  if (!Available()) return false;
  DblClick.Raise();
  return true;
}

bool ListView::PressRightButton(std::string_view key, int shift, int x, int y) {
  // An empty key selects nothing and so clears the selection. ItemClick fires only over an item.
  // The result is whatever PressMouse returns.
  ListItem* item = key.empty() ? nullptr : &ItemByKey(key);
  if (!Available()) return false;
  FocusOnClick();
  Select(item);
  if (item != nullptr) ItemClick.Raise(*item);
  return PressMouse(mouse::kRight, shift, x, y);
}

bool ListView::RightClick(std::string_view key, int shift, int x, int y) {
  // The button is released only when the press succeeded.
  if (!PressRightButton(key, shift, x, y)) return false;
  return ReleaseMouse(mouse::kRight, shift, x, y);
}

bool ListView::ClickColumnHeader(int index) {
  ColumnHeader& column = ColumnAt(index);
  if (!Available()) return false;
  ColumnClick.Raise(column);
  return true;
}

std::string ListView::Dump() const {
  // At least one column is written, so an item's text appears even when the list has no columns.
  const int columns = std::max(1, ColumnCount());
  std::string out;
  for (const ListItem* item : Shown()) {
    out += item->Key();
    for (int k = 0; k < columns; ++k) out += " | " + item->ColumnText(k);
    out += " | " + std::to_string(item->Icon()) + "/" + std::to_string(item->SmallIcon());
    if (item->Selected()) out += " selected";
    out += '\n';
  }
  return out;
}

}  // namespace platform::controls
