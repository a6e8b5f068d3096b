#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/window_host.h"
#include "platform/ui.h"

namespace frontend {

class FormWindow;

// Modal windows as real windows: RunModal shows the form in a FormWindow,
// modal to the whole application, and runs a nested event loop until the
// form is unloaded or hidden. Closing the real window is the form's close
// box (PressCloseBox), so QueryUnload and Unload run and may cancel.
// Needs a QApplication (RunApplication makes one).
class QtWindowHost : public platform::WindowHost {
 public:
  void RunModal(platform::controls::Form& form) override;

  // Runs `action` once, inside the modal loop of the next window shown, when
  // it is on the screen: a test or the program's --screenshot drives the
  // window from there. A failure is reported like a user action's. It is
  // no user action itself: what it changes shows at once, and the user
  // actions it plays (clicks, keys) are each drawn as they end.
  void WhenNextShown(std::function<void(platform::controls::Form&)> action);

  // Plays the user instead of waiting for one (the scenario driver): each
  // window shown is handed to `driver` at once, with no event loop of
  // RunModal's own, and RunModal returns when the driver does. The driver
  // sends its input to the widgets itself and lets Qt's events run.
  void SetDriver(std::function<void(platform::controls::Form&)> driver);

  // The windows open now, the innermost last. Not owned.
  const std::vector<FormWindow*>& OpenWindows() const { return open_; }

 private:
  std::deque<std::function<void(platform::controls::Form&)>> whenShown_;
  std::function<void(platform::controls::Form&)> driver_;
  std::vector<FormWindow*> open_;
};

// The Qt host's own windows: message boxes with the title, icon and buttons
// asked for (Chinese button texts), the beep, the error-report window, the
// error handler's dialog, and the help window (HelpViewer), which is not modal.
//
// With `answers` (the scenario driver's scripted host), every dialog is still
// made and shown over the windows as they stand, but instead of waiting for a
// user it is answered by `answers` (which also keeps its log): the button of
// that answer is clicked and the answer returned. The help is shown and
// `answers` told of it.
class QtUiHost : public platform::UiHost {
 public:
  explicit QtUiHost(std::shared_ptr<platform::UiHost> answers = nullptr)
      : answers_(std::move(answers)) {}

  platform::MsgResult ShowMessageBox(const platform::MessageBoxInfo& box) override;
  void Beep() override;
  void ShowErrorReport(const platform::ErrorReportInfo& report) override;
  void HandleError(const platform::HandledError& error) override;
  void ShowHelp(int32_t topic, const platform::HelpBook& book) override;
  // The desktop's clipboard.
  std::string ClipboardText() const override;
  void SetClipboardText(const std::string& text) override;
  void CopyText(const std::string& text) override;
  // Qt's file dialog; with `answers`, shown for the moment and answered from the script.
  std::optional<std::string> ChooseFile(const platform::FileDialogInfo& dialog) override;

 private:
  // For a dialog with only an OK button: the script is told, the dialog answered OK.
  std::function<platform::MsgResult()> Told(const std::function<void(platform::UiHost&)>& tell);

  std::shared_ptr<platform::UiHost> answers_;
};

}  // namespace frontend
