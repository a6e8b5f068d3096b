// The records of what changed that list and tree keep for their renderer:
// a renderer that applies them must end up drawing what the model holds,
// touching only what changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/list_view.h"
#include "platform/controls/tree_view.h"

namespace platform::controls {
namespace {

// Keeps the record's order, so tests compare the order of entries as well as which ones are there.
std::vector<std::string> Keys(const std::vector<ListItem*>& items) {
  std::vector<std::string> keys;
  for (const ListItem* item : items) keys.push_back(item->Key());
  return keys;
}
std::vector<std::string> Keys(const std::vector<Node*>& nodes) {
  std::vector<std::string> keys;
  for (const Node* node : nodes) keys.push_back(node->Key());
  return keys;
}
// No item, as with an empty selection, shows as "-".
std::string KeyOf(const ListItem* item) {
  return item == nullptr ? "-" : item->Key();
}
std::string KeyOf(const Node* node) {
  return node == nullptr ? "-" : node->Key();
}

// ------------------------------------------------------------------ list

class ListRecordTest : public ::testing::Test {
 protected:
  // Three columns and items K1 to K3, with K1 selected. Taking the changes at the end empties the
  // record, so each test sees only its own edits.
  ListRecordTest() {
    for (const char* caption : {"编号", "名称", "日期"}) list.AddColumn(caption, 1000);
    // K2, for example, gets the text T2 and the sub-item "名称T2".
    for (const std::string key : {"K1", "K2", "K3"}) Add(key, "T" + key.substr(1));
    list.ItemByKey("K1").SetSelected(true);
    list.TakeChanges();  // the renderer has drawn these
  }

  ListItem& Add(const std::string& key, const std::string& number) {
    ListItem& item = list.AddItem(key, number, 3, 3);
    item.SetSubItem(1, "名称" + number);
    return item;
  }

  ListView list{"lvwTpl"};
};

TEST_F(ListRecordTest, AFillAfterClearIsAResetAndTheItemsAddedInOrder) {
  list.Clear();
  Add("K9", "T9");
  Add("K4", "T4").SetSubItem(2, "2024-01-01 00:00:00");
  // The icon set on K9 after adding it does not put K9 in changed, because an item added since the
  // last take is drawn whole.
  list.ItemByKey("K9").SetIcon(4);

  const ListViewChanges changes = list.TakeChanges();
  EXPECT_TRUE(changes.reset);
  EXPECT_EQ(Keys(changes.added), (std::vector<std::string>{"K9", "K4"}));
  EXPECT_TRUE(changes.changed.empty()) << "new items are drawn as they are";
  EXPECT_EQ(KeyOf(changes.oldSelected), "-") << "the old selection went with the reset";
  EXPECT_TRUE(list.TakeChanges().Empty()) << "taking starts a new record";
}

TEST_F(ListRecordTest, ItemsTheRendererHasAreNamedOnceWhateverChangedInThem) {
  ListItem& k2 = list.ItemByKey("K2");
  k2.SetText("T2a");
  k2.SetSubItem(1, "改名");
  k2.SetSmallIcon(4);
  list.ItemByKey("K3").SetIcon(4);
  k2.SetSubItem(2, "2024-02-02 00:00:00");
  k2.SetSubItem(2, "2024-02-02 00:00:00");       // no change
  list.ItemByKey("K1").SetSubItem(1, "名称T1");  // the same text: no change

  const ListViewChanges changes = list.TakeChanges();
  EXPECT_FALSE(changes.reset);
  EXPECT_TRUE(changes.added.empty());
  // K2 appears once though four of its fields changed, and ahead of K3 because it was changed
  // first.
  EXPECT_EQ(Keys(changes.changed), (std::vector<std::string>{"K2", "K3"}));
  EXPECT_FALSE(changes.reordered) << "the list is not sorted";
  EXPECT_FALSE(changes.selectionChanged);
}

TEST_F(ListRecordTest, SelectionRecordsWhereItWasAndWhereItIsNow) {
  // Selecting K2 and then clicking K3 counts as one move from K1 to K3; the record compares
  // against the selection at the last take.
  list.ItemByKey("K2").SetSelected(true);
  list.ClickItem("K3");
  ListViewChanges changes = list.TakeChanges();
  EXPECT_TRUE(changes.selectionChanged);
  EXPECT_EQ(KeyOf(changes.oldSelected), "K1");
  EXPECT_EQ(KeyOf(changes.newSelected), "K3");
  EXPECT_TRUE(changes.changed.empty()) << "a selection changes no item's text";

  // Deselecting the only selected item leaves no new selection, shown as "-".
  list.ItemByKey("K3").SetSelected(false);
  changes = list.TakeChanges();
  EXPECT_EQ(KeyOf(changes.oldSelected), "K3");
  EXPECT_EQ(KeyOf(changes.newSelected), "-");
}

TEST_F(ListRecordTest, TheOrderIsMarkedChangedOnlyWhenItemsTheRendererHasMayMove) {
  struct Case {
    const char* name;
    void (*change)(ListView&);
    bool reordered;
  } const cases[] = {
      {"sorting switched on", [](ListView& l) { l.SetSorted(true); }, true},
      {"sorted by another column",
       [](ListView& l) {
         // Each case that turns sorting on first takes the changes, so only the step after that is
         // judged.
         l.SetSorted(true);
         l.TakeChanges();
         l.SetSortKey(1);
       },
       true},
      {"order reversed",
       [](ListView& l) {
         l.SetSorted(true);
         l.TakeChanges();
         l.SetOrder(SortOrder::Descending);
       },
       true},
      {"the sort column of a drawn item changed",
       [](ListView& l) {
         l.SetSorted(true);
         l.TakeChanges();
         // The item's text is the sort column, so a drawn item may have to move.
         l.ItemByKey("K1").SetText("T9");
       },
       true},
      {"another column of a drawn item changed",
       [](ListView& l) {
         l.SetSorted(true);
         l.TakeChanges();
         // Column 1 is not the sort key, so no drawn item can move.
         l.ItemByKey("K1").SetSubItem(1, "别的");
       },
       false},
      {"an item added to a sorted list, and its sort column set",
       [](ListView& l) {
         l.SetSorted(true);
         l.TakeChanges();
         // An item not yet drawn arrives as added, so changing its sort text needs no reorder.
         l.AddItem("K0", "T").SetText("T0");
       },
       false},
      {"the sort key set while not sorted", [](ListView& l) { l.SetSortKey(2); }, false},
      {"sorting switched off",
       [](ListView& l) {
         l.SetSorted(true);
         l.TakeChanges();
         // Switching sorting off is not recorded as a reorder.
         l.SetSorted(false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView fresh{"lvw"};
    fresh.AddColumn("编号", 1000);
    fresh.AddColumn("名称", 1000);
    fresh.AddColumn("日期", 1000);
    // The items are added out of key order, K2 before K1, so a sort would move drawn items.
    for (const char* key : {"K2", "K1", "K3"}) fresh.AddItem(key, key).SetSubItem(1, key);
    // Taken so that the record holds only what c.change does.
    fresh.TakeChanges();
    c.change(fresh);
    EXPECT_EQ(fresh.TakeChanges().reordered, c.reordered);
  }
}

// The order a stable sort of every item gives, for comparison.
std::vector<std::string> StableOrder(const ListView& list, int column, SortOrder order) {
  std::vector<ListItem*> items;
  // Collects every shown item, then sorts by tag to restore the order of addition before the
  // stable sort by text.
  for (const std::string& key : list.ShownKeys()) items.push_back(list.FindItem(key));
  std::sort(items.begin(), items.end(), [](const ListItem* a, const ListItem* b) {
    return a->Tag() < b->Tag();  // the order of addition, kept in the tag
  });
  std::stable_sort(items.begin(), items.end(), [&](const ListItem* a, const ListItem* b) {
    std::string ta = a->ColumnText(column), tb = b->ColumnText(column);
    for (auto* t : {&ta, &tb}) {
      // Only ASCII A to Z are lowered, so "T3" and "t3" compare equal and keep their add order.
      std::transform(t->begin(), t->end(), t->begin(), [](char ch) {
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
      });
    }
    // Descending swaps the operands rather than negating the result, so ties keep add order in
    // both directions.
    return order == SortOrder::Ascending ? ta < tb : tb < ta;
  });
  return Keys(items);
}

TEST_F(ListRecordTest, ItemsAddedToASortedListStandInTheSortOrderOnceReadWithTiesInAddOrder) {
  // Given a sorted list whose order was read, items added a few at a time
  // (equal texts, texts before, among and after the others), with reads in
  // between and changes of settled items, stand where a stable sort of all
  // of them puts them.
  ListView sorted{"lvw"};
  sorted.AddColumn("编号", 1000);
  sorted.AddColumn("名称", 1000);
  int added = 0;
  const auto add = [&](const std::string& number) {
    ListItem& item = sorted.AddItem("K" + std::to_string(++added), number);
    // The tag is one character, 'A' plus the running count: K1 gets 'B' and K2 gets 'C', and
    // StableOrder sorts on it to restore add order.
    item.SetTag(std::string(1, static_cast<char>('A' + added)));
  };
  sorted.SetSorted(true);
  // These three are in the list before its order is first read.
  for (const char* n : {"T5", "T1", "T3"}) add(n);
  EXPECT_EQ(sorted.ShownKeys(), StableOrder(sorted, 0, SortOrder::Ascending));

  // The empty round adds nothing and instead moves a settled item: K2's text goes from T1 to T8.
  const std::vector<std::vector<const char*>> rounds = {
      {"T3", "t3", "T0"}, {"T9"}, {"T4", "T2", "T5", "T1"}, {}, {"T6"}};
  for (const auto& round : rounds) {
    for (const char* n : round) add(n);
    if (round.empty()) sorted.ItemByKey("K2").SetText("T8");  // a settled item moves
    EXPECT_EQ(sorted.ShownKeys(), StableOrder(sorted, 0, SortOrder::Ascending));
  }
  sorted.SetOrder(SortOrder::Descending);
  add("T7");
  add("T7");
  const std::vector<std::string> expected = StableOrder(sorted, 0, SortOrder::Descending);
  EXPECT_EQ(sorted.ShownKeys(), expected);
  // Index counts from 1, so K1's expected place is its offset in expected plus 1.
  const auto k1 = std::find(expected.begin(), expected.end(), "K1") - expected.begin() + 1;
  EXPECT_EQ(sorted.ItemByKey("K1").Index(), k1);
}

// ------------------------------------------------------------------ tree

class TreeRecordTest : public ::testing::Test {
 protected:
  // R1 with two children, R1gi102 selected.
  TreeRecordTest() {
    tree.AddNode("", "R1", "实际成本法部分", 1, 2);
    tree.AddNode("R1", "R1gi101", "合同登记", 1, 2);
    tree.AddNode("R1", "R1gi102", "合同变更", 1, 2).SetSelected(true);
    tree.TakeChanges();  // the renderer has drawn these
  }
  TreeView tree{"tvwTplType"};
};

TEST_F(TreeRecordTest, NodesAddedComeParentsFirstAndTheirOwnChangesFoldIn) {
  tree.AddNode("", "R2", "计划成本法部分", 1, 2);
  tree.AddNode("R2", "R2gi101", "合同登记", 1, 2).EnsureVisible();  // expands R2, added too
  tree.AddNode("R1", "R1gi103", "补充合同", 1, 2);
  // R2gi101 was added since the last take, so its new text folds into its added entry and changed
  // stays empty.
  tree.NodeByKey("R2gi101").SetText("合同登记(计划)");

  const TreeViewChanges changes = tree.TakeChanges();
  EXPECT_FALSE(changes.reset);
  // A parent comes before its children, and otherwise the add order holds, so R1gi103, added last
  // under the older R1, follows R2's pair.
  EXPECT_EQ(Keys(changes.added), (std::vector<std::string>{"R2", "R2gi101", "R1gi103"}));
  EXPECT_TRUE(changes.changed.empty());
  EXPECT_FALSE(changes.selectionChanged);
}

TEST_F(TreeRecordTest, NodesTheRendererHasAreNamedOnceAndAClickNamesOnlyTheTwoSelected) {
  tree.NodeByKey("R1gi101").SetText("合同");
  tree.NodeByKey("R1gi101").SetImage(3);
  // Expanding R1 counts as a change of R1.
  tree.NodeByKey("R1").SetExpanded(true);
  tree.NodeByKey("R1gi101").SetSelectedImage(4);
  TreeViewChanges changes = tree.TakeChanges();
  // R1gi101 appears once for three changes, and ahead of R1 because it was changed first.
  EXPECT_EQ(Keys(changes.changed), (std::vector<std::string>{"R1gi101", "R1"}));

  // The click only moves the selection from R1gi102 to R1gi101.
  tree.ClickNode("R1gi101");
  changes = tree.TakeChanges();
  EXPECT_TRUE(changes.changed.empty()) << "no caption, picture or expansion changed";
  EXPECT_TRUE(changes.added.empty());
  EXPECT_TRUE(changes.selectionChanged);
  EXPECT_EQ(KeyOf(changes.oldSelected), "R1gi102");
  EXPECT_EQ(KeyOf(changes.newSelected), "R1gi101");
}

TEST_F(TreeRecordTest, ClearIsAResetThatForgetsWhatWentBefore) {
  tree.NodeByKey("R1gi101").SetText("合同");
  tree.ClickNode("R1gi101");
  // Clear drops the earlier text change and the click, so only the reset and the nodes added after
  // it remain.
  tree.Clear();
  tree.AddNode("", "R1", "事务类型", 1, 2);
  tree.AddNode("R1", "R1gi201", "付款申请", 1, 2).SetSelected(true);

  const TreeViewChanges changes = tree.TakeChanges();
  EXPECT_TRUE(changes.reset);
  EXPECT_EQ(Keys(changes.added), (std::vector<std::string>{"R1", "R1gi201"}));
  EXPECT_TRUE(changes.changed.empty());
  // The old selection went with the reset; the new one is the node selected after Clear.
  EXPECT_EQ(KeyOf(changes.oldSelected), "-");
  EXPECT_EQ(KeyOf(changes.newSelected), "R1gi201");
}

}  // namespace
}  // namespace platform::controls
