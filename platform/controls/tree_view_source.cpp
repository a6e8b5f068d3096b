// A tree view drawn from a source: which nodes are shown, which expanded,
// the rows in sight, and the Node objects made for the nodes asked for.

#include <algorithm>

#include "platform/controls/tree_view.h"

namespace platform::controls {

void TreeView::SetSource(const TreeSource* source) {
  Clear();  // the nodes shown before go, added ones or a source's
  source_ = source;
  if (source_ != nullptr) ShowAll();
}

void TreeView::ReadSource() {
  const std::size_t n = source_->Count();
  parents_.resize(n);
  ends_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t p = source_->Parent(i);
    parents_[i] = p == TreeSource::kNone ? kNoParent : static_cast<uint32_t>(p);
    ends_[i] = static_cast<uint32_t>(source_->SubtreeEnd(i));
  }
}

void TreeView::ShowAll() {
  if (source_ == nullptr) return;
  ReadSource();
  ShowNodes(std::vector<char>(source_->Count(), 1), false);
}

void TreeView::ShowOnly(const std::vector<char>& shown) {
  if (source_ == nullptr) return;
  ShowNodes(shown, true);
}

// One pass over the flags and no call to the source: a search that shows
// 300,000 nodes costs little beside the search itself.
void TreeView::ShowNodes(const std::vector<char>& shown, bool expandToShown) {
  const std::size_t n = parents_.size();
  const uint8_t open = expandToShown ? (kShownBelow | kExpanded) : kShownBelow;
  flags_.assign(n, 0);
  shown_.clear();
  std::vector<uint32_t> above;
  for (std::size_t i = 0; i < n && i < shown.size(); ++i) {
    if (shown[i] == 0) continue;
    // The nodes above that are not shown yet come after every node shown so
    // far (a subtree is one run): they are shown here, in their order.
    above.clear();
    for (uint32_t p = parents_[i]; p != kNoParent && (flags_[p] & kShown) == 0; p = parents_[p]) {
      above.push_back(p);
    }
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
      flags_[*it] |= kShown;
      if (parents_[*it] != kNoParent) flags_[parents_[*it]] |= open;
      shown_.push_back(*it);
    }
    flags_[i] |= kShown;
    if (parents_[i] != kNoParent) flags_[parents_[i]] |= open;
    shown_.push_back(static_cast<uint32_t>(i));
  }
  allOpen_ = expandToShown;
  selected_ = nullptr;
  made_.clear();
  roots_.clear();
  rootsKnown_ = false;
  visibleKnown_ = false;
  changes_ = TreeViewChanges{};
  changes_.reset = true;
  NotifyChanged("SelectedItem");
  NotifyChanged("Nodes");
}

std::size_t TreeView::ShownPosition(std::size_t node) const {
  return static_cast<std::size_t>(std::lower_bound(shown_.begin(), shown_.end(), node) -
                                  shown_.begin());
}

bool TreeView::HasShownChildren(std::size_t node) const {
  return source_ != nullptr && node < flags_.size() && (flags_[node] & kShownBelow) != 0;
}

std::size_t TreeView::VisibleCount() const {
  if (source_ == nullptr) return 0;
  if (allOpen_) return shown_.size();
  if (!visibleKnown_) {
    visible_.clear();
    for (std::size_t k = 0; k < shown_.size();) {
      const std::size_t node = shown_[k];
      visible_.push_back(shown_[k]);
      // A collapsed node hides its subtree, one run of the shown nodes.
      const uint8_t f = flags_[node];
      k = (f & kExpanded) == 0 && (f & kShownBelow) != 0 ? ShownPosition(ends_[node]) : k + 1;
    }
    visibleKnown_ = true;
  }
  return visible_.size();
}

std::size_t TreeView::VisibleNode(std::size_t row) const {
  return VisibleNodes().at(row);
}

std::optional<std::size_t> TreeView::VisibleRowOf(std::size_t node) const {
  const std::vector<uint32_t>& rows = VisibleNodes();
  const auto it = std::lower_bound(rows.begin(), rows.end(), node);
  if (it == rows.end() || *it != node) return std::nullopt;
  return static_cast<std::size_t>(it - rows.begin());
}

Node* TreeView::SourceNode(std::size_t node) const {
  if (source_ == nullptr || node >= flags_.size() || (flags_[node] & kShown) == 0) return nullptr;
  const auto found = made_.find(node);
  if (found != made_.end()) return found->second.get();
  // The parent is shown too, and made first.
  Node* parent = parents_[node] == kNoParent ? nullptr : SourceNode(parents_[node]);
  // Nodes are made on demand, as a constant tree is read: the tree they
  // belong to is this one all the same.
  auto& tree = const_cast<TreeView&>(*this);
  auto made = std::make_unique<Node>(tree, parent, source_->Key(node), source_->Caption(node),
                                     static_cast<int>(ShownPosition(node)) + 1);
  made->source_ = node;
  made->image_ = source_->Image(node);
  made->selectedImage_ = source_->SelectedImage(node);
  made->childrenKnown_ = false;
  made->recorded_ = 0;  // the renderer draws it from the source: a change is told
  return made_.emplace(node, std::move(made)).first->second.get();
}

void TreeView::SetSourceExpanded(Node& node, bool v) {
  uint8_t& flag = flags_[node.source_];
  if (((flag & kExpanded) != 0) == v) return;
  flag = static_cast<uint8_t>(v ? (flag | kExpanded) : (flag & ~kExpanded));
  // A node shut hides what is under it; one opened may have been shut before.
  allOpen_ = allOpen_ && (v || (flag & kShownBelow) == 0);
  visibleKnown_ = false;
  changes_.rowsChanged = true;
  NodeChanged(node);
}

void TreeView::FindChildren(const Node& node) const {
  node.children_.clear();
  if (source_ != nullptr) {
    const std::size_t end = ends_[node.source_];
    for (std::size_t k = ShownPosition(node.source_ + 1); k < shown_.size() && shown_[k] < end;
         ++k) {
      if (parents_[shown_[k]] == node.source_) node.children_.push_back(SourceNode(shown_[k]));
    }
  }
  node.childrenKnown_ = true;
}

const std::vector<Node*>& TreeView::Roots() const {
  if (!rootsKnown_) {
    roots_.clear();
    for (std::size_t k = 0; k < shown_.size(); k = ShownPosition(ends_[shown_[k]])) {
      roots_.push_back(SourceNode(shown_[k]));
    }
    rootsKnown_ = true;
  }
  return roots_;
}

void TreeView::DumpSource(std::string& out) const {
  for (const uint32_t node : shown_) {
    int depth = 0;
    for (uint32_t p = parents_[node]; p != kNoParent; p = parents_[p]) {
      ++depth;
    }
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += source_->Key(node) + " \"" + source_->Caption(node) + "\" " +
           std::to_string(source_->Image(node)) + "/" +
           std::to_string(source_->SelectedImage(node));
    if ((flags_[node] & kExpanded) != 0) out += " expanded";
    if (selected_ != nullptr && selected_->source_ == node) out += " selected";
    out += '\n';
  }
}

}  // namespace platform::controls
