#pragma once

#include "platform/registry.h"

namespace browser {

// Registers the browser window's automation object under
// class_id::kBrowserWindow. Its one member, Show(modal), creates a new
// frmTplList, shows it modally (every window of the component is modal, so
// the argument changes nothing), waits until it closes and returns Empty.
void RegisterBrowserClasses(platform::ClassRegistry& registry);

}  // namespace browser
