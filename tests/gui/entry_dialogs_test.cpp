// Real widgets under the offscreen platform, over a demo database: the
// summary dialog's formula is a QTextEdit and its units a QListWidget. Only
// the widgets show whether the colours of the formula reach the screen as
// real character formats, and whether a double-click of the mouse on a unit
// and keys typed into the box reach the dialog's logic. The headless tests
// drive the control models directly and cannot see either. The mapping
// dialog's grid is a real table on a tab: only the widgets show that it is
// drawn above the tab's page and that its real lists give the dialog the
// fields chosen.

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "dialogs/frm_aduit.h"
#include "dialogs/frm_note.h"
#include "tests/gui/grid_user.h"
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

class MappingDialogWindowTest : public BrowserWindowTest {
 protected:
  static constexpr int32_t kExpenseBill = 6;  // supplies a supplier, a project, no contract

  // The demo account with this number: its id, as the ledger lists it.
  static int32_t AccountId(const std::string& number) {
    const platform::ObjectRef reader = platform::CreateObject(platform::class_id::kTemplate);
    const platform::ObjectRef accounts =
        platform::Call(reader, "GetAccount", {component::CurrentPropsString()}).ToObject();
    for (int32_t i = 1; i <= component::ListSize(accounts); ++i) {
      const platform::ObjectRef account = component::ListItem(accounts, i).ToObject();
      if (component::RecordValue(account, "Number").ToText() == number) {
        return component::RecordValue(account, "ID").ToLong();
      }
    }
    ADD_FAILURE() << "no account " << number;
    return 0;
  }

  // A stored mapping record: class id and the field chosen for it.
  static platform::ObjectRef Mapping(
      std::initializer_list<std::pair<const char*, const char*>> choices) {
    const platform::ObjectRef list = component::NewBrlCollection();
    for (const auto& [classId, field] : choices) {
      const platform::ObjectRef item = component::NewBrlRecord();
      component::SetRecordValue(item, "Number", "");
      component::SetRecordValue(item, "Name", "");
      component::SetRecordValue(item, "ItemClassID", classId);
      component::SetRecordValue(item, "FieldName", field);
      component::SetRecordValue(item, "FIsEntry", 0.0);
      component::AppendToList(list, item);
    }
    return list;
  }

  // "Number Name ItemClassID FieldName FIsEntry" of each record.
  static std::vector<std::string> Records(const platform::ObjectRef& list) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= component::ListSize(list); ++i) {
      const platform::ObjectRef item = component::ListItem(list, i).ToObject();
      std::string line;
      const char* blank = "";
      for (const char* name : {"Number", "Name", "ItemClassID", "FieldName", "FIsEntry"}) {
        line += blank + component::RecordValue(item, name).ToText();
        blank = " ";
      }
      out.push_back(line);
    }
    return out;
  }

  // Shows the mapping dialog for the account 1123.999 (supplier, project,
  // contract) and an expense bill, with `given` as the stored mapping; `user`
  // acts on its real window and its grid's table.
  void ShowMapping(const platform::ObjectRef& given,
                   const std::function<void(frontend::FormWindow&, frontend::GridWidget*)>& user) {
    dialog.SetBillType(kExpenseBill);
    dialog.SetAcctID(AccountId("1123.999"));
    dialog.SetTplAduit(given);
    bool shown = false;
    host_->WhenNextShown([&](ctl::Form& form) {
      shown = true;
      frontend::FormWindow* window = frontend::FormWindow::Of(form);
      ASSERT_NE(window, nullptr);
      if (QTest::qWaitForWindowExposed(window)) {
        user(*window, dynamic_cast<frontend::GridWidget*>(window->WidgetFor("iSpread")));
      } else {
        ADD_FAILURE() << "the dialog never showed on the screen";
      }
      if (!window->Finished()) window->close();
    });
    platform::ShowModal(dialog);
    EXPECT_TRUE(shown);
  }

  dialogs::frmAduit dialog;
};

TEST_F(MappingDialogWindowTest, FieldsChosenInTheRealListsOfTheTabsGridAreTheMappingOnOk) {
  // Given a project stored as its field, a contract field this bill does not
  // offer, and a customer the account does not have.
  const platform::ObjectRef given =
      Mapping({{"5", "FProjectID"}, {"6", "FContractID"}, {"1", "FCustomerID"}});
  std::vector<std::string> shown;
  ShowMapping(given, [&](frontend::FormWindow& window, frontend::GridWidget* grid) {
    ASSERT_NE(grid, nullptr) << "the grid is drawn as a real table";
    auto* tabs = qobject_cast<QTabWidget*>(window.WidgetFor("SSTab1"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(Text(tabs->tabText(tabs->currentIndex())), "核算项目");
    // The table lies on the tab's page, above it: a click on a cell reaches it.
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(tabs->geometry().contains(grid->geometry())) << "on the tab";
    const QWidget* atCell = window.clientArea()->childAt(
        grid->mapTo(window.clientArea(), grid->CellRect(2, 1).center()));
    EXPECT_TRUE(atCell != nullptr && grid->isAncestorOf(atCell))
        << "nothing covers the table: " << (atCell ? atCell->metaObject()->className() : "none");
    for (int row = 1; row <= 3; ++row) shown.push_back(ShownRow(grid, row));
    EXPECT_EQ(ListOfCell(grid, 3, 1), "往来单位");
    EXPECT_EQ(ListOfCell(grid, 3, 3), "单据上无此资料");
    ASSERT_TRUE(ChooseInCell(grid, 3, 1, "往来单位"));
    ASSERT_TRUE(ChooseInCell(grid, 3, 3, "单据上无此资料"));
    shown.push_back(ShownRow(grid, 1));
    shown.push_back(ShownRow(grid, 3));
    QTest::mouseClick(window.WidgetFor("cmdOk"), Qt::LeftButton);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "004 | 供应商 | ",
                       "005 | 工程项目 | 所属项目",
                       "006 | 合同 | ",
                       "004 | 供应商 | 往来单位",
                       "006 | 合同 | 单据上无此资料",
                   }));
  // The flag of the supplier's field came along from the hidden list; the
  // customer the account no longer has is gone.
  EXPECT_NE(dialog.TplAduit().get(), given.get());
  EXPECT_EQ(Records(dialog.TplAduit()), (std::vector<std::string>{
                                            "004 供应商 4 FCompanyID 1",
                                            "005 工程项目 5 FProjectID 0",
                                            "006 合同 6 ##### 0",
                                        }));
}

TEST_F(MappingDialogWindowTest, CancelAfterAChoiceGivesBackTheVeryMappingGiven) {
  const platform::ObjectRef given = Mapping({{"5", "FProjectID"}});
  ShowMapping(given, [&](frontend::FormWindow& window, frontend::GridWidget* grid) {
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(ChooseInCell(grid, 3, 1, "往来单位"));
    EXPECT_EQ(ShownRow(grid, 1), "004 | 供应商 | 往来单位");
    QTest::mouseClick(window.WidgetFor("cmdCancel"), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.TplAduit().get(), given.get());
  EXPECT_EQ(Records(given), (std::vector<std::string>{"  5 FProjectID 0"}));
}

}  // namespace
}  // namespace gui_test
