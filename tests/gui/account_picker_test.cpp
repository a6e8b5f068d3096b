// The ledger's account picker on real widgets over a demo database: it is a
// window of the suite made of the control models, so it must draw and take
// the mouse and the keys as the component's own windows do. Needs widgets
// because what is tested is that bridge.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

// The captions of a drawn tree, one a line, two blanks a level.
void Flatten(const QTreeWidgetItem* item, int depth, std::string& out) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + Text(item->text(0)) + "\n";
  for (int i = 0; i < item->childCount(); ++i) Flatten(item->child(i), depth + 1, out);
}
std::string RowsOf(const QTreeWidget* tree) {
  std::string out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) Flatten(tree->topLevelItem(i), 0, out);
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

  static QTreeWidget* Tree(frontend::FormWindow& w) {
    return qobject_cast<QTreeWidget*>(w.WidgetFor("tvwAccount"));
  }
  static QLineEdit* Search(frontend::FormWindow& w) {
    return w.WidgetFor("txtSearch")->findChild<QLineEdit*>();
  }
  static QTreeWidgetItem* Item(QTreeWidget* tree, const char* caption) {
    const auto found =
        tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.front() : nullptr;
  }
};

TEST_F(AccountPickerWindowTest, TypingFiltersTheDrawnTreeAndADoubleClickPicks) {
  std::string before, after, buttons;
  const std::string picked = Lookup([&](frontend::FormWindow& w) {
    QTreeWidget* tree = Tree(w);
    before = std::to_string(tree->topLevelItemCount()) + " roots, " +
             Text(tree->currentItem()->text(0)) + " current";
    buttons = Text(qobject_cast<QPushButton*>(w.WidgetFor("cmdOK"))->text()) + " " +
              Text(qobject_cast<QPushButton*>(w.WidgetFor("cmdCancel"))->text());
    QTest::keyClicks(Search(w), QStringLiteral("1002.02"));
    Settle();
    after = RowsOf(tree);
    QTreeWidgetItem* item = Item(tree, "1002.02.03 建设银行监管户");
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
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

}  // namespace
}  // namespace gui_test
