#pragma once

// The views of the tree and list models, both drawn by a QTreeWidget.
// Internal to the front end (see member_views.h).
//
// They draw from the models' change records (TakeChanges), not from the
// whole model: a fill of n rows builds n widget items and adds them in one
// go with painting suspended, a selection change touches the old and the new
// item, a click on a tree node touches no other node. The list model sorts;
// the widget never does: rows are put in the model's order as they are added,
// and moved only when the order changes.

#include <memory>

#include "frontend/member_views.h"

namespace frontend::detail {

std::unique_ptr<MemberView> MakeTreeViewView(FormWindow& window,
                                             platform::controls::TreeView& tree);
std::unique_ptr<MemberView> MakeListViewView(FormWindow& window,
                                             platform::controls::ListView& list);

}  // namespace frontend::detail
