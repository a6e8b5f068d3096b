#include "frontend/qt_hosts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "frontend/form_window.h"
#include "frontend/help_viewer.h"
#include "frontend/qt_text.h"
#include "frontend/user_action.h"
#include "frontend/window_memory.h"
#include "platform/controls/update_batch.h"
#include "platform/error.h"

namespace frontend {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

void RequireApplication() {
  if (QApplication::instance() == nullptr) {
    platform::Raise(platform::err::kInvalidCall,
                    "The Qt front end needs a QApplication: start it with frontend::RunApplication",
                    "frontend");
  }
}

// The window a dialog belongs to: the innermost modal one, else the active one.
QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void CenterOver(QWidget& window, const QWidget* parent) {
  const QRect area = parent != nullptr            ? parent->frameGeometry()
                     : window.screen() != nullptr ? window.screen()->availableGeometry()
                                                  : QRect();
  if (area.isEmpty()) return;
  QRect frame = window.frameGeometry();
  if (frame == window.geometry() && parent != nullptr) {
    // Not shown yet, its frame unknown: the window manager draws it as the parent's.
    const QRect outer = parent->frameGeometry();
    const QRect inner = parent->geometry();
    frame.adjust(outer.left() - inner.left(), outer.top() - inner.top(),
                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  frame.moveCenter(area.center());
  window.move(frame.topLeft());
}

// Pixels a title bar takes besides its title: the window's icon and the
// window manager's buttons and margins.
constexpr int kTitleBarChrome = 170;

// Widens a message box so that its title bar shows the whole title (a box
// sizes itself to its text only). The window manager's title font is
// commonly a little larger and bold.
void FitTitle(QMessageBox& box) {
  QFont font = box.font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarChrome;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

struct ButtonSpec {
  MsgResult result;
  const char* text;
  QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> ButtonsOf(MsgButtons buttons) {
  const ButtonSpec ok{MsgResult::OK, "确定", QMessageBox::AcceptRole};
  const ButtonSpec cancel{MsgResult::Cancel, "取消", QMessageBox::RejectRole};
  const ButtonSpec abort{MsgResult::Abort, "中止(&A)", QMessageBox::RejectRole};
  const ButtonSpec retry{MsgResult::Retry, "重试(&R)", QMessageBox::AcceptRole};
  const ButtonSpec ignore{MsgResult::Ignore, "忽略(&I)", QMessageBox::AcceptRole};
  const ButtonSpec yes{MsgResult::Yes, "是(&Y)", QMessageBox::YesRole};
  const ButtonSpec no{MsgResult::No, "否(&N)", QMessageBox::NoRole};
  switch (buttons) {
    case MsgButtons::OK:
      return {ok};
    case MsgButtons::OKCancel:
      return {ok, cancel};
    case MsgButtons::AbortRetryIgnore:
      return {abort, retry, ignore};
    case MsgButtons::YesNoCancel:
      return {yes, no, cancel};
    case MsgButtons::YesNo:
      return {yes, no};
    case MsgButtons::RetryCancel:
      return {retry, cancel};
  }
  return {ok};
}

QMessageBox::Icon IconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Runs a message box of ours and says which button closed it: the user's, or
// the one `scripted` answers (then the box only shows for the moment).
MsgResult Ask(QMessageBox::Icon icon, const std::string& title, const std::string& text,
              MsgButtons buttons, const char* objectName,
              const std::function<MsgResult()>& scripted = nullptr) {
  RequireApplication();
  // The windows behind the box show what the action did up to here.
  const platform::controls::SuspendedBatch suspended;
  QMessageBox box(icon, ToQString(title), ToQString(text), QMessageBox::NoButton, DialogParent());
  box.setObjectName(QString::fromLatin1(objectName));
  box.setTextFormat(Qt::PlainText);
  const std::vector<ButtonSpec> specs = ButtonsOf(buttons);
  std::vector<std::pair<QAbstractButton*, MsgResult>> made;
  for (const ButtonSpec& spec : specs) {
    made.emplace_back(box.addButton(QString::fromUtf8(spec.text), spec.role), spec.result);
  }
  // The first button is the default, as in the message boxes the windows expect.
  box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
  FitTitle(box);
  if (scripted) {
    box.show();
    const MsgResult answer = scripted();
    for (const auto& [button, result] : made) {
      if (result == answer) {
        button->click();
        break;
      }
    }
    box.hide();  // also when no button gives that answer
    return answer;
  }
  box.exec();
  for (const auto& [button, result] : made) {
    if (box.clickedButton() == button) return result;
  }
  // Closed without a button (only a box with an escape button can be):
  // the answer that button stands for.
  for (const ButtonSpec& spec : specs) {
    if (spec.role == QMessageBox::RejectRole || spec.role == QMessageBox::NoRole)
      return spec.result;
  }
  return specs.front().result;
}

}  // namespace

// ---------------------------------------------------------------- windows

void QtWindowHost::WhenNextShown(std::function<void(platform::controls::Form&)> action) {
  whenShown_.push_back(std::move(action));
}

void QtWindowHost::SetDriver(std::function<void(platform::controls::Form&)> driver) {
  driver_ = std::move(driver);
}

void QtWindowHost::RunModal(platform::controls::Form& form) {
  RequireApplication();
  QWidget* parent = open_.empty() ? QApplication::activeWindow() : open_.back();
  FormWindow window(form, parent);
  open_.push_back(&window);
  struct Pop {
    std::vector<FormWindow*>& open;
    ~Pop() { open.pop_back(); }
  } pop{open_};

  QEventLoop loop;
  window.OnFinished([&loop, &window] {
    // Gone from the screen first: the settings file's write and sync are
    // no part of what the user waits for.
    window.hide();
    RememberPlace(window);
    loop.quit();
  });
  if (!form.IsLoaded() || !form.Visible() || window.Finished()) return;
  window.setWindowModality(Qt::ApplicationModal);
  // Where the user left it last time, else the design size centred.
  if (!RestorePlace(window)) CenterOver(window, parent);
  window.show();
  RestoreSplitters(window);
  if (driver_) {
    driver_(form);
    window.hide();
    return;
  }
  if (!whenShown_.empty()) {
    auto action = std::move(whenShown_.front());
    whenShown_.pop_front();
    QTimer::singleShot(0, &window,
                       [action = std::move(action), &form] { RunReported([&] { action(form); }); });
  }
  if (!window.Finished()) loop.exec(QEventLoop::DialogExec);
  window.hide();
}

// ---------------------------------------------------------------- dialogs

MsgResult QtUiHost::ShowMessageBox(const platform::MessageBoxInfo& box) {
  std::function<MsgResult()> scripted;
  if (answers_) scripted = [&] { return answers_->ShowMessageBox(box); };
  return Ask(IconOf(box.icon), box.title, box.text, box.buttons, "MessageBox", scripted);
}

void QtUiHost::Beep() {
  if (answers_) {
    answers_->Beep();
    return;
  }
  QApplication::beep();
}

void QtUiHost::ShowErrorReport(const platform::ErrorReportInfo& report) {
  RequireApplication();
  const platform::controls::SuspendedBatch suspended;
  QDialog dialog(DialogParent());
  dialog.setObjectName(QStringLiteral("ErrorReport"));
  dialog.setWindowTitle(QStringLiteral("错误报告"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  head->addWidget(icon);
  // The message stands beside the icon whatever raised it: the report's
  // messages, or its error text when it has none. The error text of a report
  // that has messages too is their detail, in the box below.
  std::vector<std::string> lines;
  for (const std::string& message : report.messages) {
    if (!message.empty()) lines.push_back(message);
  }
  const bool detail = !lines.empty() && !report.errorText.empty();
  if (lines.empty()) lines.push_back(report.errorText);
  auto* messages = new QVBoxLayout;
  for (const std::string& message : lines) {
    auto* line = new QLabel(ToQString(message), &dialog);
    line->setObjectName(QStringLiteral("message"));
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messages->addWidget(line);
  }
  messages->addStretch(1);
  head->addLayout(messages, 1);
  layout->addLayout(head);
  if (detail) {
    auto* caption = new QLabel(QStringLiteral("错误信息："), &dialog);
    layout->addWidget(caption);
    auto* error = new QPlainTextEdit(ToQString(report.errorText), &dialog);
    error->setObjectName(QStringLiteral("errorText"));
    error->setReadOnly(true);
    error->setMaximumHeight(100);
    layout->addWidget(error);
  }
  dialog.setMinimumWidth(360);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (answers_) {
    dialog.show();
    answers_->ShowErrorReport(report);
    buttons->buttons().front()->click();
    return;
  }
  dialog.exec();
}

std::function<MsgResult()> QtUiHost::Told(const std::function<void(platform::UiHost&)>& tell) {
  if (!answers_) return nullptr;
  return [this, tell] {
    tell(*answers_);
    return MsgResult::OK;
  };
}

void QtUiHost::HandleError(const platform::HandledError& error) {
  QString number = QString::number(error.number);
  if (error.number < 0) {
    number +=
        QStringLiteral(" (0x%1)").arg(static_cast<uint32_t>(error.number), 8, 16, QLatin1Char('0'));
  }
  const QString text = QStringLiteral("错误号：%1\n错误描述：%2\n错误来源：%3")
                           .arg(number, ToQString(error.description), ToQString(error.source));
  Ask(QMessageBox::Critical, "错误", ToUtf8(text), MsgButtons::OK, "ErrorHandler",
      Told([&](platform::UiHost& script) { script.HandleError(error); }));
}

void QtUiHost::ShowHelp(int32_t topic, const platform::HelpBook& book) {
  // Not modal: nothing waits for the user, scripted or not.
  HelpViewer::Open(book);
  if (answers_) answers_->ShowHelp(topic, book);
}

std::string QtUiHost::ClipboardText() const {
  if (QGuiApplication::instance() == nullptr) return platform::UiHost::ClipboardText();
  return ToUtf8(QGuiApplication::clipboard()->text());
}

void QtUiHost::SetClipboardText(const std::string& text) {
  if (QGuiApplication::instance() == nullptr) return platform::UiHost::SetClipboardText(text);
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void QtUiHost::CopyText(const std::string& text) {
  SetClipboardText(text);
  if (answers_) answers_->CopyText(text);
}

std::optional<std::string> QtUiHost::ChooseFile(const platform::FileDialogInfo& info) {
  RequireApplication();
  const platform::controls::SuspendedBatch suspended;
  QFileDialog dialog(DialogParent(), ToQString(info.title));
  dialog.setObjectName(QStringLiteral("FileDialog"));
  // Qt's own dialog: the same on every desktop, and one the script can show.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(info.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(info.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters({ToQString(info.filter), QStringLiteral("所有文件 (*)")});
  dialog.setDefaultSuffix(QStringLiteral("json"));
  if (!info.suggestedName.empty()) dialog.selectFile(ToQString(info.suggestedName));
  if (answers_) {
    // Shown over the windows for the moment, answered from the script.
    dialog.show();
    std::optional<std::string> chosen = answers_->ChooseFile(info);
    dialog.hide();
    return chosen;
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToUtf8(dialog.selectedFiles().front());
}

}  // namespace frontend
