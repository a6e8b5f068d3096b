#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/keys.h"
#include "platform/controls/menu.h"

namespace platform::controls {

class CommandButton;

// Why a window is being unloaded, as QueryUnload is told.
enum class UnloadMode {
  ControlMenu = 0,  // the user closed it (its close box)
  Code = 1,         // the window's own code (Close)
  AppWindows = 2,   // the host ends it
  TaskManager = 3,
};

// A window: its controls and menus, its size, keys and life cycle. Windows of
// the component derive from Form, add their controls in their constructor
// (Add<TreeView>("tvwTplType")) and connect their handlers there or in Load.
//
// Sizes are in twips. Width and Height are the outer size; ScaleWidth and
// ScaleHeight the inner (client) size, smaller by a fixed border: 120 wide
// and 690 high unless SetBorder says otherwise.
//
// Keys: a menu shortcut goes to its menu item first (and goes no further);
// then Alt with the mnemonic of a label moves the focus to the control after
// the label, Alt with a command button's mnemonic clicks it ("(&Z)" in the
// caption; and go no further);
// then Enter clicks the focused command button, or else the default button,
// and Esc the cancel button (and go no further);
// Tab moves the focus, unless the focused control takes Tab itself; otherwise the window's KeyDown
// sees the key first when KeyPreview is on (or when no control has the focus), then the focused
// control; a key that types a character then raises KeyPress the same way.
// A handler that sets the key code or character to 0 ends the key there.
class Form : public Control {
 public:
  static constexpr int kDefaultBorderWidth = 120;
  static constexpr int kDefaultBorderHeight = 690;

  explicit Form(std::string name);
  // Members that outlive the window (held by an outside object) forget it.
  ~Form() override;

  // Creates a control of type T (constructed from its name) on this window.
  // A name (and index) already used raises 457.
  template <typename T>
  T& Add(std::string name) {
    return Adopt(std::make_shared<T>(std::move(name)));
  }
  MenuItem& AddMenu(std::string name, std::string caption);

  // A member by name (without regard to case) and control-array index.
  ControlBase* Find(std::string_view name, int index = kNoIndex) const;
  template <typename T>
  T* FindAs(std::string_view name, int index = kNoIndex) const {
    return dynamic_cast<T*>(Find(name, index));
  }
  // Controls and menu items in the order they were added.
  std::vector<ControlBase*> Members() const;
  // The menu bar's top-level menus.
  const std::vector<MenuItem*>& Menus() const { return menus_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), "Caption"); }
  const std::string& FontName() const { return fontName_; }
  void SetFontName(std::string font) { Assign(fontName_, std::move(font), "FontName"); }
  double FontSize() const { return fontSize_; }
  void SetFontSize(double size) { Assign(fontSize_, size, "FontSize"); }

  int ScaleWidth() const { return scaleWidth_; }
  int ScaleHeight() const { return scaleHeight_; }
  // Sets the inner size; the outer size follows with the border.
  void SetClientSize(int width, int height);
  int BorderWidth() const { return borderWidth_; }
  int BorderHeight() const { return borderHeight_; }
  // Changes the border, keeping the inner size.
  void SetBorder(int width, int height);
  // Whether the user may resize the window (a fixed dialog may not).
  bool Sizable() const { return sizable_; }
  void SetSizable(bool v) { Assign(sizable_, v, "Sizable"); }

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { Assign(keyPreview_, v, "KeyPreview"); }

  bool IsLoaded() const { return loaded_; }
  // The control with the focus, or nullptr.
  Control* ActiveControl() const { return active_; }
  // Stacking position among the window's controls: 0 is the back.
  int ZPosition(const Control& control) const;

  // A window is reachable while it is enabled, shown or not.
  bool Available() const override { return Enabled(); }

  Event<> Load;
  Event<> Activate;
  Event<> Resize;
  Event<bool&, UnloadMode> QueryUnload;  // cancel, mode
  Event<bool&> Unload;                   // cancel
  // Raised once the window is unloaded. For hosts and renderers.
  Event<> Unloaded;

  // The window's own code and its host.
  // Raises Load unless the window is loaded already.
  void LoadForm();
  // Loads, shows, raises Resize the first time it is shown after a load, and
  // Activate; then gives the focus to the first control in tab order when no
  // control has it. Modal windows are shown through platform::ShowModal.
  void Show();
  void Hide() { SetVisible(false); }
  // Unloads: QueryUnload, then Unload; either may cancel. Returns whether the
  // window is unloaded. Unloading keeps the controls' state.
  bool Close(UnloadMode mode = UnloadMode::Code);
  // Unloads without asking anyone (for a host that must not hang).
  void Discard();

  // User actions. They return false and raise nothing when the window is disabled.
  // Resizes the outer size (not below the border); raises Resize when the size changed.
  bool ResizeTo(int outerWidth, int outerHeight);
  bool PressKey(int keyCode, int shiftState = shift::kNone);
  // Types text into the focused control, one KeyPress per character.
  bool TypeText(std::string_view characters);
  // How many texts the user has typed: a key, or a phrase an input method
  // commits at once, counts one, whatever number of characters it brings.
  uint64_t InputCount() const { return inputCount_; }
  // The close box: QueryUnload with ControlMenu, then Unload.
  bool PressCloseBox();
  // Chooses the menu item of that name; an unknown name raises 35601.
  bool ClickMenu(std::string_view name, int index = kNoIndex);
  // Chooses the available menu item whose shortcut is this key; returns
  // whether there was one.
  bool PressShortcut(int keyCode, int shiftState);

  // Popup menus. The window's code pops up one of its top-level menus (as a
  // rule a hidden one kept for the purpose, in its MouseUp handler for the
  // right button): its items are available while it is open, and choosing
  // one closes the popup and raises the item's Click as the menu bar does.
  // PopupMenu returns at once; the popup stays open until the user chooses
  // an item or dismisses it (DismissPopup, Escape), or the window unloads.
  // While it is open the keys go to it: Escape dismisses it, an item's
  // access key chooses the item, other keys do nothing.
  //
  // `anchor`: the control whose selected item the popup opens under (the
  // keyboard's way); nullptr opens it at the mouse pointer. Opening a popup
  // closes one open before. A menu that is not a top-level menu of this
  // window, or has no items, raises 5; nothing happens when the window is
  // not available. Raises Changed("Popup") on opening and closing.
  void PopupMenu(MenuItem& menu, const Control* anchor = nullptr);
  // The menu popped up now, or nullptr.
  MenuItem* OpenPopup() const { return popup_; }
  // The control the open popup is anchored to; nullptr: the mouse pointer.
  const Control* PopupAnchor() const { return popupAnchor_; }
  // User actions on the open popup. Choosing an item (by name and index)
  // that is in the open popup and available closes the popup and raises its
  // Click; false, and the popup left open, when it is a separator or not
  // available. An unknown name raises 35601. Both return false when no
  // popup is open.
  bool ChoosePopupItem(std::string_view name, int index = kNoIndex);
  bool DismissPopup();

  // The control a label's mnemonic leads to: the first control added after
  // it that takes the focus, or nullptr.
  Control* FocusAfter(const ControlBase& member) const;

  // Adds a member made elsewhere; the window keeps it alive.
  template <typename T>
  T& Adopt(std::shared_ptr<T> member) {
    Register(member);
    return *member;
  }

 private:
  friend class ControlBase;
  friend class Control;
  friend class MenuItem;

  void Register(const std::shared_ptr<ControlBase>& member);
  void MemberChanged(ControlBase& member, std::string_view property);
  void FocusControl(Control* control);
  bool MoveFocus(bool forward);
  void Restack(Control& control, bool toFront);
  void ArrangeDocked();
  void OnSizeChanged() override;
  void DeliverCharacterTo(Control* target, int character);
  Control* KeyTarget() const;
  // The command button that takes this key (Enter, Esc), or nullptr.
  CommandButton* ButtonForKey(int keyCode, int shiftState) const;
  // Alt with a mnemonic: focuses or clicks what it names; false when none does.
  bool PressMnemonic(int keyCode);
  void FinishUnload();
  // Closes the open popup (if any) without choosing anything.
  void ClosePopup();
  // A key while a popup is open: Escape or an access key.
  void PressKeyInPopup(int keyCode, int shiftState);

  std::vector<std::shared_ptr<ControlBase>> members_;
  std::map<std::string, ControlBase*> byName_;  // lower-case name and index
  std::vector<MenuItem*> menus_;
  std::vector<Control*> zorder_;  // back to front
  Control* active_ = nullptr;
  MenuItem* popup_ = nullptr;             // the open popup menu; Not owned.
  const Control* popupAnchor_ = nullptr;  // Not owned.
  std::string caption_;
  std::string fontName_ = "宋体";
  double fontSize_ = 9;
  int borderWidth_ = kDefaultBorderWidth;
  int borderHeight_ = kDefaultBorderHeight;
  int scaleWidth_ = 0;
  int scaleHeight_ = 0;
  bool sizable_ = true;
  bool keyPreview_ = false;
  uint64_t inputCount_ = 0;
  bool loaded_ = false;
  bool shownSinceLoad_ = false;
  bool unloading_ = false;
  bool arranging_ = false;
};

}  // namespace platform::controls
