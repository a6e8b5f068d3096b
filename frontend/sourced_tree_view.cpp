#include "frontend/sourced_tree_view.h"

#include <QAbstractListModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/form_window.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"

namespace frontend::detail {
namespace {

namespace ctl = platform::controls;

constexpr int kDepthRole = kNodeDepthRole;
constexpr int kBranchRole = Qt::UserRole + 2;  // 0 no children, 1 collapsed, 2 expanded
static_assert(kNodeKeyRole == Qt::UserRole);

// The rows in sight as a flat list, read from the tree model as they are
// drawn. An index carries its row's node, so that the view's current row is
// found again by its node when nodes open or shut.
class RowsModel : public QAbstractListModel {
 public:
  explicit RowsModel(const ctl::TreeView& tree) : tree_(tree) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(Rows().size());
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount({})) return {};
    return createIndex(row, 0, static_cast<quintptr>(Rows()[static_cast<std::size_t>(row)]));
  }
  QModelIndex index(int row) const { return index(row, 0, {}); }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // No row has children in the item model's sense: the view does not ask.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const std::size_t node = NodeAt(index.row());
    const ctl::TreeSource& source = *tree_.Source();
    switch (role) {
      case Qt::DisplayRole:
        return ToQString(source.Caption(node));
      case Qt::ToolTipRole:
        // The caption, while the tree's tooltip window is enabled.
        if (!tree_.ToolTipWindowEnabled()) return {};
        return ToQString(source.Caption(node));
      case Qt::DecorationRole: {
        const ctl::Node* selected = tree_.SelectedNode();
        const bool isSelected = selected != nullptr && selected->SourceIndex() == node;
        const int image = isSelected && source.SelectedImage(node) != 0 ? source.SelectedImage(node)
                                                                        : source.Image(node);
        return icon_ ? icon_(image) : QVariant();
      }
      case kNodeKeyRole:
        return ToQString(source.Key(node));
      case kDepthRole: {
        int depth = 0;
        for (std::size_t p = source.Parent(node); p != ctl::TreeSource::kNone;
             p = source.Parent(p)) {
          ++depth;
        }
        return depth;
      }
      case kBranchRole:
        if (!tree_.HasShownChildren(node)) return 0;
        return tree_.SourceExpanded(node) ? 2 : 1;
      default:
        return {};
    }
  }

  std::size_t NodeAt(int row) const { return Rows()[static_cast<std::size_t>(row)]; }
  int RowOf(std::size_t node) const {
    const std::optional<std::size_t> row = tree_.VisibleRowOf(node);
    return row ? static_cast<int>(*row) : -1;
  }

  // Other nodes are shown: the view forgets its rows.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

  // Nodes were expanded or collapsed: the rows drawn move, the view keeps
  // its place and its current row, found again by node.
  void Relayout() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& kept : persistent) {
      const int row = RowOf(static_cast<std::size_t>(kept.internalId()));
      moved.append(row >= 0 ? index(row) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

  // A node's caption, picture or expand box is drawn again.
  void NodeChanged(std::size_t node) {
    const int row = RowOf(node);
    if (row >= 0) emit dataChanged(index(row), index(row));
  }

  void AllChanged() {
    if (rowCount({}) > 0) emit dataChanged(index(0), index(rowCount({}) - 1));
  }

  void SetIcons(std::function<QIcon(int)> icon) { icon_ = std::move(icon); }

 private:
  // The tree model's rows in sight, read in place: the tree changes them only
  // inside a user action, and the view is told before Qt draws again.
  const std::vector<uint32_t>& Rows() const { return tree_.VisibleNodes(); }

  const ctl::TreeView& tree_;
  std::function<QIcon(int)> icon_;
};

// A row drawn at its level, its expand box in the indentation before it.
class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

  // A level's indentation, as the style's trees have it.
  int Indent() const {
    return view_->style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, view_);
  }
  // Where the row's expand box is, in the view's coordinates.
  QRect BranchRect(const QRect& row, int depth) const {
    return QRect(row.left() + depth * Indent(), row.top(), Indent(), row.height());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int depth = index.data(kDepthRole).toInt();
    const int branch = index.data(kBranchRole).toInt();
    if (branch != 0) {
      QStyleOption box;
      box.initFrom(view_);
      box.rect = BranchRect(option.rect, depth);
      box.state = QStyle::State_Item | QStyle::State_Children;
      if (branch == 2) box.state |= QStyle::State_Open;
      view_->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &box, painter, view_);
    }
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + (depth + 1) * Indent());
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += (index.data(kDepthRole).toInt() + 1) * Indent();
    return size;
  }

 private:
  QAbstractItemView* view_;
};

// The widget: one column of rows of one height, whose expand boxes and
// arrow keys expand and collapse through the model, as a tree's do. A table
// view lays its rows out by their number alone, where a tree or list view
// visits every row: 300,000 rows in sight cost it no more than 30.
class RowsWidget : public QTableView {
 public:
  explicit RowsWidget(QWidget* parent) : QTableView(parent), delegate_(new RowDelegate(this)) {
    setItemDelegate(delegate_);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), 16) +
                                            2 * style()->pixelMetric(QStyle::PM_FocusFrameVMargin));
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::ClickFocus);
  }

  // The expand box of a row was clicked.
  std::function<void(const QModelIndex&)> toggle;
  // Left or Right on the current row: collapse or go to the parent, expand
  // or go to the first child.
  std::function<void(const QModelIndex&, bool right)> step;

  bool OnBranch(const QModelIndex& index, QPoint pos) const {
    if (!index.isValid() || index.data(kBranchRole).toInt() == 0) return false;
    return delegate_->BranchRect(visualRect(index), index.data(kDepthRole).toInt()).contains(pos);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (OnBranch(index, event->position().toPoint())) {
      if (toggle) toggle(index);
      return;
    }
    QTableView::mousePressEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
      if (step) step(current, event->key() == Qt::Key_Right);
      return;
    }
    // Home and End go to the first and the last row, as in a tree (a table
    // goes along the row).
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
        event->modifiers() == Qt::NoModifier) {
      QKeyEvent whole(event->type(), event->key(), Qt::ControlModifier, event->text());
      QTableView::keyPressEvent(&whole);
      return;
    }
    QTableView::keyPressEvent(event);
  }

 private:
  RowDelegate* delegate_;
};

class SourcedTreeViewView : public ControlView {
 public:
  SourcedTreeViewView(FormWindow& window, ctl::TreeView& tree)
      : SourcedTreeViewView(window, tree, new RowsWidget(window.clientArea())) {}

  bool Navigates() const override { return true; }

  void DeliverNativeKey(QWidget* receiver, QKeyEvent* event) override {
    const QModelIndex before = widget_->currentIndex();
    ControlView::DeliverNativeKey(receiver, event);
    const QModelIndex after = widget_->currentIndex();
    if (after.isValid() && after != before) Clicked(after);
  }

  // The second press of a double-click: a node with children opens or shuts,
  // as in a tree, then the node's DblClick (the first click has selected it).
  void DoubleClicked(QWidget* receiver, QPoint pos) override {
    if (receiver != widget_->viewport()) return;
    const QPoint at = widget_->viewport()->mapFrom(widget_, pos);
    const QModelIndex index = widget_->indexAt(at);
    if (!index.isValid() || widget_->OnBranch(index, at)) return;
    const std::string key = KeyOf(index);
    const bool branch = index.data(kBranchRole).toInt() != 0;
    const bool open = index.data(kBranchRole).toInt() == 2;
    RunUserAction([&] {
      if (branch && open) tree_.CollapseNode(key);
      if (branch && !open) tree_.ExpandNode(key);
      tree_.DoubleClickNode(key);
    });
  }

 protected:
  void RefreshContent(std::string_view property) override {
    if (property.empty()) {
      tree_.TakeChanges();  // everything is drawn from the model now
      model_.Reset();
      ShowCurrent();
      return;
    }
    if (Any(property, {"ImageList", "Images"})) {
      icons_.clear();
      model_.AllChanged();
    }
    if (Any(property, {"Nodes", "SelectedItem", "ToolTips"})) Apply();
  }

 private:
  SourcedTreeViewView(FormWindow& window, ctl::TreeView& tree, RowsWidget* widget)
      : ControlView(window, tree, widget), tree_(tree), widget_(widget), model_(tree) {
    model_.SetIcons([this](int image) { return Icon(image); });
    widget_->setModel(&model_);
    QObject::connect(widget_, &QAbstractItemView::clicked, context(),
                     [this](const QModelIndex& index) { Clicked(index); });
    widget_->toggle = [this](const QModelIndex& index) {
      const std::string key = KeyOf(index);
      const bool open = index.data(kBranchRole).toInt() == 2;
      RunUserAction([&] {
        if (open)
          tree_.CollapseNode(key);
        else
          tree_.ExpandNode(key);
      });
      Apply();
    };
    widget_->step = [this](const QModelIndex& index, bool right) { Step(index, right); };
  }

  static std::string KeyOf(const QModelIndex& index) {
    return ToUtf8(index.data(kNodeKeyRole).toString());
  }

  const QIcon& Icon(int image) {
    const auto it = icons_.find(image);
    if (it != icons_.end()) return it->second;
    return icons_.emplace(image, window_.IconFor(tree_.Images(), image)).first->second;
  }

  // The user clicked a row: tell the model, then draw what it made of it.
  void Clicked(const QModelIndex& index) {
    if (syncing_ || !index.isValid()) return;
    const std::string key = KeyOf(index);
    RunUserAction([&] { tree_.ClickNode(key); });
    Apply();
    ShowCurrent();
  }

  // Right opens a closed node or goes to its first child; Left shuts an open
  // node or goes to its parent.
  void Step(const QModelIndex& index, bool right) {
    const int branch = index.data(kBranchRole).toInt();
    const std::string key = KeyOf(index);
    if (right && branch == 1) {
      RunUserAction([&] { tree_.ExpandNode(key); });
    } else if (right && branch == 2) {
      const QModelIndex below = model_.index(index.row() + 1);
      if (below.isValid()) Clicked(below);
    } else if (!right && branch == 2) {
      RunUserAction([&] { tree_.CollapseNode(key); });
    } else if (!right) {
      const std::size_t parent = tree_.Source()->Parent(model_.NodeAt(index.row()));
      const int row = parent == ctl::TreeSource::kNone ? -1 : model_.RowOf(parent);
      if (row >= 0) Clicked(model_.index(row));
    }
    Apply();
  }

  // Draws what changed since the last time.
  void Apply() {
    const ctl::TreeViewChanges changes = tree_.TakeChanges();
    if (changes.Empty()) return;
    const Syncing guard(syncing_);
    if (changes.reset) {
      model_.Reset();
    } else {
      if (changes.rowsChanged) model_.Relayout();
      for (const ctl::Node* node : changes.changed) model_.NodeChanged(node->SourceIndex());
      // The two nodes change pictures.
      for (const ctl::Node* node : {changes.oldSelected, changes.newSelected}) {
        if (node != nullptr) model_.NodeChanged(node->SourceIndex());
      }
    }
    if (changes.selectionChanged || changes.reset) ShowCurrent();
  }

  // The model's selected node is the current and selected row (in sight).
  void ShowCurrent() {
    const Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    const ctl::Node* selected = tree_.SelectedNode();
    const int row = selected != nullptr ? model_.RowOf(selected->SourceIndex()) : -1;
    if (row < 0) {
      widget_->selectionModel()->clear();
      return;
    }
    const QModelIndex index = model_.index(row);
    widget_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    widget_->scrollTo(index);
  }

  ctl::TreeView& tree_;
  RowsWidget* widget_;  // Owned by the window's client area.
  RowsModel model_;
  std::map<int, QIcon> icons_;
  bool syncing_ = false;
};

}  // namespace

std::unique_ptr<MemberView> MakeSourcedTreeViewView(FormWindow& window, ctl::TreeView& tree) {
  return std::make_unique<SourcedTreeViewView>(window, tree);
}

}  // namespace frontend::detail
