// A tree view drawn from a source must behave as the same nodes added one by
// one do: the same dump, the same keys and user actions, the same selection.
// Beyond that it shows part of its source (a search) and tells a renderer
// which rows are in sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/controls/tree_source.h"
#include "platform/controls/tree_view.h"
#include "platform/text.h"
#include "tests/controls/com_error.h"

namespace platform::controls {
namespace {

// Nodes in a vector, in order: a parent before its children.
class VectorSource : public TreeSource {
 public:
  struct Row {
    std::string key;
    std::string caption;
    std::size_t parent;
  };
  explicit VectorSource(std::vector<Row> rows) : rows_(std::move(rows)) {}

  std::size_t Count() const override { return rows_.size(); }
  std::size_t Parent(std::size_t node) const override { return rows_[node].parent; }
  std::size_t SubtreeEnd(std::size_t node) const override {
    std::size_t end = node + 1;
    while (end < rows_.size() && Under(end, node)) ++end;
    return end;
  }
  std::string Key(std::size_t node) const override { return rows_[node].key; }
  std::string Caption(std::size_t node) const override { return rows_[node].caption; }
  int Image(std::size_t node) const override { return SubtreeEnd(node) > node + 1 ? 1 : 3; }
  int SelectedImage(std::size_t node) const override { return SubtreeEnd(node) > node + 1 ? 2 : 3; }
  std::optional<std::size_t> Find(std::string_view key) const override {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (text::EqualsNoCase(rows_[i].key, key)) return i;
    }
    return std::nullopt;
  }

  // The same nodes added one by one to `tree`.
  void AddTo(TreeView& tree) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const std::size_t p = rows_[i].parent;
      tree.AddNode(p == kNone ? std::string() : rows_[p].key, rows_[i].key, rows_[i].caption,
                   Image(i), SelectedImage(i));
    }
  }

 private:
  bool Under(std::size_t node, std::size_t ancestor) const {
    for (std::size_t p = rows_[node].parent; p != kNone; p = rows_[p].parent) {
      if (p == ancestor) return true;
    }
    return false;
  }

  std::vector<Row> rows_;
};

constexpr std::size_t kNone = TreeSource::kNone;

// A small chart of accounts: two top-level accounts with children, one
// grandchild, and an account on its own.
VectorSource Chart() {
  return VectorSource({{"A1", "1001 库存现金", kNone},
                       {"A2", "1002 银行存款", kNone},
                       {"A3", "1002.01 工商银行", 1},
                       {"A4", "1002.01.01 工商银行基本户", 2},
                       {"A5", "1002.02 建设银行", 1},
                       {"A6", "2202 应付账款", kNone},
                       {"A7", "2202.001 应付工程款", 5}});
}

class TreeSourceTest : public ::testing::Test {
 protected:
  TreeSourceTest() {
    source.AddTo(added);
    sourced.SetSource(&source);
    for (TreeView* tree : {&added, &sourced}) {
      tree->NodeClick.Connect(
          [this, tree](Node& n) { events[tree].push_back("click " + n.Key()); });
      tree->Expand.Connect([this, tree](Node& n) { events[tree].push_back("expand " + n.Key()); });
      tree->Collapse.Connect(
          [this, tree](Node& n) { events[tree].push_back("collapse " + n.Key()); });
    }
  }

  // The keys of the rows in sight.
  std::string Rows() const {
    std::string out;
    for (const uint32_t node : sourced.VisibleNodes()) out += source.Key(node) + " ";
    return out;
  }

  VectorSource source = Chart();
  TreeView added{"tvwAdded"};
  TreeView sourced{"tvwAccount"};
  std::map<TreeView*, std::vector<std::string>> events;
};

TEST_F(TreeSourceTest, ASourcedTreeAnswersAsTheSameNodesAddedOneByOne) {
  struct Case {
    const char* name;
    void (*user)(TreeView&);
  };
  const Case cases[] = {
      {"as it opens", [](TreeView&) {}},
      {"a node expanded and another clicked",
       [](TreeView& t) {
         t.ExpandNode("A2");
         t.ClickNode("a5");
       }},
      {"a grandchild made visible and selected by code",
       [](TreeView& t) {
         t.NodeByKey("A4").EnsureVisible();
         t.NodeByKey("A4").SetSelected(true);
       }},
      {"expanded and collapsed again, then double-clicked",
       [](TreeView& t) {
         t.ExpandNode("A6");
         t.CollapseNode("A6");
         t.ExpandNode("A6");
         t.CollapseNode("A6");
         t.DoubleClickNode("A7");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView a{"a"}, s{"s"};
    source.AddTo(a);
    s.SetSource(&source);
    c.user(a);
    c.user(s);
    EXPECT_EQ(s.Dump(), a.Dump());
    ASSERT_EQ(s.NodeCount(), a.NodeCount());
    for (int i = 1; i <= a.NodeCount(); ++i) {
      EXPECT_EQ(s.NodeAt(i).Key(), a.NodeAt(i).Key());
      EXPECT_EQ(s.NodeAt(i).Index(), i);
      EXPECT_EQ(s.NodeAt(i).Depth(), a.NodeAt(i).Depth());
      EXPECT_EQ(s.NodeAt(i).Root().Key(), a.NodeAt(i).Root().Key());
      EXPECT_EQ(s.NodeAt(i).Children().size(), a.NodeAt(i).Children().size());
      EXPECT_EQ(s.NodeAt(i).Expanded(), a.NodeAt(i).Expanded());
    }
    ASSERT_EQ(s.Roots().size(), a.Roots().size());
    EXPECT_EQ(s.Roots().back()->Key(), "A6");
    EXPECT_EQ(s.SelectedNode() != nullptr, a.SelectedNode() != nullptr);
  }
  // The same user actions raise the same events in the same order.
  sourced.ExpandNode("A2");
  added.ExpandNode("A2");
  sourced.DoubleClickNode("A3");
  added.DoubleClickNode("A3");
  EXPECT_EQ(events[&sourced], events[&added]);
  EXPECT_EQ(events[&sourced], (std::vector<std::string>{"expand A2", "click A3"}));
}

TEST_F(TreeSourceTest, WrongKeysAndChangesToTheSourcesNodesRaiseErrors) {
  EXPECT_COM_ERROR(sourced.NodeByKey("A9"), err::kElementNotFound, "Element not found");
  EXPECT_COM_ERROR(sourced.ClickNode("A0"), err::kElementNotFound, "Element not found");
  EXPECT_COM_ERROR(sourced.NodeAt(8), err::kIndexOutOfBounds, "Index out of bounds");
  EXPECT_EQ(sourced.FindNode("x"), nullptr);
  // The source gives the captions and pictures; nodes are not added by hand.
  EXPECT_COM_ERROR(sourced.AddNode("", "B1", "new"), err::kInvalidCall,
                   "this tree's nodes are its source's");
  EXPECT_COM_ERROR(sourced.NodeByKey("A1").SetText("other"), err::kInvalidCall,
                   "the captions and pictures of this tree are its source's");
  EXPECT_EQ(sourced.NodeByKey("A1").Text(), "1001 库存现金");
  // Clear lets the source go: nodes can be added again.
  sourced.Clear();
  EXPECT_EQ(sourced.NodeCount(), 0);
  sourced.AddNode("", "B1", "new");
  EXPECT_EQ(sourced.Dump(), "B1 \"new\" 0/0\n");
}

TEST_F(TreeSourceTest, ShowOnlyShowsTheNodesAboveAndOpensThem) {
  struct Case {
    const char* name;
    std::vector<char> flags;
    std::string dump;
    std::string rows;
  };
  const Case cases[] = {
      {"a grandchild: its parent and grandparent come, open",
       {0, 0, 0, 1, 0, 0, 0},
       "A2 \"1002 银行存款\" 1/2 expanded\n"
       "  A3 \"1002.01 工商银行\" 1/2 expanded\n"
       "    A4 \"1002.01.01 工商银行基本户\" 3/3\n",
       "A2 A3 A4 "},
      {"a parent alone stays shut: nothing under it is shown",
       {0, 1, 0, 0, 0, 0, 0},
       "A2 \"1002 银行存款\" 1/2\n",
       "A2 "},
      {"two branches",
       {0, 0, 0, 0, 1, 0, 1},
       "A2 \"1002 银行存款\" 1/2 expanded\n"
       "  A5 \"1002.02 建设银行\" 3/3\n"
       "A6 \"2202 应付账款\" 1/2 expanded\n"
       "  A7 \"2202.001 应付工程款\" 3/3\n",
       "A2 A5 A6 A7 "},
      {"none", {0, 0, 0, 0, 0, 0, 0}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sourced.ShowAll();
    sourced.ClickNode("A1");
    sourced.TakeChanges();
    sourced.ShowOnly(c.flags);
    EXPECT_EQ(sourced.Dump(), c.dump);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(sourced.SelectedNode(), nullptr) << "what was selected is gone";
    EXPECT_TRUE(sourced.TakeChanges().reset);
    EXPECT_EQ(sourced.FindNode("A1"), nullptr) << "a node not shown is not in the tree";
  }
  sourced.ShowAll();
  EXPECT_EQ(Rows(), "A1 A2 A6 ");
  EXPECT_EQ(sourced.NodeCount(), 7);
}

TEST_F(TreeSourceTest, TheRowsInSightFollowWhatIsExpanded) {
  EXPECT_EQ(Rows(), "A1 A2 A6 ");
  sourced.TakeChanges();

  // Given A2 expanded by the user, then its child A3
  sourced.ExpandNode("A2");
  sourced.ExpandNode("A3");
  EXPECT_EQ(Rows(), "A1 A2 A3 A4 A5 A6 ");
  EXPECT_EQ(sourced.VisibleRowOf(4), 4u);
  TreeViewChanges changes = sourced.TakeChanges();
  EXPECT_TRUE(changes.rowsChanged);
  ASSERT_EQ(changes.changed.size(), 2u) << "the two nodes draw their expand boxes again";
  EXPECT_EQ(changes.changed[0]->Key(), "A2");

  // When A2 is collapsed, A3 stays open under it and shows again with it
  sourced.CollapseNode("A2");
  EXPECT_EQ(Rows(), "A1 A2 A6 ");
  EXPECT_FALSE(sourced.VisibleRowOf(3).has_value());
  sourced.ExpandNode("A2");
  EXPECT_EQ(Rows(), "A1 A2 A3 A4 A5 A6 ");

  // A click changes no row: only the selection
  sourced.TakeChanges();
  sourced.ClickNode("A5");
  changes = sourced.TakeChanges();
  EXPECT_FALSE(changes.rowsChanged);
  EXPECT_TRUE(changes.selectionChanged);
  EXPECT_EQ(changes.newSelected->Key(), "A5");
  EXPECT_TRUE(sourced.HasShownChildren(1));
  EXPECT_FALSE(sourced.HasShownChildren(4));
}

}  // namespace
}  // namespace platform::controls
