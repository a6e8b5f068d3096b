/*
 * Checks a text box and a combo box by what their events report and what state they are left in.
 * Each fixture connects handlers that log every KeyPress and Change, or every Click, as a string.
 * Each test drives the control by typing, pressing keys on the window or setting properties by
 * code, then compares the log with the text, caret, list index or item data. Two tests reach the
 * controls by property and method name through an ObjectRef with Get, Put and Call. Indexes
 * outside the list are checked to raise the invalid property value error through EXPECT_COM_ERROR.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/combo_box.h"
#include "platform/controls/form.h"
#include "platform/controls/text_box.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

class TextBoxTest : public ::testing::Test {
 protected:
  TextBoxTest() {
    // Change reads the text when it fires, so typing two characters logs the text after each one,
    // "Change 凭" and then "Change 凭证".
    box.Change.Connect([this] { events.push_back("Change " + box.Text()); });
    // The handler only logs the code it is given and leaves it as it is, so typing is not changed;
    // "x" shows as 120 and Backspace as 8 in the locked-box test.
    box.KeyPress.Connect([this](int& c) { events.push_back("KeyPress " + std::to_string(c)); });
  }

  // The window is declared before the box so that it exists when the box's initializer adds the
  // box to it.
  Form window{"frmTemplate"};
  TextBox& box = window.Add<TextBox>("txtTplName");
  std::vector<std::string> events;
};

TEST_F(TextBoxTest, TypingRaisesKeyPressThenChangePerCharacter) {
  box.Type("凭证");
  EXPECT_EQ(box.Text(), "凭证");
  // Each of the two characters takes three bytes in UTF-8, so a caret counted in bytes would be 6.
  EXPECT_EQ(box.SelStart(), 2) << "the caret counts characters";
  EXPECT_EQ(events, (std::vector<std::string>{"KeyPress 20973", "Change 凭", "KeyPress 35777",
                                              "Change 凭证"}));
}

TEST_F(TextBoxTest, LockedBoxRaisesKeyPressButKeepsItsText) {
  box.SetText("实际成本");
  box.SetLocked(true);
  events.clear();
  box.Type("x");
  // Delete raises no KeyPress: only the typed "x" and Backspace appear in the log, and no Change
  // is raised because the locked text stays the same.
  window.PressKey(key::kDelete);
  window.PressKey(key::kBack);
  EXPECT_EQ(box.Text(), "实际成本");
  EXPECT_EQ(events, (std::vector<std::string>{"KeyPress 120", "KeyPress 8"}));
}

// Selection start and length are character positions in "模板名称". For example, start 1 and length 2
// select 板名; typing "ab" replaces them to give "模ab称", with the caret at 1 + 2 = 3. Backspace at 0
// and Delete at 4 leave the text as it was.
TEST_F(TextBoxTest, EditingKeysWorkOnCharactersNotBytes) {
  struct Case {
    const char* name;
    int selStart;
    int selLength;
    std::function<void(Form&)> act;
    std::string text;
    int caret;
  } const cases[] = {
      {"type in the middle", 1, 0, [](Form& w) { w.TypeText("证"); }, "模证板名称", 2},
      {"type over a selection", 1, 2, [](Form& w) { w.TypeText("ab"); }, "模ab称", 3},
      {"backspace", 2, 0, [](Form& w) { w.PressKey(key::kBack); }, "模名称", 1},
      {"backspace at the start", 0, 0, [](Form& w) { w.PressKey(key::kBack); }, "模板名称", 0},
      {"delete", 3, 0, [](Form& w) { w.PressKey(key::kDelete); }, "模板名", 3},
      {"delete at the end", 4, 0, [](Form& w) { w.PressKey(key::kDelete); }, "模板名称", 4},
      {"delete a selection", 0, 2, [](Form& w) { w.PressKey(key::kDelete); }, "名称", 0},
      {"end then type", 0, 0,
       [](Form& w) {
         w.PressKey(key::kEnd);
         w.TypeText("!");
       },
       "模板名称!", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.SetText("模板名称");
    // Each action goes to the window rather than to the box, so the box must have the focus to
    // receive it.
    box.SetFocus();
    box.SetSelStart(c.selStart);
    // The length is set after the start, so it counts from the start that was just set.
    box.SetSelLength(c.selLength);
    c.act(window);
    EXPECT_EQ(box.Text(), c.text);
    EXPECT_EQ(box.SelStart(), c.caret);
  }
}

TEST_F(TextBoxTest, MaxLengthCountsCharacters) {
  box.SetMaxLength(3);
  box.Type("模板名称");
  // With a limit of 3, only the first three of the four typed characters are kept.
  EXPECT_EQ(box.Text(), "模板名");
  box.SetSelStart(0);
  box.SetSelLength(1);
  // One selected character is replaced by one typed character, so the length stays at 3 - 1 + 1 =
  // 3.
  box.Type("甲");
  EXPECT_EQ(box.Text(), "甲板名") << "typing over a selection stays within the limit";
}

TEST_F(TextBoxTest, SettingTheTextRaisesChangeOnlyWhenItDiffers) {
  box.SetText("a");
  box.SetText("a");
  box.SetText("");
  // The second SetText("a") adds nothing because the text is unchanged, and setting the empty text
  // logs "Change " with nothing after the space.
  EXPECT_EQ(events, (std::vector<std::string>{"Change a", "Change "}));
}

TEST(QvTextTest, ALockedCaptionedBoxIgnoresTypingButTakesTextFromTheProgram) {
  Form window{"frmTemplate"};
  QvText& box = window.Add<QvText>("txtTranType");
  box.SetCaption("事务类型:");
  box.SetLocked(true);
  box.Type("x");
  EXPECT_EQ(box.Text(), "");
  box.SetText("合同登记");
  EXPECT_EQ(box.Text(), "合同登记");
  // shared_from_this works only on an object already held by a std::shared_ptr, so this line
  // relies on the form holding the box that way.
  const ObjectRef late = box.shared_from_this();
  EXPECT_EQ(late->TypeName(), "QvText");
  // Get and Put reach the same properties by name, so a locked box still takes text that is put
  // through the late-bound path.
  EXPECT_EQ(Get(late, "Caption"), Variant("事务类型:"));
  EXPECT_EQ(Get(late, "Locked"), Variant(true));
  Put(late, "Text", "付款申请");
  EXPECT_EQ(box.Text(), "付款申请");
}

TEST_F(TextBoxTest, UnavailableBoxTakesNoTyping) {
  box.SetEnabled(false);
  // Type returns false when the box is disabled, and not even a KeyPress is logged.
  EXPECT_FALSE(box.Type("x"));
  EXPECT_TRUE(events.empty());
}

class ComboBoxTest : public ::testing::Test {
 protected:
  ComboBoxTest() {
    // Each item's data is independent of its position: index 2 is "付", with data 7.
    combo.AddItem("记", 1);
    combo.AddItem("收", 2);
    combo.AddItem("付", 7);
    combo.Click.Connect([this] { clicks.push_back(combo.Text()); });
  }

  ComboBox combo{"cmbVchGroup"};
  std::vector<std::string> clicks;
};

TEST_F(ComboBoxTest, ChoosingRaisesClickEvenForTheSameItem) {
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  // Choosing is the user's action, so the second Choose of the same index raises Click again.
  combo.Choose(2);
  combo.Choose(2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"付", "付"}));
  EXPECT_EQ(combo.ItemData(combo.ListIndex()), 7);
}

TEST_F(ComboBoxTest, SettingListIndexByCodeRaisesClickWhenItChanges) {
  // Setting the index by code raises Click only when the index changes: the repeated 1 adds
  // nothing, and -1 logs the empty text. Clear, with the index already at -1, adds nothing.
  combo.SetListIndex(1);
  combo.SetListIndex(1);
  combo.SetListIndex(-1);
  combo.Clear();
  EXPECT_EQ(clicks, (std::vector<std::string>{"收", ""}));
  EXPECT_EQ(combo.ListCount(), 0);
}

TEST_F(ComboBoxTest, IndexesOutsideTheListRaise380) {
  // With three items, only -1 through 2 are accepted. Nothing is logged for an index that is
  // refused.
  EXPECT_COM_ERROR(combo.SetListIndex(3), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(combo.SetListIndex(-2), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(combo.ItemData(3), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(combo.Choose(5), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ComboBoxTest, ItemsAndTheirDataAreReachableByName) {
  // The fixture's list is not shared: hand it out without owning it.
  const ObjectRef list(ObjectRef{}, &combo);
  Call(list, "Clear");
  Call(list, "AddItem", {"转"});
  // The {0} argument is the item index, so this sets the data of the one added item to 4.
  Put(list, "ItemData", 4, {0});
  EXPECT_EQ(Get(list, "ListCount"), Variant(int32_t{1}));
  EXPECT_EQ(Get(list, "List", {0}), Variant("转"));
  EXPECT_EQ(Get(list, "ItemData", {0}), Variant(int32_t{4}));
  EXPECT_TRUE(clicks.empty()) << "filling the list raises no Click";
}

TEST_F(ComboBoxTest, UnavailableListIgnoresChoosing) {
  combo.SetEnabled(false);
  // Choose returns false when the list is disabled, and neither the index nor the log changes.
  EXPECT_FALSE(combo.Choose(0));
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace platform::controls
