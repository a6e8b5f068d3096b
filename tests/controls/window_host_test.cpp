/*
 * Tests the headless window host, which plays the user while a modal window is open. ShowModal
 * raises Load, Resize and Activate, then runs the handler registered for the form's name. Handlers
 * added with WhenOpened run once, and those added with WheneverOpened run on every later opening.
 * Names match without regard to case. The host records a failure when a window has no handler, is
 * left open, or its handler raises, and it unloads the window in each of those cases.
 * ScopedWindowHost makes a host current for one scope.
 */
#include "platform/controls/window_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/list_view.h"
#include "tests/controls/com_error.h"

namespace platform {
namespace {

using controls::Form;
using controls::UnloadMode;

// A window that writes its life cycle into a shared log.
class LoggedForm : public Form {
 public:
  // Each life-cycle event appends the form's name and the event to the shared log, so tests can
  // compare exact event order across nested windows.
  LoggedForm(std::string name, std::vector<std::string>& log) : Form(std::move(name)) {
    Load.Connect([this, &log] { log.push_back(Name() + " Load"); });
    Resize.Connect([this, &log] { log.push_back(Name() + " Resize"); });
    Activate.Connect([this, &log] { log.push_back(Name() + " Activate"); });
    Unload.Connect([this, &log](bool&) { log.push_back(Name() + " Unload"); });
  }
};

// A fresh headless window host per test.
class WindowHostTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the host exists before `scoped` installs it as the
  // current host for the test.
  std::shared_ptr<HeadlessWindowHost> host = std::make_shared<HeadlessWindowHost>();
  ScopedWindowHost scoped{host};
  std::vector<std::string> log;
};

// The handler runs after Activate, while the form is shown and is the active modal form. Pressing
// the close box unloads the form and ends ShowModal.
TEST_F(WindowHostTest, HandlerPlaysTheUserUntilTheWindowCloses) {
  LoggedForm browser("frmTplList", log);
  host->WhenOpened("frmTplList", [&](Form& f) {
    log.push_back("handler sees " + f.Name() + (f.Visible() ? " shown" : " hidden"));
    EXPECT_EQ(ActiveModalForm(), &f);
    f.PressCloseBox();
  });

  ShowModal(browser);

  EXPECT_EQ(log,
            (std::vector<std::string>{"frmTplList Load", "frmTplList Resize", "frmTplList Activate",
                                      "handler sees frmTplList shown", "frmTplList Unload"}));
  EXPECT_FALSE(browser.IsLoaded());
  EXPECT_EQ(ActiveModalForm(), nullptr);
  EXPECT_TRUE(host->failures().empty());
  EXPECT_EQ(host->opened(), (std::vector<std::string>{"frmTplList"}));
}

// Without a handler the form is still loaded and then unloaded, and the host records one failure.
TEST_F(WindowHostTest, WindowWithNoHandlerIsRecordedAndUnloaded) {
  LoggedForm editor("frmTemplate", log);
  ShowModal(editor);
  ASSERT_EQ(host->failures().size(), 1u);
  EXPECT_EQ(host->failures()[0].form, "frmTemplate");
  EXPECT_EQ(host->failures()[0].reason, "opened with no handler");
  EXPECT_FALSE(editor.IsLoaded());
  EXPECT_EQ(log.back(), "frmTemplate Unload");
}

// Close returns false because QueryUnload cancels, so the host records the window as left open.
TEST_F(WindowHostTest, HandlerThatLeavesTheWindowOpenIsRecordedAndTheWindowUnloaded) {
  // Given a window whose QueryUnload always cancels
  LoggedForm editor("frmTemplate", log);
  editor.QueryUnload.Connect([](bool& cancel, UnloadMode) { cancel = true; });
  host->WhenOpened("frmTemplate", [](Form& f) { EXPECT_FALSE(f.Close()); });

  ShowModal(editor);

  ASSERT_EQ(host->failures().size(), 1u);
  EXPECT_EQ(host->failures()[0].reason, "left open by its handler");
  EXPECT_FALSE(editor.IsLoaded()) << "the host ends the window all the same";
}

// The new list view has no items, so clicking K1 raises error 35601. The host records both the
// error number and its text.
TEST_F(WindowHostTest, HandlerThatRaisesIsRecordedAndTheWindowUnloaded) {
  LoggedForm editor("frmTemplate", log);
  host->WhenOpened("frmTemplate", [](Form& f) {
    auto& list = f.Add<controls::ListView>("lvw");
    list.ClickItem("K1");
  });
  ShowModal(editor);
  ASSERT_EQ(host->failures().size(), 1u);
  EXPECT_EQ(host->failures()[0].reason, "handler raised error 35601: Element not found");
  EXPECT_FALSE(editor.IsLoaded());
}

// Hiding ends the modal show without a failure while the form stays loaded.
TEST_F(WindowHostTest, HiddenWindowEndsTheModalShowAndStaysLoaded) {
  LoggedForm dialog("frmAduitSelect", log);
  host->WhenOpened("frmAduitSelect", [](Form& f) { f.Hide(); });
  ShowModal(dialog);
  EXPECT_TRUE(host->failures().empty());
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_FALSE(dialog.Visible());
}

// After the editor unloads, its owner gets Activate again before the editor's ShowModal returns
// into the owner's handler.
TEST_F(WindowHostTest, NestedWindowReturnsToItsOwnerWhichIsActivatedAgain) {
  LoggedForm browser("frmTplList", log);
  LoggedForm editor("frmTemplate", log);
  host->WhenOpened("frmTplList", [&](Form& f) {
    ShowModal(editor);
    log.push_back("editor returned");
    f.Close();
  });
  host->WhenOpened("frmTemplate", [&](Form& f) {
    EXPECT_EQ(ActiveModalForm(), &editor);
    f.Close();
  });

  ShowModal(browser);

  EXPECT_EQ(log,
            (std::vector<std::string>{
                "frmTplList Load", "frmTplList Resize", "frmTplList Activate", "frmTemplate Load",
                "frmTemplate Resize", "frmTemplate Activate", "frmTemplate Unload",
                "frmTplList Activate", "editor returned", "frmTplList Unload"}));
  EXPECT_TRUE(host->failures().empty());
}

// "FRMTEMPLATE" matches frmTemplate. The first show uses the one-time handler and the next two use
// the standing one. frmNote is never shown, leaving one handler unused.
TEST_F(WindowHostTest, OneTimeHandlersComeFirstThenTheStandingOne) {
  LoggedForm editor("frmTemplate", log);
  std::vector<std::string> runs;
  host->WhenOpened("FRMTEMPLATE", [&](Form& f) {
    runs.push_back("first");
    f.Close();
  });
  host->WheneverOpened("frmTemplate", [&](Form& f) {
    runs.push_back("always");
    f.Close();
  });
  host->WhenOpened("frmNote", [](Form& f) { f.Close(); });

  for (int i = 0; i < 3; ++i) ShowModal(editor);

  EXPECT_EQ(runs, (std::vector<std::string>{"first", "always", "always"}));
  EXPECT_EQ(host->unusedHandlers(), 1u) << "the handler of frmNote never ran";
}

// Closing inside Load unloads at once, with no Resize or Activate, and the window never counts as
// opened.
TEST_F(WindowHostTest, WindowThatClosesItselfInLoadIsNotShown) {
  LoggedForm editor("frmTemplate", log);
  editor.Load.Connect([&] { editor.Close(); });
  ShowModal(editor);
  EXPECT_TRUE(host->opened().empty());
  EXPECT_EQ(log, (std::vector<std::string>{"frmTemplate Load", "frmTemplate Unload"}));
}

// The handler catches the error itself and then closes the window, so no failure is recorded.
TEST_F(WindowHostTest, ShowingAWindowAlreadyShownRaises400) {
  LoggedForm browser("frmTplList", log);
  host->WhenOpened("frmTplList", [&](Form& f) {
    EXPECT_COM_ERROR(ShowModal(browser), controls::err::kFormAlreadyDisplayed,
                     "Form already displayed; can't show modally");
    f.Close();
  });
  ShowModal(browser);
  EXPECT_TRUE(host->failures().empty());
}

// This test has no fixture, so `before` is whatever host is current outside any test scope.
TEST(WindowHost, ScopedHostRestoresThePreviousOne) {
  WindowHost* before = &CurrentWindowHost();
  {
    ScopedWindowHost scoped(std::make_shared<HeadlessWindowHost>());
    EXPECT_NE(&CurrentWindowHost(), before);
  }
  EXPECT_EQ(&CurrentWindowHost(), before);
}

}  // namespace
}  // namespace platform
