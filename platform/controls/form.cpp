/*
 * A window's members, layout, focus, keys, life cycle and popup menus. Register files every member
 * under a case-folded name and index, keeps it alive in members_ and appends it to the z-order;
 * members_ order is also the tab order and the search order for mnemonics, default and cancel
 * buttons. Members report changes through MemberChanged, which drops a focus that became
 * unreachable and re-docks controls. Keys enter through PressKey and TypeText, which try the
 * popup, shortcuts, mnemonics, buttons and Tab in turn before KeyDown and KeyPress. LoadForm,
 * Show, Close and FinishUnload drive the loaded_ and shownSinceLoad_ flags the events depend on.
 */
#include "platform/controls/form.h"

#include <algorithm>

#include "platform/controls/command_button.h"
#include "platform/controls/errors.h"
#include "platform/controls/label.h"
#include "platform/controls/utf8.h"
#include "platform/error.h"
#include "platform/text.h"

namespace platform::controls {
namespace {

// Example: ("Text1", -1) gives "text1#-1", so lookups ignore case while the index still tells
// array elements apart.
std::string MemberKey(std::string_view name, int index) {
  return text::ToLowerAscii(name) + "#" + std::to_string(index);
}

// Depth-first: an item is tested before its subitems, and an unavailable item's subitems are still
// searched.
MenuItem* FindShortcutIn(const std::vector<MenuItem*>& items, const Shortcut& wanted) {
  for (MenuItem* item : items) {
    const auto s = item->ShortcutKey();
    if (s && *s == wanted && !item->IsSeparator() && item->Available()) return item;
    if (MenuItem* inner = FindShortcutIn(item->Items(), wanted)) return inner;
  }
  return nullptr;
}

}  // namespace

// The window's name also serves as its type name. It starts hidden; only Show makes it visible.
Form::Form(std::string name) : Control(name, name) {
  SetVisible(false);
  AddGet("Caption", [this](Args&) { return Variant(caption_); });
  AddPut("Caption", [this](const Variant& v, Args&) { SetCaption(v.ToText()); });
  AddGet("ScaleWidth", [this](Args&) { return Variant(static_cast<int32_t>(scaleWidth_)); });
  AddGet("ScaleHeight", [this](Args&) { return Variant(static_cast<int32_t>(scaleHeight_)); });
  AddMethod("Hide", [this](Args&) {
    Hide();
    return Variant();
  });
}

Form::~Form() {
  // Members still held elsewhere would otherwise keep a pointer to a destroyed window.
  for (const auto& m : members_) m->form_ = nullptr;
}

void Form::Register(const std::shared_ptr<ControlBase>& member) {
  const std::string k = MemberKey(member->Name(), member->Index());
  // Raises before any state changes, so a duplicate name and index leaves the window as it was.
  if (byName_.count(k) != 0) Raise(platform::err::kKeyAlreadyAssociated);
  byName_[k] = member.get();
  member->form_ = this;
  members_.push_back(member);
  if (auto* control = dynamic_cast<Control*>(member.get())) {
    // Appending puts the newcomer at the front, since zorder_ runs back to front.
    zorder_.push_back(control);
    if (control->Docking() != Dock::None) ArrangeDocked();
  }
  // A renderer already drawing the window adds the newcomer.
  NotifyChanged("Members");
}

MenuItem& Form::AddMenu(std::string name, std::string caption) {
  MenuItem& menu =
      Adopt(std::make_shared<MenuItem>(nullptr, std::move(name), kNoIndex, std::move(caption)));
  menus_.push_back(&menu);
  NotifyChanged("Menus");
  return menu;
}

ControlBase* Form::Find(std::string_view name, int index) const {
  const auto it = byName_.find(MemberKey(name, index));
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<ControlBase*> Form::Members() const {
  std::vector<ControlBase*> out;
  out.reserve(members_.size());
  for (const auto& m : members_) out.push_back(m.get());
  return out;
}

void Form::SetClientSize(int width, int height) {
  // Example: with the default border, a client size of 4800 by 3000 gives an outer size of 4920 by
  // 3690.
  Move(Left(), Top(), width + borderWidth_, height + borderHeight_);
}

void Form::SetBorder(int width, int height) {
  // The inner size is read before the border changes; SetClientSize then grows or shrinks the
  // outer size so that it stays the same.
  const int innerW = scaleWidth_;
  const int innerH = scaleHeight_;
  borderWidth_ = width;
  borderHeight_ = height;
  SetClientSize(innerW, innerH);
}

int Form::ZPosition(const Control& control) const {
  const auto it = std::find(zorder_.begin(), zorder_.end(), &control);
  // Index 0 is the back; -1 when the control is not in this window's z-order.
  return it == zorder_.end() ? -1 : static_cast<int>(it - zorder_.begin());
}

void Form::OnSizeChanged() {
  // Clamped: an outer width of 100 with a border of 120 gives a ScaleWidth of 0, not -20.
  Assign(scaleWidth_, std::max(0, Width() - borderWidth_), "ScaleWidth");
  Assign(scaleHeight_, std::max(0, Height() - borderHeight_), "ScaleHeight");
  ArrangeDocked();
  // Resize is held back until the window is loaded, so sizing it in the constructor raises
  // nothing.
  if (loaded_) Resize.Raise();
}

void Form::ArrangeDocked() {
  // Moving a docked control notifies MemberChanged, which can call back in here; the flag stops
  // that nesting.
  if (arranging_) return;
  arranging_ = true;
  // Top-docked controls stack down from 0, bottom-docked ones up from ScaleHeight, in the order
  // they were added. Example: top bars 300 and 400 high get tops 0 and 300. Hidden ones take no
  // room.
  int top = 0;
  int bottom = scaleHeight_;
  for (const auto& m : members_) {
    auto* c = dynamic_cast<Control*>(m.get());
    if (c == nullptr || !c->Visible()) continue;
    if (c->Docking() == Dock::Top) {
      c->Move(0, top, scaleWidth_, c->Height());
      top += c->Height();
    } else if (c->Docking() == Dock::Bottom) {
      bottom -= c->Height();
      c->Move(0, bottom, scaleWidth_, c->Height());
    }
  }
  arranging_ = false;
}

void Form::MemberChanged(ControlBase& member, std::string_view property) {
  // Most changes (texts, items) concern the window not at all: tell them apart cheaply.
  const bool shown = property == "Visible" || property == "Enabled" || property == "Concealed";
  // Only visibility, docking and height changes concern the window; anything else returns here.
  if (!shown && property != "Docking" && property != "Height") return;
  // The focus is dropped directly, with no LostFocus, when the focused control becomes hidden,
  // disabled or concealed.
  if (shown && &member == active_ && !active_->Available()) {
    active_ = nullptr;
    NotifyChanged("ActiveControl");
  }
  auto* c = dynamic_cast<Control*>(&member);
  // A docking change always re-docks; a Visible or Height change re-docks only when the control is
  // docked.
  if (c != nullptr &&
      (property == "Docking" ||
       (c->Docking() != Dock::None && (property == "Visible" || property == "Height")))) {
    ArrangeDocked();
  }
}

void Form::FocusControl(Control* control) {
  if (active_ == control) return;
  Control* previous = active_;
  // active_ is set before the events, so handlers already see the new ActiveControl; LostFocus
  // precedes GotFocus.
  active_ = control;
  NotifyChanged("ActiveControl");
  if (previous != nullptr) previous->LostFocus.Raise();
  if (control != nullptr) control->GotFocus.Raise();
}

bool Form::MoveFocus(bool forward) {
  // Tab stops follow the order the controls were added, not the z-order.
  std::vector<Control*> stops;
  for (const auto& m : members_) {
    auto* c = dynamic_cast<Control*>(m.get());
    if (c != nullptr && c->CanTakeFocus() && c->TabStop() && c->Available()) stops.push_back(c);
  }
  if (stops.empty()) return false;
  const auto it = std::find(stops.begin(), stops.end(), active_);
  std::size_t next = 0;
  if (it == stops.end()) {
    // With no focused stop, forward starts at the first stop and backward at the last.
    next = forward ? 0 : stops.size() - 1;
  } else {
    const auto pos = static_cast<std::size_t>(it - stops.begin());
    // Wraps around: with 3 stops and the focus on the last (position 2), forward gives (2+1)%3 =
    // 0; backward from 0 gives (0+3-1)%3 = 2.
    next = forward ? (pos + 1) % stops.size() : (pos + stops.size() - 1) % stops.size();
  }
  FocusControl(stops[next]);
  return true;
}

void Form::Restack(Control& control, bool toFront) {
  const auto it = std::find(zorder_.begin(), zorder_.end(), &control);
  if (it == zorder_.end()) return;
  zorder_.erase(it);
  if (toFront)
    zorder_.push_back(&control);
  else
    zorder_.insert(zorder_.begin(), &control);
  // Notifies through the control, so the change reaches renderers as that control's
  // Changed("ZOrder").
  control.NotifyChanged("ZOrder");
}

void Form::LoadForm() {
  if (loaded_) return;
  // Set before Load is raised, so Show or LoadForm called from a Load handler returns at once
  // instead of loading twice.
  loaded_ = true;
  shownSinceLoad_ = false;
  NotifyChanged("Loaded");
  Load.Raise();
}

void Form::Show() {
  LoadForm();
  // Loaded is checked again because a Load handler may close the window.
  if (!loaded_) return;  // Load closed the window again
  const bool first = !shownSinceLoad_;
  shownSinceLoad_ = true;
  SetVisible(true);
  if (first) Resize.Raise();
  // Resize handlers may unload or hide the window; then Activate and the initial focus are
  // skipped.
  if (!loaded_ || !Visible()) return;
  Activate.Raise();
  if (loaded_ && active_ == nullptr) MoveFocus(true);
}

bool Form::Close(UnloadMode mode) {
  if (!loaded_) return true;
  // A Close from inside QueryUnload or Unload returns false instead of asking again.
  if (unloading_) return false;
  unloading_ = true;
  bool cancel = false;
  try {
    QueryUnload.Raise(cancel, mode);
    // Both events share one cancel flag; Unload runs only when no QueryUnload handler cancelled.
    if (!cancel) Unload.Raise(cancel);
  } catch (...) {
    unloading_ = false;
    throw;
  }
  unloading_ = false;
  if (cancel) return false;
  FinishUnload();
  return true;
}

void Form::Discard() {
  // Skips QueryUnload and Unload, but Unloaded is still raised.
  if (loaded_) FinishUnload();
}

void Form::FinishUnload() {
  ClosePopup();
  loaded_ = false;
  shownSinceLoad_ = false;
  // Clearing the focus raises LostFocus on the control that had it, after loaded_ is already
  // false.
  FocusControl(nullptr);
  SetVisible(false);
  NotifyChanged("Loaded");
  Unloaded.Raise();
}

bool Form::ResizeTo(int outerWidth, int outerHeight) {
  if (!Available() || !sizable_) return false;
  // Clamped to the border, so the inner size never drops below 0. Returns true even when the size
  // stays the same.
  Move(Left(), Top(), std::max(outerWidth, borderWidth_), std::max(outerHeight, borderHeight_));
  return true;
}

Control* Form::KeyTarget() const {
  // A focused control that has become unavailable receives no keys.
  return active_ != nullptr && active_->Available() ? active_ : nullptr;
}

CommandButton* Form::ButtonForKey(int keyCode, int shiftState) const {
  // Enter or Esc with any modifier takes no button.
  if (shiftState != shift::kNone) return nullptr;
  if (keyCode == key::kEnter) {
    // A focused command button takes Enter before the default button does.
    if (auto* focused = dynamic_cast<CommandButton*>(KeyTarget())) return focused;
  } else if (keyCode != key::kEscape) {
    return nullptr;
  }
  for (const auto& m : members_) {
    auto* button = dynamic_cast<CommandButton*>(m.get());
    if (button == nullptr || !button->Available()) continue;
    // The first available default (Enter) or cancel (Esc) button in the order added wins.
    if (keyCode == key::kEnter ? button->IsDefault() : button->IsCancel()) return button;
  }
  return nullptr;
}

Control* Form::FocusAfter(const ControlBase& member) const {
  const auto it = std::find_if(members_.begin(), members_.end(),
                               [&](const auto& m) { return m.get() == &member; });
  // FocusAfter ignores availability; PressMnemonic checks that itself.
  if (it == members_.end()) return nullptr;
  for (auto next = it + 1; next != members_.end(); ++next) {
    auto* c = dynamic_cast<Control*>(next->get());
    if (c != nullptr && c->CanTakeFocus() && c->TabStop()) return c;
  }
  return nullptr;
}

bool Form::PressMnemonic(int keyCode) {
  for (const auto& m : members_) {
    if (auto* label = dynamic_cast<Label*>(m.get())) {
      if (!label->Available() || MnemonicKey(label->Caption()) != keyCode) continue;
      Control* target = FocusAfter(*label);
      // A label whose target is missing or unavailable is skipped, so a later label or button with
      // the same mnemonic can still take the key.
      if (target == nullptr || !target->Available()) continue;
      FocusControl(target);
      return true;
    }
    if (auto* button = dynamic_cast<CommandButton*>(m.get())) {
      if (!button->Available() || MnemonicKey(button->Caption()) != keyCode) continue;
      button->ClickByKey();
      return true;
    }
  }
  return false;
}

bool Form::PressKey(int keyCode, int shiftState) {
  if (!Available()) return false;
  // While a popup is open, every key goes to it and is consumed, whatever it does.
  if (popup_ != nullptr) {
    PressKeyInPopup(keyCode, shiftState);
    return true;
  }
  if (PressShortcut(keyCode, shiftState)) return true;
  if (shiftState == shift::kAlt && PressMnemonic(keyCode)) return true;
  if (CommandButton* button = ButtonForKey(keyCode, shiftState)) {
    button->ClickByKey();
    return true;
  }
  Control* target = KeyTarget();
  // Ctrl+Tab and Alt+Tab are not navigation; Shift selects the backward direction.
  const bool plainTab = keyCode == key::kTab && (shiftState & (shift::kCtrl | shift::kAlt)) == 0;
  const bool controlTakesTab = target != nullptr && target->WantsTab();
  // If no control can take the focus, Tab falls through to KeyDown like any other key.
  if (plainTab && !controlTakesTab && MoveFocus((shiftState & shift::kShift) == 0)) return true;

  // A copy, so handlers can set it to 0 without changing keyCode, which is still used for the
  // character below.
  int code = keyCode;
  if (keyPreview_ || target == nullptr) KeyDown.Raise(code, shiftState);
  if (code == 0) return true;
  if (target != nullptr) {
    target->KeyDown.Raise(code, shiftState);
    if (code == 0) return true;
    target->DefaultKeyDown(code, shiftState);
  }
  const int character = CharacterOfKey(keyCode, shiftState);
  // The target is looked up again because KeyDown handlers may have moved the focus.
  if (character != 0) DeliverCharacterTo(KeyTarget(), character);
  return true;
}

bool Form::TypeText(std::string_view characters) {
  if (!Available()) return false;
  // Counted once per call, however many characters it brings, including none.
  ++inputCount_;
  for (const char32_t cp : utf8::Decode(characters)) {
    // The target is looked up for each character, since a KeyPress handler may move the focus
    // mid-text.
    DeliverCharacterTo(KeyTarget(), static_cast<int>(cp));
  }
  return true;
}

void Form::DeliverCharacterTo(Control* target, int character) {
  int ch = character;
  if (keyPreview_ || target == nullptr) KeyPress.Raise(ch);
  // With no focused control only the window's KeyPress sees the character.
  if (ch == 0 || target == nullptr) return;
  target->DeliverCharacter(ch);
}

bool Form::PressCloseBox() {
  if (!Available() || !loaded_) return false;
  // A cancelled Close still counts as handled: true is returned either way.
  Close(UnloadMode::ControlMenu);
  return true;
}

bool Form::ClickMenu(std::string_view name, int index) {
  MenuItem* item = FindAs<MenuItem>(name, index);
  // An unknown name and a member that is not a menu item both raise 35601.
  if (item == nullptr) RaiseElementNotFound();
  return item->Choose();
}

bool Form::PressShortcut(int keyCode, int shiftState) {
  // Shortcuts do nothing while a popup is open; keys go to the popup instead.
  if (!Available() || popup_ != nullptr) return false;
  MenuItem* item = FindShortcutIn(menus_, Shortcut{keyCode, shiftState});
  return item != nullptr && item->Choose();
}

// ---- popup menus ------------------------------------------------------------

void Form::PopupMenu(MenuItem& menu, const Control* anchor) {
  const bool ownTopMenu = std::find(menus_.begin(), menus_.end(), &menu) != menus_.end();
  // Validation comes before the availability check, so bad arguments raise even on a disabled
  // window.
  if (!ownTopMenu || menu.Items().empty()) Raise(platform::err::kInvalidCall);
  if (anchor != nullptr && anchor->ParentForm() != this) Raise(platform::err::kInvalidCall);
  if (!Available() || !loaded_) return;
  // Replacing an open popup sends a single Changed("Popup"), with no separate close.
  popup_ = &menu;
  popupAnchor_ = anchor;
  // Renderers draw every popup anew, even the same menu opened again.
  NotifyChanged("Popup");
}

void Form::ClosePopup() {
  if (popup_ == nullptr) return;
  popup_ = nullptr;
  popupAnchor_ = nullptr;
  NotifyChanged("Popup");
}

bool Form::ChoosePopupItem(std::string_view name, int index) {
  MenuItem* item = FindAs<MenuItem>(name, index);
  // An unknown name raises even when no popup is open.
  if (item == nullptr) RaiseElementNotFound();
  // The popup menu itself cannot be chosen, only items in the open popup.
  if (popup_ == nullptr || item == popup_ || !item->InOpenPopup()) return false;
  return item->Choose();
}

bool Form::DismissPopup() {
  if (popup_ == nullptr) return false;
  ClosePopup();
  return true;
}

void Form::PressKeyInPopup(int keyCode, int shiftState) {
  if (keyCode == key::kEscape && shiftState == shift::kNone) {
    ClosePopup();
    return;
  }
  // Ctrl and Alt combinations do nothing in a popup.
  if ((shiftState & (shift::kCtrl | shift::kAlt)) != 0) return;
  for (MenuItem* item : popup_->Items()) {
    if (item->IsSeparator() || !item->Available()) continue;
    // Only the popup's direct items are searched; the first available one with a matching non-zero
    // access key is chosen.
    if (item->AccessKey() != 0 && item->AccessKey() == keyCode) {
      item->Choose();
      return;
    }
  }
}

}  // namespace platform::controls
