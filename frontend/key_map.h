#pragma once

#include <Qt>

namespace frontend {

// The key code a window's KeyDown receives for a Qt key (letters 65..90,
// F1 112, Delete 46, ";" 186, ...); 0 for a key that has none. Shifted
// symbols of a US keyboard give the code of their key ("!" is 49), so that
// the shift state says the rest, as the models expect.
int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The Qt key that gives a key code (the inverse of KeyCodeOf for keys
// pressed without Shift): Qt::Key_F1 for 112, Qt::Key_Delete for 46; 0 for a
// code no key gives.
int QtKeyOf(int keyCode);

// The Qt modifiers of a shift argument (Shift 1, Ctrl 2, Alt 4).
Qt::KeyboardModifiers ModifiersOf(int shift);

// The shift argument of key and mouse events: Shift 1, Ctrl 2, Alt 4.
int ShiftOf(Qt::KeyboardModifiers modifiers);

// The button argument of mouse events: left 1, right 2, middle 4, summed.
int ButtonsOf(Qt::MouseButtons buttons);

// Keys that move within a tree, a list or a drop-down list.
bool IsNavigationKey(int keyCode);

}  // namespace frontend
