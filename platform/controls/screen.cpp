/*
 * Keeps the process-wide pointer in a function-local static, starting at Default; the getter reads
 * it and the setter overwrites it.
 */
#include "platform/controls/screen.h"

namespace platform::controls {
namespace {

MousePointer& Pointer() {
  static MousePointer pointer = MousePointer::Default;
  return pointer;
}

}  // namespace

MousePointer ScreenMousePointer() {
  return Pointer();
}
void SetScreenMousePointer(MousePointer pointer) {
  Pointer() = pointer;
}

}  // namespace platform::controls
