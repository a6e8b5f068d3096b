#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::controls {

// Key codes as the window's KeyDown receives them.
namespace key {
inline constexpr int kBack = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kMenu = 18;  // Alt
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int kApps = 93;  // the Menu key, beside the right Ctrl
inline constexpr int k0 = 48;     // digits 0..9 are 48..57
inline constexpr int kA = 65;     // letters A..Z are 65..90, whatever the shift state
inline constexpr int kB = 66;
inline constexpr int kC = 67;
inline constexpr int kD = 68;
inline constexpr int kE = 69;
inline constexpr int kF = 70;
inline constexpr int kG = 71;
inline constexpr int kH = 72;
inline constexpr int kI = 73;
inline constexpr int kJ = 74;
inline constexpr int kK = 75;
inline constexpr int kL = 76;
inline constexpr int kM = 77;
inline constexpr int kN = 78;
inline constexpr int kO = 79;
inline constexpr int kP = 80;
inline constexpr int kQ = 81;
inline constexpr int kR = 82;
inline constexpr int kS = 83;
inline constexpr int kT = 84;
inline constexpr int kU = 85;
inline constexpr int kV = 86;
inline constexpr int kW = 87;
inline constexpr int kX = 88;
inline constexpr int kY = 89;
inline constexpr int kZ = 90;
inline constexpr int kF1 = 112;  // F1..F12 are 112..123
inline constexpr int kF2 = 113;
inline constexpr int kF3 = 114;
inline constexpr int kF4 = 115;
inline constexpr int kF5 = 116;
inline constexpr int kF6 = 117;
inline constexpr int kF7 = 118;
inline constexpr int kF8 = 119;
inline constexpr int kF9 = 120;
inline constexpr int kF10 = 121;
inline constexpr int kF11 = 122;
inline constexpr int kF12 = 123;
}  // namespace key

// Characters as KeyPress receives them (code points; the ASCII ones here).
namespace chr {
inline constexpr int kBack = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kApostrophe = 39;
}  // namespace chr

// The shift argument of key and mouse events: a sum of these.
namespace shift {
inline constexpr int kNone = 0;
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
}  // namespace shift

// The button argument of mouse events.
namespace mouse {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kMiddle = 4;
}  // namespace mouse

// A key with its shift state, as a menu shortcut names it.
struct Shortcut {
  int keyCode = 0;
  int shift = shift::kNone;
  friend bool operator==(const Shortcut& a, const Shortcut& b) {
    return a.keyCode == b.keyCode && a.shift == b.shift;
  }
};

// Reads a shortcut text: modifiers "Ctrl", "Shift", "Alt" joined to a key by
// "+", the key a letter, a digit, "F1".."F12", "Del"/"Delete", "Ins"/"Insert",
// "Enter", "Esc", "Tab", "Space", "Backspace", "Home", "End", "PgUp", "PgDn",
// "Left", "Up", "Right", "Down", "Menu"/"Apps" (without regard to case): "Ctrl+N", "Del",
// "F4", "Shift+Delete". Empty text or anything else gives nothing.
std::optional<Shortcut> ParseShortcut(std::string_view text);

// The text of a shortcut in the form above ("Ctrl+N", "Del", "F4").
std::string ShortcutText(const Shortcut& s);

// The character a key press types, or 0 when it types none: letters (upper
// case with Shift, control characters 1..26 with Ctrl), digits, space,
// Enter, Escape and Backspace. Alt types nothing.
int CharacterOfKey(int keyCode, int shiftState);

// The key of a caption's mnemonic: the letter or digit after a single "&"
// ("凭证字(&Z):" gives Z; "&&" is an ampersand), or 0 when it has none.
int MnemonicKey(std::string_view caption);

}  // namespace platform::controls
