// Real widgets under the offscreen platform: a command button drawn as a push
// button, clicked with the mouse, and the window's Enter and Esc reaching the
// default and cancel buttons through the model.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "frontend/form_window.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

class ButtonsForm : public ctl::Form {
 public:
  ButtonsForm() : Form("frmButtons") {
    SetClientSize(4000, 2000);
    txtSearch.Move(120, 120, 3000, 315);
    cmdOK.Move(120, 900, 1200, 375);
    cmdOK.SetCaption("确定");
    // cmdOK takes Enter as the default button and cmdCancel takes Esc as the cancel button.
    cmdOK.SetDefault(true);
    cmdCancel.Move(1500, 900, 1200, 375);
    cmdCancel.SetCaption("取消");
    cmdCancel.SetCancel(true);
    for (ctl::CommandButton* b : {&cmdOK, &cmdCancel}) {
      // Each click appends the button's name, so the log records which button every input reached
      // and in what order.
      b->Click.Connect([this, b] { log.push_back(b->Name()); });
    }
  }

  // Members with initialisers are built before the constructor body runs, so the controls exist
  // when the body moves and captions them.
  ctl::TextBox& txtSearch = Add<ctl::TextBox>("txtSearch");
  ctl::CommandButton& cmdOK = Add<ctl::CommandButton>("cmdOK");
  ctl::CommandButton& cmdCancel = Add<ctl::CommandButton>("cmdCancel");
  std::vector<std::string> log;
};

class CommandButtonViewTest : public FrontendTest {
 protected:
  CommandButtonViewTest() {
    form.LoadForm();
    form.Show();
    // The window is built after LoadForm and Show, then shown and exposed before any test sends
    // input.
    window = std::make_unique<frontend::FormWindow>(form);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  QPushButton* Button(const char* name) {
    // qobject_cast gives null if the widget for the name is not a push button; the first test
    // asserts it is not null.
    return qobject_cast<QPushButton*>(window->WidgetFor(name));
  }

  ButtonsForm form;
  std::unique_ptr<frontend::FormWindow> window;
};

TEST_F(CommandButtonViewTest, DrawsCaptionsAndTheDefaultButton) {
  ASSERT_NE(Button("cmdOK"), nullptr);
  EXPECT_EQ(Text(Button("cmdOK")->text()), "确定");
  EXPECT_TRUE(Button("cmdOK")->isDefault());
  EXPECT_FALSE(Button("cmdCancel")->isDefault());

  form.cmdOK.SetCaption("选择");
  // Making cmdCancel the default takes the default from cmdOK, as the isDefault checks below show.
  form.cmdCancel.SetDefault(true);
  form.cmdOK.SetEnabled(false);

  EXPECT_EQ(Text(Button("cmdOK")->text()), "选择");
  EXPECT_FALSE(Button("cmdOK")->isDefault());
  EXPECT_TRUE(Button("cmdCancel")->isDefault());
  EXPECT_FALSE(Button("cmdOK")->isEnabled());
}

TEST_F(CommandButtonViewTest, AMouseClickAndTheWindowsKeysClickTheModelsButtons) {
  QTest::mouseClick(Button("cmdCancel"), Qt::LeftButton);
  EXPECT_EQ(form.ActiveControl(), &form.cmdCancel) << "a click takes the focus";

  form.txtSearch.SetFocus();
  // Keys go to the text box's focus proxy, the inner widget that actually holds the focus.
  QWidget* edit = window->WidgetFor("txtSearch")->focusProxy();
  // Enter in the text box clicks the default cmdOK and Esc clicks the cancel cmdCancel, giving the
  // middle two entries of the log.
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Escape);
  form.cmdCancel.SetFocus();
  QTest::keyClick(Button("cmdCancel"), Qt::Key_Return);  // the focused button takes Enter

  EXPECT_EQ(form.log, (std::vector<std::string>{"cmdCancel", "cmdOK", "cmdCancel", "cmdCancel"}));
}

}  // namespace
}  // namespace frontend_test
