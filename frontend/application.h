#pragma once

#include <functional>
#include <string>

#include "platform/controls/form.h"

namespace frontend {

// Whether Qt has somewhere to put windows: QT_QPA_PLATFORM is set (to
// "offscreen", say), or there is an X11 or Wayland display.
bool DisplayAvailable();

// What to tell the user when there is no display.
std::string NoDisplayMessage();

// The program's entry to the front end. Creates the QApplication (or uses the
// one there is), gives it a font with Chinese glyphs, installs QtWindowHost
// and QtUiHost for the life of the call and runs `body`, which shows the
// windows (each modal, in its own event loop). Returns 0 once body returns;
// 1 after telling standard error why, when there is no display (body does
// not run) or body let an error through.
//
// body may reach the window host to act on the windows it opens, e.g. for a
// screenshot:
//   auto* host = dynamic_cast<frontend::QtWindowHost*>(&platform::CurrentWindowHost());
//   host->WhenNextShown([&](platform::controls::Form& form) {
//     frontend::SaveScreenshot(form, path);
//     form.Close(platform::controls::UnloadMode::AppWindows);
//   });
int RunApplication(int argc, char** argv, const std::function<void()>& body);

// Draws the window of `form` into a PNG file: its menu bar and inner area,
// without the frame the window manager adds. Uses the window that shows the
// form now, or draws the form in a window of its own for the moment. Returns
// false when the file could not be written. Needs a QApplication.
bool SaveScreenshot(platform::controls::Form& form, const std::string& path);

}  // namespace frontend
