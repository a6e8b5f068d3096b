#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/help_book.h"

namespace platform {

enum class MsgButtons : int {
  OK = 0,
  OKCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5
};
enum class MsgIcon : int {
  None = 0,
  Critical = 16,
  Question = 32,
  Exclamation = 48,
  Information = 64
};
enum class MsgResult : int {
  OK = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7
};

std::string MsgResultName(MsgResult r);
std::string MsgIconName(MsgIcon i);
std::string MsgButtonsName(MsgButtons b);
// Whether a box with these buttons can answer so.
bool HasButton(MsgButtons buttons, MsgResult answer);

struct MessageBoxInfo {
  std::string text;
  std::string title;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::OK;
};

// What an error-report window presents: message texts and one error text.
struct ErrorReportInfo {
  std::vector<std::string> messages;
  std::string errorText;
};

// A file dialog: choose a file to write (save) or to read.
struct FileDialogInfo {
  std::string title;
  bool save = false;
  std::string filter = "模板文件 (*.json)";
  std::string suggestedName;  // a save dialog's file name at first
};

// An error handed over to the suite's global error handler.
struct HandledError {
  int32_t number = 0;
  std::string description;
  std::string source;
};

// Everything the component shows outside its own windows goes through the
// host: the headless host records it for tests and scenarios, the Qt front
// end shows real dialogs.
class UiHost {
 public:
  virtual ~UiHost() = default;
  virtual MsgResult ShowMessageBox(const MessageBoxInfo& box) = 0;
  virtual void Beep() = 0;
  virtual void ShowErrorReport(const ErrorReportInfo& report) = 0;
  virtual void HandleError(const HandledError& error) = 0;
  // Opens the help of a topic on its pages (a topic without pages comes
  // with a page that says so).
  virtual void ShowHelp(int32_t topic, const HelpBook& book) = 0;

  // The clipboard's text, which the text boxes copy to and paste from. A
  // host of its own keeps it for the process; the Qt host uses the desktop's.
  virtual std::string ClipboardText() const { return clipboard_; }
  virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }
  // Puts text on the desktop's clipboard: the user copied it.
  virtual void CopyText(const std::string& text) = 0;
  // The file the user chose, or nullopt when the dialog was cancelled. A host
  // without file dialogs chooses none.
  virtual std::optional<std::string> ChooseFile(const FileDialogInfo& dialog);

 private:
  std::string clipboard_;
};

// The host in use. Until one is set, a process-wide HeadlessUi.
UiHost& Ui();
// Replaces the host; returns the previous one.
std::shared_ptr<UiHost> SetUi(std::shared_ptr<UiHost> host);

// MsgBox(prompt, buttons + icon, title).
MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                 const std::string& title);
void Beep();
// Puts text on the clipboard through the host in use.
void CopyText(const std::string& text);
std::optional<std::string> ChooseFile(const FileDialogInfo& dialog);

// Headless host: answers message boxes from a script and records everything.
// A box that arrives with no scripted answer is recorded as unexpected (and
// answered OK or Cancel), so that a test fixture can fail on it.
class HeadlessUi : public UiHost {
 public:
  struct Entry {
    std::string kind;  // "box", "beep", "report", "error", "help"
    std::string line;  // one readable line
  };

  // Scripts the answer to the next message box.
  void Answer(MsgResult answer) { answers_.push_back(answer); }
  // Scripts the file chosen in the next file dialog (nullopt: cancelled);
  // `shown` is how the log shows it.
  void AnswerFile(std::optional<std::string> path, std::string shown) {
    fileAnswers_.push_back({std::move(path), std::move(shown)});
  }

  MsgResult ShowMessageBox(const MessageBoxInfo& box) override;
  void Beep() override;
  void ShowErrorReport(const ErrorReportInfo& report) override;
  void HandleError(const HandledError& error) override;
  void ShowHelp(int32_t topic, const HelpBook& book) override;
  // Keeps the text as the clipboard's and logs it as "clipboard": its
  // number of lines and the first one.
  void CopyText(const std::string& text) override;
  // Answered from the script; a dialog without a scripted answer is logged
  // as unexpected and cancelled.
  std::optional<std::string> ChooseFile(const FileDialogInfo& dialog) override;

  const std::vector<MessageBoxInfo>& boxes() const { return boxes_; }
  // What was copied last ("" when nothing was).
  const std::string& clipboard() const { return clipboard_; }
  const std::vector<ErrorReportInfo>& reports() const { return reports_; }
  const std::vector<HandledError>& handledErrors() const { return handled_; }
  const std::vector<int32_t>& helpTopics() const { return helpTopics_; }
  // The books handed over with those topics, in the same order.
  const std::vector<HelpBook>& helpBooks() const { return helpBooks_; }
  int beeps() const { return beeps_; }
  // Every event in order, as readable lines.
  const std::vector<Entry>& log() const { return log_; }
  // Boxes that came without a scripted answer.
  const std::vector<MessageBoxInfo>& unexpectedBoxes() const { return unexpected_; }
  // Boxes given a scripted answer that is none of their buttons (answered as
  // an unexpected box is): a mistake of the script, not a user's choice.
  const std::vector<MessageBoxInfo>& misfitAnswers() const { return misfits_; }
  std::size_t unusedAnswers() const { return answers_.size(); }

 private:
  std::deque<MsgResult> answers_;
  struct FileAnswer {
    std::optional<std::string> path;
    std::string shown;
  };
  std::deque<FileAnswer> fileAnswers_;
  std::vector<MessageBoxInfo> boxes_;
  std::vector<MessageBoxInfo> unexpected_;
  std::vector<MessageBoxInfo> misfits_;
  std::vector<ErrorReportInfo> reports_;
  std::vector<HandledError> handled_;
  std::vector<int32_t> helpTopics_;
  std::vector<HelpBook> helpBooks_;
  std::vector<Entry> log_;
  std::string clipboard_;
  int beeps_ = 0;
};

// Installs a host for the life of the guard.
class ScopedUi {
 public:
  explicit ScopedUi(std::shared_ptr<UiHost> host) : previous_(SetUi(std::move(host))) {}
  ~ScopedUi() { SetUi(std::move(previous_)); }
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;

 private:
  std::shared_ptr<UiHost> previous_;
};

}  // namespace platform
