/*
 * Sets or deletes the WM_TRANSIENT_FOR property of a window's X11 window through Qt's xcb
 * connection. It returns early when the platform, the connection or a native window is missing.
 */
#include "frontend/x11_hints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace frontend {

void SetTransientFor(QWindow* window, QWindow* owner) {
  // Only on X11 itself: the offscreen platform may offer an X11 interface too.
  if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || window == nullptr || window->handle() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  if (owner != nullptr && owner->handle() != nullptr) {
    const auto parent = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &parent);
  } else {
    // No owner, or an owner without a native window, removes the hint.
    xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
  }
  // xcb buffers requests, and the flush sends them now.
  xcb_flush(connection);
}

}  // namespace frontend
