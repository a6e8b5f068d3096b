/*
 * Converts between key codes and the text of shortcuts and mnemonics. ParseShortcut splits a text
 * on "+", takes each part but the last as a modifier, each at most once, and hands the last part
 * to KeyOfName, which tries a single letter or digit, then F1..F12, then the named-key table.
 * ShortcutText goes back the other way, taking the first name the table lists for a code.
 * CharacterOfKey turns a key with its shift state into the typed character, and MnemonicKey finds
 * the key that follows a caption's single ampersand.
 */
#include "platform/controls/keys.h"

#include <array>

#include "platform/text.h"

namespace platform::controls {
namespace {

// A name a shortcut text may use for a key that has no letter, digit or F-number; several names
// may share one code.
struct NamedKey {
  std::string_view name;
  int code;
};

// The first name of a code is the one ShortcutText writes.
constexpr std::array<NamedKey, 22> kNamedKeys{{
    {"Del", key::kDelete},     {"Delete", key::kDelete},     {"Ins", key::kInsert},
    {"Insert", key::kInsert},  {"Enter", key::kEnter},       {"Esc", key::kEscape},
    {"Escape", key::kEscape},  {"Tab", key::kTab},           {"Space", key::kSpace},
    {"Backspace", key::kBack}, {"Home", key::kHome},         {"End", key::kEnd},
    {"PgUp", key::kPageUp},    {"PgDn", key::kPageDown},     {"Left", key::kLeft},
    {"Up", key::kUp},          {"Right", key::kRight},       {"Down", key::kDown},
    {"PageUp", key::kPageUp},  {"PageDown", key::kPageDown}, {"Menu", key::kApps},
    {"Apps", key::kApps},
}};

// A single letter matches either case and maps onto kA..kZ: "n" gives 'n' - 'a' + 65 = 78 (kN).
// Any other single character gives nothing.
std::optional<int> KeyOfName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + key::kA;
    if (c >= 'A' && c <= 'Z') return c - 'A' + key::kA;
    if (c >= '0' && c <= '9') return c - '0' + key::k0;
    return std::nullopt;
  }
  // "F" and up to two digits: "F4" gives kF1 + 3 = 115. "F0" and "F13" fall outside 1..12 and give
  // nothing, as does an F followed by a non-digit.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 12) return key::kF1 + n - 1;
    return std::nullopt;
  }
  // The search runs in table order and ignores case, so "pgup" and "PageUp" both give kPageUp.
  for (const auto& k : kNamedKeys) {
    if (text::EqualsNoCase(k.name, name)) return k.code;
  }
  return std::nullopt;
}

}  // namespace

// Every part but the last must be a modifier. "Ctrl+Ctrl+N" and "Ctrl+Foo+N" give nothing. An
// empty last part names no key.
std::optional<Shortcut> ParseShortcut(std::string_view textIn) {
  const std::vector<std::string> parts = text::Split(textIn, "+");
  if (parts.empty()) return std::nullopt;
  Shortcut s;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& m = parts[i];
    int bit = 0;
    if (text::EqualsNoCase(m, "Ctrl"))
      bit = shift::kCtrl;
    else if (text::EqualsNoCase(m, "Shift"))
      bit = shift::kShift;
    else if (text::EqualsNoCase(m, "Alt"))
      bit = shift::kAlt;
    // A bit of 0 means the part is no modifier; a bit already set means the modifier is repeated.
    if (bit == 0 || (s.shift & bit) != 0) return std::nullopt;
    s.shift |= bit;
  }
  const std::optional<int> code = KeyOfName(parts.back());
  if (!code) return std::nullopt;
  s.keyCode = *code;
  return s;
}

// Modifiers are always written in the order Ctrl, Shift, Alt, whatever order was parsed. Letter
// and digit codes are their own ASCII characters (kN is 78, 'N'). A code the table lacks is
// written as "#" and its number: kShift alone gives "#16".
std::string ShortcutText(const Shortcut& s) {
  std::string out;
  if (s.shift & shift::kCtrl) out += "Ctrl+";
  if (s.shift & shift::kShift) out += "Shift+";
  if (s.shift & shift::kAlt) out += "Alt+";
  if (s.keyCode >= key::kA && s.keyCode <= key::kZ) {
    out += static_cast<char>(s.keyCode);
  } else if (s.keyCode >= key::k0 && s.keyCode <= key::k0 + 9) {
    out += static_cast<char>(s.keyCode);
  } else if (s.keyCode >= key::kF1 && s.keyCode <= key::kF12) {
    out += "F" + std::to_string(s.keyCode - key::kF1 + 1);
  } else {
    for (const auto& k : kNamedKeys) {
      // The first table entry wins, so kDelete writes "Del" and kPageUp writes "PgUp".
      if (k.code == s.keyCode) return out + std::string(k.name);
    }
    out += "#" + std::to_string(s.keyCode);
  }
  return out;
}

// Ctrl with a letter gives a control character: Ctrl+C gives 67 - 65 + 1 = 3. Shift alone gives
// 'C' and no shift gives 'c'. Ctrl with any other key, and Shift with a digit, give 0. Space,
// Enter, Escape and Backspace type whatever the Shift state.
int CharacterOfKey(int keyCode, int shiftState) {
  if (shiftState & shift::kAlt) return 0;
  const bool ctrl = (shiftState & shift::kCtrl) != 0;
  if (keyCode >= key::kA && keyCode <= key::kZ) {
    if (ctrl) return keyCode - key::kA + 1;
    return (shiftState & shift::kShift) ? keyCode : keyCode - key::kA + 'a';
  }
  if (ctrl) return 0;
  if (keyCode >= key::k0 && keyCode <= key::k0 + 9 && !(shiftState & shift::kShift)) return keyCode;
  switch (keyCode) {
    case key::kSpace:
      return ' ';
    case key::kEnter:
      return chr::kEnter;
    case key::kEscape:
      return chr::kEscape;
    case key::kBack:
      return chr::kBack;
    default:
      return 0;
  }
}

// "&&" skips both characters, so "A&&B&C" gives kC. The first single "&" decides: when a
// non-alphanumeric follows it, the result is 0 without looking further. A trailing "&" is never
// read, because the loop stops one character before the end.
int MnemonicKey(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const char c = caption[i + 1];
    if (c == '&') {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') return c - 'a' + key::kA;
    if (c >= 'A' && c <= 'Z') return c - 'A' + key::kA;
    if (c >= '0' && c <= '9') return c - '0' + key::k0;
    return 0;
  }
  return 0;
}

}  // namespace platform::controls
