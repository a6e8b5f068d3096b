#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace host {

// Where a scenario runs: on the headless host, or on the Qt front end's real
// widgets (offscreen when there is no display), the user's actions sent to
// them as input events. Both give the same transcript.
enum class ScenarioHost { Headless, Qt };

// Runs a scenario against the headless host and writes a transcript of what
// the user sees. One command a line ("#" starts a comment):
//
//   database demo | database PATH   the database: a fresh demo copy, or a file
//   login PAIRS                     the login pairs ("UserID=1;UserName=管理员;"); the
//                                   driver adds Database={...} and publishes the props string
//   props TEXT                      publish exactly TEXT as the props string
//   voucher-kind N                  VoucherType of the component
//   ref-database demo|PATH          the reference account set: a fresh demo copy, or a
//                                   file, stored as the profile value "RefAccount"
//   now TIME                        fixes the clock ("2024-05-06 14:05:09")
//   answer Yes|No|OK|Cancel         the answer to the next message box
//   show                            VcherTemplate.Show; the lines after it act on the
//                                   window that opens, until it closes
//   click-node KEY                  click a tree node
//   select-item KEY                 click a list item
//   double-click-item KEY           double-click a list item
//   double-click-node KEY           double-click a tree node
//   menu NAME [N]                   click a menu item by name (N: of a control array)
//   button KEY                      click a toolbar button by key
//   key KEY                         press a key: F1, F4, Del, Ctrl+N ...
//   resize W H                      resize the window (outer size, twips)
//   drag-splitter X                 drag the splitter grip to X (twips, window coordinates)
//   column N                        click the N-th column header
//   right-click-item KEY            the right button on a list item (the window's
//                                   popup menu opens)
//   right-click-list                the right button on the empty part of the list
//   popup NAME                      choose an item of the open popup menu by name
//   dismiss-popup                   Escape on the open popup menu
//   close                           the window's close box
//   dump tree|list|commands|layout|templates|props|popup
//                                   (commands: the menu bar's; popup: the popup
//                                   menu open, where it opened, its items)
//   click-cell, choose, type, cell-button, tick, focus, click, double-click,
//   caret, dump NAME...,
//   dump template ID                the controls of the topmost window by name
//                                   (host/scenario_controls.h)
//   save-png FILE                   a picture of the topmost window (drawn by the
//                                   Qt front end, offscreen when headless)
//   tick-bill NUMBER                in the voucher preview: ticks (or unticks) the
//                                   sample bill of that number
//   dump bills | dump voucher       the voucher preview's bill list, or its voucher
//                                   (header, lines and totals, balance line)
//   dump clipboard                  the text the user copied last
//
// Each command is echoed after "> "; what it made appear (message boxes,
// error reports, handled errors, help topics, windows opening and closing)
// follows, indented. A line the driver does not understand stops it with the
// line number. Returns 0 when the scenario ran through, 1 when the user saw
// something unexpected (a message box with no answer, a window left open),
// 2 for a scenario error.
//
// On the widgets (ScenarioHost::Qt) `dump NAME` reads what the widgets of a
// grid, a text box (with the colours of a rich one), a drop-down list, a list
// box, a tab control, a command button or a label show; the widgets showing
// something else than their models hold is told as "(on the widgets: ...)"
// and the run returns 1.
int RunScenario(std::istream& in, std::ostream& out, const std::string& name,
                ScenarioHost host = ScenarioHost::Headless);

}  // namespace host
