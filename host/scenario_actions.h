#pragma once

#include <memory>
#include <string>

namespace platform::controls {
class ComboBox;
class CommandButton;
class Control;
class ControlBase;
class Form;
class Grid;
class ListBox;
class ListView;
class TabControl;
class TextBox;
class Toolbar;
class TreeView;
}  // namespace platform::controls

// What the user of a scenario does and sees, on the headless host or on the
// real widgets. The driver reads a line, finds the controls and checks its
// arguments; one of these then plays the user.
namespace host {

class QtApplication;

// The screen a window maximized on the headless host fills, in pixels at 96
// dots per inch: the size of Qt's offscreen screen. (On the real widgets the
// window manager, or the offscreen platform, leaves room for a frame and the
// menu bar takes its own height: a layout dumped after a maximize is not
// the same on both hosts.)
inline constexpr int kHeadlessScreenWidth = 800;
inline constexpr int kHeadlessScreenHeight = 800;

// Each action returns whether the user could act (false: the control, or
// the cell, does not take it now: "(nothing happens: not available)"). A
// name or key the window does not know raises the control's own error.
class UserActions {
 public:
  virtual ~UserActions() = default;

  virtual bool ClickNode(platform::controls::TreeView& tree, const std::string& key) = 0;
  virtual bool ClickItem(platform::controls::ListView& list, const std::string& key) = 0;
  virtual bool DoubleClickItem(platform::controls::ListView& list, const std::string& key) = 0;
  virtual bool DoubleClickNode(platform::controls::TreeView& tree, const std::string& key) = 0;
  virtual bool ClickColumnHeader(platform::controls::ListView& list, int column) = 0;
  // The right button over a list item; an empty key: over the empty part of the list.
  virtual bool RightClickItem(platform::controls::ListView& list, const std::string& key) = 0;
  // Chooses an item of the window's open popup menu by name (false when no
  // popup is open or the item is not available there); Escape on it.
  virtual bool ChoosePopupItem(platform::controls::Form& window, const std::string& name) = 0;
  virtual bool DismissPopup(platform::controls::Form& window) = 0;
  // Tells (as a mismatch) when the widgets show another popup menu, or other
  // items in it, than the window's model has open.
  virtual void CheckPopup(platform::controls::Form& /*window*/) {}
  // `index`: of a menu control array, or ControlBase::kNoIndex.
  virtual bool ClickMenu(platform::controls::Form& window, const std::string& name, int index) = 0;
  virtual bool ClickButton(platform::controls::Toolbar& bar, const std::string& key) = 0;
  virtual void PressKey(platform::controls::Form& window, int keyCode, int shift) = 0;
  // The outer size in twips.
  virtual bool Resize(platform::controls::Form& window, int width, int height) = 0;
  // The window's maximize button: it fills the screen, as the window manager
  // (or Qt's offscreen platform) sizes it; headless, its outer size becomes
  // the screen's, kHeadlessScreenWidth x kHeadlessScreenHeight pixels.
  virtual bool Maximize(platform::controls::Form& window) = 0;
  // Drags with the left button from the grip's top left corner `dx` twips sideways.
  virtual void Drag(platform::controls::Control& grip, int dx) = 0;
  virtual bool PressCloseBox(platform::controls::Form& window) = 0;

  virtual bool ClickCell(platform::controls::Grid& grid, int col, int row) = 0;
  virtual bool ChooseItem(platform::controls::ComboBox& list, int index) = 0;
  virtual bool ChooseCellItem(platform::controls::Grid& grid, int col, int row, int index) = 0;
  virtual bool Type(platform::controls::TextBox& box, const std::string& text) = 0;
  virtual bool TypeIntoCell(platform::controls::Grid& grid, const std::string& text) = 0;
  virtual bool ClickButtonCell(platform::controls::Grid& grid, int col, int row) = 0;
  virtual bool TickCheckBox(platform::controls::Grid& grid, int col, int row) = 0;
  virtual bool Focus(platform::controls::Control& control) = 0;

  virtual bool PressButton(platform::controls::CommandButton& button) = 0;
  // Items and tabs are 0-based.
  virtual bool ClickListItem(platform::controls::ListBox& list, int index) = 0;
  virtual bool DoubleClickListItem(platform::controls::ListBox& list, int index) = 0;
  virtual bool ClickTab(platform::controls::TabControl& tabs, int tab) = 0;
  // Puts the caret of a text box at `start` (in characters) with `length`
  // characters selected after it, as the mouse does; the box takes the focus.
  virtual bool PutCaret(platform::controls::TextBox& box, int start, int length) = 0;

  // What the user sees of a control, one or more lines (see DumpControls).
  virtual std::string Describe(const platform::controls::ControlBase& member) = 0;
  // Saves a picture of the window; false when the file could not be written.
  virtual bool SavePicture(platform::controls::Form& window, const std::string& path) = 0;
};

// The user on the headless host: the control models' own user actions, and
// their state as the dump shows it.
class HeadlessUserActions : public UserActions {
 public:
  HeadlessUserActions();
  ~HeadlessUserActions() override;

  bool ClickNode(platform::controls::TreeView& tree, const std::string& key) override;
  bool ClickItem(platform::controls::ListView& list, const std::string& key) override;
  bool DoubleClickItem(platform::controls::ListView& list, const std::string& key) override;
  bool DoubleClickNode(platform::controls::TreeView& tree, const std::string& key) override;
  bool ClickColumnHeader(platform::controls::ListView& list, int column) override;
  bool RightClickItem(platform::controls::ListView& list, const std::string& key) override;
  bool ChoosePopupItem(platform::controls::Form& window, const std::string& name) override;
  bool DismissPopup(platform::controls::Form& window) override;
  bool ClickMenu(platform::controls::Form& window, const std::string& name, int index) override;
  bool ClickButton(platform::controls::Toolbar& bar, const std::string& key) override;
  void PressKey(platform::controls::Form& window, int keyCode, int shift) override;
  bool Resize(platform::controls::Form& window, int width, int height) override;
  bool Maximize(platform::controls::Form& window) override;
  void Drag(platform::controls::Control& grip, int dx) override;
  bool PressCloseBox(platform::controls::Form& window) override;
  bool ClickCell(platform::controls::Grid& grid, int col, int row) override;
  bool ChooseItem(platform::controls::ComboBox& list, int index) override;
  bool ChooseCellItem(platform::controls::Grid& grid, int col, int row, int index) override;
  bool Type(platform::controls::TextBox& box, const std::string& text) override;
  bool TypeIntoCell(platform::controls::Grid& grid, const std::string& text) override;
  bool ClickButtonCell(platform::controls::Grid& grid, int col, int row) override;
  bool TickCheckBox(platform::controls::Grid& grid, int col, int row) override;
  bool Focus(platform::controls::Control& control) override;
  bool PressButton(platform::controls::CommandButton& button) override;
  bool ClickListItem(platform::controls::ListBox& list, int index) override;
  bool DoubleClickListItem(platform::controls::ListBox& list, int index) override;
  bool ClickTab(platform::controls::TabControl& tabs, int tab) override;
  bool PutCaret(platform::controls::TextBox& box, int start, int length) override;
  std::string Describe(const platform::controls::ControlBase& member) override;
  // Draws the window through the Qt front end offscreen, for the moment.
  bool SavePicture(platform::controls::Form& window, const std::string& path) override;

 private:
  std::unique_ptr<QtApplication> qt_;  // made for the first picture
};

// A control as the dump shows it, from its model:
//   grid       every visible cell with its text, lock, items and choice, and
//              the active cell (Grid::Dump)
//   text box   txtTplNo "模板编号:" "T101-1-01" unlocked, focused
//   drop-down  cmbVchGroup 记|收|付|转, chosen "记"
//   label      lblSystem "系统标准模板！" hidden
//   rich text  txtNote "合同编号与合同" caret 7, red 0+4 "合同编号", red 5+2 "合同"
//   list box   lstNoteUnit 单据编号|合同, selected "合同"
//   tabs       SSTab1 tabs 核算项目, current "核算项目"
//   other      Image1 shown
std::string DescribeModel(const platform::controls::ControlBase& member);

}  // namespace host
