/*
 * Routes every message box, beep, error report, help request, clipboard copy and file choice
 * through one swappable UiHost. The host is held in a function-local shared_ptr that starts as a
 * HeadlessUi. MsgBox, Beep, CopyText and ChooseFile forward to Ui(), and SetUi swaps the host and
 * returns the old one, which ScopedUi uses to restore it. HeadlessUi takes its answers from FIFO
 * queues and records each event in its own list and in the readable log.
 */
#include "platform/ui.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The default host is created on first use.
std::shared_ptr<UiHost>& Current() {
  static std::shared_ptr<UiHost> host = std::make_shared<HeadlessUi>();
  return host;
}

}  // namespace

std::string MsgResultName(MsgResult r) {
  switch (r) {
    case MsgResult::OK:
      return "OK";
    case MsgResult::Cancel:
      return "Cancel";
    case MsgResult::Abort:
      return "Abort";
    case MsgResult::Retry:
      return "Retry";
    case MsgResult::Ignore:
      return "Ignore";
    case MsgResult::Yes:
      return "Yes";
    case MsgResult::No:
      return "No";
  }
  // Reached only by a value outside the enumerators, such as an integer cast to the enum.
  return "?";
}

std::string MsgIconName(MsgIcon i) {
  switch (i) {
    case MsgIcon::None:
      return "none";
    case MsgIcon::Critical:
      return "critical";
    case MsgIcon::Question:
      return "question";
    case MsgIcon::Exclamation:
      return "exclamation";
    case MsgIcon::Information:
      return "information";
  }
  return "?";
}

std::string MsgButtonsName(MsgButtons b) {
  switch (b) {
    case MsgButtons::OK:
      return "OK";
    case MsgButtons::OKCancel:
      return "OKCancel";
    case MsgButtons::AbortRetryIgnore:
      return "AbortRetryIgnore";
    case MsgButtons::YesNoCancel:
      return "YesNoCancel";
    case MsgButtons::YesNo:
      return "YesNo";
    case MsgButtons::RetryCancel:
      return "RetryCancel";
  }
  return "?";
}

// A value outside the enumerators has no buttons, so every answer is refused.
bool HasButton(MsgButtons buttons, MsgResult answer) {
  switch (buttons) {
    case MsgButtons::OK:
      return answer == MsgResult::OK;
    case MsgButtons::OKCancel:
      return answer == MsgResult::OK || answer == MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return answer == MsgResult::Abort || answer == MsgResult::Retry ||
             answer == MsgResult::Ignore;
    case MsgButtons::YesNoCancel:
      return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::Cancel;
    case MsgButtons::YesNo:
      return answer == MsgResult::Yes || answer == MsgResult::No;
    case MsgButtons::RetryCancel:
      return answer == MsgResult::Retry || answer == MsgResult::Cancel;
  }
  return false;
}

UiHost& Ui() {
  return *Current();
}

std::shared_ptr<UiHost> SetUi(std::shared_ptr<UiHost> host) {
  // A null host is replaced by a fresh HeadlessUi, so Ui() always has a host to dereference. The
  // fresh host starts with no script and no log.
  if (!host) host = std::make_shared<HeadlessUi>();
  // A reference taken from Ui() before the swap still refers to the old host, which lives only as
  // long as the returned pointer is kept.
  return std::exchange(Current(), std::move(host));
}

MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                 const std::string& title) {
  return Ui().ShowMessageBox(MessageBoxInfo{text, title, icon, buttons});
}

void Beep() {
  Ui().Beep();
}

void CopyText(const std::string& text) {
  Ui().CopyText(text);
}

// A host without file dialogs answers as if the dialog were cancelled.
std::optional<std::string> UiHost::ChooseFile(const FileDialogInfo&) {
  return std::nullopt;
}

std::optional<std::string> ChooseFile(const FileDialogInfo& dialog) {
  return Ui().ChooseFile(dialog);
}

MsgResult HeadlessUi::ShowMessageBox(const MessageBoxInfo& box) {
  // Every box is kept here before it is answered, including unexpected and misfit ones.
  boxes_.push_back(box);
  std::string line = "[" + box.title + "] " + box.text + " (" + MsgIconName(box.icon) + ", " +
                     MsgButtonsName(box.buttons) + ")";
  const bool hasOk = box.buttons == MsgButtons::OK || box.buttons == MsgButtons::OKCancel;
  // The fallback is OK when the buttons include OK, otherwise Cancel.
  const MsgResult fallback = hasOk ? MsgResult::OK : MsgResult::Cancel;
  if (answers_.empty()) {
    unexpected_.push_back(box);
    log_.push_back({"box", line + " -> unexpected"});
    return fallback;
  }
  const MsgResult answer = answers_.front();
  // A misfit answer is still used up. With Yes and then OK scripted, an OK box gets Yes, is
  // answered OK as a misfit, and the next box gets OK.
  answers_.pop_front();
  if (!HasButton(box.buttons, answer)) {
    misfits_.push_back(box);
    log_.push_back({"box", line + " -> " + MsgResultName(answer) + ", which it has not"});
    return fallback;
  }
  log_.push_back({"box", line + " -> " + MsgResultName(answer)});
  return answer;
}

void HeadlessUi::Beep() {
  ++beeps_;
  log_.push_back({"beep", "beep"});
}

void HeadlessUi::ShowErrorReport(const ErrorReportInfo& report) {
  reports_.push_back(report);
  std::string line;
  // Messages {"a", "b"} with error text "e" give "a | b | e".
  for (const auto& m : report.messages) line += m + " | ";
  line += report.errorText;
  log_.push_back({"report", line});
}

void HeadlessUi::HandleError(const HandledError& error) {
  handled_.push_back(error);
  log_.push_back({"error", std::to_string(error.number) + " " + error.description + " (" +
                               error.source + ")"});
}

void HeadlessUi::ShowHelp(int32_t topic, const HelpBook& book) {
  helpTopics_.push_back(topic);
  helpBooks_.push_back(book);
  log_.push_back({"help", std::to_string(topic)});
  // A second entry is logged only when the book names a page to open.
  if (!book.open.empty()) log_.push_back({"help page", book.open});
}

void HeadlessUi::CopyText(const std::string& text) {
  clipboard_ = text;
  // This stores the text in UiHost's clipboard, which ClipboardText reads; clipboard_ above is
  // HeadlessUi's separate copy returned by clipboard().
  SetClipboardText(text);  // a paste after the copy gives it back
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // The count is the newlines plus one for an unterminated last line: "a\nb" gives 2, "a\n" gives
  // 1 and "" gives 0.
  if (!text.empty() && text.back() != '\n') ++lines;
  log_.push_back({"clipboard", std::to_string(lines) + " lines, the first \"" +
                                   text.substr(0, text.find('\n')) + "\""});
}

std::optional<std::string> HeadlessUi::ChooseFile(const FileDialogInfo& dialog) {
  const std::string line =
      "[" + dialog.title + "] " + (dialog.save ? "save " : "open ") + dialog.filter;
  // Unlike a message box, an unscripted dialog is only logged, not added to unexpectedBoxes.
  if (fileAnswers_.empty()) {
    log_.push_back({"file", line + " -> unexpected"});
    return std::nullopt;
  }
  FileAnswer answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  log_.push_back({"file", line + " -> " + answer.shown});
  // A scripted path may itself be nullopt, which acts as a cancelled dialog.
  return answer.path;
}

}  // namespace platform
