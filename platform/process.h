#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The id of the process the component runs in: the key of the shared-properties store.
uint32_t GetCurrentProcessId();

// Makes this process answer with another id, so that a test can stand for two
// host processes. Restores the real id when it goes out of scope.
class ScopedProcessId {
 public:
  explicit ScopedProcessId(uint32_t id);
  ~ScopedProcessId();
  ScopedProcessId(const ScopedProcessId&) = delete;
  ScopedProcessId& operator=(const ScopedProcessId&) = delete;

 private:
  std::optional<uint32_t> previous_;
};

}  // namespace platform
