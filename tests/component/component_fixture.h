#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "component/process_state.h"
#include "component/registration.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "tests/support/headless_fixture.h"

namespace component_testing {

// A fresh registry holding the store and the component's own classes, an empty
// store, a headless host, and the component's process-wide values and cached
// objects as a fresh load finds them.
class ComponentTest : public testing_support::HeadlessTest {
 protected:
  ComponentTest() {
    component::ResetProcessStateForTesting();
    component::RegisterComponentClasses(platform::ClassRegistry::Global());
  }
  // Cached objects may be fakes of this test: drop them with the registry.
  ~ComponentTest() override { component::ResetProcessStateForTesting(); }

  static int32_t ProcessId() { return static_cast<int32_t>(platform::GetCurrentProcessId()); }

  // What the host publishes before it calls the component.
  static void SetStoreProps(const std::string& props) { SetStoreValue("PropsString", props); }
  static void SetStoreValue(const std::string& name, platform::Variant value) {
    platform::SharedPropertyStore::Global().Set(ProcessId(), name, std::move(value));
  }
  static platform::Variant StoreValue(const std::string& name) {
    return platform::SharedPropertyStore::Global().Get(ProcessId(), name);
  }
};

// Runs `f` and returns the error it raised; fails the test when it raised none.
template <typename F>
platform::ComError CatchComError(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const platform::ComError& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return platform::ComError(0, "");
}

}  // namespace component_testing
