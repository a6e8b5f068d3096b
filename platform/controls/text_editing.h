#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the keys of a desktop text field do, shared by the text boxes and the
// grid's cell being edited: the caret and selection keys, the clipboard and
// undo keys, word and line boundaries, and an undo history. Positions count
// characters (code points) from 0.
namespace platform::controls::editing {

// What a key asks of a text being edited.
enum class Command {
  None,
  Left,               // a character back (with a selection and no Shift: to its start)
  Right,              // a character on (with a selection and no Shift: to its end)
  WordLeft,           // Ctrl+Left: to the start of the word (or of the one before)
  WordRight,          // Ctrl+Right: to the start of the next word
  LineStart,          // Home
  LineEnd,            // End
  TextStart,          // Ctrl+Home
  TextEnd,            // Ctrl+End
  LineUp,             // Up, in a text of several lines
  LineDown,           // Down, in a text of several lines
  SelectAll,          // Ctrl+A
  Copy,               // Ctrl+C, Ctrl+Insert
  Cut,                // Ctrl+X, Shift+Delete
  Paste,              // Ctrl+V, Shift+Insert
  Undo,               // Ctrl+Z
  Redo,               // Ctrl+Y, Ctrl+Shift+Z
  DeleteWordBack,     // Ctrl+Backspace
  DeleteWordForward,  // Ctrl+Delete
};

struct KeyCommand {
  Command command = Command::None;
  bool extend = false;  // Shift held: the caret moves, the other end of the selection stays
};

// The command of a key (code and shift state, as KeyDown has them); None for
// keys that are no editing command (plain Delete and Backspace, typing, Tab,
// Enter, function keys). Up and Down are commands only when `multiLine`.
KeyCommand CommandOfKey(int keyCode, int shift, bool multiLine);

// Whether the command changes the text (and so needs an unlocked box).
bool Changes(Command command);

// Boundaries in a text of code points.
std::size_t WordLeft(std::u32string_view text, std::size_t pos);
std::size_t WordRight(std::u32string_view text, std::size_t pos);
std::size_t LineStart(std::u32string_view text, std::size_t pos);
std::size_t LineEnd(std::u32string_view text, std::size_t pos);
// The same column on the line above (below), or the start (end) of the text
// from the first (last) line.
std::size_t LineUp(std::u32string_view text, std::size_t pos);
std::size_t LineDown(std::u32string_view text, std::size_t pos);

// A caret move of a command; nullopt for commands that are no move. `anchor`
// and `caret` are the selection's ends.
std::optional<std::size_t> MoveOf(Command command, bool extend, std::u32string_view text,
                                  std::size_t anchor, std::size_t caret);

std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);

// What pasting into a one-line field puts in: the clipboard's first line.
std::string FirstLine(std::string_view text);

// A text with its selection, as undo restores it.
struct Snapshot {
  std::string text;
  int anchor = 0;
  int caret = 0;
};

// Undo and redo of the user's edits. A run of typing (or of deleting) at
// the caret it left is one step, as in a desktop text field; anything else
// (a paste, a cut, typing after the caret moved) starts a new one.
class UndoHistory {
 public:
  enum class Kind { Typing, Deleting, Other };

  // Before a user edit of `kind` on `before`.
  void BeforeEdit(Kind kind, const Snapshot& before);
  // After it: where it left the caret.
  void AfterEdit(int caret);
  // The caret moved or the text was set otherwise: the next edit is a new step.
  void Break() { open_ = false; }
  // Forgets everything (the program set the text).
  void Clear();

  // The state to go back (forward) to from `now`, or nullopt.
  std::optional<Snapshot> Undo(const Snapshot& now);
  std::optional<Snapshot> Redo(const Snapshot& now);

 private:
  static constexpr std::size_t kMaxSteps = 200;

  std::vector<Snapshot> undo_;
  std::vector<Snapshot> redo_;
  bool open_ = false;  // the last step may take the next edit
  Kind kind_ = Kind::Other;
  int caret_ = 0;
};

}  // namespace platform::controls::editing
