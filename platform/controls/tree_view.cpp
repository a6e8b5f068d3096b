/*
 * Holds the member code of tree nodes and of a tree view whose nodes are added one by one, and
 * hands a tree drawn from a source to its own helpers (SourceNode, SourceExpanded,
 * SetSourceExpanded, DumpSource). Every change passes through NodeChanged or Select, which note it
 * in changes_ and raise Changed. TakeChanges gives that note to the renderer and starts a new
 * record. The user-action methods look the key up before they check Available, so an unknown key
 * raises even on a tree that cannot act.
 */
#include "platform/controls/tree_view.h"

#include "platform/controls/errors.h"
#include "platform/controls/key_place.h"
#include "platform/error.h"
#include "platform/text.h"

namespace platform::controls {

Node::Node(TreeView& tree, Node* parent, std::string key, std::string caption, int index)
    : tree_(tree),
      parent_(parent),
      key_(std::move(key)),
      text_(std::move(caption)),
      index_(index) {}

namespace {

// A node of a source takes its caption and pictures from the source.
void RefuseSourced(const Node& node) {
  // Only SourceNode sets source_, so nodes added with AddNode pass this check.
  if (node.SourceIndex() != TreeSource::kNone) {
    platform::Raise(err::kInvalidCall, "the captions and pictures of this tree are its source's",
                    "TreeView");
  }
}

}  // namespace

void Node::SetText(std::string caption) {
  RefuseSourced(*this);
  // An equal caption returns early: nothing is recorded and Changed is not raised.
  if (text_ == caption) return;
  text_ = std::move(caption);
  tree_.NodeChanged(*this);
}

Node& Node::Root() {
  Node* n = this;
  while (n->parent_ != nullptr) n = n->parent_;
  return *n;
}

int Node::Depth() const {
  int d = 0;
  for (const Node* n = parent_; n != nullptr; n = n->parent_) ++d;
  return d;
}

const std::vector<Node*>& Node::Children() const {
  // Children of a source's node are gathered on first ask. Nodes from AddNode start known, with
  // children_ filled by AddNode.
  if (!childrenKnown_) tree_.FindChildren(*this);
  return children_;
}

void Node::SetImage(int image) {
  RefuseSourced(*this);
  if (image_ == image) return;
  image_ = image;
  tree_.NodeChanged(*this);
}

void Node::SetSelectedImage(int image) {
  RefuseSourced(*this);
  if (selectedImage_ == image) return;
  selectedImage_ = image;
  tree_.NodeChanged(*this);
}

bool Node::Expanded() const {
  // A source's node keeps its expanded state in the tree's flags, by source number, not in
  // expanded_.
  return source_ != TreeSource::kNone ? tree_.SourceExpanded(source_) : expanded_;
}

void Node::SetExpanded(bool v) {
  if (source_ != TreeSource::kNone) {
    tree_.SetSourceExpanded(*this, v);
    return;
  }
  if (expanded_ == v) return;
  expanded_ = v;
  tree_.NodeChanged(*this);
}

bool Node::Selected() const {
  return tree_.selected_ == this;
}

void Node::SetSelected(bool v) {
  // Unselecting a node that is not the selected one leaves the selection alone.
  if (v)
    tree_.Select(this);
  else if (Selected())
    tree_.Select(nullptr);
}

void Node::EnsureVisible() {
  // Only the nodes above are expanded, not this node itself.
  for (Node* n = parent_; n != nullptr; n = n->parent_) n->SetExpanded(true);
}

TreeView::TreeView(std::string name) : Control("TreeView", std::move(name)) {}

Node& TreeView::AddNode(std::string_view parentKey, std::string key, std::string caption, int image,
                        int selectedImage) {
  if (source_ != nullptr)
    platform::Raise(err::kInvalidCall, "this tree's nodes are its source's", "TreeView");
  Node* parent = nullptr;
  // An unknown parent key raises here, before the new node exists.
  if (!parentKey.empty()) parent = &NodeByKey(parentKey);
  KeyPlace place(byKey_, key);
  nodes_.push_back(std::make_unique<Node>(*this, parent, std::move(key), std::move(caption),
                                          static_cast<int>(nodes_.size()) + 1));
  Node* node = nodes_.back().get();
  place.Fill(node);
  node->image_ = image;
  node->selectedImage_ = selectedImage;
  (parent != nullptr ? parent->children_ : roots_).push_back(node);
  // Marked as named in this record, because it is already listed in added and must not also appear
  // in changed.
  node->recorded_ = record_;
  changes_.added.push_back(node);
  NotifyChanged("Nodes");
  return *node;
}

Node& TreeView::NodeAt(int index) {
  if (index < 1 || index > NodeCount()) RaiseIndexOutOfBounds();
  // For a source, the index counts shown nodes; shown_ maps it to a source number, and SourceNode
  // makes the Node on first use.
  if (source_ != nullptr) return *SourceNode(shown_[static_cast<std::size_t>(index - 1)]);
  return *nodes_[static_cast<std::size_t>(index - 1)];
}

Node& TreeView::NodeByKey(std::string_view key) {
  Node* node = FindNode(key);
  if (node == nullptr) RaiseElementNotFound();
  return *node;
}

Node* TreeView::FindNode(std::string_view key) const {
  if (key.empty()) return nullptr;
  if (source_ != nullptr) {
    const std::optional<std::size_t> node = source_->Find(key);
    return node ? SourceNode(*node) : nullptr;
  }
  // byKey_ holds lower-cased keys, so lowering the asked key makes the lookup ignore case.
  const auto it = byKey_.find(text::ToLowerAscii(key));
  return it == byKey_.end() ? nullptr : it->second;
}

void TreeView::Clear() {
  if (source_ != nullptr) {
    selected_ = nullptr;
    made_.clear();
    source_ = nullptr;
    parents_ = {};
    ends_ = {};
    flags_ = {};
    shown_ = {};
    allOpen_ = false;
    visible_ = {};
    visibleKnown_ = false;
    roots_.clear();
    // Roots stay known and empty, so Roots() needs no source.
    rootsKnown_ = true;
    // The record is replaced, not added to: after a reset, only later changes are named.
    changes_ = TreeViewChanges{};
    changes_.reset = true;
    NotifyChanged("SelectedItem");
    NotifyChanged("Nodes");
    return;
  }
  // Clearing an empty tree raises no Changed.
  if (nodes_.empty()) return;
  selected_ = nullptr;
  byKey_.clear();
  roots_.clear();
  nodes_.clear();
  changes_ = TreeViewChanges{};
  changes_.reset = true;
  NotifyChanged("SelectedItem");
  NotifyChanged("Nodes");
}

void TreeView::SetImages(ImageList* images) {
  Assign(images_, images, "ImageList");
}

void TreeView::SetHasToolTipWindow(bool v) {
  // No value means no window; a value is whether the window is enabled, and turning the window on
  // makes it enabled.
  if (v == toolTip_.has_value()) return;
  if (v)
    toolTip_ = true;
  else
    toolTip_.reset();
  NotifyChanged("ToolTips");
}

void TreeView::SetToolTipWindowEnabled(bool v) {
  if (!toolTip_ || *toolTip_ == v) return;
  toolTip_ = v;
  NotifyChanged("ToolTips");
}

void TreeView::Select(Node* node) {
  if (selected_ == node) return;
  // oldSelected comes from the first move in a record and newSelected from the last: A to B to C
  // between two takes gives old A, new C.
  if (!changes_.selectionChanged) {
    changes_.selectionChanged = true;
    changes_.oldSelected = selected_;
  }
  selected_ = node;
  changes_.newSelected = node;
  NotifyChanged("SelectedItem");
}

void TreeView::NodeChanged(Node& node) {
  // A node added since the renderer looked is drawn as it is then.
  if (node.recorded_ != record_) {
    // Names each node once per record. Source nodes start at 0 and record_ starts at 1, so their
    // first change is always listed.
    node.recorded_ = record_;
    changes_.changed.push_back(&node);
  }
  NotifyChanged("Nodes");
}

TreeViewChanges TreeView::TakeChanges() {
  TreeViewChanges taken = std::move(changes_);
  changes_ = TreeViewChanges{};
  // Raising record_ makes every node's recorded_ stale, so the next record lists changed nodes
  // again.
  ++record_;
  return taken;
}

bool TreeView::ClickNode(std::string_view key) {
  Node& node = NodeByKey(key);
  if (!Available()) return false;
  FocusOnClick();
  Select(&node);
  NodeClick.Raise(node);
  return true;
}

bool TreeView::DoubleClickNode(std::string_view key) {
  if (!ClickNode(key)) return false;
  DblClick.Raise();
  return true;
}

bool TreeView::ExpandNode(std::string_view key) {
  Node& node = NodeByKey(key);
  if (!Available()) return false;
  // Expand is raised only when the state really changes; the call still reports success.
  if (!node.Expanded()) {
    node.SetExpanded(true);
    Expand.Raise(node);
  }
  return true;
}

bool TreeView::CollapseNode(std::string_view key) {
  Node& node = NodeByKey(key);
  if (!Available()) return false;
  if (node.Expanded()) {
    node.SetExpanded(false);
    Collapse.Raise(node);
  }
  return true;
}

namespace {

void DumpNode(const Node& node, std::string& out) {
  // Two blanks per level of depth.
  out.append(static_cast<std::size_t>(node.Depth()) * 2, ' ');
  out += node.Key() + " \"" + node.Text() + "\" " + std::to_string(node.Image()) + "/" +
         std::to_string(node.SelectedImage());
  if (node.Expanded()) out += " expanded";
  if (node.Selected()) out += " selected";
  out += '\n';
  // Depth first, so every parent line comes before its children's lines.
  for (const Node* child : node.Children()) DumpNode(*child, out);
}

}  // namespace

std::string TreeView::Dump() const {
  std::string out;
  // Printed from the shown list, without making Node objects.
  if (source_ != nullptr) {
    DumpSource(out);
    return out;
  }
  for (const Node* root : roots_) DumpNode(*root, out);
  return out;
}

}  // namespace platform::controls
