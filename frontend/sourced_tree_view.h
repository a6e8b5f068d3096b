#pragma once

// The view of a tree model drawn from a source (a chart of 300,000
// accounts): a one-column QTableView over a flat item model of the rows in
// sight, each row drawn with its level's indentation and its expand box.
// Only the rows on the screen are read; a search that shows other nodes
// resets the item model once, and expanding or collapsing a node changes its
// layout once.
// Internal to the front end (see member_views.h).

#include <memory>

#include "frontend/member_views.h"

namespace frontend::detail {

// The item data roles of a row: its node's key (as the QTreeWidget items of
// the other tree and list views answer it too) and the level it is drawn at.
inline constexpr int kNodeKeyRole = 0x0100;  // Qt::UserRole
inline constexpr int kNodeDepthRole = kNodeKeyRole + 1;

std::unique_ptr<MemberView> MakeSourcedTreeViewView(FormWindow& window,
                                                    platform::controls::TreeView& tree);

}  // namespace frontend::detail
