// Real widgets under the offscreen platform, over a demo database: the editor
// opened from the browser the way the user opens it (a double-click on a row,
// the New command), its entries drawn in a real table. What is checked needs
// the widgets: what the table shows (texts, light-yellow locked cells, the
// hidden column), the real list a drop-down cell opens and what the choice
// does to the editor, the current cell after a move the editor refuses.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "editor/frm_template.h"
#include "frontend/grid_view.h"
#include "tests/gui/editor_window.h"
#include "tests/gui/grid_user.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

constexpr int32_t kGroupedKind = 2;

TEST_F(BrowserWindowTest, ADoubleClickOpensTheStoredTemplateInTheEditorsTable) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    InEditor(
        host_, [&] { DoubleClickRow(b, "T101-1-01"); },
        [](EditorWindow& e) {
          EXPECT_EQ(Text(e.grid()->window()->windowTitle()), "凭证模板");
          EXPECT_EQ(e.Box("txtTplNo"), "T101-1-01");
          EXPECT_EQ(e.Box("txtTplName"), "合同登记(标准)");
          EXPECT_TRUE(e.BoxLocked("txtTranType"));
          EXPECT_FALSE(e.BoxLocked("txtTplNo"));
          EXPECT_FALSE(e.LabelShown("lblSystem"));
          // Column 7 (参考科目) is hidden; the account of a source other than
          // 2 is locked and light yellow.
          EXPECT_EQ(e.Row(1), "指定科目 | 土建工程 | 借 | 合同金额 |  |  | 不合并");
          EXPECT_EQ(e.Row(2), "供应商往来科目 | # | 贷 | 合同金额 |  |  | 不合并");
          EXPECT_EQ(e.Current(), "1,1");
        });
    // Closed, the editor gives the browser back its list.
    EXPECT_EQ(FirstColumn(b.list()), "T101-1-01 T101-1-02 T101-1-03");
  });
}

TEST_F(BrowserWindowTest, ASystemTemplateShowsItsLockedColumnsAndItsReferenceAccounts) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    b.ClickNode("付款申请(实际成本)");
    InEditor(
        host_, [&] { DoubleClickRow(b, "SYS-201"); },
        [](EditorWindow& e) {
          EXPECT_TRUE(e.LabelShown("lblSystem"));
          EXPECT_TRUE(e.BoxLocked("txtTplNo"));
          EXPECT_TRUE(e.BoxLocked("txtTplName"));
          EXPECT_EQ(e.grid()->model()->rowCount(), 3);
          EXPECT_EQ(e.Row(3),
                    "指定科目# | 应交增值税 | 贷# | 其他扣款# |  |  | 应交增值税# | 不合并");
          // A locked drop-down is clicked into but opens no list.
          EXPECT_FALSE(e.Choose(1, 2, "指定科目"));
          EXPECT_EQ(e.Current(), "1,2");
          EXPECT_EQ(e.form().Entries()[1].AcctPropety, 4);
        });
  });
}

TEST_F(BrowserWindowTest, InANewTemplateTheRealListsFillTheEntryAndARefusedMoveKeepsTheCell) {
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    InEditor(
        host_, [&] { b.ChooseMenuItem("文件", "新增"); },
        [&](EditorWindow& e) {
          EXPECT_EQ(e.Row(1), " |  |  |  |  |  | ");
          // Leaving the first row before it has an account source is refused:
          // the editor tells why, the table keeps the current cell.
          AnswerNextDialog("确定");
          e.ClickCell(1, 2);
          EXPECT_EQ(e.Current(), "1,1");

          ASSERT_TRUE(e.Choose(1, 1, "成本科目对应科目"));
          EXPECT_EQ(e.form().Entries()[0].AcctPropety, 1);
          EXPECT_EQ(e.Row(1), "成本科目对应科目 | # |  |  |  |  | ");
          ASSERT_TRUE(e.Choose(1, 1, "指定科目"));
          EXPECT_EQ(e.Row(1), "指定科目 |  |  |  |  |  | ") << "the account cell opens again";
          ASSERT_TRUE(e.Choose(3, 1, "借"));
          EXPECT_EQ(e.form().Entries()[0].Dc, 1);
          ASSERT_TRUE(e.Choose(4, 1, "合同金额"));
          EXPECT_NE(e.form().Entries()[0].AmountFrom, 0);
          EXPECT_EQ(e.Current(), "4,1");
          EXPECT_TRUE(e.form().IsChanged());
          // Closed with its changes: the editor asks, the user drops them.
          AnswerNextDialog("否");
        });
    EXPECT_EQ(DialogsAnswered(),
              (std::vector<std::string>{"[错误报告] -> 确定",
                                        "[Lumora提示] 当前模板已经改变,是否保存? -> 否"}));
  });
}

}  // namespace
}  // namespace gui_test
