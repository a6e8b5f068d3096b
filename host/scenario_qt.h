#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/scenario_actions.h"

class QApplication;

namespace platform {
class UiHost;
class WindowHost;
}  // namespace platform

// A scenario on the real widgets of the Qt front end (vchtemplate --scenario
// FILE --qt): the windows are FormWindows shown by Qt's window host, every
// user action is input sent to their widgets (mouse clicks where the item or
// cell is drawn, key presses, text from an input method for what a keyboard
// has no key for), and the message boxes are Qt's, answered from the script.
namespace host {

// A QApplication for a run, made when there is none (on Qt's offscreen
// platform when there is no display, with the windows' font) and gone with this.
class QtApplication {
 public:
  QtApplication();
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

 private:
  int argc_ = 1;  // QApplication keeps a reference to it
  char name_[16] = "vchtemplate";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> own_;
};

// Draws the window into a PNG through the Qt front end (offscreen for the
// moment when the window is not on the screen). False when it could not be written.
bool SaveWindowPicture(platform::controls::Form& window, const std::string& path);

// The Qt side of a run.
class QtSession {
 public:
  // `drive` plays the user in each window once it shows, until it closes.
  // `answers` answers the dialogs and keeps the log of the transcript.
  // `mismatch` is told when the widgets do not show what the models hold.
  QtSession(std::function<void(platform::controls::Form&)> drive,
            std::shared_ptr<platform::UiHost> answers,
            std::function<void(const std::string&)> mismatch);
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  platform::WindowHost& windows();
  std::shared_ptr<platform::UiHost> ui() const;
  UserActions& user();
  // What the desktop's clipboard holds as text.
  std::string ClipboardText() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace host
