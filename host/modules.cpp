#include "host/modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

#include "platform/error.h"

namespace host {
namespace {

using RegisterFunction = void (*)(platform::ClassRegistry*);

// A module and the libraries it brings (the database's among them) look up
// their own symbols among themselves first: most of what loading them costs
// is otherwise the search of every library the program has already loaded.
// The modules export only their entry point, so nothing of theirs is meant to
// be shared that way. The address sanitizer's runtime must see every call to
// the allocator, which this would bypass.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// The folder of the running program.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

// Handles of the modules loaded so far, by path; never closed, since objects
// of their classes may live until the process ends.
std::map<std::string, void*>& Loaded() {
  static std::map<std::string, void*> handles;
  return handles;
}

}  // namespace

std::filesystem::path ModuleFolder() {
  if (const char* env = std::getenv("VT_MODULE_PATH"); env != nullptr && *env != '\0') return env;
  const std::filesystem::path prefix = ProgramFolder().parent_path();
  // Built: modules/ beside the program's folder; installed: PREFIX/lib/vchtemplate/modules.
  for (const std::filesystem::path& folder :
       {prefix / "modules", prefix / "lib" / "vchtemplate" / "modules"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return folder;
  }
  return VT_MODULE_DIR;
}

std::vector<std::string> LoadModules(platform::ClassRegistry& registry) {
  const std::filesystem::path folder = ModuleFolder();
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  }
  if (ec || files.empty()) {
    platform::Raise(platform::err::kCannotCreateObject,
                    "no modules found in " + folder.string() + " (set VT_MODULE_PATH)",
                    "vchtemplate");
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const auto& file : files) {
    void*& handle = Loaded()[file.string()];
    if (handle == nullptr) handle = ::dlopen(file.c_str(), kOpenFlags);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      Loaded().erase(file.string());
      platform::Raise(platform::err::kCannotCreateObject,
                      "cannot load module " + file.string() + ": " + (why ? why : "unknown error"),
                      "vchtemplate");
    }
    auto entry = reinterpret_cast<RegisterFunction>(::dlsym(handle, "vt_register_classes"));
    if (entry == nullptr) {
      platform::Raise(platform::err::kCannotCreateObject,
                      "module " + file.string() + " has no entry point vt_register_classes",
                      "vchtemplate");
    }
    entry(&registry);
    names.push_back(file.filename().string());
  }
  return names;
}

}  // namespace host
