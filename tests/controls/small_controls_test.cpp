/*
 * Tests small controls. An Image used as a splitter grip passes button, shift state and position
 * through its mouse events and refuses input once disabled. StatusBar panels and ImageList
 * pictures are found by key without case and by 1-based index, and duplicate keys or bad indexes
 * raise errors. A toolbar held through shared_from_this outlives its form and then reports no
 * parent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/image_list.h"
#include "platform/controls/picture.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/toolbar.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

TEST(SplitterGrip, MouseActionsRaiseTheirEventsWithButtonShiftAndPosition) {
  Form window("frmTplList");
  Image& grip = window.Add<Image>("imgSplitVer");
  std::vector<std::string> events;
  auto record = [&](const char* name) {
    // record returns a handler that keeps the name by value and writes into events by reference.
    return [&events, name](int button, int shiftState, int x, int y) {
      events.push_back(std::string(name) + " " + std::to_string(button) + " " +
                       std::to_string(shiftState) + " " + std::to_string(x) + "," +
                       std::to_string(y));
    };
  };
  grip.MouseDown.Connect(record("down"));
  grip.MouseMove.Connect(record("move"));
  grip.MouseUp.Connect(record("up"));

  grip.PressMouse(mouse::kLeft, shift::kNone, 45, 100);
  // Coordinates pass through unchecked, negative ones too. In the recorded lines kLeft shows as 1
  // and kCtrl as 2.
  grip.MoveMouse(mouse::kLeft, shift::kCtrl, -900, 120);
  grip.ReleaseMouse(mouse::kLeft, shift::kNone, -900, 120);
  grip.SetEnabled(false);
  // A disabled grip returns false and raises no event, so only three lines are recorded.
  EXPECT_FALSE(grip.PressMouse(mouse::kLeft, shift::kNone, 0, 0));

  EXPECT_EQ(events,
            (std::vector<std::string>{"down 1 0 45,100", "move 1 2 -900,120", "up 1 0 -900,120"}));
}

TEST(StatusBar, PanelsAreKeyedAndNumbered) {
  StatusBar bar("sbStatusBar");
  bar.AddPanel("Status");
  bar.AddPanel("Passtime");
  bar.AddPanel("wait", "请稍候");
  // "WAIT" finds the panel keyed "wait", and the third panel added has index 3.
  EXPECT_EQ(bar.PanelByKey("WAIT").Index(), 3);
  EXPECT_EQ(bar.PanelAt(3).Text(), "请稍候");
  EXPECT_EQ(bar.Docking(), Dock::Bottom);
  EXPECT_COM_ERROR(bar.AddPanel("status"), err::kKeyNotUnique, "Key is not unique in collection");
  EXPECT_COM_ERROR(bar.PanelByKey("STAMSG"), err::kElementNotFound, "Element not found");
  EXPECT_COM_ERROR(bar.PanelAt(4), err::kIndexOutOfBounds, "Index out of bounds");
}

TEST(ImageList, PicturesAreNumberedFromOne) {
  ImageList images("imlHot");
  EXPECT_EQ(images.AddImage("closed", "folder"), 1);
  EXPECT_EQ(images.AddImage("open", "folder-open"), 2);
  // An empty key is accepted and still gets the next number.
  EXPECT_EQ(images.AddImage("", "template"), 3);
  EXPECT_EQ(images.ImageAt(2).picture, "folder-open");
  ASSERT_NE(images.FindImage("OPEN"), nullptr);
  EXPECT_EQ(images.FindImage("OPEN")->index, 2);
  EXPECT_COM_ERROR(images.AddImage("closed", "x"), err::kKeyNotUnique,
                   "Key is not unique in collection");
  // Indexes start at 1, so 0 is out of bounds.
  EXPECT_COM_ERROR(images.ImageAt(0), err::kIndexOutOfBounds, "Index out of bounds");
}

TEST(Form, ControlHeldBeyondItsWindowForgetsTheWindow) {
  // Given a toolbar handed to an outside object that keeps it
  ObjectRef kept;
  {
    Form window("frmTemplate");
    // kept holds the toolbar after the form's scope ends.
    kept = window.Add<Toolbar>("tlbTool").shared_from_this();
  }
  // When the outside object changes it after the window is gone
  Put(kept, "Visible", false);
  // Then the toolbar alone changes
  EXPECT_EQ(Get(kept, "Visible"), Variant(false));
  // Once its form is gone, the toolbar reports no parent form.
  EXPECT_EQ(As<Toolbar>(kept)->ParentForm(), nullptr);
}

}  // namespace
}  // namespace platform::controls
