/*
 * Tests Form through Editor, a window with a toolbar, two header text boxes, a drop-down list and
 * a status bar. Editor logs its own Load, Resize, Activate and key events, plus its text boxes'
 * keys and focus. The text boxes swallow the apostrophe and turn Enter into Tab, and the form's
 * KeyDown swallows F1, so the tests see both how a key travels between window and control and what
 * a handler's change to it does. Other tests cover sizing with the border, docked bars, tab order,
 * focus on a click, unloading, lookup by name and z-order.
 */
#include "platform/controls/form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/combo_box.h"
#include "platform/controls/list_view.h"
#include "platform/controls/picture.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/text_box.h"
#include "platform/controls/toolbar.h"
#include "platform/controls/tree_view.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// A window that records its own events and those of its header boxes.
class Editor : public Form {
 public:
  Editor() : Form("frmTemplate") {
    // The border is what the frame adds around the client area: a client of 8565 by 6300 makes a
    // window of 8685 by 6990.
    SetBorder(120, 690);
    SetClientSize(8565, 6300);
    Load.Connect([this] { log.push_back("Load"); });
    Resize.Connect([this] {
      log.push_back("Resize " + std::to_string(ScaleWidth()) + "x" + std::to_string(ScaleHeight()));
    });
    Activate.Connect([this] { log.push_back("Activate"); });
    KeyDown.Connect([this](int& k, int s) {
      log.push_back("form KeyDown " + std::to_string(k) + "/" + std::to_string(s));
      if (k == key::kF1) k = 0;  // help takes F1
    });
    KeyPress.Connect([this](int& c) { log.push_back("form KeyPress " + std::to_string(c)); });
    for (TextBox* box : {&txtTplNo, &txtTplName}) {
      box->KeyDown.Connect([this, box](int& k, int) {
        log.push_back(box->Name() + " KeyDown " + std::to_string(k));
      });
      box->KeyPress.Connect([this, box](int& c) {
        log.push_back(box->Name() + " KeyPress " + std::to_string(c));
        // Setting the character to 0 swallows it, so it never reaches the text.
        if (c == chr::kApostrophe) c = 0;
        if (c == chr::kEnter) {
          c = 0;
          // Enter is swallowed and replaced by a Tab press, which moves the focus on.
          PressKey(key::kTab);
        }
      });
      box->GotFocus.Connect([this, box] { log.push_back(box->Name() + " GotFocus"); });
    }
  }

  Toolbar& tlbTool = Add<Toolbar>("tlbTool");
  TextBox& txtTplNo = Add<TextBox>("txtTplNo");
  TextBox& txtTplName = Add<TextBox>("txtTplName");
  ComboBox& cmbVchGroup = Add<ComboBox>("cmbVchGroup");
  StatusBar& StaBar = Add<StatusBar>("StaBar");
  std::vector<std::string> log;
};

TEST(Form, ResizeKeepsTheBorderAndRaisesResizeOnceLoaded) {
  Editor w;
  EXPECT_EQ(w.Width(), 8685);
  EXPECT_EQ(w.Height(), 6990);
  // Before LoadForm, the size changes but no event is raised.
  w.ResizeTo(10000, 8000);
  EXPECT_TRUE(w.log.empty()) << "no events before the window is loaded";

  w.LoadForm();
  // 12000 by 9000 less the 120 by 690 border gives the logged 11880 by 8310.
  w.ResizeTo(12000, 9000);
  w.ResizeTo(12000, 9000);  // same size: nothing new
  // 50 by 50 is below the border, so the window stops at 120 by 690 and the client area at 0 by 0.
  w.ResizeTo(50, 50);       // not below the border

  EXPECT_EQ(w.log, (std::vector<std::string>{"Load", "Resize 11880x8310", "Resize 0x0"}));
  EXPECT_EQ(w.Width(), 120);
  EXPECT_EQ(w.Height(), 690);
}

TEST(Form, FixedWindowAndDisabledWindowIgnoreTheUsersResize) {
  Editor w;
  w.LoadForm();
  w.SetSizable(false);
  // ResizeTo refuses, and the client width stays 8565.
  EXPECT_FALSE(w.ResizeTo(9000, 9000));
  w.SetSizable(true);
  w.SetEnabled(false);
  EXPECT_FALSE(w.ResizeTo(9000, 9000));
  EXPECT_EQ(w.ScaleWidth(), 8565);
}

TEST(Form, DockedBarsSpanTheInnerWidthAndKeepToTheirEdges) {
  Editor w;
  w.ResizeTo(10120, 8690);  // inner 10000 x 8000
  EXPECT_EQ(w.tlbTool.Top(), 0);
  EXPECT_EQ(w.tlbTool.Width(), 10000);
  // The status bar keeps to the bottom: its top is the inner height less its own height.
  EXPECT_EQ(w.StaBar.Top(), 8000 - StatusBar::kDefaultHeight);
  EXPECT_EQ(w.StaBar.Width(), 10000);

  // A second top bar stacks under the first, and moves up when the first hides
  Toolbar& second = w.Add<Toolbar>("tlbSecond");
  EXPECT_EQ(second.Top(), Toolbar::kDefaultHeight);
  w.tlbTool.SetVisible(false);
  EXPECT_EQ(second.Top(), 0);
  w.StaBar.SetHeight(500);
  // A taller bar moves its top up: 8000 less 500 is 7500.
  EXPECT_EQ(w.StaBar.Top(), 7500);
}

TEST(Form, ShowRaisesLoadResizeActivateAndFocusesTheFirstTabStop) {
  Editor w;
  w.Show();
  w.Hide();
  w.Show();  // shown again without unloading: no Load, no Resize
  EXPECT_EQ(w.log, (std::vector<std::string>{"Load", "Resize 8565x6300", "Activate",
                                             "txtTplNo GotFocus", "Activate"}));
  // The first tab stop, txtTplNo, got the focus on the first Show only; the second Show raised
  // Activate alone.
  EXPECT_EQ(w.ActiveControl(), &w.txtTplNo);
}

TEST(Form, KeyPreviewDecidesWhetherTheWindowSeesKeysFirst) {
  // With preview on, the form's KeyDown and KeyPress each come before the text box's; the 1 after
  // 65 is the Shift state.
  struct Case {
    const char* name;
    bool preview;
    std::vector<std::string> log;
  } const cases[] = {
      {"preview on",
       true,
       {"form KeyDown 65/1", "txtTplNo KeyDown 65", "form KeyPress 65", "txtTplNo KeyPress 65"}},
      {"preview off", false, {"txtTplNo KeyDown 65", "txtTplNo KeyPress 65"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor w;
    w.SetKeyPreview(c.preview);
    w.txtTplNo.SetFocus();
    w.log.clear();
    w.PressKey(key::kA, shift::kShift);
    EXPECT_EQ(w.log, c.log);
    // The box shows "A" in both cases, so preview adds the form's handlers without taking the key
    // away.
    EXPECT_EQ(w.txtTplNo.Text(), "A");
  }
}

TEST(Form, WindowThatSwallowsAKeyInPreviewKeepsItFromTheControl) {
  Editor w;
  w.SetKeyPreview(true);
  w.txtTplNo.SetFocus();
  w.log.clear();
  // The form's KeyDown sets F1 to 0, so neither the text box nor any KeyPress sees it.
  w.PressKey(key::kF1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"form KeyDown 112/0"}));
}

TEST(Form, WindowWithNoFocusedControlGetsKeysWithoutPreview) {
  Editor w;
  // With nothing focused, the form gets KeyDown even though preview is off; F1 logs as 112.
  w.PressKey(key::kF1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"form KeyDown 112/0"}));
}

TEST(Form, TabMovesTheFocusInOrderSkippingWhatCannotTakeIt) {
  Editor w;
  TreeView& tree = w.Add<TreeView>("tvw");
  w.Add<PictureBox>("pic");  // takes no focus
  // A disabled box is skipped by Tab, and SetFocus on it raises an invalid-call error.
  w.txtTplName.SetEnabled(false);
  w.txtTplNo.SetFocus();

  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    w.PressKey(key::kTab);
    order.push_back(w.ActiveControl()->Name());
  }
  w.PressKey(key::kTab, shift::kShift);
  order.push_back(w.ActiveControl()->Name());

  // Tab wraps from the last stop, tvw, back to txtTplNo, and Shift+Tab steps back to tvw.
  EXPECT_EQ(order, (std::vector<std::string>{"cmbVchGroup", "tvw", "txtTplNo", "tvw"}));
  EXPECT_TRUE(tree.HasFocus());
  EXPECT_COM_ERROR(w.txtTplName.SetFocus(), err::kInvalidCall,
                   "Invalid procedure call or argument");
}

// As on the screen, where the mouse press gives the focus before the click
// is handled: the control that had it hears LostFocus, the clicked one
// GotFocus, then its click event.
TEST(Form, AClickOfTheUserGivesTheControlTheFocusFirst) {
  struct Case {
    const char* name;
    std::function<bool(Editor&)> click;
    const char* focused;  // after the click
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"a tree node",
       [](Editor& w) { return w.FindAs<TreeView>("tvw")->ClickNode("R1"); },
       "tvw",
       {"txtTplNo LostFocus", "tvw GotFocus", "NodeClick R1"}},
      {"a list item",
       [](Editor& w) { return w.FindAs<ListView>("lvw")->ClickItem("K1"); },
       "lvw",
       {"txtTplNo LostFocus", "lvw GotFocus", "ItemClick K1"}},
      {"a double-click on a list item",
       [](Editor& w) { return w.FindAs<ListView>("lvw")->DoubleClickItem("K1"); },
       "lvw",
       {"txtTplNo LostFocus", "lvw GotFocus", "ItemClick K1", "DblClick"}},
      {"an item of a drop-down list",
       [](Editor& w) { return w.cmbVchGroup.Choose(1); },
       "cmbVchGroup",
       {"txtTplNo LostFocus", "cmbVchGroup GotFocus", "Click 1"}},
      {"a disabled list: nothing, the focus stays",
       [](Editor& w) {
         // A disabled list ignores the click, leaves the focus on txtTplNo and raises nothing.
         w.FindAs<ListView>("lvw")->SetEnabled(false);
         return w.FindAs<ListView>("lvw")->ClickItem("K1");
       },
       "txtTplNo",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor w;
    auto& tree = w.Add<TreeView>("tvw");
    auto& list = w.Add<ListView>("lvw");
    tree.AddNode("", "R1", "事务类型");
    list.AddItem("K1", "T101-1-01");
    w.cmbVchGroup.AddItem("记", 1);
    w.cmbVchGroup.AddItem("转", 2);
    w.txtTplNo.SetFocus();
    w.txtTplNo.LostFocus.Connect([&w] { w.log.push_back("txtTplNo LostFocus"); });
    tree.GotFocus.Connect([&w] { w.log.push_back("tvw GotFocus"); });
    list.GotFocus.Connect([&w] { w.log.push_back("lvw GotFocus"); });
    w.cmbVchGroup.GotFocus.Connect([&w] { w.log.push_back("cmbVchGroup GotFocus"); });
    tree.NodeClick.Connect([&w](Node& n) { w.log.push_back("NodeClick " + n.Key()); });
    list.ItemClick.Connect([&w](ListItem& i) { w.log.push_back("ItemClick " + i.Key()); });
    list.DblClick.Connect([&w] { w.log.push_back("DblClick"); });
    w.cmbVchGroup.Click.Connect(
        [&w] { w.log.push_back("Click " + std::to_string(w.cmbVchGroup.ListIndex())); });
    w.log.clear();

    // A click returns true exactly when something was logged, so the disabled list's false matches
    // its empty log.
    EXPECT_EQ(c.click(w), !c.log.empty());
    EXPECT_EQ(w.ActiveControl()->Name(), c.focused);
    EXPECT_EQ(w.log, c.log);
  }
}

TEST(Form, EnterTurnedIntoTabMovesOnAndTypesNothing) {
  Editor w;
  w.txtTplNo.Type("T'1");
  // Enter in txtTplNo becomes Tab and moves to txtTplName without typing a character.
  w.PressKey(key::kEnter);
  EXPECT_EQ(w.txtTplNo.Text(), "T1") << "the apostrophe is swallowed";
  EXPECT_EQ(w.ActiveControl(), &w.txtTplName);
  // TypeText types into the focused control, which is now txtTplName.
  w.TypeText("模板");
  EXPECT_EQ(w.txtTplName.Text(), "模板");
}

TEST(Form, UnloadCanBeCancelledByEitherEvent) {
  struct Case {
    const char* name;
    bool cancelQuery;
    bool cancelUnload;
    bool unloaded;
  } const cases[] = {
      {"nobody cancels", false, false, true},
      {"QueryUnload cancels", true, false, false},
      {"Unload cancels", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor w;
    std::vector<std::string> log;
    w.QueryUnload.Connect([&](bool& cancel, UnloadMode mode) {
      // Close logs its mode as 1.
      log.push_back("QueryUnload " + std::to_string(static_cast<int>(mode)));
      cancel = c.cancelQuery;
    });
    w.Unload.Connect([&](bool& cancel) {
      log.push_back("Unload");
      cancel = c.cancelUnload;
    });
    w.Unloaded.Connect([&] { log.push_back("Unloaded"); });
    w.Show();

    EXPECT_EQ(w.Close(), c.unloaded);
    EXPECT_EQ(w.IsLoaded(), !c.unloaded);
    // A cancelled close leaves the window loaded and still visible.
    EXPECT_EQ(w.Visible(), !c.unloaded);
    std::vector<std::string> expected{"QueryUnload 1"};
    // A cancel in QueryUnload stops before Unload; Unloaded follows only when neither event
    // cancels.
    if (!c.cancelQuery) expected.push_back("Unload");
    if (c.unloaded) expected.push_back("Unloaded");
    EXPECT_EQ(log, expected);
  }
}

TEST(Form, CloseBoxTellsQueryUnloadTheUserClosedIt) {
  Editor w;
  UnloadMode seen = UnloadMode::Code;
  w.QueryUnload.Connect([&](bool&, UnloadMode mode) { seen = mode; });
  w.Show();
  EXPECT_TRUE(w.PressCloseBox());
  EXPECT_EQ(seen, UnloadMode::ControlMenu);
  EXPECT_FALSE(w.IsLoaded());
  // Once unloaded, the window has no focused control.
  EXPECT_EQ(w.ActiveControl(), nullptr);
  EXPECT_FALSE(w.PressCloseBox()) << "an unloaded window has no close box";
}

TEST(Form, MembersAreFoundByNameAndReachableLateBound) {
  Editor w;
  // Lookup by name ignores case.
  EXPECT_EQ(w.Find("TXTTPLNO"), &w.txtTplNo);
  // FindAs gives null when the named control is of another type.
  EXPECT_EQ(w.FindAs<TreeView>("txtTplNo"), nullptr);
  // Names that differ only in case collide, so this Add raises.
  EXPECT_COM_ERROR(w.Add<TextBox>("txttplno"), platform::err::kKeyAlreadyAssociated,
                   "This key is already associated with an element of this collection");

  // A control handed to an outside object is called by member name
  const ObjectRef bar = w.tlbTool.shared_from_this();
  Put(bar, "Visible", false);
  EXPECT_FALSE(w.tlbTool.Visible());
  // Height comes back as a 32-bit integer Variant.
  EXPECT_EQ(Get(bar, "Height"), Variant(int32_t{Toolbar::kDefaultHeight}));
  EXPECT_EQ(bar->TypeName(), "Toolbar");
}

TEST(Form, ZOrderBringsAControlToTheFront) {
  Editor w;
  PictureBox& bar = w.Add<PictureBox>("picSplitVer");
  TreeView& tree = w.Add<TreeView>("tvwTplType");
  // A control added later starts in front of earlier ones.
  EXPECT_LT(w.ZPosition(bar), w.ZPosition(tree));
  // ZOrder 0 brings the control to the front, and 1 sends it to the back at position 0.
  bar.ZOrder(0);
  EXPECT_GT(w.ZPosition(bar), w.ZPosition(tree));
  bar.ZOrder(1);
  EXPECT_EQ(w.ZPosition(bar), 0);
}

}  // namespace
}  // namespace platform::controls
