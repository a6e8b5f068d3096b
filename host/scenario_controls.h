#pragma once

#include <stdexcept>
#include <string>

namespace platform::controls {
class Form;
}

namespace host {
class UserActions;
}

// Scenario commands that reach any control of the topmost window by its name,
// so that a new window needs no new driver code. The scenario driver parses
// the line's command; these take the rest of the line.
namespace host::control_commands {

// A mistake in the scenario line (an unknown control, a missing argument):
// the driver stops with it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// User actions, played by `user`. Each returns whether the user could act
// (false: the control, or the cell, does not take the action now).
//   click-cell GRID COL ROW         clicks a grid cell
//   choose LIST TEXT                chooses the item of a drop-down list that shows TEXT
//   choose GRID COL ROW TEXT        the same in a grid's drop-down cell; "#N" chooses item N
//                                   (0-based)
//   choose LISTBOX TEXT             clicks the item of a list box that shows TEXT ("#N": item N)
//   choose TABS CAPTION             clicks the tab of a tab control with that caption ("#N": tab N)
//   type BOX TEXT                   types TEXT into a text box
//   type GRID TEXT                  types TEXT into the grid's active cell
//   cell-button GRID COL ROW        clicks a button cell
//   tick GRID COL ROW               clicks a check box cell
//   focus NAME                      gives a control the focus
//   click BUTTON                    clicks a command button
//   double-click LIST TEXT          double-clicks the item of a list box that shows TEXT
//                                   ("#N" item N, 0-based)
//   caret BOX START [LENGTH]        puts the caret of a text box at START (0-based,
//                                   in characters), selecting LENGTH characters after it,
//                                   as the mouse does
bool ClickCell(platform::controls::Form& window, UserActions& user, const std::string& args);
bool Choose(platform::controls::Form& window, UserActions& user, const std::string& args);
bool Type(platform::controls::Form& window, UserActions& user, const std::string& args);
bool PressCellButton(platform::controls::Form& window, UserActions& user, const std::string& args);
bool Tick(platform::controls::Form& window, UserActions& user, const std::string& args);
bool Focus(platform::controls::Form& window, UserActions& user, const std::string& args);
bool Click(platform::controls::Form& window, UserActions& user, const std::string& args);
bool DoubleClick(platform::controls::Form& window, UserActions& user, const std::string& args);
bool Caret(platform::controls::Form& window, UserActions& user, const std::string& args);
// tick-bill NUMBER: ticks the check box of the row of grid "grdBills" whose
// bill number (column 2) is NUMBER, as the user clicks it.
bool TickBill(platform::controls::Form& window, UserActions& user, const std::string& args);

// What the user sees of the named controls (names separated by blanks), one
// or more lines each (UserActions::Describe).
std::string DumpControls(const platform::controls::Form& window, UserActions& user,
                         const std::string& names);

// The stored template of that id, every header and entry field with its
// accounting-item mapping, as the template service's Load reads it from the
// database of the current props string.
std::string DumpStoredTemplate(const std::string& id);

// The stored correspondence of cost charges to accounts, as the template
// service's GetChargeCorrespond reads it: one line a cost charge that has an
// account ("01.01 土地出让金 -> 5001.01.01 \"description\"").
std::string DumpStoredCorrespondence();

// The system profile value of category "FDC" under that key, as the system
// service reads it ("ProjectItemCorrespond = \"5\"").
std::string DumpStoredProfile(const std::string& key);

}  // namespace host::control_commands
