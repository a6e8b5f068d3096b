#pragma once

#include <string>
#include <vector>

namespace component {

// Presents texts in a new ErrorReport window: every message text, then the
// error text (as a rule an error's description), then Show(0, "", True). The
// report object is dropped afterwards. Failures go to the caller.
void ReportError(const std::vector<std::string>& messages, const std::string& errorText);

}  // namespace component
