#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/text.h"

namespace platform {

// Modal windows go through the host in use, as message boxes go through
// UiHost: the headless host plays the user from a script, the Qt front end
// runs a nested event loop.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // `form` is loaded, shown and active. Returns once it is no longer shown
  // (unloaded, or hidden by its own code). A host that cannot wait for a
  // user unloads the window itself, so that nothing hangs.
  virtual void RunModal(controls::Form& form) = 0;
};

// The host in use. Until one is set, a process-wide HeadlessWindowHost with
// no handlers (every window that opens is recorded as unexpected and closed).
WindowHost& CurrentWindowHost();
// Replaces the host; returns the previous one.
std::shared_ptr<WindowHost> SetWindowHost(std::shared_ptr<WindowHost> host);

// Shows the window modally: loads it if needed (Load), shows it (Resize the
// first time after a load, Activate) and hands it to the host; returns when
// the window is no longer shown. The window that was active before gets
// Activate again. A window already shown raises 400 "Form already displayed;
// can't show modally". A window that unloads itself in Load is not shown.
void ShowModal(controls::Form& form);

// The innermost window shown by ShowModal that has not returned yet, or nullptr.
controls::Form* ActiveModalForm();

// Headless host: a test (or the scenario driver) says what the user does
// when a window opens, by the window's name: the handler drives the window's
// user actions and closes it. Failures are recorded, and the window is
// unloaded, so that a test fixture can fail on them:
// - a window that opens with no handler;
// - a handler that returns while its window is still shown;
// - a handler that throws.
class HeadlessWindowHost : public WindowHost {
 public:
  using Handler = std::function<void(controls::Form&)>;

  struct Failure {
    std::string form;
    std::string reason;
  };

  // The next time a window of that name opens (names without regard to case).
  // Handlers for one name are used in the order given.
  void WhenOpened(std::string formName, Handler handler);
  // Every time a window of that name opens, once the one-time handlers are used up.
  void WheneverOpened(std::string formName, Handler handler);

  void RunModal(controls::Form& form) override;

  // Names of the windows opened, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  const std::vector<Failure>& failures() const { return failures_; }
  // One-time handlers never used.
  std::size_t unusedHandlers() const;

 private:
  void Fail(controls::Form& form, std::string reason);

  std::map<std::string, std::deque<Handler>, text::NoCaseLess> once_;
  std::map<std::string, Handler, text::NoCaseLess> always_;
  std::vector<std::string> opened_;
  std::vector<Failure> failures_;
};

// Installs a window host for the life of the guard.
class ScopedWindowHost {
 public:
  explicit ScopedWindowHost(std::shared_ptr<WindowHost> host)
      : previous_(SetWindowHost(std::move(host))) {}
  ~ScopedWindowHost() { SetWindowHost(std::move(previous_)); }
  ScopedWindowHost(const ScopedWindowHost&) = delete;
  ScopedWindowHost& operator=(const ScopedWindowHost&) = delete;

 private:
  std::shared_ptr<WindowHost> previous_;
};

}  // namespace platform
