/*
 * Checks that EnableTreeTips turns a disabled tooltip window back on, leaves an enabled one alone,
 * and never adds a window to a tree without one. It also counts the Changed signals the tree
 * raises, so only the first case may signal.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "component/xr_module.h"
#include "platform/controls/tree_view.h"

namespace component {
namespace {

using platform::controls::TreeView;

TEST(EnableTreeTipsTest, TurnsADisabledTooltipWindowOnAndLeavesTheOthersAlone) {
  struct Case {
    const char* name;
    bool hasWindow;
    bool enabled;
    bool hasWindowAfter;
    bool enabledAfter;
    int changes;
  };
  const Case cases[] = {
      {"disabled tooltip window is enabled again", true, false, true, true, 1},
      {"enabled tooltip window is left as it is", true, true, true, true, 0},
      {"a tree without tooltip window gets none", false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView tree("tvwTplType");
    tree.SetHasToolTipWindow(c.hasWindow);
    if (c.hasWindow) tree.SetToolTipWindowEnabled(c.enabled);
    int changes = 0;  // redraws a renderer would be asked for
    // Connected after the setup calls, so only the changes made by EnableTreeTips reach the
    // counter.
    tree.Changed.Connect([&changes](std::string_view) { ++changes; });

    EnableTreeTips(tree);

    EXPECT_EQ(tree.HasToolTipWindow(), c.hasWindowAfter);
    EXPECT_EQ(tree.ToolTipWindowEnabled(), c.enabledAfter);
    EXPECT_EQ(changes, c.changes);
  }
}

}  // namespace
}  // namespace component
