#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/controls/control.h"

namespace platform::controls {

class ImageList;
class TreeView;

// A node of a tree view. Nodes live as long as their tree's content: Clear
// destroys them.
class Node {
 public:
  Node(TreeView& tree, Node* parent, std::string key, std::string caption, int index);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string caption);
  // 1-based position in the tree's node collection (the order nodes were added).
  int Index() const { return index_; }

  Node* Parent() const { return parent_; }
  bool IsRoot() const { return parent_ == nullptr; }
  // The top-level node this node stands under (itself for a root).
  Node& Root();
  const std::vector<Node*>& Children() const { return children_; }
  int Depth() const;

  // Indices into the tree's image list; 0 means none.
  int Image() const { return image_; }
  void SetImage(int image);
  int SelectedImage() const { return selectedImage_; }
  void SetSelectedImage(int image);

  bool Expanded() const { return expanded_; }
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
  std::vector<Node*> children_;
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

  bool Empty() const { return !reset && added.empty() && changed.empty() && !selectionChanged; }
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
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  Node& NodeAt(int index);
  Node& NodeByKey(std::string_view key);
  Node* FindNode(std::string_view key) const;
  const std::vector<Node*>& Roots() const { return roots_; }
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

 private:
  friend class Node;

  void Select(Node* node);
  // A node's caption, images or expanded state changed.
  void NodeChanged(Node& node);

  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<Node*> roots_;
  std::unordered_map<std::string, Node*> byKey_;  // lower-case key
  Node* selected_ = nullptr;
  TreeViewChanges changes_;
  std::uint64_t record_ = 1;  // the number of the record being kept
  ImageList* images_ = nullptr;
  std::optional<bool> toolTip_ = true;
};

}  // namespace platform::controls
