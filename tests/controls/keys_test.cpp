/*
 * Tests the key helpers: ParseShortcut reads a menu's shortcut text into a key code and a shift
 * mask, and ShortcutText writes it back in one spelling. CharacterOfKey gives the character a key
 * types with given shift keys, or 0.
 */
#include "platform/controls/keys.h"

#include <gtest/gtest.h>

namespace platform::controls {
namespace {

TEST(Shortcut, ReadsTheMenusShortcutTexts) {
  struct Case {
    const char* text;
    int keyCode;
    int shift;
    const char* written;  // as ShortcutText gives it back
  } const cases[] = {
      {"Ctrl+N", key::kN, shift::kCtrl, "Ctrl+N"},
      {"Del", key::kDelete, shift::kNone, "Del"},
      {"F4", key::kF4, shift::kNone, "F4"},
      {"F9", key::kF9, shift::kNone, "F9"},
      {"F12", key::kF12, shift::kNone, "F12"},
      {"Ctrl+Insert", key::kInsert, shift::kCtrl, "Ctrl+Ins"},
      {"Shift+Delete", key::kDelete, shift::kShift, "Shift+Del"},
      {"ctrl+shift+s", key::kS, shift::kCtrl | shift::kShift, "Ctrl+Shift+S"},
      {"Alt+F4", key::kF4, shift::kAlt, "Alt+F4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = ParseShortcut(c.text);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->keyCode, c.keyCode);
    EXPECT_EQ(s->shift, c.shift);
    // The round trip normalises the spelling: Insert and Delete come back as Ins and Del, and
    // lower-case modifiers come back capitalised.
    EXPECT_EQ(ShortcutText(*s), c.written);
  }
}

TEST(Shortcut, RejectsWhatIsNoShortcut) {
  // Rejected: empty text, a modifier with no key, a repeated modifier, F keys outside F1 to F12,
  // unknown modifiers, two-letter keys and a non-ASCII character.
  for (const char* text :
       {"", "Ctrl+", "Ctrl", "F13", "F0", "Ctrl+Ctrl+N", "Hyper+N", "NN", "新"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseShortcut(text).has_value());
  }
}

TEST(Shortcut, KeysTypeTheirCharacters) {
  struct Case {
    const char* name;
    int keyCode;
    int shift;
    int character;
  } const cases[] = {
      {"letter", key::kN, shift::kNone, 'n'},
      {"shifted letter", key::kN, shift::kShift, 'N'},
      {"control letter", key::kN, shift::kCtrl, 14},
      {"digit", key::k0 + 7, shift::kNone, '7'},
      {"Enter", key::kEnter, shift::kNone, chr::kEnter},
      {"Backspace", key::kBack, shift::kNone, chr::kBack},
      {"Alt letter types nothing", key::kF, shift::kAlt, 0},
      {"function key types nothing", key::kF1, shift::kNone, 0},
      {"Delete types nothing", key::kDelete, shift::kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ctrl with a letter gives that letter's control code, 14 for N; Alt letters, function keys
    // and Delete type nothing.
    EXPECT_EQ(CharacterOfKey(c.keyCode, c.shift), c.character);
  }
}

}  // namespace
}  // namespace platform::controls
