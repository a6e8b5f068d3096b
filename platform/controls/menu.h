#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/keys.h"

namespace platform::controls {

// A menu of a window's menu bar, or an item of a menu. Top-level menus are
// made by Form::AddMenu, items by AddItem on their menu; the window owns them
// all and finds them by name (and index, for a control array).
//
// Captions carry "&" before the access key ("新增(&N)"); "&&" is a literal "&".
// A separator is an item whose caption is "-".
class MenuItem : public ControlBase {
 public:
  // Use Form::AddMenu and AddItem rather than constructing one directly.
  MenuItem(MenuItem* parent, std::string name, int index, std::string caption);

  MenuItem& AddItem(std::string name, std::string caption, std::string shortcut = {},
                    int index = kNoIndex);
  MenuItem& AddSeparator(std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // The caption as shown: access-key marks removed.
  std::string DisplayCaption() const;
  // The access-key letter (upper case), or 0 when the caption has none.
  char AccessKey() const;
  bool IsSeparator() const { return caption_ == "-"; }

  // "Ctrl+N", "Del", "F4" or empty; unreadable text raises 380.
  const std::string& ShortcutLabel() const { return shortcutLabel_; }
  void SetShortcut(std::string shortcut);
  std::optional<Shortcut> ShortcutKey() const { return shortcut_; }

  bool Checked() const { return checked_; }
  void SetChecked(bool v) { Assign(checked_, v, "Checked"); }

  MenuItem* ParentMenu() const { return parent_; }
  const std::vector<MenuItem*>& Items() const { return items_; }

  // Visible and enabled, and so is every menu above it; in an open popup
  // menu (Form::PopupMenu), the hidden popup menu itself does not count.
  bool Available() const override;
  // Whether the item is the open popup menu of its window or inside it.
  bool InOpenPopup() const;

  Event<MenuItem&> Click;

  // User action: the user chooses the item. Returns false and raises
  // nothing when it is a separator or not available. An item of the open
  // popup menu closes the popup first.
  bool Choose();

 private:
  MenuItem* parent_;              // Not owned; nullptr for a top-level menu.
  std::vector<MenuItem*> items_;  // Owned by the window.
  std::string caption_;
  std::string shortcutLabel_;
  std::optional<Shortcut> shortcut_;
  bool checked_ = false;
};

}  // namespace platform::controls
