#pragma once

#include <string>

#include "platform/object.h"

namespace platform::controls {
class TreeView;
}

namespace component {

// The system-information object "XRS_System.SystemInfo", created at the first
// call and kept for the process. When it cannot be created the error is raised
// again with its number and description and the source
// " XRModule.XRSystemInfo\r\n" + the former source.
platform::ObjectRef XRSystemInfo();

// The system profile value of category "FDC" under `key`, as text. Never
// fails: an empty text when the key is blank (the server is then not asked) or
// any step fails.
std::string GetSysProfile(const std::string& key);

// The props string of the reference account set: the text after the first
// "*+*" of the profile value "RefAccount". When that value is empty, holds no
// "*+*", or cannot be read, the current props string stands for the reference
// account set.
std::string RefAccountPropsString();

// Turns the tooltip window of a tree view on again when something disabled it,
// so that captions cut off by the pane still show in full under the mouse. A
// tree without a tooltip window, or with an enabled one, is left as it is.
void EnableTreeTips(platform::controls::TreeView& tree);

}  // namespace component
