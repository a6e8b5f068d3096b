/*
 * Checks how a CommandButton's Default and Cancel flags route Enter and Esc on a Form. Picker is a
 * window with key preview on, whose buttons, form KeyDown and search-box KeyPress all write to one
 * log. Enter and Esc click the default or the cancel button before any key handler runs. Enter on
 * a focused button clicks that button instead, Ctrl+Enter passes on as a plain key, and a disabled
 * or hidden button takes neither keys nor PressButton. Other tests check that a window keeps one
 * default and one cancel button, that a click moves the focus before Click runs, and the order of
 * a tree double-click.
 */
#include "platform/controls/command_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/text_box.h"
#include "platform/controls/tree_view.h"

namespace platform::controls {
namespace {

// A picker-like window: a search box, a tree, OK (default) and Cancel
// (cancel), and a third button; every click and key the window sees is logged.
class Picker : public Form {
 public:
  Picker() : Form("frmPicker") {
    // Preview lets the form's KeyDown see a key before the focused control, so the log shows
    // whether a key reached any handler.
    SetKeyPreview(true);
    cmdOK.SetCaption("确定");
    cmdOK.SetDefault(true);
    cmdCancel.SetCaption("取消");
    cmdCancel.SetCancel(true);
    for (CommandButton* b : {&cmdOK, &cmdCancel, &cmdAdd}) {
      // b is captured by value, so each handler logs its own button's name.
      b->Click.Connect([this, b] { log.push_back(b->Name() + " Click"); });
    }
    KeyDown.Connect([this](int& k, int) { log.push_back("form KeyDown " + std::to_string(k)); });
    txtSearch.KeyPress.Connect(
        [this](int& c) { log.push_back("txtSearch KeyPress " + std::to_string(c)); });
  }

  TextBox& txtSearch = Add<TextBox>("txtSearch");
  TreeView& tvwAccount = Add<TreeView>("tvwAccount");
  CommandButton& cmdOK = Add<CommandButton>("cmdOK");
  CommandButton& cmdCancel = Add<CommandButton>("cmdCancel");
  CommandButton& cmdAdd = Add<CommandButton>("cmdAdd");
  std::vector<std::string> log;
};

TEST(CommandButton, EnterClicksTheDefaultButtonAndEscTheCancelButtonBeforeAnyHandler) {
  struct Case {
    const char* name;
    const char* focus;  // the control with the focus, or "" for none
    int key;
    int shift;
    std::vector<std::string> log;
  };
  // Enter and Esc log only a click, so no handler saw them. Space on a button reaches the form's
  // KeyDown first and clicks after.
  const Case cases[] = {
      {"Enter in the search box", "txtSearch", key::kEnter, shift::kNone, {"cmdOK Click"}},
      {"Enter in the tree", "tvwAccount", key::kEnter, shift::kNone, {"cmdOK Click"}},
      {"Enter on another button clicks that one",
       "cmdAdd",
       key::kEnter,
       shift::kNone,
       {"cmdAdd Click"}},
      {"Esc anywhere", "txtSearch", key::kEscape, shift::kNone, {"cmdCancel Click"}},
      {"Esc with no focus", "", key::kEscape, shift::kNone, {"cmdCancel Click"}},
      {"Space on a button",
       "cmdAdd",
       key::kSpace,
       shift::kNone,
       {"form KeyDown 32", "cmdAdd Click"}},
      {"Ctrl+Enter is a key like others",
       "txtSearch",
       key::kEnter,
       shift::kCtrl,
       {"form KeyDown 13"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picker w;
    w.Show();
    if (std::string(c.focus).empty()) {
      w.txtSearch.SetFocus();
      w.txtSearch.SetVisible(false);  // the focus is lost with it
    } else {
      w.FindAs<Control>(c.focus)->SetFocus();
    }
    w.log.clear();
    // PressKey returns true in every case here, including Ctrl+Enter, which only a handler saw.
    EXPECT_TRUE(w.PressKey(c.key, c.shift));
    EXPECT_EQ(w.log, c.log);
  }
}

TEST(CommandButton, OneDefaultAndOneCancelButtonPerWindow) {
  Picker w;
  // Giving cmdAdd both flags takes them from cmdOK and cmdCancel.
  w.cmdAdd.SetDefault(true);
  w.cmdAdd.SetCancel(true);
  EXPECT_FALSE(w.cmdOK.IsDefault());
  EXPECT_FALSE(w.cmdCancel.IsCancel());
  EXPECT_TRUE(w.cmdAdd.IsDefault());
  w.Show();
  // Both keys click cmdAdd, which now holds both roles.
  w.PressKey(key::kEnter);
  w.PressKey(key::kEscape);
  EXPECT_EQ(w.log, (std::vector<std::string>{"cmdAdd Click", "cmdAdd Click"}));
}

TEST(CommandButton, AButtonThatIsNotAvailableTakesNoKeyAndNoClick) {
  Picker w;
  w.Show();
  w.txtSearch.SetFocus();
  w.cmdOK.SetEnabled(false);
  w.cmdCancel.SetVisible(false);

  // A disabled button refuses PressButton and raises no Click.
  EXPECT_FALSE(w.cmdOK.PressButton());
  w.PressKey(key::kEnter);   // no default button: the key goes on to the handlers
  w.PressKey(key::kEscape);  // nor a cancel button

  // Each key reaches the form's KeyDown and then the search box's KeyPress, as any other key
  // would.
  EXPECT_EQ(w.log, (std::vector<std::string>{"form KeyDown 13", "txtSearch KeyPress 13",
                                             "form KeyDown 27", "txtSearch KeyPress 27"}));
}

TEST(CommandButton, AClickTakesTheFocusFirst) {
  Picker w;
  w.Show();
  w.txtSearch.SetFocus();
  std::vector<std::string> seen;
  // LostFocus is logged before Click, which shows the focus reached cmdOK first.
  w.txtSearch.LostFocus.Connect([&] { seen.push_back("txtSearch LostFocus"); });
  w.cmdOK.Click.Connect(
      [&] { seen.push_back(std::string("Click, focused ") + w.ActiveControl()->Name()); });

  EXPECT_TRUE(w.cmdOK.PressButton());

  EXPECT_EQ(seen, (std::vector<std::string>{"txtSearch LostFocus", "Click, focused cmdOK"}));
}

TEST(TreeView, ADoubleClickSelectsTheNodeThenRaisesDblClick) {
  Picker w;
  TreeView& tree = w.tvwAccount;
  tree.AddNode("", "A1", "1001 库存现金");
  tree.AddNode("", "A2", "1002 银行存款");
  std::vector<std::string> seen;
  tree.NodeClick.Connect([&](Node& n) { seen.push_back("NodeClick " + n.Key()); });
  tree.DblClick.Connect([&] { seen.push_back("DblClick " + tree.SelectedNode()->Key()); });

  // Key lookup ignores case, so "a2" finds A2.
  EXPECT_TRUE(tree.DoubleClickNode("a2"));
  tree.SetEnabled(false);
  // A disabled tree takes no double-click and raises nothing.
  EXPECT_FALSE(tree.DoubleClickNode("A1"));

  EXPECT_EQ(seen, (std::vector<std::string>{"NodeClick A2", "DblClick A2"}));
}

}  // namespace
}  // namespace platform::controls
