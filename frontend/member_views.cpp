/*
 * Builds the Qt widgets that draw the window's members and feeds the user's input back to the
 * models. MemberView subscribes to a member's Changed notifications, keeps each changed property
 * once, and hands the pending list to an update batch, which later calls FlushBatch and so Refresh
 * for each property. ControlView's Refresh places, shows and enables the widget, then passes the
 * same property to each concrete view's RefreshContent. While a view writes model state into a
 * widget it sets its Syncing flag, so the widget's own signals are not sent back as user actions.
 * MakeView picks the view from the member's dynamic type.
 */
#include "frontend/member_views.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "frontend/command_button_view.h"
#include "frontend/dialog_control_views.h"
#include "frontend/form_window.h"
#include "frontend/grid_view.h"
#include "frontend/item_views.h"
#include "frontend/pictures.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"

namespace frontend::detail {
namespace {

namespace ctl = platform::controls;

// Left, and any value not listed, falls back to left alignment. Every case is centred vertically.
Qt::Alignment AlignmentOf(ctl::TextAlignment a) {
  switch (a) {
    case ctl::TextAlignment::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case ctl::TextAlignment::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case ctl::TextAlignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// ---------------------------------------------------------------- toolbar

class ToolbarView : public ControlView {
 public:
  // Delegating constructor: the new QToolBar goes both to the base, as its widget, and into
  // widget_, where it keeps its type.
  ToolbarView(FormWindow& window, ctl::Toolbar& bar)
      : ToolbarView(window, bar, new QToolBar(window.clientArea())) {}

 protected:
  void RefreshContent(std::string_view property) override {
    // An empty property matches both tests, so it syncs first and then fits. Fit must come after
    // Sync, because it measures the buttons Sync has just built.
    if (Any(property, {"Buttons", "ImageList", "HotImageList", "DisabledImageList", "Images"})) {
      Sync();
    }
    if (Any(property, {"Buttons", "Width", "Images"})) Fit();
  }

 private:
  ToolbarView(FormWindow& window, ctl::Toolbar& bar, QToolBar* widget)
      : ControlView(window, bar, widget), bar_(bar), widget_(widget) {
    widget_->setMovable(false);
    widget_->setFloatable(false);
    widget_->setIconSize(QSize(16, 16));
    widget_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    widget_->setFocusPolicy(Qt::NoFocus);
  }

  static bool IsSeparator(ctl::ButtonStyle style) {
    return style == ctl::ButtonStyle::Separator || style == ctl::ButtonStyle::Placeholder;
  }

  // The actions are rebuilt only when the pattern of separators changes. Otherwise they are
  // updated in place. Model button i, counted from 1, is actions_[i - 1].
  void Sync() {
    Syncing guard(syncing_);
    std::vector<bool> shape;
    for (int i = 1; i <= bar_.ButtonCount(); ++i)
      shape.push_back(IsSeparator(bar_.ButtonAt(i).Style()));
    if (shape != shape_) Rebuild(shape);
    // A toolbar with no normal image list takes its pictures from the hot list.
    const ctl::ImageList* images = bar_.Images() != nullptr ? bar_.Images() : bar_.HotImages();
    for (int i = 1; i <= bar_.ButtonCount(); ++i) {
      const ctl::ToolbarButton& button = bar_.ButtonAt(i);
      QAction* action = actions_[static_cast<std::size_t>(i - 1)];
      const QSignalBlocker blocker(action);
      action->setVisible(button.Visible());
      // A separator takes only its visibility from the model.
      if (IsSeparator(button.Style())) continue;
      action->setText(ToQString(button.Caption()));
      action->setToolTip(
          ToQString(button.ToolTipText().empty() ? button.Caption() : button.ToolTipText()));
      action->setIcon(window_.IconFor(images, button.Image()));
      action->setEnabled(button.Enabled());
      const bool checkable = button.Style() == ctl::ButtonStyle::Check ||
                             button.Style() == ctl::ButtonStyle::ButtonGroup;
      action->setCheckable(checkable);
      // A button that is not checkable is never shown pressed, whatever its Value.
      action->setChecked(checkable && button.Value() == ctl::ButtonValue::Pressed);
    }
  }

  // Captions beside the pictures while every button fits; else the pictures
  // alone, their captions as tips (a button without a picture keeps its caption).
  void Fit() {
    // Captions are put back first, so the size hint measures the wide layout. A hint of 400
    // against a width of 300 switches to pictures alone.
    widget_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (widget_->sizeHint().width() > widget_->width()) {
      widget_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
  }

  // Every action is replaced. Each new one keeps its 1-based index, which Triggered uses to find
  // the model's button.
  void Rebuild(const std::vector<bool>& shape) {
    for (QAction* action : actions_) {
      widget_->removeAction(action);
      action->deleteLater();  // it may be the one being triggered
    }
    actions_.clear();
    for (std::size_t i = 0; i < shape.size(); ++i) {
      auto* action = new QAction(widget_);
      action->setSeparator(shape[i]);
      const int index = static_cast<int>(i) + 1;
      // The connection's context is the view's own object, so it ends when the view is destroyed.
      QObject::connect(action, &QAction::triggered, context(), [this, index] { Triggered(index); });
      widget_->addAction(action);
      actions_.push_back(action);
    }
    shape_ = shape;
  }

  void Triggered(int index) {
    // A button removed since the actions were built has an index past the count and is ignored, as
    // is any signal raised while Sync runs.
    if (syncing_ || index > bar_.ButtonCount()) return;
    const std::string key = bar_.ButtonAt(index).Key();
    // A button without a key cannot be named to the model: the click is lost.
    if (!key.empty()) RunUserAction([&] { bar_.ClickButton(key); });
    Sync();  // a check button shows the model's value, whatever Qt toggled
  }

  ctl::Toolbar& bar_;
  QToolBar* widget_;
  std::vector<QAction*> actions_;  // one per button, separators included
  std::vector<bool> shape_;        // which buttons are separators
  // Set by Sync through its Syncing guard.
  bool syncing_ = false;
};

// ---------------------------------------------------------------- status bar

class StatusBarView : public ControlView {
 public:
  StatusBarView(FormWindow& window, ctl::StatusBar& bar)
      : ControlView(window, bar, new QFrame(window.clientArea())), bar_(bar) {
    layout_ = new QHBoxLayout(widget());
    layout_->setContentsMargins(0, 2, 0, 0);
    layout_->setSpacing(2);
  }

 protected:
  void RefreshContent(std::string_view property) override {
    // Only a change of Panels, or a full refresh, touches the labels.
    if (!Any(property, {"Panels"})) return;
    // Labels are recreated only when the number of panels changes. Otherwise the texts are written
    // into the labels already there, panel i going into panels_[i - 1].
    if (static_cast<int>(panels_.size()) != bar_.PanelCount()) {
      for (QLabel* panel : panels_) {
        layout_->removeWidget(panel);
        panel->hide();
        panel->deleteLater();  // it may be the one the mouse is over
      }
      panels_.clear();
      for (int i = 1; i <= bar_.PanelCount(); ++i) {
        auto* panel = new QLabel(widget());
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        layout_->addWidget(panel, 1);
        panels_.push_back(panel);
      }
    }
    for (int i = 1; i <= bar_.PanelCount(); ++i) {
      panels_[static_cast<std::size_t>(i - 1)]->setText(ToQString(bar_.PanelAt(i).Text()));
    }
  }

 private:
  ctl::StatusBar& bar_;
  QHBoxLayout* layout_;
  std::vector<QLabel*> panels_;
};

// ---------------------------------------------------------------- captions

// Caption panels and labels: a caption with an alignment.
template <typename Model>
class CaptionView : public ControlView {
 public:
  CaptionView(FormWindow& window, Model& model, bool panel)
      : ControlView(window, model, new QLabel(window.clientArea())),
        model_(model),
        label_(static_cast<QLabel*>(widget())) {
    label_->setTextFormat(Qt::PlainText);
    // A caption panel has a raised frame and a label wraps its words, the two uses this template
    // serves.
    if (panel) {
      label_->setFrameStyle(QFrame::Panel | QFrame::Raised);
      label_->setLineWidth(1);
    } else {
      label_->setWordWrap(true);
    }
  }

 protected:
  void RefreshContent(std::string_view property) override {
    if (Any(property, {"Caption"})) {
      label_->setText(ToQString(model_.Caption()));
      // The buddy is worked out again on every caption change, because the mnemonic letter may
      // have been added or removed.
      ShowMnemonic();
    }
    if (Any(property, {"Alignment"})) label_->setAlignment(AlignmentOf(model_.Alignment()));
    if (Any(property, {"ForeColor"})) {
      // With no colour of its own, the label gets a default palette again, and clearing
      // WA_SetPalette lets it follow its parent's palette.
      if (model_.ForeColor() == ctl::CaptionedControl::kNoColor) {
        label_->setPalette(QPalette());
        label_->setAttribute(Qt::WA_SetPalette, false);
      } else {
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, detail::FromBgr(model_.ForeColor()));
        label_->setPalette(palette);
      }
    }
  }

 private:
  // A label's mnemonic ("凭证字(&Z):") shows underlined, and Alt with its
  // letter focuses the control after the label (the window's own rule, which
  // the label's buddy carries out on the widgets).
  void ShowMnemonic() {
    // Only labels have buddies. For a caption panel this does nothing.
    if constexpr (std::is_same_v<Model, ctl::Label>) {
      const ctl::Form* form = model_.ParentForm();
      // With no form, or no mnemonic in the caption, the target is null, and setBuddy(nullptr)
      // below clears any earlier buddy.
      const ctl::Control* target = form != nullptr && ctl::MnemonicKey(model_.Caption()) != 0
                                       ? form->FocusAfter(model_)
                                       : nullptr;
      QWidget* buddy = target != nullptr ? window_.WidgetFor(*target) : nullptr;
      // A container's focus proxy, such as a text box's line edit, is the widget that must
      // actually take the focus.
      if (buddy != nullptr && buddy->focusProxy() != nullptr) buddy = buddy->focusProxy();
      label_->setBuddy(buddy);
    }
  }

  Model& model_;
  QLabel* label_;
};

// ---------------------------------------------------------------- text box

class TextBoxView : public ControlView {
 public:
  TextBoxView(FormWindow& window, ctl::TextBox& box)
      : ControlView(window, box, new QWidget(window.clientArea())), box_(box) {
    auto* layout = new QHBoxLayout(widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    caption_ = new QLabel(widget());
    caption_->setTextFormat(Qt::PlainText);
    edit_ = new QLineEdit(widget());
    // The model edits the text from the keys it is given: the line edit
    // only shows it, and takes no drops, pastes or menus of its own.
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setDragEnabled(false);
    edit_->setAcceptDrops(false);
    // Tab does not move the focus into the edit. Only a click, or a call from code, gives it the
    // focus.
    edit_->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(caption_);
    layout->addWidget(edit_, 1);
    // A focus given to the container goes to the line edit.
    widget()->setFocusProxy(edit_);
    QObject::connect(edit_, &QLineEdit::cursorPositionChanged, context(),
                     [this](int, int) { CaretMoved(); });
    QObject::connect(edit_, &QLineEdit::selectionChanged, context(), [this] { CaretMoved(); });
  }

 protected:
  void RefreshContent(std::string_view property) override {
    // setText, setSelection and setCursorPosition emit the edit's signals, and the guard makes
    // CaretMoved ignore them.
    Syncing guard(syncing_);
    if (Any(property, {"Caption"})) {
      caption_->setText(ToQString(box_.Caption()));
      caption_->setVisible(!box_.Caption().empty());
    }
    if (Any(property, {"Locked"})) {
      edit_->setReadOnly(box_.Locked());
      // A locked box is drawn on the window's colour: the user sees it takes no typing.
      QPalette palette = edit_->palette();
      palette.setColor(QPalette::Base, box_.Locked() ? widget()->palette().color(QPalette::Window)
                                                     : widget()->palette().color(QPalette::Base));
      edit_->setPalette(palette);
    }
    if (Any(property, {"Text", "SelStart", "SelLength"})) {
      const QString text = ToQString(box_.Text());
      // The text is replaced only when it differs. The selection below is set in either case.
      if (edit_->text() != text) edit_->setText(text);
      // The caret at the end the user moves: a selection made leftwards keeps it at its start.
      const int anchor = Utf16Position(text, box_.Anchor());
      const int caret = Utf16Position(text, box_.Caret());
      // A negative length selects leftwards from anchor, leaving the cursor at caret: anchor 5 and
      // caret 2 give setSelection(5, -3).
      if (caret != anchor)
        edit_->setSelection(anchor, caret - anchor);
      else
        edit_->setCursorPosition(caret);
    }
  }

 private:
  // The user placed the caret or selected with the mouse (a click, a drag, a
  // Shift+click, a double-click on a word): the box's Select.
  void CaretMoved() {
    // A signal raised while the view is writing the edit is not the user's doing.
    if (syncing_) return;
    const QString text = edit_->text();
    const int caret = edit_->cursorPosition();
    int anchor = caret;
    if (edit_->hasSelectedText()) {
      const int start = edit_->selectionStart();
      // The anchor is whichever end of the selection the caret is not at. For a selection from 2
      // to 6 with the caret at 2, the anchor is 6.
      anchor = caret == start ? edit_->selectionEnd() : start;
    }
    // The edit's positions are turned back into the model's with CodePointPosition, the reverse of
    // the Utf16Position used in RefreshContent.
    const int from = CodePointPosition(text, anchor);
    const int to = CodePointPosition(text, caret);
    // Whatever the model redraws while Select runs, the edit's signals are ignored here.
    Syncing guard(syncing_);
    RunUserAction([&] { box_.Select(from, to); });
  }

  ctl::TextBox& box_;
  QLabel* caption_;
  QLineEdit* edit_;
  bool syncing_ = false;
};

// ---------------------------------------------------------------- drop-down list

class ComboBoxView : public ControlView {
 public:
  ComboBoxView(FormWindow& window, ctl::ComboBox& combo)
      : ComboBoxView(window, combo, new QComboBox(window.clientArea())) {}

  // The arrow and paging keys also move the drop-down's own selection.
  bool Navigates() const override { return true; }

 protected:
  void RefreshContent(std::string_view property) override {
    // Clearing and refilling the list, and setting its index, raise no signals.
    const QSignalBlocker blocker(widget_);
    if (Any(property, {"List"})) {
      widget_->clear();
      for (int i = 0; i < combo_.ListCount(); ++i) widget_->addItem(ToQString(combo_.List(i)));
    }
    // The index is applied again after a refill, because clear() leaves no current item.
    if (Any(property, {"List", "ListIndex"})) widget_->setCurrentIndex(combo_.ListIndex());
  }

 private:
  ComboBoxView(FormWindow& window, ctl::ComboBox& combo, QComboBox* widget)
      : ControlView(window, combo, widget), combo_(combo), widget_(widget) {
    widget_->setEditable(false);
    widget_->setFocusPolicy(Qt::ClickFocus);
    // After the user picks an entry, the widget is set back to the model's ListIndex, so a choice
    // the model did not take shows the old item again. An index outside the model's list is not
    // passed on.
    QObject::connect(widget_, &QComboBox::activated, context(), [this](int index) {
      if (index >= 0 && index < combo_.ListCount()) RunUserAction([&] { combo_.Choose(index); });
      const QSignalBlocker blocker(widget_);
      widget_->setCurrentIndex(combo_.ListIndex());
    });
  }

  ctl::ComboBox& combo_;
  QComboBox* widget_;
};

// ---------------------------------------------------------------- pictures

// A picture box (background colour and picture) or an image (a picture, or
// a transparent area that takes the mouse).
class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent) : QWidget(parent) {}

  void Set(bool opaque, QColor back, QString picture) {
    opaque_ = opaque;
    back_ = back;
    picture_ = std::move(picture);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Only a picture box, which is opaque, paints a background. An image leaves the area behind it
    // visible.
    if (opaque_) painter.fillRect(rect(), back_);
    if (!picture_.isEmpty()) {
      // A picture box draws its picture in at most a 32-pixel square, while an image fills the
      // smaller side of the widget. At 100 by 40, a picture box draws 32 and an image draws 40.
      const int size = std::min({width(), height(), opaque_ ? 32 : 1 << 16});
      if (size > 0) painter.drawPixmap(0, 0, DrawPicture(ToUtf8(picture_), size));
    }
  }

 private:
  bool opaque_ = false;
  QColor back_;
  QString picture_;
};

class PictureBoxView : public ControlView {
 public:
  PictureBoxView(FormWindow& window, ctl::PictureBox& box)
      : ControlView(window, box, new PictureWidget(window.clientArea())), box_(box) {}

 protected:
  void RefreshContent(std::string_view property) override {
    if (Any(property, {"BackColor", "Picture"})) {
      // The background colour and the picture are passed together, whichever of them changed.
      static_cast<PictureWidget*>(widget())->Set(true, FromBgr(box_.BackColor()),
                                                 ToQString(box_.Picture()));
    }
  }

 private:
  ctl::PictureBox& box_;
};

class ImageView : public ControlView {
 public:
  ImageView(FormWindow& window, ctl::Image& image)
      : ControlView(window, image, new PictureWidget(window.clientArea())), image_(image) {}

 protected:
  void RefreshContent(std::string_view property) override {
    if (Any(property, {"Picture"})) {
      // An image is never opaque, so no colour is needed.
      static_cast<PictureWidget*>(widget())->Set(false, QColor(), ToQString(image_.Picture()));
    }
    // The size matters only for the cursor, since a splitter's direction depends on its shape.
    if (Any(property, {"Picture", "Width", "Height"})) {
      // An image without a picture is a splitter grip: tall ones drag
      // sideways, wide ones up and down.
      if (!image_.Picture().empty())
        widget()->unsetCursor();
      else
        widget()->setCursor(image_.Height() >= image_.Width() ? Qt::SizeHorCursor
                                                              : Qt::SizeVerCursor);
    }
  }

 private:
  ctl::Image& image_;
};

// ---------------------------------------------------------------- others

// A control of a kind the front end does not know: a plain frame in its place.
class PlaceholderView : public ControlView {
 public:
  PlaceholderView(FormWindow& window, ctl::Control& control)
      : ControlView(window, control, new QFrame(window.clientArea())) {
    auto* frame = static_cast<QFrame*>(widget());
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The tooltip gives the control's name, so the frame can be told apart from others.
    frame->setToolTip(ToQString(control.Name()));
  }

 protected:
  void RefreshContent(std::string_view) override {}
};

// Image lists are not drawn; whatever shows their pictures redraws when they change.
class ImageListView : public MemberView {
 public:
  ImageListView(FormWindow& window, ctl::ImageList& list) : MemberView(window, list) {}
  void Refresh(std::string_view property) override {
    // Only a named property counts. An empty one, as in a full refresh, does not call
    // ImagesChanged.
    if (!property.empty()) window_.ImagesChanged();
  }
};

}  // namespace

// ---------------------------------------------------------------- bases

MemberView::MemberView(FormWindow& window, platform::controls::ControlBase& member)
    : window_(window), member_(member) {
  // Every change to the member comes through MemberChanged, the destructor's Disconnect ends the
  // subscription, and Forget removes any deferred flush.
  changed_ =
      member_.Changed.Connect([this](std::string_view property) { MemberChanged(property); });
}

MemberView::~MemberView() {
  member_.Changed.Disconnect(changed_);
  platform::controls::UpdateBatch::Forget(*this);
}

// Each property is kept once, and "" replaces the whole list. For example, "Text", "Left", "Text"
// gives {"Text", "Left"}. After an empty property the list is {""}, and a later "Top" leaves it as
// it is.
void MemberView::MemberChanged(std::string_view property) {
  const bool all = !pending_.empty() && pending_.front().empty();
  if (property.empty()) {
    pending_.assign(1, std::string());
  } else if (!all && std::find(pending_.begin(), pending_.end(), property) == pending_.end()) {
    pending_.emplace_back(property);
  }
  // Whether FlushBatch runs at once or when the batch ends is UpdateBatch's decision.
  platform::controls::UpdateBatch::Defer(*this);
}

void MemberView::FlushBatch() {
  // The list is moved out before the refreshes run, so changes raised during a Refresh start a new
  // pending list rather than altering this one. The clear() then leaves the moved-from vector
  // empty.
  const std::vector<std::string> properties = std::move(pending_);
  pending_.clear();
  for (const std::string& property : properties) Refresh(property);
}

ControlView::ControlView(FormWindow& window, platform::controls::Control& control, QWidget* widget)
    : MemberView(window, control), control_(control), widget_(widget) {
  widget_->setObjectName(ToQString(control.Name()));
  // Mouse tracking sends moves with no button held. A scroll area's events arrive on its viewport,
  // so that is tracked too.
  widget_->setMouseTracking(true);
  if (auto* view = qobject_cast<QAbstractScrollArea*>(widget_))
    view->viewport()->setMouseTracking(true);
}

void ControlView::Refresh(std::string_view property) {
  if (Any(property, {"Left", "Top", "Width", "Height"})) {
    // The model's position and size are turned into pixels by the window's scale.
    widget_->setGeometry(window_.scale().ToPixels(control_.Left(), control_.Top(), control_.Width(),
                                                  control_.Height()));
  }
  if (Any(property, {"Visible", "Concealed"})) {
    // A control that is visible in the model but Concealed stays hidden.
    widget_->setVisible(control_.Visible() && !control_.Concealed());
  }
  if (Any(property, {"Enabled"})) widget_->setEnabled(control_.Enabled());
  // Only an explicit ZOrder change restacks. A full refresh, with its empty property, does not.
  if (property == "ZOrder") window_.Restack();
  RefreshContent(property);
}

QPoint ControlView::PopupPoint() const {
  // This default is the widget's top left corner. Subclasses may override PopupPoint.
  return widget_->mapToGlobal(QPoint(0, 0));
}

void ControlView::DeliverNativeKey(QWidget* receiver, QKeyEvent* event) {
  QCoreApplication::sendEvent(receiver, event);
}

// The first cast that succeeds picks the view, so a member whose type passes more than one test
// gets the earliest one, RichTextBox being tested before TextBox.
std::unique_ptr<MemberView> MakeView(FormWindow& window, platform::controls::ControlBase& member) {
  if (auto* tree = dynamic_cast<ctl::TreeView*>(&member)) return MakeTreeViewView(window, *tree);
  if (auto* list = dynamic_cast<ctl::ListView*>(&member)) return MakeListViewView(window, *list);
  if (auto* grid = dynamic_cast<ctl::Grid*>(&member)) return MakeGridView(window, *grid);
  if (auto* bar = dynamic_cast<ctl::Toolbar*>(&member)) {
    return std::make_unique<ToolbarView>(window, *bar);
  }
  if (auto* status = dynamic_cast<ctl::StatusBar*>(&member)) {
    return std::make_unique<StatusBarView>(window, *status);
  }
  if (auto* panel = dynamic_cast<ctl::CaptionPanel*>(&member)) {
    return std::make_unique<CaptionView<ctl::CaptionPanel>>(window, *panel, true);
  }
  if (auto* label = dynamic_cast<ctl::Label*>(&member)) {
    return std::make_unique<CaptionView<ctl::Label>>(window, *label, false);
  }
  if (auto* button = dynamic_cast<ctl::CommandButton*>(&member)) {
    return MakeCommandButtonView(window, *button);
  }
  if (auto* rich = dynamic_cast<ctl::RichTextBox*>(&member)) {
    return MakeRichTextBoxView(window, *rich);
  }
  if (auto* box = dynamic_cast<ctl::TextBox*>(&member)) {
    return std::make_unique<TextBoxView>(window, *box);
  }
  if (auto* listBox = dynamic_cast<ctl::ListBox*>(&member)) {
    return MakeListBoxView(window, *listBox);
  }
  if (auto* tabs = dynamic_cast<ctl::TabControl*>(&member)) {
    return MakeTabControlView(window, *tabs);
  }
  if (auto* combo = dynamic_cast<ctl::ComboBox*>(&member)) {
    return std::make_unique<ComboBoxView>(window, *combo);
  }
  if (auto* picture = dynamic_cast<ctl::PictureBox*>(&member)) {
    return std::make_unique<PictureBoxView>(window, *picture);
  }
  if (auto* image = dynamic_cast<ctl::Image*>(&member)) {
    return std::make_unique<ImageView>(window, *image);
  }
  if (auto* images = dynamic_cast<ctl::ImageList*>(&member)) {
    return std::make_unique<ImageListView>(window, *images);
  }
  // Forms and menu items get no view.
  if (dynamic_cast<ctl::Form*>(&member) != nullptr ||
      dynamic_cast<ctl::MenuItem*>(&member) != nullptr) {
    return nullptr;
  }
  // Any other control gets a placeholder frame. A member that is not a Control, and not an
  // ImageList, gets no view.
  if (auto* control = dynamic_cast<ctl::Control*>(&member)) {
    return std::make_unique<PlaceholderView>(window, *control);
  }
  return nullptr;
}

}  // namespace frontend::detail
