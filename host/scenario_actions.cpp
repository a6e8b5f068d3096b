/*
 * Carries out the scenario driver's user actions for the headless host by calling the control
 * models directly, and describes a control's model state as one transcript line. Each action
 * method forwards to the matching model method and passes back its success flag, so no input
 * events are involved. DescribeModel chooses the output format from the first control kind that
 * the member casts to. SavePicture is the one action that needs Qt: it creates the Qt application
 * on first use and keeps it for later pictures.
 */
#include "host/scenario_actions.h"

#include "host/scenario_qt.h"
#include "platform/controls/controls.h"

namespace host {
namespace {

namespace ctl = platform::controls;

// Adds no escaping, so a quote inside the text appears as it is between the outer quotes.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// The casts are tried in order and the first that succeeds decides the format, so a member
// matching several casts gets the earlier one's format. A grid returns only its own Dump, without
// the visibility or state suffix that the other branches add.
std::string DescribeModel(const ctl::ControlBase& member) {
  const std::string shown = member.Visible() ? "shown" : "hidden";
  const auto* control = dynamic_cast<const ctl::Control*>(&member);
  // The suffix is built from two independent parts, and focus is reported only for members that
  // are Controls: a disabled control holding focus gives ", disabled, focused", and an enabled one
  // without focus gives an empty suffix.
  const std::string enabled = std::string(member.Enabled() ? "" : ", disabled") +
                              (control != nullptr && control->HasFocus() ? ", focused" : "");
  if (const auto* grid = dynamic_cast<const ctl::Grid*>(&member)) return grid->Dump();
  if (const auto* rich = dynamic_cast<const ctl::RichTextBox*>(&member)) {
    return rich->Dump() + (rich->Locked() ? ", locked" : "") + (rich->Visible() ? "" : ", hidden") +
           enabled + "\n";
  }
  if (const auto* list = dynamic_cast<const ctl::ListBox*>(&member)) {
    return list->Dump() + (list->Visible() ? "" : ", hidden") + enabled + "\n";
  }
  if (const auto* tabs = dynamic_cast<const ctl::TabControl*>(&member)) {
    return tabs->Dump() + (tabs->Visible() ? "" : ", hidden") + enabled + "\n";
  }
  if (const auto* box = dynamic_cast<const ctl::TextBox*>(&member)) {
    return box->Name() + " " + Quoted(box->Caption()) + " " + Quoted(box->Text()) +
           (box->Locked() ? " locked" : " unlocked") + (box->Visible() ? "" : ", hidden") +
           enabled + "\n";
  }
  if (const auto* list = dynamic_cast<const ctl::ComboBox*>(&member)) {
    std::string items;
    // Items are joined with "|" between them, so the items A, B and C give "A|B|C".
    for (int i = 0; i < list->ListCount(); ++i) items += (i == 0 ? "" : "|") + list->List(i);
    // A negative ListIndex means nothing is chosen, and "none" is printed in place of the Text.
    return list->Name() + " " + (items.empty() ? "(no items)" : items) + ", chosen " +
           (list->ListIndex() < 0 ? "none" : Quoted(list->Text())) +
           (list->Visible() ? "" : ", hidden") + enabled + "\n";
  }
  if (const auto* label = dynamic_cast<const ctl::CaptionedControl*>(&member)) {
    // The colour word is left out when the colour is kNoColor, so only a caption with a set colour
    // names it.
    const std::string color = label->ForeColor() == ctl::CaptionedControl::kNoColor
                                  ? ""
                                  : ctl::ColorName(label->ForeColor()) + " ";
    return label->Name() + " " + Quoted(label->Caption()) + " " + color + shown + enabled + "\n";
  }
  // The fallback for any other member: only its name and whether it is shown or hidden, plus the
  // state suffix.
  return member.Name() + " " + shown + enabled + "\n";
}

// Defined here, where host/scenario_qt.h makes QtApplication a complete type, because the qt_
// member created in SavePicture is owned through a std::unique_ptr.
HeadlessUserActions::HeadlessUserActions() = default;
HeadlessUserActions::~HeadlessUserActions() = default;

// This method and the forwarding methods after it pass the action straight to the model and return
// whatever success flag the model gives.
bool HeadlessUserActions::ClickNode(ctl::TreeView& tree, const std::string& key) {
  return tree.ClickNode(key);
}

bool HeadlessUserActions::ClickItem(ctl::ListView& list, const std::string& key) {
  return list.ClickItem(key);
}

bool HeadlessUserActions::DoubleClickItem(ctl::ListView& list, const std::string& key) {
  return list.DoubleClickItem(key);
}

bool HeadlessUserActions::ClickColumnHeader(ctl::ListView& list, int column) {
  return list.ClickColumnHeader(column);
}

bool HeadlessUserActions::DoubleClickNode(ctl::TreeView& tree, const std::string& key) {
  return tree.DoubleClickNode(key);
}

bool HeadlessUserActions::ClickMenu(ctl::Form& window, const std::string& name, int index) {
  return window.ClickMenu(name, index);
}

bool HeadlessUserActions::ClickButton(ctl::Toolbar& bar, const std::string& key) {
  return bar.ClickButton(key);
}

bool HeadlessUserActions::RightClickItem(ctl::ListView& list, const std::string& key) {
  return list.RightClick(key);
}

bool HeadlessUserActions::ChoosePopupItem(ctl::Form& window, const std::string& name) {
  return window.ChoosePopupItem(name);
}

bool HeadlessUserActions::DismissPopup(ctl::Form& window) {
  return window.DismissPopup();
}

void HeadlessUserActions::PressKey(ctl::Form& window, int keyCode, int shift) {
  window.PressKey(keyCode, shift);
}

bool HeadlessUserActions::Resize(ctl::Form& window, int width, int height) {
  return window.ResizeTo(width, height);
}

// For example, a screen width of 1000 pixels becomes an outer width of 15000 twips.
bool HeadlessUserActions::Maximize(ctl::Form& window) {
  // The window's outer size becomes the screen's (twips at 96 dots per inch).
  constexpr int kTwipsPerPixel = 15;
  return window.ResizeTo(kHeadlessScreenWidth * kTwipsPerPixel,
                         kHeadlessScreenHeight * kTwipsPerPixel);
}

// The left button is pressed at the grip's origin, then moved and released dx to the right of it,
// so the grip travels dx relative to where it started.
void HeadlessUserActions::Drag(ctl::Control& grip, int dx) {
  grip.PressMouse(ctl::mouse::kLeft, 0, 0, 0);
  grip.MoveMouse(ctl::mouse::kLeft, 0, dx, 0);
  grip.ReleaseMouse(ctl::mouse::kLeft, 0, dx, 0);
}

bool HeadlessUserActions::PressCloseBox(ctl::Form& window) {
  return window.PressCloseBox();
}

bool HeadlessUserActions::ClickCell(ctl::Grid& grid, int col, int row) {
  return grid.ClickCell(col, row);
}

bool HeadlessUserActions::ChooseItem(ctl::ComboBox& list, int index) {
  return list.Choose(index);
}

bool HeadlessUserActions::ChooseCellItem(ctl::Grid& grid, int col, int row, int index) {
  return grid.ChooseItem(col, row, index);
}

bool HeadlessUserActions::Type(ctl::TextBox& box, const std::string& text) {
  return box.Type(text);
}

bool HeadlessUserActions::TypeIntoCell(ctl::Grid& grid, const std::string& text) {
  return grid.TypeIntoCell(text);
}

bool HeadlessUserActions::ClickButtonCell(ctl::Grid& grid, int col, int row) {
  return grid.ClickButtonCell(col, row);
}

bool HeadlessUserActions::TickCheckBox(ctl::Grid& grid, int col, int row) {
  return grid.TickCheckBox(col, row);
}

// A control that cannot take focus or is not available is refused, and focus stays where it was.
bool HeadlessUserActions::Focus(ctl::Control& control) {
  if (!control.CanTakeFocus() || !control.Available()) return false;
  control.SetFocus();
  return true;
}

bool HeadlessUserActions::PressButton(ctl::CommandButton& button) {
  return button.PressButton();
}

bool HeadlessUserActions::ClickListItem(ctl::ListBox& list, int index) {
  return list.ClickItem(index);
}

bool HeadlessUserActions::DoubleClickListItem(ctl::ListBox& list, int index) {
  return list.DoubleClickItem(index);
}

bool HeadlessUserActions::ClickTab(ctl::TabControl& tabs, int tab) {
  return tabs.ClickTab(tab);
}

// Focus is set before the selection is made. The selection runs from start to start plus length: a
// start of 2 and a length of 3 select 2 through 5.
bool HeadlessUserActions::PutCaret(ctl::TextBox& box, int start, int length) {
  if (!box.Available()) return false;
  box.SetFocus();
  return box.Select(start, start + length);
}

std::string HeadlessUserActions::Describe(const ctl::ControlBase& member) {
  return DescribeModel(member);
}

// The Qt application is created only once, on the first picture, and kept in qt_ for every later
// call.
bool HeadlessUserActions::SavePicture(ctl::Form& window, const std::string& path) {
  if (!qt_) qt_ = std::make_unique<QtApplication>();
  return SaveWindowPicture(window, path);
}

}  // namespace host
