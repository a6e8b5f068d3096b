#pragma once

#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

// A tab control: a row of tabs with captions over one page. Each control of
// the window may be placed on one tab; it shows only while its tab is the
// current one and the tab control itself shows (the others are concealed,
// keeping their own Visible). Tabs are 0-based; a tab outside 0..Tabs-1
// raises 380. It starts with one tab, captioned "Tab 0".
class TabControl : public Control {
 public:
  explicit TabControl(std::string name);

  int Tabs() const { return static_cast<int>(tabs_.size()); }
  // At least one tab; fewer raises 380. Controls of tabs taken away stay
  // concealed until placed again.
  void SetTabs(int count);
  const std::string& TabCaption(int tab) const;
  void SetTabCaption(int tab, std::string caption);

  // The current tab. Setting another one by code raises Click, as a click does.
  int Tab() const { return current_; }
  void SetTab(int tab);

  // Puts a control of the window on a tab, taking it off any other.
  void PlaceOnTab(Control& control, int tab);
  // The controls on a tab, in the order placed.
  const std::vector<Control*>& ControlsOn(int tab) const;

  bool CanTakeFocus() const override { return true; }

  // Raised after the current tab changed, with the tab before.
  Event<int> Click;

  // User action: clicks a tab; it becomes the current one.
  bool ClickTab(int tab);

  // What the user sees, one line: SSTab1 tabs 核算项目|其他, current "核算项目"
  std::string Dump() const;

 private:
  struct Page {
    std::string caption;
    std::vector<Control*> controls;  // Not owned: the window's.
  };
  Page& At(int tab);
  const Page& At(int tab) const;
  // Conceals or shows every placed control as the current tab says.
  void Arrange();

  std::vector<Page> tabs_;
  int current_ = 0;
};

}  // namespace platform::controls
