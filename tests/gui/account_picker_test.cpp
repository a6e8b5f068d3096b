// The ledger's account picker on real widgets over a demo database: it is a
// window of the suite made of the control models, so it must draw and take
// the mouse and the keys as the component's own windows do. Needs widgets
// because what is tested is that bridge.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "frontend/sourced_tree_view.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

// The captions of the rows drawn, one a line, two blanks a level.
std::string RowsOf(const QAbstractItemView* tree) {
  std::string out;
  const QAbstractItemModel* rows = tree->model();
  for (int r = 0; r < rows->rowCount(); ++r) {
    const QModelIndex row = rows->index(r, 0);
    const int depth = row.data(frontend::detail::kNodeDepthRole).toInt();
    out +=
        std::string(static_cast<std::size_t>(depth) * 2, ' ') + Text(row.data().toString()) + "\n";
  }
  return out;
}

class AccountPickerWindowTest : public BrowserWindowTest {
 protected:
  // AccountLookup as the component calls it, `user` acting on the picker's
  // real window from inside its modal loop; "ReturnOK Number Name".
  std::string Lookup(const std::function<void(frontend::FormWindow&)>& user) {
    host_->WhenNextShown([&](ctl::Form& form) {
      frontend::FormWindow* window = frontend::FormWindow::Of(form);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      user(*window);
      if (!window->Finished()) window->close();
    });
    platform::Args args{platform::Variant::Missing(), platform::Variant::Missing(),
                        platform::Variant()};
    const platform::ObjectRef result =
        platform::CallByRef(platform::CreateObject(platform::class_id::kGLView), "AccountLookup",
                            args)
            .ToObject();
    if (!platform::Get(result, "ReturnOK").ToBool()) return "False";
    const platform::ObjectRef account = platform::Get(result, "ReturnObject").ToObject();
    return "True " + platform::Get(account, "Number").ToText() + " " +
           platform::Get(account, "Name").ToText();
  }

  static QAbstractItemView* Tree(frontend::FormWindow& w) {
    return qobject_cast<QAbstractItemView*>(w.WidgetFor("tvwAccount"));
  }
  static QLineEdit* Search(frontend::FormWindow& w) {
    return w.WidgetFor("txtSearch")->findChild<QLineEdit*>();
  }
  static QModelIndex Row(QAbstractItemView* tree, const char* caption) {
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                             QString::fromUtf8(caption), -1, Qt::MatchExactly);
    return found.size() == 1 ? found.front() : QModelIndex();
  }
};

TEST_F(AccountPickerWindowTest, TypingFiltersTheDrawnTreeAndADoubleClickPicks) {
  std::string before, after, buttons;
  const std::string picked = Lookup([&](frontend::FormWindow& w) {
    QAbstractItemView* tree = Tree(w);
    before = std::to_string(tree->model()->rowCount()) + " roots, " +
             Text(tree->currentIndex().data().toString()) + " current";
    buttons = Text(qobject_cast<QPushButton*>(w.WidgetFor("cmdOK"))->text()) + " " +
              Text(qobject_cast<QPushButton*>(w.WidgetFor("cmdCancel"))->text());
    QTest::keyClicks(Search(w), QStringLiteral("1002.02"));
    Settle();
    after = RowsOf(tree);
    const QModelIndex row = Row(tree, "1002.02.03 建设银行监管户");
    ASSERT_TRUE(row.isValid());
    tree->scrollTo(row);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
  });
  EXPECT_EQ(before, "27 roots, 1001 库存现金 current");
  EXPECT_EQ(buttons, "确定 取消");
  EXPECT_EQ(after,
            "1002 银行存款\n"
            "  1002.02 建设银行\n"
            "    1002.02.01 建设银行基本户\n"
            "    1002.02.02 建设银行一般户\n"
            "    1002.02.03 建设银行监管户\n"
            "    1002.02.04 建设银行保证金户\n");
  EXPECT_EQ(picked, "True 1002.02.03 建设银行监管户");
}

TEST_F(AccountPickerWindowTest, EnterPicksTheFirstFoundAndEscapeOrCancelPicksNothing) {
  EXPECT_EQ(Lookup([](frontend::FormWindow& w) {
              // Chinese comes from the input method, not from keys.
              QInputMethodEvent typed;
              typed.setCommitString(QString::fromUtf8("应付"));
              QCoreApplication::sendEvent(Search(w), &typed);
              QTest::keyClick(Search(w), Qt::Key_Return);
            }),
            "True 2202 应付账款");
  EXPECT_EQ(Lookup([](frontend::FormWindow& w) { QTest::keyClick(Search(w), Qt::Key_Escape); }),
            "False");
  EXPECT_EQ(Lookup([](frontend::FormWindow& w) {
              QTest::mouseClick(w.WidgetFor("cmdCancel"), Qt::LeftButton);
            }),
            "False");
}

// The tree is drawn from the chart, row by row: its expand boxes and the
// arrow keys must still open and shut accounts as a tree's do, through the
// picker's tree model.
TEST_F(AccountPickerWindowTest, TheExpandBoxAndTheArrowKeysOpenAndShutAccounts) {
  std::vector<std::string> seen;
  const std::string picked = Lookup([&](frontend::FormWindow& w) {
    QAbstractItemView* tree = Tree(w);
    const auto look = [&](const char* what) {
      const std::string rows = RowsOf(tree);
      // The first five rows drawn and the current one.
      std::size_t end = 0;
      for (int line = 0; line < 5 && end != std::string::npos; ++line)
        end = rows.find('\n', end + 1);
      seen.push_back(std::string(what) + ": " + rows.substr(0, end) + " | " +
                     Text(tree->currentIndex().data().toString()));
    };
    const auto key = [&](Qt::Key k) {
      QTest::keyClick(tree, k);
      Settle();
    };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(tree->model()->index(0, 0)).center());
    Settle();
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    look("Right opens");
    key(Qt::Key_Right);
    look("Right again goes in");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    look("Left goes up and shuts");
    // The expand box, before the caption of a top-level row.
    const QRect row = tree->visualRect(tree->model()->index(1, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 6, row.center().y()));
    Settle();
    look("the box opens");
    QTest::keyClick(tree, Qt::Key_Return);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Right opens: 1001 库存现金\n1002 银行存款\n  1002.01 工商银行\n"
                      "  1002.02 建设银行\n  1002.03 招商银行 | 1002 银行存款",
                      "Right again goes in: 1001 库存现金\n1002 银行存款\n  1002.01 工商银行\n"
                      "  1002.02 建设银行\n  1002.03 招商银行 | 1002.01 工商银行",
                      "Left goes up and shuts: 1001 库存现金\n1002 银行存款\n1012 其他货币资金\n"
                      "1122 应收账款\n1123 预付账款 | 1002 银行存款",
                      "the box opens: 1001 库存现金\n1002 银行存款\n  1002.01 工商银行\n"
                      "  1002.02 建设银行\n  1002.03 招商银行 | 1002 银行存款",
                  }));
  EXPECT_EQ(picked, "True 1002 银行存款");
}

}  // namespace
}  // namespace gui_test
