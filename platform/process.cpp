/*
 * Answers with the real process id unless a ScopedProcessId has set an override.
 */
#include "platform/process.h"

#include <unistd.h>

namespace platform {
namespace {

std::optional<uint32_t>& Override() {
  static std::optional<uint32_t> id;
  return id;
}

}  // namespace

uint32_t GetCurrentProcessId() {
  if (Override()) return *Override();
  return static_cast<uint32_t>(::getpid());
}

// It saves the previous override, not nothing, so nested guards restore the outer id in turn.
ScopedProcessId::ScopedProcessId(uint32_t id) : previous_(Override()) {
  Override() = id;
}

ScopedProcessId::~ScopedProcessId() {
  Override() = previous_;
}

}  // namespace platform
