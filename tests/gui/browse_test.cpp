// Real widgets under the offscreen platform, over a demo database: what the
// user clicks here are Qt's tree, list, header, toolbar and message box, and
// what is checked is what those widgets show and what reached the database.
// The headless browser tests drive the control models directly and cannot
// see whether a click on a widget reaches the browser's logic, or whether
// its answer reaches the widget.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

constexpr int32_t kGroupedKind = 2;  // VoucherType: one root per group of types

const char* const kHeaders = "模板编号 | 模板名称 | 创建时间 | 制单人 | 默认 | 系统";
const char* const kAllCommands = "| 新增 修改 复制 删除 | 对应 | 退出";
const char* const kRootCommands =
    "| 新增(disabled) 修改(disabled) 复制(disabled) 删除(disabled) | 对应 | 退出";

TEST_F(BrowserWindowTest, ClickingATypeNodeListsItsTemplatesAndARootEmptiesTheList) {
  struct Case {
    const char* node;
    std::string rows;
    std::string pictures;  // the default template's row shows its own picture
    std::string commands;
  };
  const Case cases[] = {
      {"付款申请(实际成本)",
       "SYS-201 | 付款申请(系统标准) | 2023-12-01 08:00:00 | 管理员 | 否 | 是\n"
       "T201-1-01 | 付款申请(标准) | 2024-01-13 09:30:00 | 管理员 | 是 | 否\n"
       "T201-1-02 | 付款申请(按项目) | 2024-01-14 10:30:00 | 张会计 | 否 | 否\n",
       "document documentcheck document", kAllCommands},
      {"付款申请(计划成本)",
       "T201-2-01 | 付款申请(标准) | 2024-01-15 09:30:00 | 管理员 | 是 | 否\n"
       "T201-2-02 | 付款申请(按项目) | 2024-01-16 10:30:00 | 张会计 | 否 | 否\n",
       "documentcheck document", kAllCommands},
      {"付款申请", "", "", kRootCommands},
      {"预付款申请",
       "T202-1-01 | 预付款申请(标准) | 2024-01-17 09:30:00 | 管理员 | 是 | 否\n"
       "T202-1-02 | 预付款申请(按项目) | 2024-01-18 10:30:00 | 张会计 | 否 | 否\n",
       "documentcheck document", kAllCommands},
  };
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    // At start the first type is selected and listed.
    EXPECT_EQ(CurrentNode(b.tree()), "合同登记(实际成本)");
    EXPECT_EQ(b.Headers(), kHeaders);
    EXPECT_EQ(FirstColumn(b.list()), "T101-1-01 T101-1-02 T101-1-03");

    for (const Case& c : cases) {
      SCOPED_TRACE(c.node);
      b.ClickNode(c.node);
      EXPECT_EQ(CurrentNode(b.tree()), c.node);
      EXPECT_EQ(RowsText(b.list()), c.rows);
      EXPECT_EQ(RowPictures(b.list()), c.pictures);
      EXPECT_EQ(ToolbarText(b.toolbar()), c.commands);
    }
  });
}

TEST_F(BrowserWindowTest, ClickingAColumnHeaderSortsTheRowsAndClickingItAgainReversesThem) {
  // Given the three templates of 合同登记(实际成本), listed by number at start.
  struct Step {
    const char* name;
    std::function<void(BrowserWindow&)> act;
    std::string order;
    std::string sorted;
  };
  const auto header = [](const char* caption) {
    return [caption](BrowserWindow& b) { b.ClickHeader(caption); };
  };
  const Step steps[] = {
      {"模板编号, the column sorted at start: descending", header("模板编号"),
       "T101-1-03 T101-1-02 T101-1-01", "模板编号 descending"},
      // By pinyin: 按 àn < 标 biāo < 暂 zàn, 管 guǎn < 张 zhāng.
      {"模板名称: ascending", header("模板名称"), "T101-1-02 T101-1-01 T101-1-03",
       "模板名称 ascending"},
      {"模板名称 again: descending", header("模板名称"), "T101-1-03 T101-1-01 T101-1-02",
       "模板名称 descending"},
      {"制单人: ascending, equal names in the order listed", header("制单人"),
       "T101-1-01 T101-1-03 T101-1-02", "制单人 ascending"},
      {"创建时间: ascending, in time order", header("创建时间"), "T101-1-01 T101-1-02 T101-1-03",
       "创建时间 ascending"},
      {"创建时间 again: descending", header("创建时间"), "T101-1-03 T101-1-02 T101-1-01",
       "创建时间 descending"},
      {"another type and back: the list is filled in the same order",
       [](BrowserWindow& b) {
         b.ClickNode("合同变更");
         b.ClickNode("合同登记(实际成本)");
       },
       "T101-1-03 T101-1-02 T101-1-01", "创建时间 descending"},
  };
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    ASSERT_EQ(FirstColumn(b.list()), "T101-1-01 T101-1-02 T101-1-03");
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.act(b);
      EXPECT_EQ(FirstColumn(b.list()), step.order);
      EXPECT_EQ(SortShown(b.list()), step.sorted);
    }
  });
}

// The list's popup menu on the real widgets: the right button on a row
// selects it and pops up a menu drawn from the window's hidden menu, with
// the captions, shortcuts and enabled state of its items; choosing an item
// runs its command, Escape closes the menu and runs nothing.
TEST_F(BrowserWindowTest, TheRightButtonPopsUpTheListsMenuAndChoosingAnItemRunsIt) {
  std::string opened;
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    b.ClickNode("付款申请(实际成本)");
    b.ClickRow("T201-1-01");
    const auto rightClick = [&](QPoint at) {
      QTest::mouseClick(b.list()->viewport(), Qt::RightButton, {}, at);
      Settle();
      return b.window().openPopup();
    };
    const auto items = [](const QMenu* menu) {
      std::string out;
      for (const QAction* action : menu->actions()) {
        if (!out.empty()) out += " | ";
        out += action->isSeparator() ? "-" : Text(action->text());
        if (!action->isEnabled()) out += "(disabled)";
      }
      return out;
    };
    const QList<QTreeWidgetItem*> row = b.list()->findItems("T201-1-02", Qt::MatchExactly, 0);
    ASSERT_EQ(row.size(), 1);

    // The empty part below the rows: the commands on a template are disabled.
    QMenu* menu = rightClick(QPoint(5, b.list()->viewport()->height() - 3));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(b.form().FindAs<ctl::ListView>("lvwTpl")->SelectedItem(), nullptr);
    EXPECT_EQ(
        items(menu),
        "新增(&N)\tCtrl+N | - | 修改(&E)\tCtrl+E(disabled) | 复制(&C)(disabled) | "
        "删除(&D)\tDel(disabled) | 设为默认模板\tF4(disabled) | - | 修改记录(&H)(disabled) | - "
        "| 刷新(&F)\tF9");
    QTest::keyClick(menu, Qt::Key_Escape);
    Settle();
    Settle();
    EXPECT_EQ(b.window().openPopup(), nullptr);
    EXPECT_EQ(b.form().OpenPopup(), nullptr);

    // On a row: the row is selected first, every command enabled.
    menu = rightClick(b.list()->visualItemRect(row.front()).center());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(b.form().FindAs<ctl::ListView>("lvwTpl")->SelectedItem()->Text(), "T201-1-02");
    EXPECT_TRUE(row.front()->isSelected());
    EXPECT_EQ(items(menu),
              "新增(&N)\tCtrl+N | - | 修改(&E)\tCtrl+E | 复制(&C) | 删除(&D)\tDel | "
              "设为默认模板\tF4 | - | 修改记录(&H) | - | 刷新(&F)\tF9");
    QAction* history = nullptr;
    for (QAction* action : menu->actions()) {
      if (Caption(action->text()) == "修改记录") history = action;
    }
    ASSERT_NE(history, nullptr);
    host_->WhenNextShown([&](ctl::Form& form) {
      opened = form.Caption();
      if (frontend::FormWindow* window = frontend::FormWindow::Of(form)) window->close();
    });
    const QPoint at = menu->actionGeometry(history).center();
    QTest::mouseMove(menu, menu->rect().bottomRight());
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    Settle();
    EXPECT_EQ(b.form().OpenPopup(), nullptr);
  });
  EXPECT_EQ(opened, "修改记录 - T201-1-02 付款申请(按项目)");
}

// Deleting, asked through the real message box; each case on a new database.
struct DeleteCase {
  const char* name;
  std::function<void(BrowserWindow&)> ask;  // how the user asks to delete
  const char* answer;
  std::string rowsAfter;
  std::string storedAfter;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.name;
}

class BrowserWindowDeleteTest : public BrowserWindowTest,
                                public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(BrowserWindowDeleteTest, AsksFirstAndTheAnswerDecides) {
  const DeleteCase& c = GetParam();
  AnswerNextDialog(c.answer);
  OpenBrowser(kGroupedKind, [&](BrowserWindow& b) {
    b.ClickNode("付款申请(实际成本)");
    b.ClickRow("T201-1-02");
    ASSERT_EQ(b.form().FindAs<ctl::ListView>("lvwTpl")->SelectedItem()->Text(), "T201-1-02");
    c.ask(b);
    EXPECT_EQ(RowsText(b.list()), c.rowsAfter);
  });
  EXPECT_EQ(DialogsAnswered(), std::vector<std::string>{"[Lumora提示] 确认要删除该模板吗？ -> " +
                                                        std::string(c.answer)});
  EXPECT_EQ(Stored(1, 201), c.storedAfter);
  EXPECT_EQ(Stored(2, 201), "T201-2-01* T201-2-02") << "the planned-cost templates stay";
}

INSTANTIATE_TEST_SUITE_P(
    Gui, BrowserWindowDeleteTest,
    ::testing::Values(
        DeleteCase{"ToolbarAnsweredYes", [](BrowserWindow& b) { b.ClickToolbarButton("删除"); },
                   "是",
                   // The list is filled afresh: the selection is gone with the row.
                   "SYS-201 | 付款申请(系统标准) | 2023-12-01 08:00:00 | 管理员 | 否 | 是\n"
                   "T201-1-01 | 付款申请(标准) | 2024-01-13 09:30:00 | 管理员 | 是 | 否\n",
                   "SYS-201 T201-1-01*"},
        DeleteCase{"DelKeyAnsweredYes",
                   [](BrowserWindow& b) { QTest::keyClick(b.list(), Qt::Key_Delete); }, "是",
                   "SYS-201 | 付款申请(系统标准) | 2023-12-01 08:00:00 | 管理员 | 否 | 是\n"
                   "T201-1-01 | 付款申请(标准) | 2024-01-13 09:30:00 | 管理员 | 是 | 否\n",
                   "SYS-201 T201-1-01*"},
        DeleteCase{"MenuAnsweredNo", [](BrowserWindow& b) { b.ChooseMenuItem("编辑", "删除"); },
                   "否",
                   "SYS-201 | 付款申请(系统标准) | 2023-12-01 08:00:00 | 管理员 | 否 | 是\n"
                   "T201-1-01 | 付款申请(标准) | 2024-01-13 09:30:00 | 管理员 | 是 | 否\n"
                   "T201-1-02 | 付款申请(按项目) | 2024-01-14 10:30:00 | 张会计 | 否 | 否 *\n",
                   "SYS-201 T201-1-01* T201-1-02"}),
    [](const ::testing::TestParamInfo<DeleteCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gui_test
