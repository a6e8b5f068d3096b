#include "suite/db/server_backend.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"

namespace suite::db {
namespace {

// Named by its full path: a bare name would be looked up through the run path
// of the caller, which the address sanitizer's wrapper of dlopen does not see.
constexpr const char* kLibraryName = "libvt_postgresql.so";
constexpr const char* kBuiltLibrary = VT_LIBRARY_DIR "/libvt_postgresql.so";
constexpr const char* kEntry = "vt_server_backend";

std::atomic<const ServerBackend*> loaded{nullptr};

// The library's path: in the library folder of an installed program (the
// folder above the suite's module), else in the build's library folder.
std::string LibraryPath() {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<const void*>(&LibraryPath), &self) != 0 &&
      self.dli_fname != nullptr) {
    const std::filesystem::path installed =
        std::filesystem::path(self.dli_fname).parent_path().parent_path() / kLibraryName;
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
  }
  return kBuiltLibrary;
}

}  // namespace

namespace {

// Loads the library once; the reason it could not be loaded otherwise.
const ServerBackend* Load(std::string& problemText) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (const ServerBackend* backend = loaded.load()) return backend;
  // Loaded for the rest of the process: sessions and errors of the backend
  // may outlive any one caller.
  const std::string library = LibraryPath();
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  const char* problem = handle == nullptr ? ::dlerror() : nullptr;
  using Entry = const ServerBackend* (*)();
  Entry entry = nullptr;
  if (handle != nullptr) {
    entry = reinterpret_cast<Entry>(::dlsym(handle, kEntry));
    if (entry == nullptr) problem = ::dlerror();
  }
  if (entry == nullptr) {
    problemText = problem != nullptr ? problem : library;
    return nullptr;
  }
  loaded.store(entry());
  return loaded.load();
}

}  // namespace

const ServerBackend& LoadServerBackend(const std::string& shownDatabase) {
  std::string problem;
  const ServerBackend* backend = Load(problem);
  if (backend == nullptr) {
    platform::Raise(
        err::kCannotOpenDatabase,
        fmt::format("无法打开数据库: {} (缺少 PostgreSQL 支持: {})", shownDatabase, problem));
  }
  return *backend;
}

const ServerBackend* TryLoadServerBackend() {
  std::string problem;
  return Load(problem);
}

const ServerBackend* LoadedServerBackend() {
  return loaded.load();
}

}  // namespace suite::db
