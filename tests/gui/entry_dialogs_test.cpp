// Real widgets under the offscreen platform, over a demo database: the
// summary dialog's formula is a QTextEdit and its units a QListWidget. Only
// the widgets show whether the colours of the formula reach the screen as
// real character formats, and whether a double-click of the mouse on a unit
// and keys typed into the box reach the dialog's logic. The headless tests
// drive the control models directly and cannot see either.

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/frm_note.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

// The runs of the formula drawn in red, and "|" before each run in another
// colour than the desktop's text: "合同 | 单据编号工程项目".
std::string RedRuns(const QTextEdit* edit) {
  std::string out;
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (!format.hasProperty(QTextFormat::ForegroundBrush)) continue;  // the desktop's colour
      out += out.empty() ? "" : " | ";
      if (format.foreground().color() != QColor(255, 0, 0)) out += "(not red) ";
      out += Text(fragment.text());
    }
  }
  return out;
}

class SummaryDialogWindowTest : public BrowserWindowTest {
 protected:
  // Shows the summary dialog for the contract type with `note`; `user` acts
  // on its real window.
  void ShowNote(const std::string& note,
                const std::function<void(frontend::FormWindow&, QTextEdit*, QListWidget*)>& user) {
    dialog.SetTplType(101);
    dialog.SetNote(note);
    bool shown = false;
    host_->WhenNextShown([&](ctl::Form& form) {
      shown = true;
      frontend::FormWindow* window = frontend::FormWindow::Of(form);
      ASSERT_NE(window, nullptr);
      if (QTest::qWaitForWindowExposed(window)) {
        user(*window, qobject_cast<QTextEdit*>(window->WidgetFor("txtNote")),
             qobject_cast<QListWidget*>(window->WidgetFor("lstNoteUnit")));
      } else {
        ADD_FAILURE() << "the dialog never showed on the screen";
      }
      if (!window->Finished()) window->close();
    });
    platform::ShowModal(dialog);
    EXPECT_TRUE(shown);
  }
  // Chinese comes from the input method as committed text, not as keys.
  static void Commit(QWidget* widget, const char* text) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(widget, &event);
  }
  static void Click(frontend::FormWindow& window, const char* button) {
    QTest::mouseClick(window.WidgetFor(button), Qt::LeftButton);
  }
  // A double-click as the window system delivers it, on a unit of the list.
  static void DoubleClickUnit(QListWidget* list, const char* unit) {
    const QList<QListWidgetItem*> found =
        list->findItems(QString::fromUtf8(unit), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << unit;
    list->scrollToItem(found.front());
    const QPoint at =
        list->viewport()->mapTo(list->window(), list->visualItemRect(found.front()).center());
    QTest::mouseDClick(list->window()->windowHandle(), Qt::LeftButton, {}, at);
  }

  dialogs::frmNote dialog;
};

TEST_F(SummaryDialogWindowTest, UnitsAreRedCharactersOfTheBoxAsOneTypes) {
  std::vector<std::string> seen;
  ShowNote("合同登记单据编号工程项目",
           [&](frontend::FormWindow& window, QTextEdit* edit, QListWidget* list) {
             ASSERT_NE(edit, nullptr);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->count(), 8);
             seen.push_back(Text(edit->toPlainText()) + ": " + RedRuns(edit));
             EXPECT_EQ(QApplication::focusWidget(), edit) << "the formula has the focus";
             Commit(edit, "与合同名");
             seen.push_back(Text(edit->toPlainText()) + ": " + RedRuns(edit));
             Commit(edit, "称");
             QTest::keyClick(edit, '\'');
             seen.push_back(Text(edit->toPlainText()) + ": " + RedRuns(edit));
             QTest::keyClick(edit, Qt::Key_Backspace);
             seen.push_back(Text(edit->toPlainText()) + ": " + RedRuns(edit));
             Click(window, "cmdOK");
           });
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "合同登记单据编号工程项目: 合同 | 单据编号工程项目",
                      "合同登记单据编号工程项目与合同名: 合同 | 单据编号工程项目 | 合同",
                      "合同登记单据编号工程项目与合同名称: 合同 | 单据编号工程项目 | 合同名称",
                      "合同登记单据编号工程项目与合同名: 合同 | 单据编号工程项目 | 合同",
                  }));
  EXPECT_EQ(dialog.Note(), "合同登记单据编号工程项目与合同名");
}

TEST_F(SummaryDialogWindowTest, ADoubleClickedUnitGoesInWhereTheMousePutTheCaret) {
  std::string seen;
  ShowNote("与", [&](frontend::FormWindow& window, QTextEdit* edit, QListWidget* list) {
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(list, nullptr);
    // The caret goes before "与" by the mouse, then a unit is double-clicked.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {},
                      edit->cursorRect(QTextCursor(edit->document())).center());
    DoubleClickUnit(list, "合同名称");
    DoubleClickUnit(list, "乙方单位");
    seen = Text(edit->toPlainText()) + ": " + RedRuns(edit);
    Click(window, "cmdCancel");
  });
  EXPECT_EQ(seen, "合同名称乙方单位与: 合同名称乙方单位");
  EXPECT_EQ(dialog.Note(), "与") << "cancelled";
}

}  // namespace
}  // namespace gui_test
