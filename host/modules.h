#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace host {

// The folder the modules are loaded from: $VT_MODULE_PATH when set, else
// modules/ beside the program's folder (a build), else lib/vchtemplate/modules
// beside it (an installed program), else the build's module folder.
std::filesystem::path ModuleFolder();

// Loads every module of the folder (each a shared object with the entry point
// vt_register_classes), as a host loads its in-process servers, and lets it
// register its classes. Modules stay loaded for the life of the process.
// Returns the names loaded; raises an error naming the module that failed.
std::vector<std::string> LoadModules(platform::ClassRegistry& registry);

}  // namespace host
