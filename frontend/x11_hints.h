#pragma once

class QWindow;

namespace frontend {

// Tells the X11 window manager that `window` belongs to `owner` (its
// WM_TRANSIENT_FOR), so that it keeps the window above the owner; nullptr
// for no owner. Qt writes that hint only when a dialog is first shown, and
// not for a main window at all; the help window, which follows whichever
// modal window is open, needs it changed while it shows. Does nothing on
// other platforms (offscreen, Wayland) or before the window exists.
void SetTransientFor(QWindow* window, QWindow* owner);

}  // namespace frontend
