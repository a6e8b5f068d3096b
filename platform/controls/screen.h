#pragma once

namespace platform::controls {

// The pointer shown over every window of the process.
enum class MousePointer { Default = 0, Arrow = 1, Hourglass = 11 };

// Process-wide, like the screen it stands for: a window shows the hourglass
// while it loads and restores the default pointer after.
MousePointer ScreenMousePointer();
void SetScreenMousePointer(MousePointer pointer);

}  // namespace platform::controls
