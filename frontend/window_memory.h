#pragma once

#include <QRect>

class QWidget;

namespace frontend {

class FormWindow;

// Where the user left each window, kept across runs in the desktop's usual
// settings file ($XDG_CONFIG_HOME/vchtemplate/vchtemplate.conf): its place,
// size and maximized state, and where its splitters stand. A window is known
// by its form's name. Off until the program turns it on (tests and
// scenarios always see the design sizes).
void RememberPlaces(bool on);
bool RemembersPlaces();

// Puts a window where it was left; false when nothing is remembered (the
// caller places it). Before the window shows.
bool RestorePlace(FormWindow& window);
// Drags the window's splitters to where they were left, through the grips'
// mouse actions as the user would. Once the window shows.
void RestoreSplitters(FormWindow& window);
// Remembers where the window is now (its place, and its splitters').
void RememberPlace(const FormWindow& window);

// The same for a window of the front end's own (the help), by name.
bool RestorePlace(QWidget& window, const char* name);
void RememberPlace(const QWidget& window, const char* name);

// A place for a window of `size` beside `owner` on `screen`: on the side with
// more room, narrowed to that room (not below 480 pixels), else over the
// owner's right part; always within the screen.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);

}  // namespace frontend
