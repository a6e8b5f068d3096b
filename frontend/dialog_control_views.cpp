/*
 * Views that tie a rich text box, a list box and a tab control model to Qt widgets. Each view
 * makes its widget in a private constructor, copies model state into it in RefreshContent by
 * property name, and sends what the user does back through RunUserAction. A syncing_ flag, held by
 * a Syncing guard, together with a QSignalBlocker, keeps the view's own widget updates from being
 * read back as user actions. The factories at the end are the only way out of this file.
 */
#include "frontend/dialog_control_views.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <string>

#include "frontend/form_window.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"

namespace frontend::detail {
namespace {

namespace ctl = platform::controls;

// ------------------------------------------------------------ rich text box

// A QTextEdit whose characters carry the model's colours as real character
// formats. The model edits the text from the keys it is given: the widget
// only shows it, and takes no drops, pastes or menus of its own; the caret
// and the selection the user makes with the mouse go back to the model.
class RichTextBoxView : public ControlView {
 public:
  // The public constructor hands one new widget to the private one, which gives it both to
  // ControlView and to the typed field.
  RichTextBoxView(FormWindow& window, ctl::RichTextBox& box)
      : RichTextBoxView(window, box, new QTextEdit(window.clientArea())) {}

 protected:
  // A full Rebuild runs only for an empty property; a Text or Colors change applies just the
  // recorded edits.
  void RefreshContent(std::string_view property) override {
    if (property.empty()) {
      Rebuild();
    } else if (Any(property, {"Text", "Colors"})) {
      Apply();
    }
    if (Any(property, {"Locked"})) edit_->setReadOnly(box_.Locked());
    if (Any(property, {"Text", "SelStart", "SelLength"})) ShowCaret();
  }

 private:
  RichTextBoxView(FormWindow& window, ctl::RichTextBox& box, QTextEdit* edit)
      : ControlView(window, box, edit), box_(box), edit_(edit) {
    // There is no undo history of Qt's own to restore. Tab leaves the widget instead of typing a
    // tab, and the widget takes focus only from a click.
    edit_->setAcceptRichText(false);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setAcceptDrops(false);
    edit_->setUndoRedoEnabled(false);
    edit_->setTabChangesFocus(true);
    edit_->setFocusPolicy(Qt::ClickFocus);
    // Both signals lead to CaretMoved, which reads the anchor and the caret together.
    QObject::connect(edit_, &QTextEdit::cursorPositionChanged, context(), [this] { CaretMoved(); });
    QObject::connect(edit_, &QTextEdit::selectionChanged, context(), [this] { CaretMoved(); });
  }

  // The desktop's colour for the system colours, the colour itself otherwise.
  QTextCharFormat FormatOf(uint32_t color) const {
    QTextCharFormat format;
    // A set high bit marks a system colour. Otherwise the low byte is red, then green, then blue:
    // 0x00336699 gives red 153, green 102 and blue 51.
    if ((color & 0x80000000u) != 0) {
      format.clearForeground();  // drawn in the palette's text colour
    } else {
      format.setForeground(QColor(static_cast<int>(color & 0xFFu),
                                  static_cast<int>((color >> 8) & 0xFFu),
                                  static_cast<int>((color >> 16) & 0xFFu)));
    }
    return format;
  }

  // Selects the characters from `start`, `length` of them (code points).
  QTextCursor Span(int start, int length) const {
    // Each end is converted from code points to Qt's UTF-16 positions against the current text, so
    // a character outside the BMP before the span shifts it by one more unit.
    const QString text = edit_->document()->toPlainText();
    QTextCursor cursor(edit_->document());
    cursor.setPosition(Utf16Position(text, start));
    cursor.setPosition(Utf16Position(text, start + length), QTextCursor::KeepAnchor);
    return cursor;
  }

  void Rebuild() {
    // The change records are dropped so a later Apply does not replay edits the rebuilt text
    // already holds.
    box_.TakeChanges();  // everything is drawn from the model now
    Syncing guard(syncing_);
    const QSignalBlocker blocker(edit_);
    edit_->setPlainText(ToQString(box_.Text()));
    // Colours go on after the whole text is set, each run over its own span.
    for (const ctl::ColorRun& run : box_.Runs()) {
      Span(run.start, run.length).setCharFormat(FormatOf(run.color));
    }
  }

  void Apply() {
    const ctl::RichTextChanges changes = box_.TakeChanges();
    // With no edits, nothing is redrawn.
    if (changes.Empty()) return;
    Syncing guard(syncing_);
    const QSignalBlocker blocker(edit_);
    // Edits are applied in the order recorded. Span reads the document anew for each one, so each
    // edit lands on the text the previous edits left. A Text edit replaces its span in the edit's
    // colour; any other kind only recolours it.
    for (const ctl::RichTextEdit& e : changes.edits) {
      QTextCursor cursor = Span(e.start, e.length);
      if (e.kind == ctl::RichTextEdit::Kind::Text) {
        cursor.insertText(ToQString(e.text), FormatOf(e.color));
      } else {
        cursor.setCharFormat(FormatOf(e.color));
      }
    }
  }

  // The caret at the end the user moves, the anchor at the other.
  void ShowCaret() {
    // Setting the anchor first and the caret with KeepAnchor keeps the model's direction: anchor 5
    // and caret 2 leave the caret at 2.
    Syncing guard(syncing_);
    const QSignalBlocker blocker(edit_);
    const QString text = edit_->document()->toPlainText();
    QTextCursor cursor(edit_->document());
    cursor.setPosition(Utf16Position(text, box_.Anchor()));
    cursor.setPosition(Utf16Position(text, box_.Caret()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
  }

  // The user placed the caret or selected with the mouse: the box's Select.
  void CaretMoved() {
    // Ignored while syncing, so the view's own ShowCaret or Rebuild is never sent back to the
    // model as a Select.
    if (syncing_) return;
    const QTextCursor cursor = edit_->textCursor();
    const QString text = edit_->document()->toPlainText();
    const int anchor = CodePointPosition(text, cursor.anchor());
    const int caret = CodePointPosition(text, cursor.position());
    // Select may redraw the widget; the guard keeps those redraws from coming back here.
    Syncing guard(syncing_);
    RunUserAction([&] { box_.Select(anchor, caret); });
  }

  ctl::RichTextBox& box_;
  QTextEdit* edit_;
  bool syncing_ = false;
};

// ------------------------------------------------------------ list box

class ListBoxView : public ControlView {
 public:
  ListBoxView(FormWindow& window, ctl::ListBox& list)
      : ListBoxView(window, list, new QListWidget(window.clientArea())) {}

  // Lets the window pass navigation keys on to the QListWidget once the model's handlers let them
  // through.
  bool Navigates() const override { return true; }

  // When Qt's handling of the key moves the current row, the new row counts as a click, as a mouse
  // click would.
  void DeliverNativeKey(QWidget* receiver, QKeyEvent* event) override {
    const int before = widget_->currentRow();
    ControlView::DeliverNativeKey(receiver, event);
    const int after = widget_->currentRow();
    if (after >= 0 && after != before) Clicked(after);
  }

  // The first press of the pair has clicked the item already.
  void DoubleClicked(QWidget* receiver, QPoint pos) override {
    // Only the item area counts; pos is relative to the list widget, so it is mapped into the
    // viewport before the item is looked up.
    if (receiver != widget_->viewport()) return;
    const QListWidgetItem* item = widget_->itemAt(widget_->viewport()->mapFrom(widget_, pos));
    if (item == nullptr) return;
    const int row = widget_->row(item);
    RunUserAction([&] {
      if (row == list_.ListIndex()) {
        list_.DoubleClickSelected();
      } else {
        list_.DoubleClickItem(row);
      }
    });
  }

 protected:
  void RefreshContent(std::string_view property) override {
    if (property.empty()) {
      Rebuild();
    } else if (Any(property, {"List"})) {
      Apply();
    }
    // The selection is redrawn after items change, since inserts and removals shift the rows.
    if (Any(property, {"List", "ListIndex"})) ShowSelection();
  }

 private:
  ListBoxView(FormWindow& window, ctl::ListBox& list, QListWidget* widget)
      : ControlView(window, list, widget), list_(list), widget_(widget) {
    widget_->setSelectionMode(QAbstractItemView::SingleSelection);
    widget_->setFocusPolicy(Qt::ClickFocus);
    widget_->setUniformItemSizes(true);
    QObject::connect(widget_, &QListWidget::itemClicked, context(),
                     [this](QListWidgetItem* item) { Clicked(widget_->row(item)); });
  }

  // Rows outside the model's list are not sent. ShowSelection then puts the widget back on the
  // model's ListIndex, whatever the click handler did.
  void Clicked(int row) {
    if (syncing_) return;
    if (row >= 0 && row < list_.ListCount()) RunUserAction([&] { list_.ClickItem(row); });
    ShowSelection();  // whatever Qt selected on its own
  }

  void Rebuild() {
    list_.TakeChanges();  // everything is drawn from the model now
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    widget_->clear();
    QStringList items;
    for (int i = 0; i < list_.ListCount(); ++i) items << ToQString(list_.List(i));
    widget_->addItems(items);
  }

  void Apply() {
    const ctl::ListBoxChanges changes = list_.TakeChanges();
    // A reset record means a full rebuild instead of edits.
    if (changes.reset) return Rebuild();
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    // A removal takes count items at the same index, since each take moves the later rows up:
    // index 2 with count 3 removes rows 2, 3 and 4.
    for (const ctl::ListBoxEdit& e : changes.edits) {
      if (e.kind == ctl::ListBoxEdit::Kind::Inserted) {
        QStringList items;
        for (const std::string& item : e.items) items << ToQString(item);
        widget_->insertItems(e.index, items);
      } else {
        for (int k = 0; k < e.count; ++k) delete widget_->takeItem(e.index);
      }
    }
  }

  void ShowSelection() {
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    const int row = list_.ListIndex();
    // An index outside the widget's rows, -1 included, clears both the selection and the current
    // row.
    if (row >= 0 && row < widget_->count()) {
      widget_->setCurrentRow(row);
    } else {
      widget_->clearSelection();
      widget_->setCurrentRow(-1);
    }
  }

  ctl::ListBox& list_;
  QListWidget* widget_;
  bool syncing_ = false;
};

// ------------------------------------------------------------ tab control

// A QTabWidget with empty pages: the controls on a tab are the window's own
// widgets above it, shown and hidden by the model as the tab changes.
class TabControlView : public ControlView {
 public:
  TabControlView(FormWindow& window, ctl::TabControl& tabs)
      : TabControlView(window, tabs, new QTabWidget(window.clientArea())) {}

 protected:
  void RefreshContent(std::string_view property) override {
    // A change in the number of tabs may move the current index, so ShowCurrent follows Tabs as
    // well as Tab.
    if (Any(property, {"Tabs"})) SyncTabs();
    if (Any(property, {"Tabs", "Tab"})) ShowCurrent();
  }

 private:
  TabControlView(FormWindow& window, ctl::TabControl& tabs, QTabWidget* widget)
      : ControlView(window, tabs, widget), tabs_(tabs), widget_(widget) {
    widget_->setFocusPolicy(Qt::ClickFocus);
    // After the model's ClickTab, the widget is set back to the model's Tab, so a tab the model
    // refuses does not stay shown.
    QObject::connect(widget_, &QTabWidget::currentChanged, context(), [this](int index) {
      if (syncing_) return;
      if (index >= 0 && index < tabs_.Tabs()) RunUserAction([&] { tabs_.ClickTab(index); });
      ShowCurrent();
    });
  }

  void SyncTabs() {
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    // Extra pages go from the end, and each page widget is deleted here because removeTab does not
    // delete it. Missing pages are added empty, then every caption is set again.
    while (widget_->count() > tabs_.Tabs()) {
      QWidget* page = widget_->widget(widget_->count() - 1);
      widget_->removeTab(widget_->count() - 1);
      delete page;
    }
    while (widget_->count() < tabs_.Tabs()) widget_->addTab(new QWidget, QString());
    for (int t = 0; t < tabs_.Tabs(); ++t) widget_->setTabText(t, ToQString(tabs_.TabCaption(t)));
  }

  void ShowCurrent() {
    Syncing guard(syncing_);
    const QSignalBlocker blocker(widget_);
    widget_->setCurrentIndex(tabs_.Tab());
  }

  ctl::TabControl& tabs_;
  QTabWidget* widget_;
  bool syncing_ = false;
};

}  // namespace

std::unique_ptr<MemberView> MakeRichTextBoxView(FormWindow& window, ctl::RichTextBox& box) {
  return std::make_unique<RichTextBoxView>(window, box);
}

std::unique_ptr<MemberView> MakeListBoxView(FormWindow& window, ctl::ListBox& list) {
  return std::make_unique<ListBoxView>(window, list);
}

std::unique_ptr<MemberView> MakeTabControlView(FormWindow& window, ctl::TabControl& tabs) {
  return std::make_unique<TabControlView>(window, tabs);
}

}  // namespace frontend::detail
