#pragma once

// A window opened in the Qt host (offscreen), for the figures on real
// widgets: the processor time from asking for it to its first look on the
// screen.

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "bench/scale_support.h"
#include "frontend/form_window.h"
#include "frontend/qt_hosts.h"
#include "platform/controls/form.h"
#include "platform/controls/window_host.h"

namespace bench {

class OnScreen {
 public:
  OnScreen() : host_(std::make_shared<frontend::QtWindowHost>()), scoped_(host_) {}

  // Seconds from `open` called to the window it shows drawn; then `look`
  // (untimed) and the window unloaded.
  double Open(const std::function<void()>& open,
              const std::function<void(frontend::FormWindow&)>& look = nullptr) {
    double shown = 0;
    host_->WhenNextShown([&](platform::controls::Form& form) {
      frontend::FormWindow* window = frontend::FormWindow::Of(form);
      if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        throw std::runtime_error("the window does not show");
      }
      QCoreApplication::processEvents();
      shown = ProcessorSeconds();
      if (look) look(*window);
      form.Discard();
    });
    const double start = ProcessorSeconds();
    open();
    return shown - start;
  }

 private:
  std::shared_ptr<frontend::QtWindowHost> host_;
  platform::ScopedWindowHost scoped_;
};

}  // namespace bench
