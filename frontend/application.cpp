/*
 * Runs the program's body inside a Qt application. RunApplication first checks that an environment
 * variable names somewhere to draw. It then makes or reuses the QApplication, sets the window
 * font, remembers window places and installs the Qt window and UI hosts for as long as the body
 * runs. Errors the body throws become a line on standard error and a failing status, and the font
 * and place memory are put back afterwards. SaveScreenshot grabs a form's window into a PNG,
 * showing a window of its own for the moment when none shows the form.
 */
#include "frontend/application.h"

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

#include "frontend/fonts.h"
#include "frontend/form_window.h"
#include "frontend/help_viewer.h"
#include "frontend/qt_hosts.h"
#include "frontend/qt_text.h"
#include "frontend/window_memory.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/ui.h"

namespace frontend {
namespace {

// True only when the variable exists and is not empty, so an empty DISPLAY counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string ProgramName(int argc, char** argv) {
  // A fixed name stands in when argv gives none, so every message still has a prefix.
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return "vchtemplate";
  return std::filesystem::path(argv[0]).filename().string();
}

}  // namespace

bool DisplayAvailable() {
  return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

std::string NoDisplayMessage() {
  return "no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set). "
         "Run it under xvfb-run, or set QT_QPA_PLATFORM=offscreen to run without showing "
         "the windows.";
}

int RunApplication(int argc, char** argv, const std::function<void()>& body) {
  const std::string program = ProgramName(argc, argv);
  if (!DisplayAvailable()) {
    std::cerr << program << ": " << NoDisplayMessage() << '\n';
    return EXIT_FAILURE;
  }
  int qtArgc = argc;  // QApplication keeps a reference to it
  std::unique_ptr<QApplication> own;
  // Only a QApplication made here is owned, and it is destroyed when this call returns; one that
  // was already there is left running.
  if (QApplication::instance() == nullptr) own = std::make_unique<QApplication>(qtArgc, argv);
  const QFont previousFont = QApplication::font();
  QApplication::setFont(WindowFont("宋体", 9));
  // The program's windows come back where the user left them.
  RememberPlaces(true);
  int status = EXIT_SUCCESS;
  {
    // The hosts are removed at the end of this block, before the help viewer is discarded and the
    // font restored.
    const platform::ScopedWindowHost windows(std::make_shared<QtWindowHost>());
    const platform::ScopedUi ui(std::make_shared<QtUiHost>());
    try {
      body();
    } catch (const platform::ComError& e) {
      std::cerr << program << ": " << e.description() << '\n';
      status = EXIT_FAILURE;
    } catch (const std::exception& e) {
      std::cerr << program << ": " << e.what() << '\n';
      status = EXIT_FAILURE;
    }
  }
  HelpViewer::Discard();  // before the QApplication it belongs to goes
  RememberPlaces(false);
  QApplication::setFont(previousFont);
  return status;
}

bool SaveScreenshot(platform::controls::Form& form, const std::string& path) {
  if (QApplication::instance() == nullptr) return false;
  FormWindow* window = FormWindow::Of(form);
  std::unique_ptr<FormWindow> own;
  if (window == nullptr) {
    // This temporary window is owned here and goes when the function returns.
    own = std::make_unique<FormWindow>(form);
    own->show();
    window = own.get();
  }
  QCoreApplication::processEvents();  // let the window lay itself out
  const QPixmap picture = window->grab();
  // False when the grab gives no picture or the PNG cannot be saved.
  return !picture.isNull() && picture.save(ToQString(path), "PNG");
}

}  // namespace frontend
