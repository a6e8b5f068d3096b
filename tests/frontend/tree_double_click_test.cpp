// Real widgets under the offscreen platform: a double-click on a tree node
// reaches the model as the node's DblClick, as the account picker needs.

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "frontend/form_window.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

using TreeDoubleClickTest = FrontendTest;

TEST_F(TreeDoubleClickTest, ADoubleClickOnANodeRaisesDblClickWithTheNodeSelected) {
  ctl::Form form("frmPicker");
  form.SetClientSize(4000, 3000);
  auto& tree = form.Add<ctl::TreeView>("tvwAccount");
  tree.Move(60, 60, 3800, 2800);
  tree.AddNode("", "A1", "1001 库存现金");
  tree.AddNode("", "A2", "1002 银行存款");
  std::vector<std::string> seen;
  tree.DblClick.Connect([&] { seen.push_back("DblClick " + tree.SelectedNode()->Key()); });
  form.LoadForm();
  form.Show();
  frontend::FormWindow window(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  auto* view = qobject_cast<QTreeWidget*>(window.WidgetFor("tvwAccount"));
  const QRect second = view->visualItemRect(view->topLevelItem(1));
  DoubleClick(view->viewport(), second.center());
  Settle();

  EXPECT_EQ(seen, (std::vector<std::string>{"DblClick A2"}));
}

}  // namespace
}  // namespace frontend_test
