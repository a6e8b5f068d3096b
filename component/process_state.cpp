/*
 * Defines the process-wide login values and the object holder, and resets both for tests.
 */
#include "component/process_state.h"

#include "component/mparse.h"

namespace component {

int32_t gVoucherType = 0;
int32_t gUserID = 0;
std::string gUserName;

namespace detail {

ProcessObjects& Objects() {
  // Built on its first call and kept until unload.
  static ProcessObjects objects;
  return objects;
}

}  // namespace detail

void ResetProcessStateForTesting() {
  gVoucherType = 0;
  gUserID = 0;
  gUserName.clear();
  gLoginPairs = LoginPairs();
  // Assigning a fresh struct releases every held object reference.
  detail::Objects() = detail::ProcessObjects();
}

}  // namespace component
