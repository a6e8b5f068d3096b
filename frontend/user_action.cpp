#include "frontend/user_action.h"

#include <exception>

#include "platform/controls/update_batch.h"
#include "platform/error.h"
#include "platform/ui.h"

namespace frontend {
namespace {

constexpr int32_t kInternalError = 51;

void Report(const platform::HandledError& error) noexcept {
  try {
    platform::Ui().HandleError(error);
  } catch (...) {
    // Nothing is left to report a failing report to.
  }
}

}  // namespace

void RunUserAction(const std::function<void()>& action) {
  RunReported([&action] {
    // Ends (and draws) before a failure is reported: the error box shows
    // over the windows as the action left them.
    const platform::controls::UpdateBatch batch;
    action();
  });
}

void RunReported(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::ComError& e) {
    Report({e.number(), e.description(), e.source()});
  } catch (const std::exception& e) {
    Report({kInternalError, e.what(), "frontend"});
  } catch (...) {
    Report({kInternalError, "Internal error", "frontend"});
  }
}

}  // namespace frontend
