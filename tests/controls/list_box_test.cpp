/*
 * Tests the ListBox control on a form beside a text box, logging each Click and DblClick together
 * with the list's text when it fires. Tests simulate clicks and double clicks and check the
 * selection as items are added and removed. A small renderer replays the record from TakeChanges
 * to show it brings a view up to date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/list_box.h"
#include "platform/controls/text_box.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

class ListBoxTest : public ::testing::Test {
 protected:
  ListBoxTest() {
    // Each event records list.Text() as it fires, so the log shows which item was selected at that
    // moment.
    list.Click.Connect([this] { events.push_back("Click " + list.Text()); });
    list.DblClick.Connect([this] { events.push_back("DblClick " + list.Text()); });
  }
  void Fill(std::initializer_list<const char*> items) {
    for (const char* item : items) list.AddItem(item);
  }

  Form window{"frmNote"};
  TextBox& box = window.Add<TextBox>("txtNote");
  ListBox& list = window.Add<ListBox>("lstNoteUnit");
  std::vector<std::string> events;
};

TEST_F(ListBoxTest, ADoubleClickSelectsWithItsFirstClickThenRaisesDblClick) {
  Fill({"单据编号", "单据日期", "合同"});
  box.SetFocus();
  // A double click on an unselected item selects it with one Click, then raises DblClick and takes
  // the focus from the text box.
  EXPECT_TRUE(list.DoubleClickItem(2));
  EXPECT_TRUE(list.HasFocus());
  EXPECT_TRUE(list.ClickItem(2));  // a click on the selected item still clicks
  EXPECT_EQ(events, (std::vector<std::string>{"Click 合同", "DblClick 合同", "Click 合同"}));
  EXPECT_EQ(list.ListIndex(), 2);
}

TEST_F(ListBoxTest, TheSecondPressAloneDoubleClicksTheSelectedItem) {
  Fill({"单据编号", "合同"});
  EXPECT_FALSE(list.DoubleClickSelected()) << "nothing selected";
  list.ClickItem(1);
  // DoubleClickSelected acts only on an enabled list with a selection, as the first and last calls
  // show.
  EXPECT_TRUE(list.DoubleClickSelected());
  list.SetEnabled(false);
  EXPECT_FALSE(list.DoubleClickSelected());
  EXPECT_EQ(events, (std::vector<std::string>{"Click 合同", "DblClick 合同"}));
}

TEST_F(ListBoxTest, AListThatIsNotAvailableTakesNoClicks) {
  Fill({"合同"});
  list.SetEnabled(false);
  EXPECT_FALSE(list.DoubleClickItem(0));
  list.SetEnabled(true);
  // A hidden list takes no click either.
  list.SetVisible(false);
  EXPECT_FALSE(list.ClickItem(0));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(list.ListIndex(), -1);
  // With one item, index 1 raises 380.
  EXPECT_COM_ERROR(list.ClickItem(1), err::kInvalidPropertyValue, "Invalid property value");
}

TEST_F(ListBoxTest, TheSelectionMovesWithTheItems) {
  struct Case {
    const char* name;
    std::function<void(ListBox&)> change;
    int selected;
    std::string items;
  };
  const Case cases[] = {
      {"insert before it", [](ListBox& l) { l.AddItem("新", 0); }, 2, "新 甲 乙 丙"},
      {"insert after it", [](ListBox& l) { l.AddItem("新", 2); }, 1, "甲 乙 新 丙"},
      {"add at the end", [](ListBox& l) { l.AddItem("新"); }, 1, "甲 乙 丙 新"},
      {"remove before it", [](ListBox& l) { l.RemoveItem(0); }, 0, "乙 丙"},
      {"remove it", [](ListBox& l) { l.RemoveItem(1); }, -1, "甲 丙"},
      {"remove after it", [](ListBox& l) { l.RemoveItem(2); }, 1, "甲 乙"},
      {"clear", [](ListBox& l) { l.Clear(); }, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.Clear();
    Fill({"甲", "乙", "丙"});
    // Each case selects 乙, index 1, so an insert before it shifts the selection to 2 and removing
    // it clears it to -1.
    list.SetListIndex(1);
    events.clear();
    c.change(list);
    EXPECT_EQ(list.ListIndex(), c.selected);
    std::string items;
    for (int i = 0; i < list.ListCount(); ++i) items += (i == 0 ? "" : " ") + list.List(i);
    EXPECT_EQ(items, c.items);
    EXPECT_TRUE(events.empty()) << "moving the selection with the items clicks nothing";
  }
}

TEST_F(ListBoxTest, SettingListIndexClicksOnlyWhenItChanges) {
  Fill({"甲", "乙"});
  list.SetListIndex(1);
  list.SetListIndex(1);
  list.SetListIndex(-1);
  // Setting 1 twice clicks once; -1 clicks with an empty text.
  EXPECT_EQ(events, (std::vector<std::string>{"Click 乙", "Click "}));
  EXPECT_COM_ERROR(list.SetListIndex(2), err::kInvalidPropertyValue, "Invalid property value");
  // Index 3 lies past the two items, so AddItem raises 380.
  EXPECT_COM_ERROR(list.AddItem("x", 3), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_COM_ERROR(list.RemoveItem(-1), err::kInvalidPropertyValue, "Invalid property value");
}

// A renderer that applies the change record in order shows the model's items.
TEST_F(ListBoxTest, TheChangeRecordBringsARendererUpToDate) {
  std::vector<std::string> shown;
  // A reset first rebuilds the view from the model, then the edits apply in order at their
  // indices.
  const auto apply = [&](const ListBoxChanges& changes) {
    if (changes.reset) {
      shown.clear();
      for (int i = 0; i < list.ListCount(); ++i) shown.push_back(list.List(i));
    }
    for (const ListBoxEdit& e : changes.edits) {
      if (e.kind == ListBoxEdit::Kind::Inserted) {
        shown.insert(shown.begin() + e.index, e.items.begin(), e.items.end());
      } else {
        shown.erase(shown.begin() + e.index, shown.begin() + e.index + e.count);
      }
    }
  };
  const auto model = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
    return out;
  };

  Fill({"单据编号", "单据日期", "工程项目", "经办人"});
  ListBoxChanges fill = list.TakeChanges();
  // Four appends in a row are recorded as one insertion of four items.
  ASSERT_EQ(fill.edits.size(), 1u) << "a fill is one insertion";
  EXPECT_EQ(fill.edits[0].items.size(), 4u);
  apply(fill);
  EXPECT_EQ(shown, model());

  list.AddItem("合同", 1);
  list.RemoveItem(3);
  list.AddItem("合同名称");
  apply(list.TakeChanges());
  EXPECT_EQ(shown, model());

  list.AddItem("丢弃");
  list.Clear();
  list.AddItem("付款单号");
  const ListBoxChanges afterClear = list.TakeChanges();
  EXPECT_TRUE(afterClear.reset);
  // The view rebuilt on reset must end up equal to the model, so the edits that follow a reset
  // cannot repeat what the rebuild already shows.
  apply(afterClear);
  EXPECT_EQ(shown, model());
  EXPECT_TRUE(list.TakeChanges().Empty());
}

TEST_F(ListBoxTest, DumpShowsTheItemsAndTheSelection) {
  EXPECT_EQ(list.Dump(), "lstNoteUnit (no items), selected none");
  Fill({"合同", "合同名称"});
  list.SetListIndex(1);
  EXPECT_EQ(list.Dump(), "lstNoteUnit 合同|合同名称, selected \"合同名称\"");
  EXPECT_EQ(list.FindItem("合同名称"), 1);
  // FindItem matches whole items only, so a prefix finds nothing.
  EXPECT_EQ(list.FindItem("合"), -1);
}

}  // namespace
}  // namespace platform::controls
