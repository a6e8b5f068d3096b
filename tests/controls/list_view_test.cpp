/*
 * Tests ListView through a fixture that builds six columns and fills rows by key, text, two icon
 * numbers and sub items. The tests then check the shown order, item positions, errors, events and
 * the text dump. Sorting compares the chosen column as text without case, and equal texts keep the
 * order they were added in, in both directions. Sort key 0 means the item text, while items, sub
 * items and column headers count from 1. Items move when their sort text changes, and switching
 * sorting off keeps the last order shown.
 */
#include "platform/controls/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// The browser's template list: six columns, items added as the service
// returns them.
class ListViewTest : public ::testing::Test {
 protected:
  ListViewTest() {
    for (const auto& [caption, width] : std::vector<std::pair<std::string, int>>{{"模板编号", 1440},
                                                                                 {"模板名称", 1800},
                                                                                 {"创建时间", 1890},
                                                                                 {"制单人", 1440},
                                                                                 {"默认", 1124},
                                                                                 {"系统", 1124}}) {
      list.AddColumn(caption, width);
    }
  }

  void Add(const std::string& key, const std::string& number, const std::string& name,
           const std::string& date) {
    // The two 3s show in Dump as "3/3", and SetIcon changes only the first. Sub items are set
    // after AddItem, so a sorted list has to move the item again once its date arrives.
    ListItem& item = list.AddItem(key, number, 3, 3);
    item.SetSubItem(1, name);
    item.SetSubItem(2, date);
  }

  // The numbers are chosen so that text order differs from numeric order: "T10" sorts before "T2"
  // and "T9" because '1' < '2', and "t2" equals "T2" without case.
  void AddSample() {
    Add("K1", "T10", "付款", "2003-07-09 14:05:00");
    Add("K2", "t2", "合同", "2003-07-09 09:00:00");
    Add("K3", "T9", "abc", "2002-12-31 23:59:59");
    Add("K4", "T2", "ABD", "2003-07-09 09:00:00");
    Add("K5", "A1", "付款", "2004-01-01 00:00:00");
  }

  ListView list{"lvwTpl"};
};

TEST_F(ListViewTest, SortsAsTextByTheSortColumnKeepingAddOrderForEqualTexts) {
  AddSample();
  // Traced for number ascending: "A1" < "T10" < "t2" = "T2" < "T9" gives K5 K1 K2 K4 K3.
  // Descending reverses the distinct texts but still keeps K2 before K4, so equal texts are never
  // reversed.
  struct Case {
    const char* name;
    int sortKey;
    SortOrder order;
    std::vector<std::string> keys;
  } const cases[] = {
      // "t2" and "T2" are equal without case: K2 was added before K4.
      {"number ascending", 0, SortOrder::Ascending, {"K5", "K1", "K2", "K4", "K3"}},
      {"number descending", 0, SortOrder::Descending, {"K3", "K2", "K4", "K1", "K5"}},
      {"name ascending, letters before Chinese",
       1,
       SortOrder::Ascending,
       {"K3", "K4", "K1", "K5", "K2"}},
      {"date ascending is time order", 2, SortOrder::Ascending, {"K3", "K2", "K4", "K1", "K5"}},
      {"name descending: Chinese first, equal names in the order added",
       1,
       SortOrder::Descending,
       {"K2", "K1", "K5", "K4", "K3"}},
      {"date descending", 2, SortOrder::Descending, {"K5", "K1", "K2", "K4", "K3"}},
      {"an empty column keeps add order", 4, SortOrder::Descending, {"K1", "K2", "K3", "K4", "K5"}},
  };
  // Sorting is on before the loop, so each SetSortKey and SetOrder call re-sorts at once, with no
  // further SetSorted call.
  list.SetSorted(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.SetSortKey(c.sortKey);
    list.SetOrder(c.order);
    EXPECT_EQ(list.ShownKeys(), c.keys);
  }
}

TEST_F(ListViewTest, SortedListPlacesItemsAsTheyAreAddedAndFilled) {
  // Given sorting by date, descending, switched on before the fill
  list.SetSortKey(2);
  list.SetOrder(SortOrder::Descending);
  // Sorting is switched on before any item exists, so every Add and SetSubItem has to find its own
  // place.
  list.SetSorted(true);

  // When items are added and their date set after the item itself
  AddSample();

  // Then every item stands where its date puts it
  EXPECT_EQ(list.ShownKeys(), (std::vector<std::string>{"K5", "K1", "K2", "K4", "K3"}));
  EXPECT_EQ(list.ItemAt(1).Key(), "K5");
  EXPECT_EQ(list.ItemAt(5).Key(), "K3");
  // Index is 1-based and matches ItemAt, so the fourth row shown reports 4.
  EXPECT_EQ(list.ItemByKey("K4").Index(), 4);

  // And a changed date moves its item
  list.ItemByKey("K3").SetSubItem(2, "2005-01-01 00:00:00");
  // 2005 is later than every other date, so descending order lifts K3 from last to first.
  EXPECT_EQ(list.ItemAt(1).Key(), "K3");
}

TEST_F(ListViewTest, UnsortedListKeepsTheLastOrderShownAndAppends) {
  AddSample();
  list.SetSorted(true);  // number ascending: K5 K1 K2 K4 K3
  // Turning sorting off leaves the items in the order last shown. K6's "B1" would sort second, but
  // it is appended at the end.
  list.SetSorted(false);
  Add("K6", "B1", "新", "2001-01-01 00:00:00");
  EXPECT_EQ(list.ShownKeys(), (std::vector<std::string>{"K5", "K1", "K2", "K4", "K3", "K6"}));
}

TEST_F(ListViewTest, SelectedItemPositionFollowsTheOrderShown) {
  AddSample();
  list.SetSorted(true);
  // The default sort is key 0 ascending, as in the first test, so position 3 holds K2.
  list.ItemAt(3).SetSelected(true);
  ASSERT_NE(list.SelectedItem(), nullptr);
  EXPECT_EQ(list.SelectedItem()->Key(), "K2");
  EXPECT_EQ(list.SelectedItem()->Index(), 3);

  list.SetOrder(SortOrder::Descending);
  // After the order flips, the selection stays on K2, and its Index follows its new place.
  EXPECT_EQ(list.SelectedItem()->Index(), 2) << "K3 K2 K4 K1 K5";
}

TEST_F(ListViewTest, WrongKeysAndIndexesRaiseTheControlsErrors) {
  AddSample();
  EXPECT_COM_ERROR(list.AddItem("K3", "again"), err::kKeyNotUnique,
                   "Key is not unique in collection");
  // Keys compare without case, so "k3" collides with "K3" just as "K3" does.
  EXPECT_COM_ERROR(list.AddItem("k3", "again"), err::kKeyNotUnique,
                   "Key is not unique in collection");
  // A refused item leaves the list as it was, its key still the first item's.
  EXPECT_EQ(list.ItemCount(), 5);
  EXPECT_EQ(list.ItemByKey("k3").Text(), "T9");
  EXPECT_COM_ERROR(list.ItemAt(6), err::kIndexOutOfBounds, "Index out of bounds");
  EXPECT_COM_ERROR(list.ItemByKey("K7"), err::kElementNotFound, "Element not found");
  // With six columns, sub items run from 1 to 5, so 6 and 0 are both out of range. Column headers
  // run from 1 to 6, so 7 is out.
  EXPECT_COM_ERROR(list.ItemAt(1).SetSubItem(6, "x"), err::kIndexOutOfBounds,
                   "Index out of bounds");
  EXPECT_COM_ERROR(list.ItemAt(1).SubItem(0), err::kIndexOutOfBounds, "Index out of bounds");
  EXPECT_COM_ERROR(list.ClickColumnHeader(7), err::kIndexOutOfBounds, "Index out of bounds");
  // A sort key below 0 is refused. None of the refused calls above adds or drops an item.
  EXPECT_COM_ERROR(list.SetSortKey(-1), err::kInvalidPropertyValue, "Invalid property value");
  EXPECT_EQ(list.ItemCount(), 5);
}

TEST_F(ListViewTest, UserActionsRaiseTheirEventsInOrder) {
  AddSample();
  std::vector<std::string> events;
  // ItemClick fires after the item is selected, so the handler already sees Selected() as true.
  list.ItemClick.Connect([&](ListItem& item) {
    events.push_back("ItemClick " + item.Key() + (item.Selected() ? " selected" : ""));
  });
  list.DblClick.Connect([&] {
    events.push_back("DblClick " + (list.SelectedItem() ? list.SelectedItem()->Key() : "-"));
  });
  list.ColumnClick.Connect([&](ColumnHeader& c) {
    events.push_back("ColumnClick " + std::to_string(c.Index()) + " " + c.Text());
  });

  list.ClickItem("K2");
  // A double click on an item raises ItemClick and then DblClick. A double click on blank space
  // raises only DblClick and leaves K4 selected.
  list.DoubleClickItem("K4");
  list.DoubleClickBlank();
  // Header 3 is the third caption, the date column that sort key 2 sorts by.
  list.ClickColumnHeader(3);

  EXPECT_EQ(events,
            (std::vector<std::string>{"ItemClick K2 selected", "ItemClick K4 selected",
                                      "DblClick K4", "DblClick K4", "ColumnClick 3 创建时间"}));
  EXPECT_FALSE(list.Sorted()) << "a column click leaves sorting to the window";
}

TEST_F(ListViewTest, UnavailableListIgnoresUserActions) {
  AddSample();
  int events = 0;
  list.ItemClick.Connect([&](ListItem&) { ++events; });
  list.DblClick.Connect([&] { ++events; });
  list.ColumnClick.Connect([&](ColumnHeader&) { ++events; });
  struct Case {
    const char* name;
    bool visible;
    bool enabled;
  } const cases[] = {{"hidden", false, true}, {"disabled", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.SetVisible(c.visible);
    // The second case makes the list visible again but disabled, so each case tests one cause of
    // refusal on its own.
    list.SetEnabled(c.enabled);
    EXPECT_FALSE(list.ClickItem("K1"));
    EXPECT_FALSE(list.DoubleClickItem("K1"));
    EXPECT_FALSE(list.DoubleClickBlank());
    EXPECT_FALSE(list.ClickColumnHeader(1));
  }
  EXPECT_EQ(events, 0);
  // No refused click selected anything, since the earlier test shows that a click normally
  // selects.
  EXPECT_EQ(list.SelectedItem(), nullptr);
}

TEST_F(ListViewTest, ClearEmptiesTheListAndLosesTheSelectionButKeepsColumnsAndSorting) {
  AddSample();
  list.SetSorted(true);
  list.ClickItem("K1");
  // Clear drops the items and the selection but keeps the six columns and the Sorted flag. The key
  // K1 can then be added again without a duplicate-key error.
  list.Clear();
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.SelectedItem(), nullptr);
  EXPECT_EQ(list.ColumnCount(), 6);
  EXPECT_TRUE(list.Sorted());
  EXPECT_NO_THROW(Add("K1", "T1", "再来", "2003-01-01 00:00:00"));
}

TEST_F(ListViewTest, DumpShowsRowsInTheOrderShown) {
  Add("K1", "T2", "合同", "2003-07-09 14:05:00");
  Add("K2", "T1", "付款", "");
  list.ItemByKey("K1").SetSubItem(4, "是");
  list.ItemByKey("K1").SetIcon(4);
  list.SetSorted(true);
  list.ClickItem("K1");
  // Each row shows the key, the text and five sub items, then the icons as "first/second" and
  // "selected". Text order puts K2 ("T1") first. K1's sub item 4 sits in the sixth field, and its
  // SetIcon(4) shows as "4/3".
  EXPECT_EQ(list.Dump(),
            "K2 | T1 | 付款 |  |  |  |  | 3/3\n"
            "K1 | T2 | 合同 | 2003-07-09 14:05:00 |  | 是 |  | 4/3 selected\n");
}

}  // namespace
}  // namespace platform::controls
