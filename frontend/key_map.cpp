/*
 * Translates between Qt's key, modifier and mouse-button values and the integer codes and bit sums
 * the controls layer's key and mouse events take. Letters, digits and F1 to F24 are turned into
 * codes by offsetting from the first key of their run. Every other key is found by a linear search
 * of a table, and the keypad table is tried first when Qt flags the key as coming from the keypad.
 * QtKeyOf runs the same steps in reverse, and where a table gives one code to several keys it
 * returns the first of them.
 */
#include "frontend/key_map.h"

#include "platform/controls/keys.h"

namespace frontend {
namespace {

namespace key = platform::controls::key;

struct KeyPair {
  int qtKey;
  int keyCode;
};

// Keys whose code is not their character.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, key::kBack},
    {Qt::Key_Tab, key::kTab},
    {Qt::Key_Backtab, key::kTab},
    {Qt::Key_Return, key::kEnter},
    {Qt::Key_Enter, key::kEnter},
    {Qt::Key_Shift, key::kShift},
    {Qt::Key_Control, key::kControl},
    {Qt::Key_Alt, key::kMenu},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, key::kEscape},
    {Qt::Key_Space, key::kSpace},
    {Qt::Key_PageUp, key::kPageUp},
    {Qt::Key_PageDown, key::kPageDown},
    {Qt::Key_End, key::kEnd},
    {Qt::Key_Home, key::kHome},
    {Qt::Key_Left, key::kLeft},
    {Qt::Key_Up, key::kUp},
    {Qt::Key_Right, key::kRight},
    {Qt::Key_Down, key::kDown},
    {Qt::Key_Insert, key::kInsert},
    {Qt::Key_Delete, key::kDelete},
    {Qt::Key_Menu, key::kApps},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // Punctuation keys, and the symbols Shift gives them on a US keyboard.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, key::k0 + 1},
    {Qt::Key_At, key::k0 + 2},
    {Qt::Key_NumberSign, key::k0 + 3},
    {Qt::Key_Dollar, key::k0 + 4},
    {Qt::Key_Percent, key::k0 + 5},
    {Qt::Key_AsciiCircum, key::k0 + 6},
    {Qt::Key_Ampersand, key::k0 + 7},
    {Qt::Key_Asterisk, key::k0 + 8},
    {Qt::Key_ParenLeft, key::k0 + 9},
    {Qt::Key_ParenRight, key::k0},
};

// The numeric keypad has codes of its own.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111}, {Qt::Key_Enter, key::kEnter},
};

}  // namespace

// Keypad keys are tried first: keypad 5 gives 96 + 5 = 101, and keypad "*" gives 106, where the
// main keyboard's "*" gives k0 + 8. A keypad key found in neither list falls through to the
// ordinary rules.
int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    for (const KeyPair& pair : kKeypad) {
      if (pair.qtKey == qtKey) return pair.keyCode;
    }
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return key::kA + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::k0 + (qtKey - Qt::Key_0);
  // Qt numbers F1 to F24 in one run, so Key_F3 gives kF1 + 2.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return key::kF1 + (qtKey - Qt::Key_F1);
  for (const KeyPair& pair : kKeys) {
    if (pair.qtKey == qtKey) return pair.keyCode;
  }
  // The key is in no range and no table.
  return 0;
}

int QtKeyOf(int keyCode) {
  if (keyCode >= key::kA && keyCode <= key::kZ) return Qt::Key_A + (keyCode - key::kA);
  if (keyCode >= key::k0 && keyCode <= key::k0 + 9) return Qt::Key_0 + (keyCode - key::k0);
  // The bound kF1 + 23 covers the same 24 keys that KeyCodeOf maps.
  if (keyCode >= key::kF1 && keyCode <= key::kF1 + 23) return Qt::Key_F1 + (keyCode - key::kF1);
  // The first key of the table with that code is the one pressed without Shift.
  for (const KeyPair& pair : kKeys) {
    // Codes k0 to k0 + 9 are caught above, so the table's shifted digit symbols are never returned
    // here. kEnter gives Key_Return, and kTab gives Key_Tab rather than Key_Backtab.
    if (pair.keyCode == keyCode) return pair.qtKey;
  }
  return 0;
}

// Each shift bit is tested on its own, so any mix of them maps to the matching Qt flags.
Qt::KeyboardModifiers ModifiersOf(int shift) {
  namespace s = platform::controls::shift;
  Qt::KeyboardModifiers m;
  if (shift & s::kShift) m |= Qt::ShiftModifier;
  if (shift & s::kCtrl) m |= Qt::ControlModifier;
  if (shift & s::kAlt) m |= Qt::AltModifier;
  return m;
}

// Each held modifier adds its value once. Meta and keypad flags add nothing.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
  namespace shift = platform::controls::shift;
  int s = shift::kNone;
  if (modifiers.testFlag(Qt::ShiftModifier)) s += shift::kShift;
  if (modifiers.testFlag(Qt::ControlModifier)) s += shift::kCtrl;
  if (modifiers.testFlag(Qt::AltModifier)) s += shift::kAlt;
  return s;
}

// Buttons other than left, right and middle add nothing, so a press of only those gives 0.
int ButtonsOf(Qt::MouseButtons buttons) {
  namespace mouse = platform::controls::mouse;
  int b = 0;
  if (buttons.testFlag(Qt::LeftButton)) b += mouse::kLeft;
  if (buttons.testFlag(Qt::RightButton)) b += mouse::kRight;
  if (buttons.testFlag(Qt::MiddleButton)) b += mouse::kMiddle;
  return b;
}

bool IsNavigationKey(int keyCode) {
  // This is one range test, so every code from kPageUp to kDown counts, whatever keys those codes
  // belong to.
  return keyCode >= key::kPageUp && keyCode <= key::kDown;
}

}  // namespace frontend
