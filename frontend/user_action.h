#pragma once

#include <functional>

namespace frontend {

// Runs what the user did (a click, a key) against the models. A failure that
// the window's own handlers let through is reported as the runtime reports an
// unhandled error, through the host's error handler, and the window goes on:
// it must never unwind through Qt's event loop.
void RunUserAction(const std::function<void()>& action);

}  // namespace frontend
