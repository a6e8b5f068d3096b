#include "frontend/item_views.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frontend/form_window.h"
#include "frontend/qt_text.h"
#include "frontend/sourced_tree_view.h"
#include "frontend/user_action.h"
#include "platform/text.h"

namespace frontend::detail {
namespace {

namespace ctl = platform::controls;

constexpr int kKeyRole = Qt::UserRole;

// An item of a tree or list view that knows the key of its node or row. The
// key is kept as it is, not as item data, which would cost a conversion and a
// search of the item's values for every row filled; it still answers as the
// data of kKeyRole.
//
// The caption and picture of the first column are kept the same way: setting
// them as item data would cost a search of the item's values and a change
// notice each, for every row filled.
class KeyedItem : public QTreeWidgetItem {
 public:
  explicit KeyedItem(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }

  void SetCaption(QString caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    Changed();
  }
  void SetPicture(const QIcon& picture) {
    if (picture.cacheKey() == picture_.cacheKey()) return;
    picture_ = picture;
    Changed();
  }

  QVariant data(int column, int role) const override {
    if (column == 0) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          return caption_;
        case Qt::DecorationRole:
          return picture_;
        case kKeyRole:
          return ToQString(key_);
        default:
          break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  // An item in a widget tells it to draw the item again (and to sort it).
  void Changed() {
    if (treeWidget() != nullptr) emitDataChanged();
  }

  std::string key_;
  QString caption_;
  QIcon picture_;
};

// No painting while the widget changes; one repaint after.
class PaintingSuspended {
 public:
  explicit PaintingSuspended(QWidget* widget) : widget_(widget), was_(widget->updatesEnabled()) {
    if (was_) widget_->setUpdatesEnabled(false);
  }
  ~PaintingSuspended() {
    if (was_) widget_->setUpdatesEnabled(true);
  }
  PaintingSuspended(const PaintingSuspended&) = delete;
  PaintingSuspended& operator=(const PaintingSuspended&) = delete;

 private:
  QWidget* widget_;
  bool was_;
};

// While a view draws its widget from the model: the widget's signals are not
// taken for the user's doing, and it paints once, at the end.
class Drawing {
 public:
  Drawing(bool& syncing, QTreeWidget* widget)
      : guard_(syncing), blocker_(widget), frozen_(widget) {}

 private:
  Syncing guard_;
  const QSignalBlocker blocker_;
  const PaintingSuspended frozen_;
};

// Tree and list are both drawn by a QTreeWidget whose items carry the
// model's keys. Moving to another item with the keys clicks it, as the
// mouse does.
class ItemWidgetView : public ControlView {
 public:
  bool Navigates() const override { return true; }

  QPoint PopupPoint() const override {
    QWidget* port = widget_->viewport();
    QTreeWidgetItem* current = widget_->currentItem();
    const QRect row = current != nullptr ? widget_->visualItemRect(current) : QRect();
    // A row out of sight (or none): the popup opens at the top of the rows.
    if (!row.isValid() || !port->rect().intersects(row)) return port->mapToGlobal(QPoint(0, 0));
    return port->mapToGlobal(QPoint(row.left() + row.height(), row.bottom()));
  }

  void DeliverNativeKey(QWidget* receiver, QKeyEvent* event) override {
    QTreeWidgetItem* before = widget_->currentItem();
    ControlView::DeliverNativeKey(receiver, event);
    QTreeWidgetItem* after = widget_->currentItem();
    if (after != nullptr && after != before) Clicked(after);
  }

 protected:
  ItemWidgetView(FormWindow& window, ctl::Control& control, QTreeWidget* widget)
      : ControlView(window, control, widget), widget_(widget) {
    widget_->setSelectionMode(QAbstractItemView::SingleSelection);
    widget_->setIconSize(QSize(16, 16));
    widget_->setFocusPolicy(Qt::ClickFocus);
    // Every row is one line of text beside a small picture: the widget need
    // not measure each one.
    widget_->setUniformRowHeights(true);
    QObject::connect(widget_, &QTreeWidget::itemClicked, context(),
                     [this](QTreeWidgetItem* item, int) { Clicked(item); });
  }

  // The user clicked an item: tell the model, then draw what it made of it.
  virtual void Clicked(QTreeWidgetItem* item) = 0;

  // Every item of these views is made by NewItem.
  static std::string KeyOf(const QTreeWidgetItem* item) {
    return static_cast<const KeyedItem*>(item)->key();
  }
  static KeyedItem& Keyed(QTreeWidgetItem& item) { return static_cast<KeyedItem&>(item); }

  static QTreeWidgetItem* NewItem(const std::string& key) { return new KeyedItem(key); }

  // Picture `index` of `images`, made once per view.
  const QIcon& Icon(const ctl::ImageList* images, int index) {
    if (images != iconList_) ForgetIcons();
    iconList_ = images;
    const auto it = icons_.find(index);
    if (it != icons_.end()) return it->second;
    return icons_.emplace(index, window_.IconFor(images, index)).first->second;
  }
  void ForgetIcons() {
    icons_.clear();
    iconList_ = nullptr;
  }

  // Makes `item` (nullptr: none) the current and selected item: the widget
  // touches it and the one selected before, no other.
  void ShowCurrent(QTreeWidgetItem* item) {
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    if (item != nullptr) {
      widget_->setCurrentItem(item);
      item->setSelected(true);
    } else {
      widget_->clearSelection();
      widget_->setCurrentItem(nullptr);
    }
  }

  QTreeWidget* widget_;
  bool syncing_ = false;  // true while the widget is being drawn from the model

 private:
  const ctl::ImageList* iconList_ = nullptr;
  std::map<int, QIcon> icons_;
};

// ---------------------------------------------------------------- tree view

class TreeViewView : public ItemWidgetView {
 public:
  TreeViewView(FormWindow& window, ctl::TreeView& tree)
      : TreeViewView(window, tree, new QTreeWidget(window.clientArea())) {}

  // The second click of a double-click on a node: the node's DblClick (the
  // first click has selected it already).
  void DoubleClicked(QWidget* receiver, QPoint pos) override {
    if (receiver != widget_->viewport()) return;
    QTreeWidgetItem* item = widget_->itemAt(widget_->viewport()->mapFrom(widget_, pos));
    const std::string key = item != nullptr ? KeyOf(item) : std::string();
    if (!key.empty()) RunUserAction([&] { tree_.DoubleClickNode(key); });
  }

 protected:
  void RefreshContent(std::string_view property) override {
    if (property.empty()) {
      Rebuild();
      return;
    }
    if (Any(property, {"ImageList", "Images"})) {
      ForgetIcons();
      RedrawAll();
    }
    if (Any(property, {"Nodes", "SelectedItem"})) Apply();
  }

 private:
  TreeViewView(FormWindow& window, ctl::TreeView& tree, QTreeWidget* widget)
      : ItemWidgetView(window, tree, widget), tree_(tree), tips_(*this) {
    widget_->viewport()->installEventFilter(&tips_);
    widget_->setHeaderHidden(true);
    widget_->setColumnCount(1);
    widget_->setExpandsOnDoubleClick(true);
    QObject::connect(widget_, &QTreeWidget::itemExpanded, context(),
                     [this](QTreeWidgetItem* item) { Expanded(item, true); });
    QObject::connect(widget_, &QTreeWidget::itemCollapsed, context(),
                     [this](QTreeWidgetItem* item) { Expanded(item, false); });
  }

  void Clicked(QTreeWidgetItem* item) override {
    if (syncing_) return;
    const std::string key = KeyOf(item);
    // A node without a key cannot be named to the model: the click is lost.
    if (!key.empty()) RunUserAction([&] { tree_.ClickNode(key); });
    // Whatever Qt selected on its own, the tree shows the model's selection.
    Apply();
    ShowCurrent(ItemOf(tree_.SelectedNode()));
  }

  void Expanded(QTreeWidgetItem* item, bool expanded) {
    if (syncing_) return;
    const std::string key = KeyOf(item);
    if (key.empty()) return;
    RunUserAction([&] {
      if (expanded)
        tree_.ExpandNode(key);
      else
        tree_.CollapseNode(key);
    });
    Apply();
    // A node the model kept open (or shut) shows so again. `item` may be
    // gone with what the action did: it is found again by its node.
    if (const ctl::Node* node = tree_.FindNode(key)) ShowExpanded(*node);
  }

  QTreeWidgetItem* ItemOf(const ctl::Node* node) const {
    const auto it = itemOf_.find(node);
    return it == itemOf_.end() ? nullptr : it->second;
  }

  // Caption and picture (the selected one while selected).
  void Draw(const ctl::Node& node, QTreeWidgetItem& item) {
    Keyed(item).SetCaption(ToQString(node.Text()));
    const int image =
        node.Selected() && node.SelectedImage() != 0 ? node.SelectedImage() : node.Image();
    Keyed(item).SetPicture(Icon(tree_.Images(), image));
  }

  // The tooltip of a node is its caption, while the tree's tooltip window is
  // enabled: asked for when the mouse rests on a node, not kept in every item.
  class Tips : public QObject {
   public:
    explicit Tips(TreeViewView& view) : view_(view) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
      auto* help = static_cast<QHelpEvent*>(event);
      const QTreeWidgetItem* item = view_.widget_->itemAt(help->pos());
      if (item != nullptr && view_.tree_.ToolTipWindowEnabled()) {
        QToolTip::showText(help->globalPos(), item->text(0), view_.widget_->viewport());
      } else {
        QToolTip::hideText();
      }
      return true;
    }

   private:
    TreeViewView& view_;
  };

  void ShowExpanded(const ctl::Node& node) {
    QTreeWidgetItem* item = ItemOf(&node);
    if (item == nullptr || item->isExpanded() == node.Expanded()) return;
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    item->setExpanded(node.Expanded());
  }

  // Draws what changed since the last time.
  void Apply() {
    ctl::TreeViewChanges changes = tree_.TakeChanges();
    if (changes.Empty()) return;
    const Drawing drawing(syncing_, widget_);
    if (changes.reset) {
      widget_->clear();
      itemOf_.clear();
    }
    if (!changes.added.empty()) Add(changes.added);
    for (const ctl::Node* node : changes.changed) {
      if (QTreeWidgetItem* item = ItemOf(node)) {
        Draw(*node, *item);
        if (item->isExpanded() != node->Expanded()) item->setExpanded(node->Expanded());
      }
    }
    if (changes.selectionChanged) {
      // The two nodes change pictures.
      for (const ctl::Node* node : {changes.oldSelected, changes.newSelected}) {
        if (QTreeWidgetItem* item = ItemOf(node)) Draw(*node, *item);
      }
    }
    if (changes.selectionChanged || changes.reset) ShowCurrent(ItemOf(tree_.SelectedNode()));
  }

  // Builds the items of new nodes and adds them in as few steps as Qt
  // allows: the new roots at once, the new children of each node already
  // drawn at once; children of new nodes join them before they are shown.
  void Add(const std::vector<ctl::Node*>& nodes) {
    QList<QTreeWidgetItem*> roots;
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> underDrawn;
    std::unordered_map<QTreeWidgetItem*, std::size_t> slotOf;
    itemOf_.reserve(itemOf_.size() + nodes.size());
    for (const ctl::Node* node : nodes) {
      QTreeWidgetItem* item = NewItem(node->Key());
      Draw(*node, *item);
      itemOf_[node] = item;
      QTreeWidgetItem* parent = ItemOf(node->Parent());
      if (parent == nullptr) {
        roots.append(item);
      } else if (parent->treeWidget() == nullptr) {
        parent->addChild(item);  // new as well: not in the widget yet
      } else {
        const auto [at, fresh] = slotOf.emplace(parent, underDrawn.size());
        if (fresh) underDrawn.emplace_back(parent, QList<QTreeWidgetItem*>());
        underDrawn[at->second].second.append(item);
      }
    }
    for (auto& [parent, children] : underDrawn) parent->addChildren(children);
    widget_->addTopLevelItems(roots);
    // Only an item in the widget can be expanded.
    for (const ctl::Node* node : nodes) {
      if (node->Expanded()) ItemOf(node)->setExpanded(true);
    }
  }

  void Rebuild() {
    tree_.TakeChanges();  // everything is drawn from the model now
    const Drawing drawing(syncing_, widget_);
    widget_->clear();
    itemOf_.clear();
    std::vector<ctl::Node*> nodes;
    nodes.reserve(static_cast<std::size_t>(tree_.NodeCount()));
    // In order of addition: a parent before its children.
    for (int i = 1; i <= tree_.NodeCount(); ++i) nodes.push_back(&tree_.NodeAt(i));
    Add(nodes);
    ShowCurrent(ItemOf(tree_.SelectedNode()));
  }

  // The pictures of every node changed.
  void RedrawAll() {
    const Drawing drawing(syncing_, widget_);
    for (const auto& [node, item] : itemOf_) Draw(*node, *item);
  }

  ctl::TreeView& tree_;
  Tips tips_;
  std::unordered_map<const ctl::Node*, QTreeWidgetItem*> itemOf_;
};

// ---------------------------------------------------------------- list view

// The list's column headers. Qt measures a header section in the bold face,
// in case it is ever drawn highlighted; these never are, and the bold face is
// one more font file to open while the window first shows.
class ListHeader : public QHeaderView {
 public:
  explicit ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override {
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.fontMetrics = fontMetrics();
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option.icon =
        qvariant_cast<QIcon>(model()->headerData(logicalIndex, orientation(), Qt::DecorationRole));
    if (isSortIndicatorShown()) option.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
  }
};

class ListViewView : public ItemWidgetView {
 public:
  ListViewView(FormWindow& window, ctl::ListView& list)
      : ListViewView(window, list, new QTreeWidget(window.clientArea())) {}

  // As a desktop list: the row under the pointer is selected before the
  // menu pops up, and none over the empty part.
  bool RightPressed(QWidget* receiver, QPoint local, int shift, int x, int y) override {
    if (receiver != widget_->viewport()) return false;
    QTreeWidgetItem* item = widget_->itemAt(local);
    const std::string key = item != nullptr ? KeyOf(item) : std::string();
    RunUserAction([&] { list_.PressRightButton(key, shift, x, y); });
    Apply();
    ShowCurrent(ItemOf(list_.SelectedItem()));
    return true;
  }

  void DoubleClicked(QWidget* receiver, QPoint pos) override {
    if (receiver != widget_->viewport()) return;
    const QPoint inViewport = widget_->viewport()->mapFrom(widget_, pos);
    QTreeWidgetItem* item = widget_->itemAt(inViewport);
    const std::string key = item != nullptr ? KeyOf(item) : std::string();
    RunUserAction([&] {
      const ctl::ListItem* selected = list_.SelectedItem();
      if (!key.empty() &&
          (selected == nullptr || !platform::text::EqualsNoCase(selected->Key(), key))) {
        list_.DoubleClickItem(key);
      } else {
        // The first click of the pair has selected the item and raised
        // ItemClick already: the second adds only DblClick, selection kept.
        list_.DoubleClickBlank();
      }
    });
  }

 protected:
  void RefreshContent(std::string_view property) override {
    if (property.empty()) {
      SyncColumns();
      Rebuild();
      SyncSortIndicator();
      return;
    }
    if (Any(property, {"ColumnHeaders", "View"})) SyncColumns();
    if (Any(property, {"Icons", "SmallIcons", "Images"})) {
      ForgetIcons();
      RedrawAll();
    }
    if (Any(property, {"ListItems", "SelectedItem", "Sorted", "SortKey", "SortOrder"})) Apply();
    if (Any(property, {"Sorted", "SortKey", "SortOrder"})) SyncSortIndicator();
  }

 private:
  ListViewView(FormWindow& window, ctl::ListView& list, QTreeWidget* widget)
      : ItemWidgetView(window, list, widget), list_(list) {
    widget_->setRootIsDecorated(false);
    widget_->setItemsExpandable(false);
    widget_->setAllColumnsShowFocus(true);
    widget_->setSelectionBehavior(QAbstractItemView::SelectRows);
    widget_->setSortingEnabled(false);  // the model sorts
    widget_->setHeader(new ListHeader(widget_));
    QHeaderView* header = widget_->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(header, &QHeaderView::sectionClicked, context(), [this](int logical) {
      if (syncing_) return;
      RunUserAction([&] { list_.ClickColumnHeader(logical + 1); });
      SyncSortIndicator();
    });
  }

  void Clicked(QTreeWidgetItem* item) override {
    if (syncing_) return;
    const std::string key = KeyOf(item);
    if (!key.empty()) RunUserAction([&] { list_.ClickItem(key); });
    // Whatever Qt selected on its own, the list shows the model's selection.
    Apply();
    ShowCurrent(ItemOf(list_.SelectedItem()));
  }

  bool Report() const { return list_.View() == ctl::ListViewMode::Report; }
  int Columns() const { return std::max(1, list_.ColumnCount()); }

  QTreeWidgetItem* ItemOf(const ctl::ListItem* row) const {
    const auto it = itemOf_.find(row);
    return it == itemOf_.end() ? nullptr : it->second;
  }

  // Texts of every column and the picture of the view.
  void Draw(const ctl::ListItem& row, QTreeWidgetItem& item) {
    const int columns = Columns();
    Keyed(item).SetCaption(ToQString(row.ColumnText(0)));
    for (int k = 1; k < columns; ++k) item.setText(k, ToQString(row.ColumnText(k)));
    // The icon view shows the large pictures, the other views the small ones.
    const bool large = list_.View() == ctl::ListViewMode::Icon;
    Keyed(item).SetPicture(
        Icon(large ? list_.Icons() : list_.SmallIcons(), large ? row.Icon() : row.SmallIcon()));
  }

  QTreeWidgetItem* Make(const ctl::ListItem& row) {
    QTreeWidgetItem* item = NewItem(row.Key());
    Draw(row, *item);
    itemOf_[&row] = item;
    return item;
  }

  // Draws what changed since the last time.
  void Apply() {
    ctl::ListViewChanges changes = list_.TakeChanges();
    if (changes.Empty()) return;
    const Drawing drawing(syncing_, widget_);
    if (changes.reset) {
      widget_->clear();
      itemOf_.clear();
      rows_.clear();
    }
    for (const ctl::ListItem* row : changes.changed) {
      if (QTreeWidgetItem* item = ItemOf(row)) Draw(*row, *item);
    }
    if (!changes.added.empty() || changes.reordered) Place(changes.added, changes.reordered);
    ShowCurrent(ItemOf(list_.SelectedItem()));
  }

  // Builds the rows of new items and puts every row where the model's order
  // says, in one step: the new rows after the others when the rows drawn
  // still come first in that order, else all rows taken out and put back.
  void Place(const std::vector<ctl::ListItem*>& added, bool reordered) {
    itemOf_.reserve(itemOf_.size() + added.size());
    QList<QTreeWidgetItem*> items;
    if (!reordered && !list_.Sorted()) {
      // An unsorted list shows new items after the others: no need to read its order.
      items.reserve(static_cast<qsizetype>(added.size()));
      for (const ctl::ListItem* row : added) items.append(Make(*row));
      rows_.insert(rows_.end(), added.begin(), added.end());
      widget_->addTopLevelItems(items);
      return;
    }
    for (const ctl::ListItem* row : added) Make(*row);
    const std::vector<ctl::ListItem*>& order = list_.ShownItems();
    const bool drawnFirst =
        rows_.size() <= order.size() && std::equal(rows_.begin(), rows_.end(), order.begin());
    std::size_t from = rows_.size();
    if (!drawnFirst) {
      widget_->invisibleRootItem()->takeChildren();
      from = 0;
    }
    items.reserve(static_cast<qsizetype>(order.size() - from));
    for (std::size_t i = from; i < order.size(); ++i) items.append(ItemOf(order[i]));
    widget_->addTopLevelItems(items);
    rows_.assign(order.begin(), order.end());
  }

  void Rebuild() {
    list_.TakeChanges();  // everything is drawn from the model now
    const Drawing drawing(syncing_, widget_);
    widget_->clear();
    itemOf_.clear();
    rows_.clear();
    const std::vector<ctl::ListItem*>& order = list_.ShownItems();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(order.size()));
    itemOf_.reserve(order.size());
    for (const ctl::ListItem* row : order) items.append(Make(*row));
    widget_->addTopLevelItems(items);
    rows_.assign(order.begin(), order.end());
    ShowCurrent(ItemOf(list_.SelectedItem()));
  }

  // The pictures (or the columns) of every row changed.
  void RedrawAll() {
    const Drawing drawing(syncing_, widget_);
    for (const auto& [row, item] : itemOf_) Draw(*row, *item);
  }

  void SyncColumns() {
    Syncing guard(syncing_);
    const int columns = Columns();
    const bool reshaped = columns != widget_->columnCount() || list_.View() != drawnView_;
    widget_->setColumnCount(columns);
    QStringList labels;
    for (int i = 1; i <= list_.ColumnCount(); ++i) labels << ToQString(list_.ColumnAt(i).Text());
    widget_->setHeaderLabels(labels);
    for (int i = 1; i <= list_.ColumnCount(); ++i) {
      widget_->header()->resizeSection(i - 1, window_.scale().ToPixelsX(list_.ColumnAt(i).Width()));
    }
    const int icon = list_.View() == ctl::ListViewMode::Icon ? 32 : 16;
    widget_->setIconSize(QSize(icon, icon));
    // Other views than the report show the items' texts without a header.
    widget_->setHeaderHidden(!Report() || list_.ColumnCount() == 0);
    for (int k = 1; k < columns; ++k) widget_->setColumnHidden(k, !Report());
    drawnView_ = list_.View();
    if (reshaped) {
      // Rows show other columns or other pictures.
      ForgetIcons();
      RedrawAll();
    }
  }

  void SyncSortIndicator() {
    Syncing guard(syncing_);
    QHeaderView* header = widget_->header();
    const QSignalBlocker blocker(header);
    header->setSortIndicatorShown(list_.Sorted());
    if (list_.Sorted()) {
      header->setSortIndicator(list_.SortKey(), list_.Order() == ctl::SortOrder::Ascending
                                                    ? Qt::AscendingOrder
                                                    : Qt::DescendingOrder);
    }
  }

  ctl::ListView& list_;
  std::vector<const ctl::ListItem*> rows_;  // in the order drawn
  std::unordered_map<const ctl::ListItem*, QTreeWidgetItem*> itemOf_;
  ctl::ListViewMode drawnView_ = ctl::ListViewMode::Report;
};

}  // namespace

std::unique_ptr<MemberView> MakeTreeViewView(FormWindow& window, ctl::TreeView& tree) {
  if (tree.Source() != nullptr) return MakeSourcedTreeViewView(window, tree);
  return std::make_unique<TreeViewView>(window, tree);
}

std::unique_ptr<MemberView> MakeListViewView(FormWindow& window, ctl::ListView& list) {
  return std::make_unique<ListViewView>(window, list);
}

}  // namespace frontend::detail
