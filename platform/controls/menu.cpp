/*
 * Builds a window's menu tree and decides what the user can reach and choose in it. AddItem
 * creates each item, hands it to the parent form to own, and keeps only a raw pointer in items_,
 * while each item points up to its parent. Available walks that parent chain and treats the form's
 * open popup specially. Choose checks Available before closing the popup and raising Click.
 */
#include "platform/controls/menu.h"

#include <memory>

#include "platform/controls/errors.h"
#include "platform/controls/form.h"

namespace platform::controls {

MenuItem::MenuItem(MenuItem* parent, std::string name, int index, std::string caption)
    : ControlBase("Menu", std::move(name), index), parent_(parent), caption_(std::move(caption)) {
  AddGet("Caption", [this](Args&) { return Variant(caption_); });
  AddPut("Caption", [this](const Variant& v, Args&) { SetCaption(v.ToText()); });
  AddGet("Checked", [this](Args&) { return Variant(checked_); });
  AddPut("Checked", [this](const Variant& v, Args&) { SetChecked(v.ToBool()); });
}

MenuItem& MenuItem::AddItem(std::string name, std::string caption, std::string shortcut,
                            int index) {
  Form* form = ParentForm();
  // The form owns every item, so an item with no form raises instead of adding one.
  if (form == nullptr) RaiseInvalidPropertyValue();
  auto item = std::make_shared<MenuItem>(this, std::move(name), index, std::move(caption));
  // The shortcut is parsed before Adopt, so an unreadable one raises and nothing is added.
  item->SetShortcut(std::move(shortcut));
  MenuItem& added = form->Adopt(item);
  items_.push_back(&added);
  NotifyChanged("Items");
  return added;
}

MenuItem& MenuItem::AddSeparator(std::string name) {
  return AddItem(std::move(name), "-");
}

void MenuItem::SetCaption(std::string caption) {
  Assign(caption_, std::move(caption), "Caption");
}

std::string MenuItem::DisplayCaption() const {
  std::string out;
  // A '&' is dropped and the next character kept, so "Save &As" gives "Save As" and "&&" gives
  // "&"; a lone trailing '&' is dropped.
  for (std::size_t i = 0; i < caption_.size(); ++i) {
    if (caption_[i] == '&' && i + 1 < caption_.size())
      ++i;
    else if (caption_[i] == '&')
      continue;
    out += caption_[i];
  }
  return out;
}

char MenuItem::AccessKey() const {
  // Only the first mark outside a "&&" pair counts. "R&&D &save" skips the pair and returns 'S'; a
  // mark before anything but a letter or digit gives 0 without looking further.
  for (std::size_t i = 0; i + 1 < caption_.size(); ++i) {
    if (caption_[i] != '&') continue;
    const char c = caption_[i + 1];
    if (c == '&') {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  return 0;
}

void MenuItem::SetShortcut(std::string shortcut) {
  std::optional<Shortcut> parsed;
  if (!shortcut.empty()) {
    parsed = ParseShortcut(shortcut);
    if (!parsed) RaiseInvalidPropertyValue();
  }
  shortcut_ = parsed;
  Assign(shortcutLabel_, std::move(shortcut), "Shortcut");
}

bool MenuItem::Available() const {
  if (!ControlBase::Available()) return false;
  if (parent_ == nullptr) return true;
  // The popup menu itself is hidden as a rule: its items are reachable while it is open.
  const Form* form = ParentForm();
  if (form != nullptr && form->OpenPopup() == parent_) return parent_->Enabled();
  return parent_->Available();
}

bool MenuItem::InOpenPopup() const {
  const Form* form = ParentForm();
  if (form == nullptr || form->OpenPopup() == nullptr) return false;
  for (const MenuItem* m = this; m != nullptr; m = m->parent_) {
    if (m == form->OpenPopup()) return true;
  }
  return false;
}

bool MenuItem::Choose() {
  if (IsSeparator() || !Available()) return false;
  // The popup closes before the command runs, as on the screen.
  if (parent_ != nullptr && InOpenPopup()) ParentForm()->ClosePopup();
  Click.Raise(*this);
  return true;
}

}  // namespace platform::controls
