#pragma once

#include <functional>

namespace frontend {

// Runs what the user did (a click, a key) against the models, as one update
// batch: the widgets that draw the models it changed are brought up to date
// once, when it ends (see platform::controls::UpdateBatch). A failure that
// the window's own handlers let through is reported as by RunReported.
void RunUserAction(const std::function<void()>& action);

// Runs `action`; a failure is reported as the runtime reports an unhandled
// error, through the host's error handler, and the window goes on: it must
// never unwind through Qt's event loop. Changes show as they are made.
void RunReported(const std::function<void()>& action);

}  // namespace frontend
