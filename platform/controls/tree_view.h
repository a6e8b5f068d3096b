#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/tree_source.h"

namespace platform::controls {

class ImageList;
class TreeView;

// A node of a tree view. Nodes live as long as their tree's content: Clear
// destroys them. A node of a tree drawn from a source (TreeView::SetSource)
// is made when it is first asked for and lives until the tree shows other
// nodes (ShowAll, ShowOnly, SourceChanged); its caption and pictures are the
// source's.
class Node {
 public:
  Node(TreeView& tree, Node* parent, std::string key, std::string caption, int index);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  // Raises 5 for a node of a source, whose captions are the source's.
  void SetText(std::string caption);
  // 1-based position in the tree's node collection (the order nodes were
  // added; for a source, the order of the nodes shown).
  int Index() const { return index_; }
  // The node's number in the tree's source, or TreeSource::kNone.
  std::size_t SourceIndex() const { return source_; }

  Node* Parent() const { return parent_; }
  bool IsRoot() const { return parent_ == nullptr; }
  // The top-level node this node stands under (itself for a root).
  Node& Root();
  const std::vector<Node*>& Children() const;
  int Depth() const;

  // Indices into the tree's image list; 0 means none. Setting them raises 5
  // for a node of a source.
  int Image() const { return image_; }
  void SetImage(int image);
  int SelectedImage() const { return selectedImage_; }
  void SetSelectedImage(int image);

  bool Expanded() const;
  void SetExpanded(bool v);
  // Selecting a node unselects the one selected before. Raises no event.
  bool Selected() const;
  void SetSelected(bool v);
  // Expands every node above this one so that it can be seen.
  void EnsureVisible();

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

 private:
  friend class TreeView;

  TreeView& tree_;
  Node* parent_;
  mutable std::vector<Node*> children_;  // of a source's node: made when first asked for
  mutable bool childrenKnown_ = true;
  std::size_t source_ = TreeSource::kNone;
  std::string key_;
  std::string text_;
  std::string tag_;
  int index_;
  int image_ = 0;
  int selectedImage_ = 0;
  bool expanded_ = false;
  std::uint64_t recorded_ = 0;  // the change record that names this node already
};

// What changed in a tree view since its renderer last looked (TakeChanges).
// Pointers are to nodes of the tree; after a reset only nodes added since are
// named.
struct TreeViewChanges {
  // Every node the renderer had is gone (Clear): it drops them first.
  bool reset = false;
  // Nodes added, in order of addition: a parent before its children, each
  // the last child of its parent (or the last root) when it was added.
  std::vector<Node*> added;
  // Nodes the renderer had whose caption, images or expanded state changed,
  // each once.
  std::vector<Node*> changed;
  // The selection moved from oldSelected (nullptr: none, or gone with a
  // reset) to newSelected.
  bool selectionChanged = false;
  Node* oldSelected = nullptr;
  Node* newSelected = nullptr;

  // Of a tree drawn from a source: nodes were expanded or collapsed, so the
  // rows in sight (VisibleCount, VisibleNode) are others.
  bool rowsChanged = false;

  bool Empty() const {
    return !reset && added.empty() && changed.empty() && !selectionChanged && !rowsChanged;
  }
};

// A tree of keyed nodes with one selected node.
//
// Every change raises Changed ("Nodes", "SelectedItem", ...) and is kept in a
// record for the renderer (TakeChanges), so that it can draw what changed
// and nothing else.
//
// Keys are compared without regard to case and must be unique among the
// nodes that have one (an empty key is no key). Errors: a key already used
// raises 35602 "Key is not unique in collection"; an unknown parent key or
// node key 35601 "Element not found"; an index outside 1..count 35600
// "Index out of bounds".
class TreeView : public Control {
 public:
  explicit TreeView(std::string name);

  // Adds a node as the last child of the node keyed parentKey, or as the
  // last top-level node when parentKey is empty.
  Node& AddNode(std::string_view parentKey, std::string key, std::string caption, int image = 0,
                int selectedImage = 0);
  int NodeCount() const {
    return static_cast<int>(source_ != nullptr ? shown_.size() : nodes_.size());
  }
  Node& NodeAt(int index);
  Node& NodeByKey(std::string_view key);
  Node* FindNode(std::string_view key) const;
  const std::vector<Node*>& Roots() const;
  // The selected node, or nullptr.
  Node* SelectedNode() const { return selected_; }
  // Removes every node.
  void Clear();

  // Not owned.
  ImageList* Images() const { return images_; }
  void SetImages(ImageList* images);

  // The tooltip window of the tree: there is one unless the tree is told
  // otherwise, and it may be disabled.
  bool HasToolTipWindow() const { return toolTip_.has_value(); }
  void SetHasToolTipWindow(bool v);
  // False when there is no tooltip window.
  bool ToolTipWindowEnabled() const { return toolTip_.value_or(false); }
  void SetToolTipWindowEnabled(bool v);

  bool CanTakeFocus() const override { return true; }

  Event<Node&> NodeClick;
  Event<> DblClick;
  Event<Node&> Expand;
  Event<Node&> Collapse;

  // User actions; an unknown key raises 35601.
  // Gives the tree the focus, selects the node and raises NodeClick.
  bool ClickNode(std::string_view key);
  // The first click selects the node (NodeClick), the second raises DblClick.
  bool DoubleClickNode(std::string_view key);
  // The expand box: sets Expanded and raises Expand or Collapse when it changed.
  bool ExpandNode(std::string_view key);
  bool CollapseNode(std::string_view key);

  // What changed since the last call; starts a new record. For the renderer.
  TreeViewChanges TakeChanges();

  // The tree as text, one node per line, children indented by two blanks:
  //   R1 "实际成本法部分" 1/2 expanded
  //     R1gi101 "合同" 1/2 selected
  // (key, caption, image/selected image, flags).
  std::string Dump() const;

  // ---- a tree drawn from a source
  //
  // A tree of 300,000 nodes holds no object per node: its nodes are the
  // source's (not owned; it outlives the tree's use of it), the tree keeps
  // which are shown and which expanded, and a renderer draws the rows in
  // sight from VisibleNode. The other members work as they do on nodes
  // added one by one (AddNode raises 5); Clear lets the source go.

  // Shows every node of `source`, all collapsed, none selected.
  void SetSource(const TreeSource* source);
  const TreeSource* Source() const { return source_; }
  // Every node of the source shown, all collapsed, none selected.
  void ShowAll();
  // Only the nodes flagged in `shown` (one flag per node of the source) and
  // the nodes above them are shown; each with a node shown under it is
  // expanded, so that every node shown is in sight. None is selected.
  void ShowOnly(const std::vector<char>& shown);
  // The source gained or lost nodes: the tree shows them all (ShowAll).
  void SourceChanged() { ShowAll(); }

  // The rows a renderer draws, in order: the nodes shown that no collapsed
  // node hides. For a tree without a source, none.
  std::size_t VisibleCount() const;
  std::size_t VisibleNode(std::size_t row) const;
  // The same, every row's node in order.
  const std::vector<uint32_t>& VisibleNodes() const {
    VisibleCount();
    return allOpen_ ? shown_ : visible_;
  }
  std::optional<std::size_t> VisibleRowOf(std::size_t node) const;
  // Whether a node of the source has a node shown under it.
  bool HasShownChildren(std::size_t node) const;
  bool SourceExpanded(std::size_t node) const { return (flags_[node] & kExpanded) != 0; }
  // The node of the source, made on first use; nullptr when it is not shown.
  Node* SourceNode(std::size_t node) const;

 private:
  friend class Node;

  void Select(Node* node);
  // A node's caption, images or expanded state changed.
  void NodeChanged(Node& node);

  // Of a source: the shown nodes changed.
  void ReadSource();
  void ShowNodes(const std::vector<char>& shown, bool expandToShown);
  void SetSourceExpanded(Node& node, bool v);
  void FindChildren(const Node& node) const;
  std::size_t ShownPosition(std::size_t node) const;  // first shown at or after node
  void DumpSource(std::string& out) const;

  std::vector<std::unique_ptr<Node>> nodes_;
  mutable std::vector<Node*> roots_;
  std::unordered_map<std::string, Node*> byKey_;  // lower-case key
  Node* selected_ = nullptr;
  TreeViewChanges changes_;
  std::uint64_t record_ = 1;  // the number of the record being kept
  ImageList* images_ = nullptr;
  std::optional<bool> toolTip_ = true;

  // Of a source: the parents and subtrees of its nodes, read once, and per
  // node whether it is shown, expanded, with a shown node under it.
  static constexpr uint8_t kShown = 1, kExpanded = 2, kShownBelow = 4;
  static constexpr uint32_t kNoParent = static_cast<uint32_t>(-1);
  const TreeSource* source_ = nullptr;
  std::vector<uint32_t> parents_;
  std::vector<uint32_t> ends_;
  std::vector<uint8_t> flags_;
  std::vector<uint32_t> shown_;  // the nodes shown, in order
  // Every shown node with a shown node under it is expanded: the rows in
  // sight are the shown nodes.
  bool allOpen_ = false;
  mutable std::vector<uint32_t> visible_;
  mutable bool visibleKnown_ = false;
  mutable std::unordered_map<std::size_t, std::unique_ptr<Node>> made_;
  mutable bool rootsKnown_ = true;
};

}  // namespace platform::controls
