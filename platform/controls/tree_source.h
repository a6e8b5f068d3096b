#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::controls {

// The nodes of a large tree (a chart of 300,000 accounts) held by its owner
// rather than as Node objects, so that a tree view keeps a few bytes per
// node and a renderer reads only the rows it draws (TreeView::SetSource).
//
// Nodes are numbered 0 .. Count() - 1 in the order shown: a parent comes
// before its children and every subtree is one run of numbers (the node
// itself, then its descendants up to SubtreeEnd). The tree never changes
// under a view without TreeView::SourceChanged.
class TreeSource {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  virtual ~TreeSource() = default;

  virtual std::size_t Count() const = 0;
  // The parent's number, or kNone for a top-level node.
  virtual std::size_t Parent(std::size_t node) const = 0;
  // One past the last node of the node's subtree.
  virtual std::size_t SubtreeEnd(std::size_t node) const = 0;
  virtual std::string Key(std::size_t node) const = 0;
  virtual std::string Caption(std::size_t node) const = 0;
  // Indices into the tree's image list; 0 means none.
  virtual int Image(std::size_t node) const = 0;
  virtual int SelectedImage(std::size_t node) const = 0;
  // The node of a key (compared without regard to case), if any.
  virtual std::optional<std::size_t> Find(std::string_view key) const = 0;
};

}  // namespace platform::controls
