#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/controls.h"

// What the user sees of the browser, flattened into readable text so that an
// assertion reads like the window.
namespace browser_testing {

// A member of the window by name; fails the test (and throws) when it is missing.
template <typename T>
T& Member(const platform::controls::Form& form, std::string_view name) {
  T* member = form.FindAs<T>(name);
  if (member == nullptr) {
    ADD_FAILURE() << "the window has no " << name;
    throw std::logic_error("missing member");
  }
  return *member;
}

inline platform::controls::TreeView& Tree(const platform::controls::Form& form) {
  return Member<platform::controls::TreeView>(form, "tvwTplType");
}
inline platform::controls::ListView& List(const platform::controls::Form& form) {
  return Member<platform::controls::ListView>(form, "lvwTpl");
}

// The tree, one node a line, children indented:
//   R1 "实际成本法部分" 1/2 expanded
//     R1gi101 "合同登记" 1/2 selected
inline std::string TreeText(const platform::controls::Form& form) {
  return Tree(form).Dump();
}

// The list rows in the order shown, one a line: key, the six columns, icons:
//   K12 | T001 | 模板一 | 2003-07-09 14:05:00 | 张三 | 是 | 否 | 4/4 selected
inline std::string ListText(const platform::controls::Form& form) {
  return List(form).Dump();
}

// Both panes at once: the tree, a line "--", then the list.
inline std::string PanesText(const platform::controls::Form& form) {
  return TreeText(form) + "--\n" + ListText(form);
}

// The keys of the list in the order shown, joined by blanks: "K3 K1 K2".
inline std::string ListKeys(const platform::controls::Form& form) {
  std::string out;
  for (const std::string& key : List(form).ShownKeys()) out += (out.empty() ? "" : " ") + key;
  return out;
}

// Which template commands the user can reach, "+" enabled and "-" disabled:
//   New+ Modify+ Delete+ Correspond+ Exit+ | mnuFileNew+ mnuEditEdit+ ...
inline std::string CommandsText(const platform::controls::Form& form) {
  using platform::controls::MenuItem;
  std::string out;
  auto& bar = Member<platform::controls::Toolbar>(form, "tbToolBar");
  for (const char* key : {"New", "Modify", "Delete", "Correspond", "Exit"}) {
    out += std::string(key) + (bar.ButtonByKey(key).Enabled() ? "+ " : "- ");
  }
  out += "|";
  for (const char* name : {"mnuFileNew", "mnuEditEdit", "mnuEditDel", "mnuEditDefault",
                           "mnuEditCorrespond", "mnuEditProjectCorrespond"}) {
    out += std::string(" ") + name + (Member<MenuItem>(form, name).Enabled() ? "+" : "-");
  }
  return out;
}

// A control's place: "name left,top widthxheight", "hidden" added when it is.
inline std::string PlaceText(const platform::controls::Control& c) {
  std::string out = c.Name() + " " + std::to_string(c.Left()) + "," + std::to_string(c.Top()) +
                    " " + std::to_string(c.Width()) + "x" + std::to_string(c.Height());
  if (!c.Visible()) out += " hidden";
  return out;
}

// The places of the window's panes, one a line, in a fixed order.
inline std::string LayoutText(const platform::controls::Form& form) {
  std::string out;
  for (const char* name : {"tbToolBar", "SSPTitleClass", "SSPTitleItem", "tvwTplType", "lvwTpl",
                           "imgSplitVer", "picSplitVer", "sbStatusBar"}) {
    out += PlaceText(Member<platform::controls::Control>(form, name)) + "\n";
  }
  return out;
}

}  // namespace browser_testing
