/*
 * Tracks a tab control's pages and conceals every placed control that is not on the current tab.
 * Each Page pairs a caption with controls the window owns. Arrange resets each control's Concealed
 * after any change of tab, of placement, or of the tab control's Visible or Concealed. At raises
 * for tabs outside 0..Tabs-1, so the bare At calls are checks made before any state changes.
 */
#include "platform/controls/tab_control.h"

#include <algorithm>

#include "platform/controls/errors.h"

namespace platform::controls {

TabControl::TabControl(std::string name) : Control("SSTab", std::move(name)) {
  tabs_.push_back(Page{"Tab 0", {}});
  AddGet("Tab", [this](Args&) { return Variant(static_cast<int16_t>(current_)); });
  AddPut("Tab", [this](const Variant& v, Args&) { SetTab(v.ToInteger()); });
  AddGet("Tabs", [this](Args&) { return Variant(static_cast<int16_t>(Tabs())); });
  AddPut("Tabs", [this](const Variant& v, Args&) { SetTabs(v.ToInteger()); });
  AddGet("TabCaption", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    return Variant(TabCaption(a[0].ToInteger()));
  });
  AddPut("TabCaption", [this](const Variant& v, Args& index) {
    ExpectArgs(index, 1, 1);
    SetTabCaption(index[0].ToInteger(), v.ToText());
  });
  // Hiding the tab control hides what is on it.
  Changed.Connect([this](std::string_view property) {
    if (property == "Visible" || property == "Concealed") Arrange();
  });
}

TabControl::Page& TabControl::At(int tab) {
  if (tab < 0 || tab >= Tabs()) RaiseInvalidPropertyValue();
  return tabs_[static_cast<std::size_t>(tab)];
}

const TabControl::Page& TabControl::At(int tab) const {
  if (tab < 0 || tab >= Tabs()) RaiseInvalidPropertyValue();
  return tabs_[static_cast<std::size_t>(tab)];
}

void TabControl::SetTabs(int count) {
  if (count < 1) RaiseInvalidPropertyValue();
  if (count == Tabs()) return;
  // Controls on dropped tabs are concealed here because Arrange only reaches the pages that
  // remain.
  for (int t = count; t < Tabs(); ++t) {
    for (Control* c : At(t).controls) c->SetConcealed(true);
  }
  tabs_.resize(static_cast<std::size_t>(count));
  // Pages gained by growing, and any page with an empty caption, get "Tab n"; going from 2 to 4
  // adds "Tab 2" and "Tab 3".
  for (int t = 0; t < count; ++t) {
    if (At(t).caption.empty()) At(t).caption = "Tab " + std::to_string(t);
  }
  NotifyChanged("Tabs");
  // If the current tab was dropped, the last remaining one becomes current, which raises Click
  // with the old index.
  if (current_ >= count) SetTab(count - 1);
}

const std::string& TabControl::TabCaption(int tab) const {
  return At(tab).caption;
}

void TabControl::SetTabCaption(int tab, std::string caption) {
  Page& page = At(tab);
  if (page.caption == caption) return;
  page.caption = std::move(caption);
  NotifyChanged("Tabs");
}

void TabControl::SetTab(int tab) {
  At(tab);
  if (tab == current_) return;
  const int previous = current_;
  current_ = tab;
  Arrange();
  NotifyChanged("Tab");
  Click.Raise(previous);
}

void TabControl::PlaceOnTab(Control& control, int tab) {
  At(tab);
  // Taking the control off every page first keeps it on at most one tab.
  for (Page& page : tabs_) {
    page.controls.erase(std::remove(page.controls.begin(), page.controls.end(), &control),
                        page.controls.end());
  }
  At(tab).controls.push_back(&control);
  Arrange();
}

const std::vector<Control*>& TabControl::ControlsOn(int tab) const {
  return At(tab).controls;
}

void TabControl::Arrange() {
  const bool shown = Visible() && !Concealed();
  for (int t = 0; t < Tabs(); ++t) {
    for (Control* c : At(t).controls) c->SetConcealed(!shown || t != current_);
  }
}

bool TabControl::ClickTab(int tab) {
  At(tab);
  // An unavailable tab control ignores the click, though a bad index still raises.
  if (!Available()) return false;
  SetTab(tab);
  return true;
}

std::string TabControl::Dump() const {
  std::string captions;
  for (int t = 0; t < Tabs(); ++t) captions += (t == 0 ? "" : "|") + TabCaption(t);
  return Name() + " tabs " + captions + ", current \"" + TabCaption(current_) + "\"";
}

}  // namespace platform::controls
