#include "platform/controls/list_view.h"

#include <algorithm>

#include "platform/controls/errors.h"
#include "platform/text.h"

namespace platform::controls {
namespace {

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

void ListItem::SetText(std::string caption) {
  if (text_ == caption) return;
  text_ = std::move(caption);
  list_.ColumnTextChanged(0);
}

const std::string& ListItem::SubItem(int i) const {
  if (i < 1 || i >= list_.ColumnCount()) RaiseIndexOutOfBounds();
  const auto at = static_cast<std::size_t>(i - 1);
  return at < subItems_.size() ? subItems_[at] : kEmpty;
}

void ListItem::SetSubItem(int i, std::string value) {
  if (i < 1 || i >= list_.ColumnCount()) RaiseIndexOutOfBounds();
  const auto at = static_cast<std::size_t>(i - 1);
  if (at >= subItems_.size()) {
    if (value.empty()) return;
    subItems_.resize(at + 1);
  }
  if (subItems_[at] == value) return;
  subItems_[at] = std::move(value);
  list_.ColumnTextChanged(i);
}

const std::string& ListItem::ColumnText(int k) const {
  if (k == 0) return text_;
  const auto at = static_cast<std::size_t>(k - 1);
  return k > 0 && at < subItems_.size() ? subItems_[at] : kEmpty;
}

void ListItem::SetIcon(int icon) {
  if (icon_ == icon) return;
  icon_ = icon;
  list_.ItemsChanged();
}

void ListItem::SetSmallIcon(int icon) {
  if (smallIcon_ == icon) return;
  smallIcon_ = icon;
  list_.ItemsChanged();
}

bool ListItem::Selected() const {
  return list_.selected_ == this;
}

void ListItem::SetSelected(bool v) {
  if (v)
    list_.Select(this);
  else if (Selected())
    list_.Select(nullptr);
}

int ListItem::Index() const {
  const auto& shown = list_.Shown();
  const auto it = std::find(shown.begin(), shown.end(), this);
  return static_cast<int>(it - shown.begin()) + 1;
}

ListView::ListView(std::string name) : Control("ListView", std::move(name)) {}

ColumnHeader& ListView::AddColumn(std::string caption, int width) {
  if (width < 0) RaiseInvalidPropertyValue();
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
  const std::string lower = text::ToLowerAscii(key);
  if (!key.empty() && byKey_.count(lower) != 0) RaiseKeyNotUnique();
  Shown();  // settle the order before appending
  items_.push_back(std::make_unique<ListItem>(*this, std::move(key), std::move(caption)));
  ListItem* item = items_.back().get();
  item->icon_ = icon;
  item->smallIcon_ = smallIcon;
  item->added_ = nextAdded_++;
  if (!item->key_.empty()) byKey_[lower] = item;
  shown_.push_back(item);
  if (sorted_) stale_ = true;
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

ListItem* ListView::FindItem(std::string_view key) const {
  if (key.empty()) return nullptr;
  const auto it = byKey_.find(text::ToLowerAscii(key));
  return it == byKey_.end() ? nullptr : it->second;
}

void ListView::Clear() {
  if (items_.empty()) return;
  const bool hadSelection = selected_ != nullptr;
  selected_ = nullptr;
  shown_.clear();
  byKey_.clear();
  items_.clear();
  stale_ = false;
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
  if (!v) Shown();  // keep the order last shown
  sorted_ = v;
  stale_ = v;
  NotifyChanged("Sorted");
  ItemsChanged();
}

void ListView::SetSortKey(int column) {
  if (column < 0) RaiseInvalidPropertyValue();
  if (sortKey_ == column) return;
  Shown();
  sortKey_ = column;
  stale_ = sorted_;
  NotifyChanged("SortKey");
  if (sorted_) ItemsChanged();
}

void ListView::SetOrder(SortOrder order) {
  if (order_ == order) return;
  Shown();
  order_ = order;
  stale_ = sorted_;
  NotifyChanged("SortOrder");
  if (sorted_) ItemsChanged();
}

void ListView::ColumnTextChanged(int column) {
  if (sorted_ && column == sortKey_) stale_ = true;
  ItemsChanged();
}

const std::vector<ListItem*>& ListView::Shown() const {
  if (!stale_) return shown_;
  stale_ = false;
  // Ties keep the order of addition, whatever order was shown before.
  std::sort(shown_.begin(), shown_.end(), [this](const ListItem* a, const ListItem* b) {
    const std::string& ta = a->ColumnText(sortKey_);
    const std::string& tb = b->ColumnText(sortKey_);
    const text::NoCaseLess less;
    if (less(ta, tb)) return order_ == SortOrder::Ascending;
    if (less(tb, ta)) return order_ == SortOrder::Descending;
    return a->added_ < b->added_;
  });
  return shown_;
}

void ListView::Select(ListItem* item) {
  if (selected_ == item) return;
  selected_ = item;
  NotifyChanged("SelectedItem");
}

bool ListView::ClickItem(std::string_view key) {
  ListItem& item = ItemByKey(key);
  if (!Available()) return false;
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

bool ListView::ClickColumnHeader(int index) {
  ColumnHeader& column = ColumnAt(index);
  if (!Available()) return false;
  ColumnClick.Raise(column);
  return true;
}

std::string ListView::Dump() const {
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
