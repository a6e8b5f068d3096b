/*
 * Each function raises one of the controls' error numbers with its fixed text and never returns to
 * its caller.
 */
#include "platform/controls/errors.h"

#include "platform/error.h"

namespace platform::controls {

void RaiseInvalidPropertyValue() {
  Raise(err::kInvalidPropertyValue, "Invalid property value");
}
void RaiseIndexOutOfBounds() {
  Raise(err::kIndexOutOfBounds, "Index out of bounds");
}
void RaiseElementNotFound() {
  Raise(err::kElementNotFound, "Element not found");
}
void RaiseKeyNotUnique() {
  Raise(err::kKeyNotUnique, "Key is not unique in collection");
}

}  // namespace platform::controls
