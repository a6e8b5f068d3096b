/*
 * Checks a toolbar and menus on a window subclass that logs every ButtonClick, menu item Click and
 * KeyDown into one vector, so each test compares the log after clicks or key presses. Buttons and
 * items that are disabled, hidden, separators or inside a disabled or hidden container raise
 * nothing, and their click methods return false. A menu item's shortcut takes its key before
 * KeyDown sees it. Button keys are unique regardless of case. Captions are shown without their
 * access key marks, and a Changed event reports which property changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/toolbar.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// A window with the browser's toolbar and menus.
class Browser : public Form {
 public:
  // The leading separator takes index 1, so "New" is button 2, as the first test expects.
  Browser() : Form("frmTplList") {
    tbToolBar.AddSeparator();
    tbToolBar.AddButton("New", "新增").SetToolTipText("新增");
    tbToolBar.AddButton("Modify", "修改");
    tbToolBar.AddSeparator("Sep2");
    tbToolBar.AddButton("RedBill", "红字", ButtonStyle::Check);
    // A check button's value is read when the event fires, so the log shows " pressed" only when
    // the button is down after the click.
    tbToolBar.ButtonClick.Connect([this](ToolbarButton& b) {
      log.push_back("button " + b.Key() + (b.Value() == ButtonValue::Pressed ? " pressed" : ""));
    });

    MenuItem& file = AddMenu("mnuFile", "文件(&F)");
    file.AddItem("mnuFileNew", "新增(&N)", "Ctrl+N");
    file.AddSeparator("mnuFileSkip1");
    file.AddItem("mnuFileExit", "退出(&E)");
    MenuItem& edit = AddMenu("mnuEdit", "编辑(&E)");
    edit.AddItem("mnuEditDel", "删除(&D)", "Del");
    edit.AddItem("mnuEditDefault", "设为默认模板", "F4");
    // Both items share the name "mnuEditMove" and differ by index 0 and 1. Items added without an
    // index report kNoIndex and are logged without brackets.
    for (int i = 0; i < 2; ++i) {
      edit.AddItem("mnuEditMove", i == 0 ? "第一条(&F)" : "上一条(&P)", {}, i);
    }
    // The handlers are connected after every menu and item has been added, so that each one,
    // top-level menus included, is in Members() and gets one.
    for (ControlBase* m : Members()) {
      if (auto* item = dynamic_cast<MenuItem*>(m)) {
        item->Click.Connect([this](MenuItem& it) {
          log.push_back("menu " + it.Name() +
                        (it.Index() == kNoIndex ? "" : "(" + std::to_string(it.Index()) + ")"));
        });
      }
    }
    // KeyDown is logged only for keys that no available menu item claims, as the shortcut tests
    // show.
    KeyDown.Connect(
        [this](int& keyCode, int) { log.push_back("KeyDown " + std::to_string(keyCode)); });
    SetKeyPreview(true);
  }

  // This member initializer runs before the constructor body, so the body can already fill the
  // toolbar.
  Toolbar& tbToolBar = Add<Toolbar>("tbToolBar");
  std::vector<std::string> log;
};

TEST(Toolbar, ClickingAButtonRaisesButtonClickWithIt) {
  Browser w;
  EXPECT_TRUE(w.tbToolBar.ClickButton("Modify"));
  // The key is found regardless of case, and the log shows the key as it was added, "New".
  EXPECT_TRUE(w.tbToolBar.ClickButton("new"));
  EXPECT_EQ(w.log, (std::vector<std::string>{"button Modify", "button New"}));
  EXPECT_EQ(w.tbToolBar.ButtonByKey("New").Index(), 2);
  EXPECT_EQ(w.tbToolBar.ButtonByKey("New").ToolTipText(), "新增");
}

TEST(Toolbar, UnavailableButtonsIgnoreClicks) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void(Toolbar&)> setUp;
  } const cases[] = {
      {"disabled button", "New", [](Toolbar& t) { t.ButtonByKey("New").SetEnabled(false); }},
      {"hidden button", "New", [](Toolbar& t) { t.ButtonByKey("New").SetVisible(false); }},
      {"separator", "Sep2", [](Toolbar&) {}},
      {"disabled toolbar", "New", [](Toolbar& t) { t.SetEnabled(false); }},
      {"hidden toolbar", "New", [](Toolbar& t) { t.SetVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case keeps one case's setup from carrying into the next.
    Browser w;
    c.setUp(w.tbToolBar);
    EXPECT_FALSE(w.tbToolBar.ClickButton(c.key));
    EXPECT_TRUE(w.log.empty());
  }
}

TEST(Toolbar, CheckButtonChangesItsValueBeforeButtonClick) {
  Browser w;
  w.tbToolBar.ClickButton("RedBill");
  w.tbToolBar.ClickButton("RedBill");
  // The value flips before ButtonClick, so the first click logs the button as pressed and the
  // second as released.
  EXPECT_EQ(w.log, (std::vector<std::string>{"button RedBill pressed", "button RedBill"}));
}

TEST(Toolbar, GroupButtonReleasesItsNeighbours) {
  Toolbar bar("tlbTool");
  bar.AddButton("RedBill", "红字", ButtonStyle::ButtonGroup);
  bar.AddButton("BlueBill", "蓝字", ButtonStyle::ButtonGroup).SetValue(ButtonValue::Pressed);
  // Pressing one group button releases the other, which had been pressed by code.
  bar.ClickButton("RedBill");
  EXPECT_EQ(bar.ButtonByKey("RedBill").Value(), ButtonValue::Pressed);
  EXPECT_EQ(bar.ButtonByKey("BlueBill").Value(), ButtonValue::Unpressed);
}

TEST(Toolbar, KeysAreUniqueAndMustExist) {
  Browser w;
  // "MODIFY" clashes with the existing "Modify", so keys are compared regardless of case.
  EXPECT_COM_ERROR(w.tbToolBar.AddButton("MODIFY"), err::kKeyNotUnique,
                   "Key is not unique in collection");
  EXPECT_COM_ERROR(w.tbToolBar.ClickButton("Print"), err::kElementNotFound, "Element not found");
  EXPECT_NO_THROW(w.tbToolBar.AddSeparator()) << "buttons without a key may repeat";
}

TEST(Menu, ChoosingAnItemRaisesItsClickAndUnavailableItemsDoNothing) {
  struct Case {
    const char* name;
    std::function<void(Browser&)> setUp;
    const char* item;
    int index;
    std::vector<std::string> log;
  } const cases[] = {
      {"enabled item", [](Browser&) {}, "mnuFileNew", ControlBase::kNoIndex, {"menu mnuFileNew"}},
      {"item of a control array", [](Browser&) {}, "mnuEditMove", 1, {"menu mnuEditMove(1)"}},
      {"disabled item",
       [](Browser& w) { w.FindAs<MenuItem>("mnuFileNew")->SetEnabled(false); },
       "mnuFileNew",
       ControlBase::kNoIndex,
       {}},
      {"hidden item",
       [](Browser& w) { w.FindAs<MenuItem>("mnuFileNew")->SetVisible(false); },
       "mnuFileNew",
       ControlBase::kNoIndex,
       {}},
      {"item of a disabled menu",
       [](Browser& w) { w.FindAs<MenuItem>("mnuFile")->SetEnabled(false); },
       "mnuFileNew",
       ControlBase::kNoIndex,
       {}},
      {"separator", [](Browser&) {}, "mnuFileSkip1", ControlBase::kNoIndex, {}},
      {"disabled window",
       [](Browser& w) { w.SetEnabled(false); },
       "mnuFileNew",
       ControlBase::kNoIndex,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Browser w;
    c.setUp(w);
    // ClickMenu returns true only when a Click was raised, which each case shows with a non-empty
    // expected log.
    EXPECT_EQ(w.ClickMenu(c.item, c.index), !c.log.empty());
    EXPECT_EQ(w.log, c.log);
  }
}

// The numbers in the expected logs are the key codes that reach KeyDown when no available item
// claims the key: 78 for N, 46 for Delete and 115 for F4.
TEST(Menu, ShortcutRunsTheItemInsteadOfReachingKeyDown) {
  struct Case {
    const char* name;
    int keyCode;
    int shift;
    std::function<void(Browser&)> setUp;
    std::vector<std::string> log;
  } const cases[] = {
      {"Ctrl+N", key::kN, shift::kCtrl, [](Browser&) {}, {"menu mnuFileNew"}},
      {"Del", key::kDelete, shift::kNone, [](Browser&) {}, {"menu mnuEditDel"}},
      {"F4", key::kF4, shift::kNone, [](Browser&) {}, {"menu mnuEditDefault"}},
      {"N alone is no shortcut", key::kN, shift::kNone, [](Browser&) {}, {"KeyDown 78"}},
      {"shortcut of a disabled item passes on",
       key::kDelete,
       shift::kNone,
       [](Browser& w) { w.FindAs<MenuItem>("mnuEditDel")->SetEnabled(false); },
       {"KeyDown 46"}},
      {"shortcut under a hidden menu passes on",
       key::kF4,
       shift::kNone,
       [](Browser& w) { w.FindAs<MenuItem>("mnuEdit")->SetVisible(false); },
       {"KeyDown 115"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Browser w;
    c.setUp(w);
    w.PressKey(c.keyCode, c.shift);
    EXPECT_EQ(w.log, c.log);
  }
}

TEST(Menu, CaptionsShowWithoutAccessKeyMarks) {
  Browser w;
  MenuItem& item = *w.FindAs<MenuItem>("mnuFileNew");
  // A single "&" marks the next character as the access key and is not shown, so "新增(&N)" shows as
  // "新增(N)" with the access key N.
  EXPECT_EQ(item.DisplayCaption(), "新增(N)");
  EXPECT_EQ(item.AccessKey(), 'N');
  EXPECT_EQ(item.ShortcutLabel(), "Ctrl+N");
  item.SetCaption("A && B");
  // "&&" shows as one "&" and marks no access key, so AccessKey is 0.
  EXPECT_EQ(item.DisplayCaption(), "A & B");
  EXPECT_EQ(item.AccessKey(), 0);
  // A modifier with no key after it is refused as a shortcut.
  EXPECT_COM_ERROR(item.SetShortcut("Ctrl+"), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(w.ClickMenu("mnuNothing"), err::kElementNotFound, "Element not found");
}

TEST(Menu, CheckMarkChangesReachRenderers) {
  Browser w;
  MenuItem& item = *w.FindAs<MenuItem>("mnuFileExit");
  std::vector<std::string> changes;
  item.Changed.Connect([&](std::string_view p) { changes.emplace_back(p); });
  item.SetChecked(true);
  // The repeated SetChecked(true) changes nothing, so it raises no Changed; only "Checked" and
  // "Enabled" are reported.
  item.SetChecked(true);
  item.SetEnabled(false);
  EXPECT_EQ(changes, (std::vector<std::string>{"Checked", "Enabled"}));
}

}  // namespace
}  // namespace platform::controls
