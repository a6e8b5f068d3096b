/*
 * Keeps the process-wide window host and a stack of the forms being shown modally. ShowModal shows
 * a form, pushes it on the stack, hands it to the current host's RunModal, pops it, and raises
 * Activate on the form beneath if that one is still loaded and shown. HeadlessWindowHost answers
 * RunModal with a handler chosen by form name, one-time handlers before the standing one. It
 * records every opened name and every failure, and takes the form down when there is no handler,
 * the handler throws, or it leaves the form shown.
 */
#include "platform/controls/window_host.h"

#include <exception>
#include <utility>

#include "platform/controls/errors.h"
#include "platform/controls/update_batch.h"
#include "platform/error.h"

namespace platform {
namespace {

// A function-local static, so the default headless host exists on first use; callers get the
// shared_ptr itself, so SetWindowHost can swap it in place.
std::shared_ptr<WindowHost>& Current() {
  static std::shared_ptr<WindowHost> host = std::make_shared<HeadlessWindowHost>();
  return host;
}

// Raw pointers: a form stays here only while its ShowModal frame runs, through StackEntry.
std::vector<controls::Form*>& ModalStack() {
  static std::vector<controls::Form*> stack;
  return stack;
}

// Pushes on construction and pops on destruction, so the entry goes even when RunModal throws;
// scopes nest, so pop_back removes the form this entry pushed.
class StackEntry {
 public:
  explicit StackEntry(controls::Form& form) { ModalStack().push_back(&form); }
  ~StackEntry() { ModalStack().pop_back(); }
  StackEntry(const StackEntry&) = delete;
  StackEntry& operator=(const StackEntry&) = delete;
};

}  // namespace

WindowHost& CurrentWindowHost() {
  return *Current();
}

std::shared_ptr<WindowHost> SetWindowHost(std::shared_ptr<WindowHost> host) {
  // A null host becomes a fresh headless one, so CurrentWindowHost never dereferences null.
  if (!host) host = std::make_shared<HeadlessWindowHost>();
  return std::exchange(Current(), std::move(host));
}

controls::Form* ActiveModalForm() {
  const auto& stack = ModalStack();
  return stack.empty() ? nullptr : stack.back();
}

void ShowModal(controls::Form& form) {
  if (form.Visible()) {
    Raise(controls::err::kFormAlreadyDisplayed, "Form already displayed; can't show modally");
  }
  form.Show();
  // Show can run Load code that unloads or hides the form; then nothing is pushed and no earlier
  // window is reactivated.
  if (!form.IsLoaded() || !form.Visible()) return;
  {
    // Hold the host: a handler may install another one while this window runs.
    const std::shared_ptr<WindowHost> host = Current();
    StackEntry entry(form);
    // The window that opened this one is drawn up to date behind it, and this
    // one draws its own actions as they end.
    const controls::SuspendedBatch suspended;
    host->RunModal(form);
  }
  // This form is off the stack now, so back() is the modal window that opened it, if any.
  if (controls::Form* previous = ActiveModalForm();
      previous != nullptr && previous->IsLoaded() && previous->Visible()) {
    previous->Activate.Raise();
  }
}

void HeadlessWindowHost::WhenOpened(std::string formName, Handler handler) {
  // NoCaseLess makes "Main" and "main" share one queue.
  once_[std::move(formName)].push_back(std::move(handler));
}

void HeadlessWindowHost::WheneverOpened(std::string formName, Handler handler) {
  // Assignment replaces an earlier standing handler for the name.
  always_[std::move(formName)] = std::move(handler);
}

std::size_t HeadlessWindowHost::unusedHandlers() const {
  std::size_t n = 0;
  for (const auto& entry : once_) n += entry.second.size();
  return n;
}

// When Close reports false, the form is discarded so that it does not stay loaded.
void HeadlessWindowHost::Fail(controls::Form& form, std::string reason) {
  failures_.push_back(Failure{form.Name(), std::move(reason)});
  if (!form.Close(controls::UnloadMode::AppWindows)) form.Discard();
}

void HeadlessWindowHost::RunModal(controls::Form& form) {
  // Recorded before the handler is chosen, so failed openings appear too.
  opened_.push_back(form.Name());
  Handler handler;
  const auto once = once_.find(form.Name());
  if (once != once_.end() && !once->second.empty()) {
    handler = std::move(once->second.front());
    once->second.pop_front();
  } else if (const auto always = always_.find(form.Name()); always != always_.end()) {
    // Copied, not moved, so it serves every later opening.
    handler = always->second;
  }
  if (!handler) {
    Fail(form, "opened with no handler");
    return;
  }
  try {
    handler(form);
  } catch (const ComError& e) {
    Fail(form, "handler raised error " + std::to_string(e.number()) + ": " + e.description());
    return;
  } catch (const std::exception& e) {
    Fail(form, std::string("handler threw: ") + e.what());
    return;
  }
  // A handler that returns normally must have closed or hidden its form.
  if (form.Visible()) Fail(form, "left open by its handler");
}

}  // namespace platform
