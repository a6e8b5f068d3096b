// Popup menus: a window pops up one of its hidden top-level menus where the
// user pressed the right button, and the user chooses an item of it or
// dismisses it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/list_view.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// A list with a menu bar and a hidden menu that pops up over the list when
// the right button is released on it, as a window's code does it.
class ListWindow : public Form {
 public:
  ListWindow() : Form("frmList") {
    list.AddColumn("编号", 1000);
    list.AddItem("K1", "T001");
    list.AddItem("K2", "T002");
    MenuItem& file = AddMenu("mnuFile", "文件(&F)");
    file.AddItem("mnuFileNew", "新增(&N)", "Ctrl+N");
    popup = &AddMenu("mnuPopup", "模板");
    popup->SetVisible(false);
    popup->AddItem("mnuPopupNew", "新增(&N)", "Ctrl+N");
    popup->AddSeparator("mnuPopupSkip");
    popup->AddItem("mnuPopupCopy", "复制(&C)");
    popup->AddItem("mnuPopupDel", "删除(&D)", "Del").SetEnabled(false);
    for (ControlBase* m : Members()) {
      if (auto* item = dynamic_cast<MenuItem*>(m)) {
        item->Click.Connect([this](MenuItem& it) {
          log.push_back("Click " + it.Name() +
                        (OpenPopup() != nullptr ? " (popup still open)" : ""));
        });
      }
    }
    list.ItemClick.Connect([this](ListItem& item) { log.push_back("ItemClick " + item.Key()); });
    list.MouseDown.Connect([this](int button, int, int, int) {
      log.push_back("MouseDown " + std::to_string(button));
    });
    list.MouseUp.Connect([this](int button, int, int, int) {
      log.push_back("MouseUp " + std::to_string(button));
      if (button == mouse::kRight) PopupMenu(*popup);
    });
    Changed.Connect([this](std::string_view property) {
      if (property == "Popup") log.push_back(OpenPopup() != nullptr ? "opened" : "closed");
    });
    Show();
  }

  ListView& list = Add<ListView>("lvwList");
  MenuItem* popup = nullptr;
  std::vector<std::string> log;
};

std::string Selected(const ListView& list) {
  return list.SelectedItem() != nullptr ? list.SelectedItem()->Key() : "none";
}

TEST(PopupMenu, RightButtonSelectsTheRowUnderItBeforeThePopupOpens) {
  struct Case {
    const char* name;
    const char* key;  // "" for the empty part of the list
    const char* selected;
    std::vector<std::string> log;
  } const cases[] = {
      {"on a row", "K2", "K2", {"ItemClick K2", "MouseDown 2", "MouseUp 2", "opened"}},
      {"on the empty part", "", "none", {"MouseDown 2", "MouseUp 2", "opened"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListWindow w;
    w.list.ClickItem("K1");
    w.log.clear();
    EXPECT_TRUE(w.list.RightClick(c.key));
    EXPECT_EQ(Selected(w.list), c.selected);
    EXPECT_EQ(w.log, c.log);
    EXPECT_EQ(w.OpenPopup(), w.popup);
    EXPECT_EQ(w.PopupAnchor(), nullptr);
    EXPECT_TRUE(w.list.HasFocus());
  }
}

// What the user does with the popup open: what runs, and whether it stays open.
TEST(PopupMenu, ChoosingRunsTheItemOnceTheMenuIsClosedAndDismissingRunsNothing) {
  struct Case {
    const char* name;
    std::function<bool(ListWindow&)> act;
    bool acted;
    bool stillOpen;
    std::vector<std::string> log;
  } const cases[] = {
      {"an item",
       [](ListWindow& w) { return w.ChoosePopupItem("mnuPopupCopy"); },
       true,
       false,
       {"closed", "Click mnuPopupCopy"}},
      {"an item's access key",
       [](ListWindow& w) { return w.PressKey(key::kC); },
       true,
       false,
       {"closed", "Click mnuPopupCopy"}},
      {"a disabled item",
       [](ListWindow& w) { return w.ChoosePopupItem("mnuPopupDel"); },
       false,
       true,
       {}},
      {"a disabled item's access key",
       [](ListWindow& w) { return w.PressKey(key::kD); },
       true,
       true,
       {}},
      {"a separator",
       [](ListWindow& w) { return w.ChoosePopupItem("mnuPopupSkip"); },
       false,
       true,
       {}},
      {"an item of the menu bar",
       [](ListWindow& w) { return w.ChoosePopupItem("mnuFileNew"); },
       false,
       true,
       {}},
      {"the menu bar's shortcut",
       [](ListWindow& w) { return w.PressKey(key::kN, shift::kCtrl); },
       true,
       true,
       {}},
      {"Escape", [](ListWindow& w) { return w.PressKey(key::kEscape); }, true, false, {"closed"}},
      {"a click elsewhere",
       [](ListWindow& w) { return w.DismissPopup(); },
       true,
       false,
       {"closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListWindow w;
    w.list.RightClick("K1");
    w.log.clear();
    EXPECT_EQ(c.act(w), c.acted);
    EXPECT_EQ(w.OpenPopup() != nullptr, c.stillOpen);
    EXPECT_EQ(w.log, c.log);
  }
}

TEST(PopupMenu, ItemsOfAClosedPopupAreOutOfReach) {
  ListWindow w;
  EXPECT_FALSE(w.ClickMenu("mnuPopupCopy"));
  EXPECT_FALSE(w.ChoosePopupItem("mnuPopupCopy"));
  EXPECT_FALSE(w.DismissPopup());
  // The bar's shortcut runs the bar's item, not the popup's of the same key.
  EXPECT_TRUE(w.PressKey(key::kN, shift::kCtrl));
  EXPECT_EQ(w.log, std::vector<std::string>{"Click mnuFileNew"});
  // Once chosen, the popup's items are out of reach again.
  w.list.RightClick("K1");
  EXPECT_TRUE(w.ChoosePopupItem("mnuPopupNew"));
  EXPECT_FALSE(w.ChoosePopupItem("mnuPopupNew"));
}

TEST(PopupMenu, KeyboardPopupOpensUnderTheListAndAWindowUnloadedClosesIt) {
  ListWindow w;
  w.PopupMenu(*w.popup, &w.list);
  EXPECT_EQ(w.PopupAnchor(), &w.list);
  // Another popup replaces it, at the pointer.
  w.PopupMenu(*w.popup);
  EXPECT_EQ(w.PopupAnchor(), nullptr);
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(w.OpenPopup(), nullptr);
  EXPECT_EQ(w.log, (std::vector<std::string>{"opened", "opened", "closed"}));
  // An unloaded window pops up nothing.
  w.PopupMenu(*w.popup);
  EXPECT_EQ(w.OpenPopup(), nullptr);
}

TEST(PopupMenu, OnlyATopLevelMenuOfTheWindowWithItemsPopsUp) {
  ListWindow w;
  ListWindow other;
  MenuItem& empty = w.AddMenu("mnuEmpty", "空");
  EXPECT_COM_ERROR(w.PopupMenu(*w.FindAs<MenuItem>("mnuPopupCopy")), err::kInvalidCall,
                   "Invalid procedure call or argument");
  EXPECT_COM_ERROR(w.PopupMenu(*other.popup), err::kInvalidCall,
                   "Invalid procedure call or argument");
  EXPECT_COM_ERROR(w.PopupMenu(empty), err::kInvalidCall, "Invalid procedure call or argument");
  EXPECT_COM_ERROR(w.PopupMenu(*w.popup, &other.list), err::kInvalidCall,
                   "Invalid procedure call or argument");
  EXPECT_COM_ERROR(w.ChoosePopupItem("mnuNothing"), err::kElementNotFound, "Element not found");
  EXPECT_EQ(w.OpenPopup(), nullptr);
}

}  // namespace
}  // namespace platform::controls
