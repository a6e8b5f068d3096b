/*
 * Tests the TreeView control against a fixed tree of two roots, each with child nodes. The tests
 * cover numbering and key lookup, the error codes for bad keys and indexes, click selection and
 * the NodeClick event, Expand and Collapse events, Clear, and Changed notifications. The fixture's
 * NodeClick handler records each node's key together with its selected state at the moment the
 * event fires. That lets the tests tell whether selection happens before the event.
 */
#include "platform/controls/tree_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// Two costing-method roots with their transaction types, as the browser builds them.
class TreeViewTest : public ::testing::Test {
 protected:
  // An empty parent key makes a root node. Nodes are numbered in the order they are added: R1=1,
  // R1gi101=2, R1gi102=3, R2=4, R2gi101=5. The two trailing numbers show up in Dump as "1/2".
  TreeViewTest() {
    tree.AddNode("", "R1", "实际成本法部分", 1, 2);
    tree.AddNode("R1", "R1gi101", "合同", 1, 2);
    tree.AddNode("R1", "R1gi102", "付款申请", 1, 2);
    tree.AddNode("", "R2", "计划成本法部分", 1, 2);
    tree.AddNode("R2", "R2gi101", "合同", 1, 2);
    // The " (selected)" suffix is read while the event runs, so a recorded suffix proves the node
    // was already selected when NodeClick was raised.
    tree.NodeClick.Connect(
        [this](Node& n) { clicks.push_back(n.Key() + (n.Selected() ? " (selected)" : "")); });
  }

  TreeView tree{"tvwTplType"};
  std::vector<std::string> clicks;
};

TEST_F(TreeViewTest, DumpShowsNodesByDepthWithImagesAndState) {
  // Given the second type node made visible and selected by code
  tree.NodeByKey("R1gi102").EnsureVisible();
  tree.NodeByKey("R1gi102").SetSelected(true);

  // Dump indents two spaces per depth and writes the key, the quoted text and the image pair. It
  // then adds flags such as expanded or selected.
  EXPECT_EQ(tree.Dump(),
            "R1 \"实际成本法部分\" 1/2 expanded\n"
            "  R1gi101 \"合同\" 1/2\n"
            "  R1gi102 \"付款申请\" 1/2 selected\n"
            "R2 \"计划成本法部分\" 1/2\n"
            "  R2gi101 \"合同\" 1/2\n");
  EXPECT_TRUE(clicks.empty()) << "selecting by code raises no NodeClick";
}

TEST_F(TreeViewTest, NodesAreNumberedInTheOrderAdded) {
  ASSERT_EQ(tree.NodeCount(), 5);
  EXPECT_EQ(tree.NodeAt(2).Key(), "R1gi101");
  EXPECT_EQ(tree.NodeAt(4).Key(), "R2");
  EXPECT_EQ(tree.NodeAt(5).Index(), 5);
  EXPECT_TRUE(tree.NodeAt(4).IsRoot());
  EXPECT_FALSE(tree.NodeAt(5).IsRoot());
  EXPECT_EQ(&tree.NodeAt(5).Root(), &tree.NodeAt(4));
  // The lowercase "r2gi101" still finds the node added as R2gi101.
  EXPECT_EQ(tree.NodeByKey("r2gi101").Text(), "合同") << "keys compare without case";
}

// A duplicate key is rejected even when only its case differs, and a parent key that does not
// exist counts as not found. Valid indexes run from 1 to 5 here, so both 0 and 6 raise.
TEST_F(TreeViewTest, AddingOrFindingWrongKeysRaisesTheControlsErrors) {
  EXPECT_COM_ERROR(tree.AddNode("R2", "R2gi101", "again"), err::kKeyNotUnique,
                   "Key is not unique in collection");
  EXPECT_COM_ERROR(tree.AddNode("", "r1", "same key in other case"), err::kKeyNotUnique,
                   "Key is not unique in collection");
  EXPECT_COM_ERROR(tree.AddNode("R9", "R9gi1", "orphan"), err::kElementNotFound,
                   "Element not found");
  EXPECT_COM_ERROR(tree.NodeAt(6), err::kIndexOutOfBounds, "Index out of bounds");
  EXPECT_COM_ERROR(tree.NodeAt(0), err::kIndexOutOfBounds, "Index out of bounds");
  EXPECT_COM_ERROR(tree.ClickNode("R3"), err::kElementNotFound, "Element not found");
  // None of the failed adds above changed the count.
  EXPECT_EQ(tree.NodeCount(), 5) << "a failed add adds nothing";
}

TEST_F(TreeViewTest, ClickingANodeSelectsItBeforeNodeClick) {
  EXPECT_TRUE(tree.ClickNode("R1gi101"));
  EXPECT_TRUE(tree.ClickNode("R2"));

  EXPECT_EQ(clicks, (std::vector<std::string>{"R1gi101 (selected)", "R2 (selected)"}));
  EXPECT_EQ(tree.SelectedNode(), &tree.NodeByKey("R2"));
  // Clicking R2 took the selection away from R1gi101.
  EXPECT_FALSE(tree.NodeByKey("R1gi101").Selected()) << "one selected node";
}

// The loop reuses one fixture, so each case sets both flags. The hidden case stays enabled and the
// disabled case stays visible, which isolates each flag. Both ClickNode and MoveMouse report
// false.
TEST_F(TreeViewTest, UnavailableTreeIgnoresClicks) {
  struct Case {
    const char* name;
    bool visible;
    bool enabled;
  } const cases[] = {{"hidden", false, true}, {"disabled", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.SetVisible(c.visible);
    tree.SetEnabled(c.enabled);
    EXPECT_FALSE(tree.ClickNode("R1gi101"));
    EXPECT_FALSE(tree.MoveMouse(0, 0, 10, 10));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(tree.SelectedNode(), nullptr);
  }
}

// A second ExpandNode on an already expanded node raises nothing. Collapsing R2, which was never
// expanded, raises nothing either.
TEST_F(TreeViewTest, ExpandBoxRaisesExpandAndCollapseOnlyOnChange) {
  std::vector<std::string> seen;
  tree.Expand.Connect([&](Node& n) { seen.push_back("expand " + n.Key()); });
  tree.Collapse.Connect([&](Node& n) { seen.push_back("collapse " + n.Key()); });

  tree.ExpandNode("R1");
  tree.ExpandNode("R1");
  tree.CollapseNode("R1");
  tree.CollapseNode("R2");

  EXPECT_EQ(seen, (std::vector<std::string>{"expand R1", "collapse R1"}));
  EXPECT_FALSE(tree.NodeByKey("R1").Expanded());
}

// The final add reuses key R1, showing Clear frees keys for reuse.
TEST_F(TreeViewTest, ClearRemovesNodesAndSelectionAndFreesTheKeys) {
  tree.ClickNode("R1gi101");
  tree.Clear();
  EXPECT_EQ(tree.NodeCount(), 0);
  EXPECT_EQ(tree.SelectedNode(), nullptr);
  EXPECT_EQ(tree.Dump(), "");
  EXPECT_NO_THROW(tree.AddNode("", "R1", "事务类型"));
}

// Changed carries the name of the property that changed. Setting the same text raises nothing. The
// real text change raises "Nodes" and the click raises "SelectedItem".
TEST_F(TreeViewTest, ChangesReachRenderersThroughChanged) {
  std::vector<std::string> changes;
  tree.Changed.Connect([&](std::string_view p) { changes.emplace_back(p); });
  tree.NodeByKey("R2").SetText("计划成本法部分");  // same text: no change
  tree.NodeByKey("R2").SetText("计划成本");
  tree.ClickNode("R2");
  EXPECT_EQ(changes, (std::vector<std::string>{"Nodes", "SelectedItem"}));
}

}  // namespace
}  // namespace platform::controls
