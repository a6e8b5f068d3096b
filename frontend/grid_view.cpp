#include "frontend/grid_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frontend/form_window.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"

namespace frontend {
namespace {

namespace ctl = platform::controls;
using ctl::CellType;

constexpr int kArrowWidth = 16;  // pixels: the drop-down arrow at a cell's right end
constexpr int kFaceMargin = 2;   // pixels between a button's face and its cell's edge
constexpr int kRowPadding = 6;   // pixels of a row beyond its line of text

// ---------------------------------------------------------------- table model

// A cell as the widget shows it.
struct DrawnCell {
  QString text;
  QString shown;
  QString buttonText;
  QStringList items;
  int selection = -1;
  uint32_t lockColor = ctl::Grid::kNoColor;
  uint32_t foreColor = ctl::Grid::kNoColor;
  CellType type = CellType::Edit;
  bool locked = false;
};

// What the table shows: a copy of the grid as of its last drawing, changed
// only from the grid's change record. Qt may paint at any time; the copy
// keeps what it reads in step with the signals it was given.
class GridTableModel : public QAbstractTableModel {
 public:
  explicit GridTableModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(columnHeaders_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const DrawnCell* cell = At(index);
    if (cell == nullptr) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return cell->type == CellType::CheckBox ? QVariant() : QVariant(cell->shown);
      case Qt::ToolTipRole:
        // A long text can be read whole where the column cuts it.
        if ((cell->type == CellType::Edit || cell->type == CellType::StaticText) &&
            !cell->text.isEmpty()) {
          return cell->text;
        }
        return {};
      case Qt::BackgroundRole:
        if (cell->locked && cell->lockColor != ctl::Grid::kNoColor) {
          return QBrush(detail::FromBgr(cell->lockColor));
        }
        return {};
      case Qt::ForegroundRole:
        if (cell->foreColor != ctl::Grid::kNoColor) return QBrush(detail::FromBgr(cell->foreColor));
        return {};
      case Qt::CheckStateRole:
        if (cell->type != CellType::CheckBox) return {};
        return cell->text == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
      case GridWidget::kTypeRole:
        return static_cast<int>(cell->type);
      case GridWidget::kTextRole:
        return cell->text;
      case GridWidget::kLockedRole:
        return cell->locked;
      case GridWidget::kButtonTextRole:
        return cell->buttonText;
      case GridWidget::kItemsRole:
        return cell->items;
      case GridWidget::kSelectionRole:
        return cell->selection;
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || section < 0) return {};
    if (orientation == Qt::Horizontal) {
      return section < static_cast<int>(columnHeaders_.size())
                 ? QVariant(columnHeaders_[static_cast<std::size_t>(section)])
                 : QVariant();
    }
    if (section >= static_cast<int>(rowHeaders_.size())) return {};
    // A row shows its number unless the grid gave it a caption.
    const QString& caption = rowHeaders_[static_cast<std::size_t>(section)];
    return caption.isEmpty() ? QVariant(QString::number(section + 1)) : QVariant(caption);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const DrawnCell* cell = At(index);
    if (cell == nullptr) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!cell->locked) {
      if (cell->type == CellType::Edit || cell->type == CellType::ComboBox) {
        f |= Qt::ItemIsEditable;
      } else if (cell->type == CellType::CheckBox) {
        f |= Qt::ItemIsUserCheckable;
      }
    }
    return f;
  }

  // Everything read afresh.
  void Reset(const ctl::Grid& grid) {
    beginResetModel();
    const int cols = std::max(0, grid.MaxCols());
    const int rows = std::max(0, grid.MaxRows());
    columnHeaders_.assign(static_cast<std::size_t>(cols), QString());
    rowHeaders_.assign(static_cast<std::size_t>(rows), QString());
    rows_.assign(static_cast<std::size_t>(rows),
                 std::vector<DrawnCell>(static_cast<std::size_t>(cols)));
    for (int c = 1; c <= cols; ++c) ReadHeader(grid, c, 0);
    for (int r = 1; r <= rows; ++r) {
      ReadHeader(grid, 0, r);
      for (int c = 1; c <= cols; ++c) Read(grid, c, r);
    }
    endResetModel();
  }

  // Blank rows before grid row `row` (they are read afterwards).
  void InsertRows(int row, int count) {
    const int at = std::clamp(row - 1, 0, rowCount());
    beginInsertRows(QModelIndex(), at, at + count - 1);
    rows_.insert(rows_.begin() + at, static_cast<std::size_t>(count),
                 std::vector<DrawnCell>(columnHeaders_.size()));
    rowHeaders_.insert(rowHeaders_.begin() + at, static_cast<std::size_t>(count), QString());
    endInsertRows();
  }

  void RemoveRows(int row, int count) {
    const int from = std::max(row - 1, 0);
    const int to = std::min(from + count, rowCount());
    if (from >= to) return;
    beginRemoveRows(QModelIndex(), from, to - 1);
    rows_.erase(rows_.begin() + from, rows_.begin() + to);
    rowHeaders_.erase(rowHeaders_.begin() + from, rowHeaders_.begin() + to);
    endRemoveRows();
  }

  // Reads a cell of the grid (row 0 and column 0 are the headers); no signal.
  void Read(const ctl::Grid& grid, int col, int row) {
    if (row == 0 || col == 0) {
      ReadHeader(grid, col, row);
      return;
    }
    DrawnCell* cell = Mutable(col, row);
    if (cell == nullptr) return;
    const ctl::Grid::CellView view = grid.CellAt(col, row);
    cell->text = ToQString(view.text);
    cell->shown = view.type == CellType::ComboBox ? ToQString(view.shown) : cell->text;
    cell->buttonText = ToQString(view.buttonText);
    cell->items = Items(view.items);
    cell->selection = view.selection;
    cell->lockColor = view.lockBackColor;
    cell->foreColor = view.foreColor;
    cell->type = view.type;
    cell->locked = view.locked;
  }

  // Tells the views that cells from (left, top) to (right, bottom) changed.
  void CellsChanged(int left, int top, int right, int bottom) {
    emit dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1));
  }

 private:
  const DrawnCell* At(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
      return nullptr;
    return &rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  }
  DrawnCell* Mutable(int col, int row) {
    if (row < 1 || row > rowCount() || col < 1 || col > columnCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  }

  void ReadHeader(const ctl::Grid& grid, int col, int row) {
    if (row == 0 && col >= 1 && col <= columnCount()) {
      QString& text = columnHeaders_[static_cast<std::size_t>(col - 1)];
      const QString now = ToQString(grid.CellText(col, 0));
      if (now == text) return;
      text = now;
      emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0 && row >= 1 && row <= rowCount()) {
      QString& text = rowHeaders_[static_cast<std::size_t>(row - 1)];
      const QString now = ToQString(grid.CellText(0, row));
      if (now == text) return;
      text = now;
      emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    }
  }

  // Cells with the same items share one list (QStringList shares its data).
  QStringList Items(const std::vector<std::string>& items) {
    if (items.empty()) return {};
    if (items != lastItems_) {
      lastItems_ = items;
      lastList_.clear();
      lastList_.reserve(static_cast<qsizetype>(items.size()));
      for (const std::string& item : items) lastList_.append(ToQString(item));
    }
    return lastList_;
  }

  std::vector<std::vector<DrawnCell>> rows_;  // [row - 1][col - 1]
  std::vector<QString> columnHeaders_;        // row 0
  std::vector<QString> rowHeaders_;           // column 0
  std::vector<std::string> lastItems_;
  QStringList lastList_;
};

// ---------------------------------------------------------------- the open list

// The real list of a drop-down cell. It says when it closes, chosen or not.
class CellList : public QComboBox {
 public:
  CellList(QWidget* parent, std::function<void(CellList*)> closed)
      : QComboBox(parent), closed_(std::move(closed)) {}

  void hidePopup() override {
    QComboBox::hidePopup();
    if (closed_) closed_(this);
  }

 private:
  std::function<void(CellList*)> closed_;
};

// ---------------------------------------------------------------- delegate

// Paints the cells (buttons, check boxes, drop-down arrows, locked colour, the
// active cell's frame) and makes the list of a drop-down cell.
class GridDelegate : public QStyledItemDelegate {
 public:
  using Chosen = std::function<void(int col, int row, int index)>;

  GridDelegate(GridWidget* view, Chosen chosen)
      : QStyledItemDelegate(view), view_(view), chosen_(std::move(chosen)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    const auto type = static_cast<CellType>(index.data(GridWidget::kTypeRole).toInt());
    const bool locked = index.data(GridWidget::kLockedRole).toBool();
    QStyle* style = view_->style();
    painter->save();
    if (opt.backgroundBrush.style() != Qt::NoBrush)
      painter->fillRect(opt.rect, opt.backgroundBrush);
    opt.backgroundBrush = Qt::NoBrush;
    switch (type) {
      case CellType::Button: {
        QStyleOptionButton button;
        button.initFrom(view_);
        button.rect = view_->FaceIn(opt.rect, static_cast<int>(type));
        const QString caption = index.data(GridWidget::kButtonTextRole).toString();
        button.text = caption.isEmpty() ? QStringLiteral("...") : caption;
        button.state = QStyle::State_Raised;
        if (!locked && view_->isEnabled()) button.state |= QStyle::State_Enabled;
        style->drawControl(QStyle::CE_PushButton, &button, painter, view_);
        break;
      }
      case CellType::CheckBox: {
        QStyleOptionButton box;
        box.initFrom(view_);
        box.rect = view_->FaceIn(opt.rect, static_cast<int>(type));
        box.state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                          : QStyle::State_Off;
        if (!locked && view_->isEnabled()) box.state |= QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view_);
        break;
      }
      case CellType::ComboBox: {
        QStyleOptionViewItem text = opt;
        if (!locked) text.rect.setRight(text.rect.right() - kArrowWidth);
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, view_);
        if (!locked) {
          QStyleOption arrow;
          arrow.initFrom(view_);
          arrow.rect = GridWidget::ArrowIn(opt.rect).adjusted(3, 0, -3, 0);
          style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, view_);
        }
        break;
      }
      default:
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view_);
        break;
    }
    if (index == view_->currentIndex()) {
      // The active cell: a frame, as the grid marks where the user works.
      painter->setPen(QPen(opt.palette.color(QPalette::WindowText), 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(opt.rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    if (static_cast<CellType>(index.data(GridWidget::kTypeRole).toInt()) != CellType::ComboBox) {
      return nullptr;
    }
    GridWidget* view = view_;
    // Closed, chosen or not (Escape, a click elsewhere), the list goes.
    auto* list = new CellList(parent, [view](CellList* self) { view->CloseList(self); });
    list->setObjectName(QStringLiteral("cellList"));
    list->setFocusPolicy(Qt::NoFocus);  // the keys stay with the grid's window
    list->addItems(index.data(GridWidget::kItemsRole).toStringList());
    list->setCurrentIndex(index.data(GridWidget::kSelectionRole).toInt());
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const Chosen chosen = chosen_;
    QObject::connect(list, &QComboBox::activated, list,
                     [chosen, col, row](int item) { chosen(col, row, item); });
    return list;
  }

  // The grid's state is drawn from the grid itself: an editor writes nothing back.
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

 protected:
  // The list closes when it is chosen from or dismissed, not on the focus
  // changes and keys the default editor handling watches for.
  bool eventFilter(QObject*, QEvent*) override { return false; }

 private:
  GridWidget* view_;
  Chosen chosen_;
};

}  // namespace

// ---------------------------------------------------------------- widget

GridWidget::GridWidget(QWidget* parent) : QTableView(parent) {}

QRect GridWidget::CellRect(int col, int row) const {
  if (model() == nullptr || isColumnHidden(col - 1)) return {};
  const QModelIndex index = model()->index(row - 1, col - 1);
  return index.isValid() ? visualRect(index) : QRect();
}

QRect GridWidget::FaceRect(int col, int row) const {
  const QModelIndex index = model() != nullptr ? model()->index(row - 1, col - 1) : QModelIndex();
  const QRect cell = CellRect(col, row);
  return cell.isEmpty() ? QRect() : FaceIn(cell, index.data(kTypeRole).toInt());
}

QRect GridWidget::ArrowRect(int col, int row) const {
  const QRect cell = CellRect(col, row);
  return cell.isEmpty() ? QRect() : ArrowIn(cell);
}

QRect GridWidget::FaceIn(const QRect& cell, int type) const {
  if (static_cast<CellType>(type) == CellType::CheckBox) {
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    QRect box(0, 0, w, h);
    box.moveCenter(cell.center());
    return box;
  }
  return cell.adjusted(kFaceMargin, kFaceMargin, -kFaceMargin, -kFaceMargin);
}

QRect GridWidget::ArrowIn(const QRect& cell) {
  return QRect(cell.right() - kArrowWidth + 1, cell.top(), kArrowWidth, cell.height());
}

QComboBox* GridWidget::OpenList() const {
  for (QComboBox* list : viewport()->findChildren<QComboBox*>(QStringLiteral("cellList"))) {
    if (list->isVisible()) return list;
  }
  return nullptr;
}

void GridWidget::CloseList(QWidget* list) {
  if (list != nullptr && list->isVisible()) closeEditor(list, QAbstractItemDelegate::NoHint);
}

namespace detail {
namespace {

// Passes a widget's events to a function first.
class EventHook : public QObject {
 public:
  explicit EventHook(std::function<bool(QEvent*)> hook) : hook_(std::move(hook)) {}
  bool eventFilter(QObject*, QEvent* event) override { return hook_(event); }

 private:
  std::function<bool(QEvent*)> hook_;
};

// Grid rows to read whole, and single cells, in the rows as they are after
// the row edits seen so far: an insertion or deletion moves what lies below.
class CellsToRead {
 public:
  void Cell(int col, int row) {
    if (InSpan(row)) return;
    if (seen_.insert(Key(col, row)).second) cells_.emplace_back(col, row);
  }

  void RowsInserted(int row, int count) {
    std::vector<Span> spans;
    for (const Span& s : spans_) {
      if (s.first >= row) {
        spans.push_back({s.first + count, s.count});
      } else if (s.first + s.count > row) {  // split around the new rows
        spans.push_back({s.first, row - s.first});
        spans.push_back({row + count, s.first + s.count - row});
      } else {
        spans.push_back(s);
      }
    }
    spans.push_back({row, count});
    spans_ = std::move(spans);
    MoveCells([&](int r) { return r >= row ? r + count : r; });
  }

  void RowsDeleted(int row, int count) {
    const int end = row + count;
    std::vector<Span> spans;
    for (const Span& s : spans_) {
      const int sEnd = s.first + s.count;
      if (s.first < row) spans.push_back({s.first, std::min(sEnd, row) - s.first});
      if (sEnd > end) {
        const int from = std::max(s.first, end);
        spans.push_back({from - count, sEnd - from});
      }
    }
    spans_ = std::move(spans);
    MoveCells([&](int r) { return r >= end ? r - count : (r >= row ? 0 : r); });
  }

  // Rows to read whole, merged and in order.
  std::vector<std::pair<int, int>> Spans() const {
    std::vector<std::pair<int, int>> out;
    std::vector<Span> sorted = spans_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Span& a, const Span& b) { return a.first < b.first; });
    for (const Span& s : sorted) {
      if (s.count <= 0) continue;
      if (!out.empty() && s.first <= out.back().second + 1) {
        out.back().second = std::max(out.back().second, s.first + s.count - 1);
      } else {
        out.emplace_back(s.first, s.first + s.count - 1);
      }
    }
    return out;
  }

  // Single cells outside the whole rows (col, row).
  std::vector<std::pair<int, int>> Cells() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& cell : cells_) {
      if (!InSpan(cell.second)) out.push_back(cell);
    }
    return out;
  }

 private:
  struct Span {
    int first;
    int count;
  };
  static uint64_t Key(int col, int row) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
  }
  bool InSpan(int row) const {
    return row > 0 && std::any_of(spans_.begin(), spans_.end(), [row](const Span& s) {
             return row >= s.first && row < s.first + s.count;
           });
  }
  // `moved` gives a cell's new row; 0 drops it (its row is gone).
  template <typename F>
  void MoveCells(F moved) {
    std::vector<std::pair<int, int>> cells;
    seen_.clear();
    for (const auto& [col, row] : cells_) {
      // Headers (row 0) never move.
      const int now = row == 0 ? 0 : moved(row);
      if (row != 0 && now == 0) continue;
      if (seen_.insert(Key(col, now)).second) cells.emplace_back(col, now);
    }
    cells_ = std::move(cells);
  }

  std::vector<Span> spans_;
  std::vector<std::pair<int, int>> cells_;
  std::unordered_set<uint64_t> seen_;
};

class GridView : public ControlView {
 public:
  GridView(FormWindow& window, ctl::Grid& grid)
      : GridView(window, grid, new GridWidget(window.clientArea())) {}

  // Alt+Down opens the active drop-down cell's list; the grid moves on the
  // other arrows itself.
  bool Navigates() const override { return true; }
  void DeliverNativeKey(QWidget*, QKeyEvent* event) override {
    if (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier)) {
      OpenList(grid_.ActiveCol(), grid_.ActiveRow());
    }
  }

 protected:
  void RefreshContent(std::string_view property) override {
    if (property.empty()) {
      Rebuild();
      return;
    }
    if (Any(property, {"Cells", "Rows", "Columns", "ActiveCell", "Scroll", "MaxRows", "MaxCols"})) {
      Apply();
    }
    if (Any(property, {"Cells", "Edit", "ActiveCell", "Rows", "Enabled"})) ShowCellEdit();
  }

 private:
  GridView(FormWindow& window, ctl::Grid& grid, GridWidget* widget)
      : ControlView(window, grid, widget),
        grid_(grid),
        widget_(widget),
        model_(new GridTableModel(widget)),
        mouse_([this](QEvent* e) { return ViewportEvent(e); }) {
    widget_->setModel(model_);
    widget_->setItemDelegate(new GridDelegate(
        widget_, [this](int col, int row, int index) { Chosen(col, row, index); }));
    // The grid decides where the user is and what is edited: the table
    // neither selects nor edits on its own.
    widget_->setSelectionMode(QAbstractItemView::NoSelection);
    widget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget_->setTabKeyNavigation(false);
    widget_->setFocusPolicy(Qt::ClickFocus);
    widget_->setWordWrap(false);
    widget_->setTextElideMode(Qt::ElideRight);
    QHeaderView* columns = widget_->horizontalHeader();
    // The user widens a column by dragging its header's edge: the grid's ColWidth.
    columns->setSectionResizeMode(QHeaderView::Interactive);
    QObject::connect(columns, &QHeaderView::sectionResized, context(),
                     [this](int section, int, int size) { ColumnDragged(section, size); });
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    QHeaderView* rows = widget_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setDefaultSectionSize(widget_->fontMetrics().height() + kRowPadding);
    widget_->viewport()->installEventFilter(&mouse_);

    // The cell being edited shows its caret and selection in a line edit
    // over it. Keys and typing still go to the grid through the window; the
    // mouse in the text places the caret (SelectInCell).
    cellEdit_ = new QLineEdit(widget_->viewport());
    cellEdit_->setObjectName(QStringLiteral("cellEdit"));
    cellEdit_->setFrame(false);
    cellEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    cellEdit_->setDragEnabled(false);
    cellEdit_->setAcceptDrops(false);
    cellEdit_->setFocusPolicy(Qt::ClickFocus);
    cellEdit_->hide();
    QObject::connect(cellEdit_, &QLineEdit::cursorPositionChanged, context(),
                     [this](int, int) { CellCaretMoved(); });
    QObject::connect(cellEdit_, &QLineEdit::selectionChanged, context(),
                     [this] { CellCaretMoved(); });
    // It follows its cell when the columns or the table move.
    const auto follow = [this] { PlaceCellEdit(); };
    QObject::connect(columns, &QHeaderView::sectionResized, context(), follow);
    QObject::connect(widget_->horizontalScrollBar(), &QScrollBar::valueChanged, context(), follow);
    QObject::connect(widget_->verticalScrollBar(), &QScrollBar::valueChanged, context(), follow);
  }

  // Shows the text of the cell being edited, with the grid's caret and
  // selection, or hides the line edit when no cell is edited.
  void ShowCellEdit() {
    Syncing guard(syncingEdit_);
    const QSignalBlocker blocker(cellEdit_);
    const QModelIndex active = IndexOf(grid_.ActiveCol(), grid_.ActiveRow());
    if (!grid_.Editing() || !active.isValid()) {
      if (cellEdit_->isHidden()) return;
      const bool focused = cellEdit_->hasFocus();
      widget_->setFocusProxy(nullptr);
      cellEdit_->hide();
      if (focused) widget_->setFocus(Qt::OtherFocusReason);
      return;
    }
    const QString text = ToQString(grid_.CellText(grid_.ActiveCol(), grid_.ActiveRow()));
    if (cellEdit_->text() != text) cellEdit_->setText(text);
    const int anchor = Utf16Position(text, grid_.EditAnchor());
    const int caret = Utf16Position(text, grid_.EditCaret());
    if (caret != anchor)
      cellEdit_->setSelection(anchor, caret - anchor);
    else
      cellEdit_->setCursorPosition(caret);
    PlaceCellEdit();
    if (cellEdit_->isHidden()) {
      const bool focused = widget_->hasFocus();
      cellEdit_->show();
      widget_->setFocusProxy(cellEdit_);
      if (focused) cellEdit_->setFocus(Qt::OtherFocusReason);
    }
  }

  void PlaceCellEdit() {
    if (cellEdit_->isHidden() && !grid_.Editing()) return;
    const QRect cell = widget_->visualRect(IndexOf(grid_.ActiveCol(), grid_.ActiveRow()));
    cellEdit_->setGeometry(cell.adjusted(1, 1, -1, -1));
  }

  // The mouse placed the caret in the cell's text.
  void CellCaretMoved() {
    if (syncingEdit_) return;
    const QString text = cellEdit_->text();
    const int caret = cellEdit_->cursorPosition();
    int anchor = caret;
    if (cellEdit_->hasSelectedText()) {
      const int start = cellEdit_->selectionStart();
      anchor = caret == start ? cellEdit_->selectionEnd() : start;
    }
    const int from = CodePointPosition(text, anchor);
    const int to = CodePointPosition(text, caret);
    RunUserAction([&] { grid_.SelectInCell(from, to); });
    ShowCellEdit();  // whatever the line edit did on its own
  }

  QModelIndex IndexOf(int col, int row) const { return model_->index(row - 1, col - 1); }

  void Rebuild() {
    grid_.TakeChanges();  // everything is read now
    widget_->CloseList(widget_->OpenList());
    model_->Reset(grid_);
    SyncColumns();
    ShowActive();
  }

  // Draws what changed since the last time.
  void Apply() {
    const ctl::GridChanges changes = grid_.TakeChanges();
    if (changes.Empty()) return;
    if (changes.reset) {
      // The grid as it is now holds every edit made since.
      widget_->CloseList(widget_->OpenList());
      model_->Reset(grid_);
      SyncColumns();
    } else {
      ApplyEdits(changes.edits);
      if (changes.columnsChanged) SyncColumns();
    }
    ShowActive();
    if (changes.scrolled) {
      const QModelIndex shown = IndexOf(std::max(changes.showCol, 1), std::max(changes.showRow, 1));
      if (shown.isValid()) widget_->scrollTo(shown);
    }
  }

  void ApplyEdits(const std::vector<ctl::GridEdit>& edits) {
    CellsToRead read;
    for (const ctl::GridEdit& e : edits) {
      switch (e.kind) {
        case ctl::GridEdit::Kind::Cell:
          read.Cell(e.col, e.row);
          break;
        case ctl::GridEdit::Kind::RowsInserted:
          widget_->CloseList(widget_->OpenList());
          model_->InsertRows(e.row, e.count);
          read.RowsInserted(e.row, e.count);
          break;
        case ctl::GridEdit::Kind::RowsDeleted:
          widget_->CloseList(widget_->OpenList());
          model_->RemoveRows(e.row, e.count);
          read.RowsDeleted(e.row, e.count);
          break;
      }
    }
    const int cols = model_->columnCount();
    for (const auto& [first, last] : read.Spans()) {
      for (int r = first; r <= last; ++r) {
        model_->Read(grid_, 0, r);
        for (int c = 1; c <= cols; ++c) model_->Read(grid_, c, r);
      }
      if (cols > 0) model_->CellsChanged(1, first, cols, last);
    }
    // The single cells, told as the one block that holds them all.
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& [col, row] : read.Cells()) {
      model_->Read(grid_, col, row);
      if (col < 1 || row < 1) continue;  // a header tells its own change
      if (left == 0) {
        left = right = col;
        top = bottom = row;
      } else {
        left = std::min(left, col);
        right = std::max(right, col);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
    }
    if (left != 0) model_->CellsChanged(left, top, right, bottom);
  }

  // Widths in characters (of the digit 0 in the window's font), never
  // narrower than the column's header; hidden columns.
  void SyncColumns() {
    Syncing guard(syncingColumns_);
    const double character = CharacterWidth();
    const auto pixels = [character](double width) {
      return width <= 0 ? 0 : static_cast<int>(width * character + 0.5);
    };
    QHeaderView* header = widget_->horizontalHeader();
    for (int c = 1; c <= model_->columnCount(); ++c) {
      widget_->setColumnHidden(c - 1, grid_.IsColumnHidden(c));
      const int width = pixels(grid_.ColWidth(c));
      widget_->setColumnWidth(c - 1,
                              width > 0 ? std::max(width, header->sectionSizeHint(c - 1)) : 0);
    }
    widget_->verticalHeader()->setFixedWidth(pixels(grid_.ColWidth(0)));
  }

  double CharacterWidth() const {
    return widget_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  }

  // The user dragged a column's edge: the grid keeps the new width.
  void ColumnDragged(int section, int size) {
    if (syncingColumns_ || widget_->isColumnHidden(section) || size <= 0) return;
    const double width = size / CharacterWidth();
    RunUserAction([&] { grid_.ResizeColumn(section + 1, width); });
  }

  // The active cell is the table's current cell.
  void ShowActive() {
    const QModelIndex active = IndexOf(grid_.ActiveCol(), grid_.ActiveRow());
    if (!active.isValid() || widget_->currentIndex() == active) return;
    widget_->selectionModel()->setCurrentIndex(active, QItemSelectionModel::NoUpdate);
  }

  // ---- the mouse

  bool ViewportEvent(QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) Pressed(mouse->position().toPoint());
        return true;
      }
      case QEvent::MouseButtonDblClick: {
        // A second press of a double-click is a click as well; on a text
        // cell it edits the text.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const QModelIndex index = widget_->indexAt(mouse->position().toPoint());
        if (index.isValid() &&
            index.data(GridWidget::kTypeRole).toInt() == static_cast<int>(CellType::Edit)) {
          RunUserAction([&] { grid_.EditCell(index.column() + 1, index.row() + 1); });
        } else {
          Pressed(mouse->position().toPoint());
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        return true;  // no selecting or dragging of the table's own
      default:
        return false;
    }
  }

  void Pressed(QPoint at) {
    const QModelIndex index = widget_->indexAt(at);
    if (!index.isValid()) return;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const int type = index.data(GridWidget::kTypeRole).toInt();
    const QRect cell = widget_->visualRect(index);
    const bool face = widget_->FaceIn(cell, type).contains(at);
    switch (static_cast<CellType>(type)) {
      case CellType::Button:
        if (face) return RunUserAction([&] { grid_.ClickButtonCell(col, row); });
        break;
      case CellType::CheckBox:
        if (face) return RunUserAction([&] { grid_.TickCheckBox(col, row); });
        break;
      case CellType::ComboBox:
        if (GridWidget::ArrowIn(cell).contains(at)) {
          RunUserAction([&] { grid_.ClickCell(col, row); });
          OpenList(col, row);
          return;
        }
        break;
      default:
        break;
    }
    RunUserAction([&] { grid_.ClickCell(col, row); });
  }

  // Opens the list of a drop-down cell once the grid made it the active cell.
  void OpenList(int col, int row) {
    if (grid_.ActiveCol() != col || grid_.ActiveRow() != row || !grid_.Available()) return;
    const QModelIndex index = IndexOf(col, row);
    if (!index.isValid() || !index.flags().testFlag(Qt::ItemIsEditable) ||
        index.data(GridWidget::kTypeRole).toInt() != static_cast<int>(CellType::ComboBox) ||
        index.data(GridWidget::kItemsRole).toStringList().isEmpty()) {
      return;
    }
    widget_->CloseList(widget_->OpenList());
    widget_->edit(index);
    if (auto* list = qobject_cast<QComboBox*>(widget_->indexWidget(index))) list->showPopup();
  }

  void Chosen(int col, int row, int index) {
    widget_->CloseList(widget_->OpenList());
    RunUserAction([&] {
      const ctl::Grid::CellView cell = grid_.CellAt(col, row);
      if (index >= 0 && index < static_cast<int>(cell.items.size())) {
        grid_.ChooseItem(col, row, index);
      }
    });
  }

  ctl::Grid& grid_;
  GridWidget* widget_;
  GridTableModel* model_;  // Owned by the widget.
  EventHook mouse_;
  QLineEdit* cellEdit_ = nullptr;  // Owned by the widget.
  bool syncingEdit_ = false;
  bool syncingColumns_ = false;
};

}  // namespace

std::unique_ptr<MemberView> MakeGridView(FormWindow& window, platform::controls::Grid& grid) {
  return std::make_unique<GridView>(window, grid);
}

}  // namespace detail
}  // namespace frontend
