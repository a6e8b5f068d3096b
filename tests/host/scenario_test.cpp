/*
 * Tests for the scenario driver. Each test feeds a script to RunScenario and checks the exit
 * status and the transcript it writes. The transcript echoes each command after "> ", indents what
 * happens because of it, and prints a mistake as "test.scn:N: …", after which no further line
 * runs. Status 0 means the run passed, 1 means the run failed (a box with no answer, a window left
 * open, a picture not saved), and 2 means the script itself holds a mistake. Tests built on
 * ScenarioOnEachHost run once headless and once on the widgets, so one expected transcript covers
 * both hosts.
 */
#include "host/scenario.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace host {
namespace {

// The result of one driver run: its exit status and everything it wrote to the output stream.
struct Outcome {
  int status;
  std::string transcript;
};

// Reads the script from an in-memory stream and captures the output in a string. It passes
// "test.scn" as the script name, which is the prefix of every error line checked below. The host
// defaults to Headless, so a plain TEST runs headless unless it passes a host.
Outcome RunText(const std::string& text, ScenarioHost host = ScenarioHost::Headless) {
  std::istringstream in(text);
  std::ostringstream out;
  const int status = RunScenario(in, out, "test.scn", host);
  return {status, out.str()};
}

// What the driver does with windows, on the headless host and on the real
// widgets (--qt): the same lines give the same transcript on both.
class ScenarioOnEachHost : public testing::TestWithParam<ScenarioHost> {
 protected:
  // Hands the instance's host to RunText, so each TEST_P body runs its script on whichever host
  // the instance was made for.
  static Outcome Run(const std::string& text) { return RunText(text, GetParam()); }
};

// The name generator gives the two instances the suffixes Headless and Widgets, so a failing
// test's name shows which host it ran on.
INSTANTIATE_TEST_SUITE_P(Hosts, ScenarioOnEachHost,
                         testing::Values(ScenarioHost::Headless, ScenarioHost::Qt),
                         [](const testing::TestParamInfo<ScenarioHost>& host) {
                           return host.param == ScenarioHost::Qt ? "Widgets" : "Headless";
                         });

TEST(ScenarioDriver, StopsAtALineItDoesNotUnderstandWithItsNumber) {
  const Outcome run = RunText("# a comment\n\ndatabase demo\nclick-nod R1\ndump tree\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.transcript,
            "> database demo\n> click-nod R1\ntest.scn:4: unknown command \"click-nod\"\n");
}

// Each case checks only that its error line appears somewhere, with its newline, because the
// echoed commands come before it.
TEST(ScenarioDriver, ReportsMistakesInArguments) {
  const struct {
    const char* name;
    const char* scenario;
    const char* lastLine;
  } cases[] = {
      {"action with no window", "database demo\nclick-node R1\n", "test.scn:2: no window is open"},
      {"unknown answer", "answer Maybe\n", "test.scn:1: expected an answer: Yes, No, OK or Cancel"},
      {"unknown key", "database demo\nlogin UserID=1;UserName=a\nshow\nkey Hyper+Q\n",
       "test.scn:4: unknown key \"Hyper+Q\""},
      {"dump of nothing known", "dump everything\n",
       "test.scn:1: dump what? tree, list, commands, layout or templates"},
      {"voucher kind not a number", "voucher-kind two\n",
       "test.scn:1: expected a number for the voucher kind, got \"two\""},
      {"voucher kind beyond 32 bits", "voucher-kind 99999999999\n",
       "test.scn:1: expected a number for the voucher kind, got \"99999999999\""},
      {"splitter far beyond the window",
       "database demo\nlogin UserID=1;UserName=a\nshow\ndrag-splitter -2147483000\n",
       "test.scn:4: expected a number from -1000000 to 1000000 for the splitter position, got "
       "\"-2147483000\""},
      {"a window wider than any screen",
       "database demo\nlogin UserID=1;UserName=a\nshow\nresize 2147483647 9000\n",
       "test.scn:4: expected a number from 0 to 1000000 for the width, got \"2147483647\""},
      {"a negative height", "database demo\nlogin UserID=1;UserName=a\nshow\nresize 9000 -1\n",
       "test.scn:4: expected a number from 0 to 1000000 for the height, got \"-1\""},
      {"a login brace left open", "database demo\nlogin UserID=1;UserName={王\n",
       "test.scn:2: login: the value of UserName opens a { that no } closes"},
      {"a login with a database of its own",
       "database demo\nlogin UserID=1; database ={/tmp/x.db};UserName=a\n",
       "test.scn:2: login names no Database: the scenario's database is added to it"},
  };
  // The voucher-kind cases show that 99999999999, too large for 32 bits, is refused with the same
  // message as a word. The splitter and resize cases show that values past ±1000000 or below 0 are
  // refused before the window is touched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunText(c.scenario);
    EXPECT_EQ(run.status, 2);
    // Appending "\n" makes the check match a whole line, not a prefix of a longer message.
    EXPECT_NE(run.transcript.find(std::string(c.lastLine) + "\n"), std::string::npos)
        << run.transcript;
  }
}

TEST_P(ScenarioOnEachHost, ReportsMistakesAboutNamedControls) {
  const std::string editorOpen =
      "database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
      "double-click-item K1\n";
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"click-cell tSpread 9 9", "test.scn:6: the grid has no cell 9,9"},
      {"click-cell txtTplNo 1 1", "test.scn:6: \"txtTplNo\" is no grid"},
      {"choose tSpread 1 1 不存在", "test.scn:6: no item shows \"不存在\""},
      {"choose tSpread 1 1 #9", "test.scn:6: no item #9"},
      {"choose tSpread 2 1 x", "test.scn:6: cell 2,1 is no drop-down"},
      {"cell-button tSpread 1 1", "test.scn:6: cell 1,1 is no button"},
      {"tick tSpread 5 1", "test.scn:6: cell 5,1 is no check box"},
      {"type nothing x", "test.scn:6: the window has no control \"nothing\""},
      {"type txtTplNo", "test.scn:6: expected the text to type"},
      {"dump txtTplNo nothing", "test.scn:6: the window has no control \"nothing\""},
      {"click-cell tSpread one 1", "test.scn:6: expected a number for the column, got \"one\""},
      {"dump template x", "test.scn:6: expected a number for the template id, got \"x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The two trailing closes would shut the editor and the browser if the line succeeded. After a
    // mistake they never run.
    const Outcome run = Run(editorOpen + c.line + "\nclose\nclose\n");
    EXPECT_EQ(run.status, 2);
    // The run ends there: the windows it had open close without a word.
    const std::string last = std::string(c.error) + "\n";
    // The guard keeps the substr below from being given a start past the end: size() minus a
    // larger size would wrap around as size_t, and substr would then throw.
    ASSERT_GE(run.transcript.size(), last.size()) << run.transcript;
    EXPECT_EQ(run.transcript.substr(run.transcript.size() - last.size()), last) << run.transcript;
  }
}

TEST(ScenarioDriver, AMistakeInsideTwoWindowsReadsTheSameOnBothHosts) {
  const std::string scenario =
      "database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
      "double-click-item K1\nchoose tSpread 8 1 合并\nchoose tSpread 1 1 不存在\nclose\nclose\n";
  const Outcome headless = RunText(scenario, ScenarioHost::Headless);
  const Outcome widgets = RunText(scenario, ScenarioHost::Qt);
  EXPECT_EQ(headless.status, 2);
  EXPECT_EQ(widgets.status, 2);
  EXPECT_EQ(widgets.transcript, headless.transcript);
}

// The first save-png runs while the editor is on top. After the first close the browser is on top,
// so the second picture is of the browser.
TEST_P(ScenarioOnEachHost, SavePngDrawsTheTopmostWindow) {
  testing_support::TempDir dir;
  const std::string picture = dir.File("编辑器.png");
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
          "double-click-item K1\nsave-png " +
          picture + "\nclose\nsave-png " + dir.File("browser.png") + "\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  // Finding the close's echo directly after the save-png line proves that a successful save writes
  // nothing to the transcript.
  EXPECT_NE(run.transcript.find("> save-png " + picture + "\n> close\n  window frmTemplate closed"),
            std::string::npos)
      << run.transcript;
  // Loading with an explicit "PNG" format means isNull() catches both a file that was never
  // written and one that is not a valid PNG.
  const QImage editor(QString::fromStdString(picture), "PNG");
  const QImage browser(QString::fromStdString(dir.File("browser.png")), "PNG");
  ASSERT_FALSE(editor.isNull());
  ASSERT_FALSE(browser.isNull());
  // The editor's inner area is 9480 twips wide, the browser's 8565.
  EXPECT_GT(editor.width(), browser.width());
}

// The folder does not exist, so writing fails. The failure is only noted in parentheses, the run
// goes on to echo and run close, and the status is 1, not 2.
TEST_P(ScenarioOnEachHost, APictureThatCannotBeWrittenIsToldAndFailsTheRun) {
  testing_support::TempDir dir;
  const std::string nowhere = dir.File("no such folder/picture.png");
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nsave-png " + nowhere + "\nclose\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.transcript.find("> save-png " + nowhere + "\n  (the picture could not be saved to " +
                          nowhere + ")\n> close\n"),
      std::string::npos)
      << run.transcript;
}

// "#0" picks a grid drop-down item by index, and "转" picks a combo item by its text. The dump
// prints a combo's items joined by "|" and a text box's label, value and states.
TEST_P(ScenarioOnEachHost, NamedControlsAreDrivenAndShown) {
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
          "double-click-item K1\nchoose tSpread 3 2 #0\nchoose cmbVchGroup 转\nfocus txtTplName\n"
          "dump cmbVchGroup txtTplName lblSystem\nanswer No\nclose\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(run.transcript.find("> dump cmbVchGroup txtTplName lblSystem\n"
                                "  cmbVchGroup 记|收|付|转, chosen \"转\"\n"
                                "  txtTplName \"模板名称:\" \"合同登记(标准)\" unlocked, focused\n"
                                "  lblSystem \"系统标准模板！\" hidden\n"),
            std::string::npos)
      << run.transcript;
}

TEST_P(ScenarioOnEachHost, ReportsMistakesAboutTheControlsOfTheEntryDialogs) {
  const std::string noteOpen =
      "database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
      "double-click-item K1\ncell-button tSpread 5 1\n";
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"click nothing", "test.scn:7: the window has no control \"nothing\""},
      {"click lstNoteUnit", "test.scn:7: \"lstNoteUnit\" is no command button"},
      {"click cmdOK now", "test.scn:7: expected only the button's name"},
      {"double-click lstNoteUnit 不存在", "test.scn:7: no item shows \"不存在\""},
      {"double-click lstNoteUnit #8", "test.scn:7: no item #8"},
      {"double-click txtNote 合同", "test.scn:7: \"txtNote\" is no list box"},
      {"double-click lstNoteUnit", "test.scn:7: expected the item's text"},
      {"caret txtNote 13", "test.scn:7: the text box holds 12 characters"},
      {"caret txtNote 10 3", "test.scn:7: the text box holds 12 characters"},
      {"caret txtNote -1", "test.scn:7: the text box holds 12 characters"},
      {"caret txtNote x", "test.scn:7: expected a number for the caret position, got \"x\""},
      {"caret lstNoteUnit 0", "test.scn:7: \"lstNoteUnit\" is no text box"},
      {"choose lstNoteUnit #99", "test.scn:7: no item #99"},
      {"choose cmdOK 确定",
       "test.scn:7: \"cmdOK\" is no drop-down list, list box, tab control or grid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // If the line under test succeeded, cancel and the two closes would unwind all three windows.
    const Outcome run = Run(noteOpen + c.line + "\nclick cmdCancel\nclose\nclose\n");
    EXPECT_EQ(run.status, 2);
    // The run ends there: the three windows it had open close without a word.
    const std::string last = std::string(c.error) + "\n";
    ASSERT_GE(run.transcript.size(), last.size()) << run.transcript;
    EXPECT_EQ(run.transcript.substr(run.transcript.size() - last.size()), last) << run.transcript;
  }
}

// In the expected dump, red ranges are printed as start+length with their text. For example, "0+6"
// covers the six characters "合同合同编号" at the start of the note.
TEST_P(ScenarioOnEachHost, TheControlsOfTheEntryDialogsAreDrivenAndShown) {
  const Outcome run = Run(
      "database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
      "double-click-item K1\ncell-button tSpread 5 1\ncaret txtNote 2 2\nchoose lstNoteUnit 合同\n"
      "double-click lstNoteUnit #4\ndump txtNote lstNoteUnit\nclick cmdCancel\n"
      "cell-button tSpread 6 1\nchoose SSTab1 核算项目\ndump SSTab1\nclick "
      "cmdCancel\nanswer No\nclose\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(run.transcript.find(
                "> dump txtNote lstNoteUnit\n"
                "  txtNote \"合同合同编号登记单据编号工程项目\" caret 6, red 0+6 "
                "\"合同合同编号\", red 8+8 \"单据编号工程项目\"\n"
                "  lstNoteUnit 单据编号|单据日期|工程项目|经办人|合同编号|合同名称|乙方单位|"
                "合同, selected \"合同编号\", focused\n"),
            std::string::npos)
      << run.transcript;
  EXPECT_NE(
      run.transcript.find("> dump SSTab1\n  SSTab1 tabs 核算项目, current \"核算项目\", focused\n"),
      std::string::npos)
      << run.transcript;
}

// "caret 2 2" selects "登记" in "合同登记(标准)", and typing replaces it with "付款". That text is 8
// characters long, so "caret 8" puts the caret at the end and "x" is appended. In txtNote, Enter
// adds a line break at 2, and "caret 1 3" selects "同", the break and "登", which "与" then replaces.
TEST_P(ScenarioOnEachHost, TheCaretGoesWhereTheUserPutsItInEitherKindOfTextBox) {
  // A one-line box: a selection typed over, then the caret at the very end.
  // The formula's box: a selection that runs over a line break.
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
          "double-click-item K1\ncaret txtTplName 2 2\ntype txtTplName 付款\ncaret txtTplName 8\n"
          "type txtTplName x\ndump txtTplName\ncell-button tSpread 5 1\ncaret txtNote 2\n"
          "key Enter\ncaret txtNote 1 3\ndump txtNote\ntype txtNote 与\ndump txtNote\n"
          "click cmdCancel\nanswer No\nclose\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(
      run.transcript.find("> dump txtTplName\n"
                          "  txtTplName \"模板名称:\" \"合同付款(标准)x\" unlocked, focused\n"),
      std::string::npos)
      << run.transcript;
  EXPECT_NE(run.transcript.find(
                "> dump txtNote\n"
                "  txtNote \"合同\\n登记单据编号工程项目\" caret 1, selected 3, red 0+2 "
                "\"合同\", red 5+8 \"单据编号工程项目\", focused\n"
                "> type txtNote 与\n> dump txtNote\n"
                "  txtNote \"合与记单据编号工程项目\" caret 2, red 3+8 \"单据编号工程项目\", "
                "focused\n"),
            std::string::npos)
      << run.transcript;
}

// No answer is queued, so the box is logged as unexpected and the run fails with status 1.
TEST_P(ScenarioOnEachHost, AMessageBoxWithNoAnswerMakesTheRunFail) {
  // Given a template selected, when delete asks its question with no answer scripted,
  // then the transcript shows the box as unexpected and the run fails.
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
          "select-item K1\nmenu mnuEditDel\nclose\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.transcript.find("box: [Lumora提示] 确认要删除该模板吗？ (question, YesNo) -> "
                                "unexpected"),
            std::string::npos)
      << run.transcript;
}

TEST_P(ScenarioOnEachHost, AnAnswerTheBoxHasNotIsAMistakeOfTheScript) {
  // Given delete's Yes/No question, when the script answers OK, then the run
  // stops at that line as a mistake and deletes nothing.
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
          "select-item K1\nanswer OK\nmenu mnuEditDel\nclose\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.transcript.find("box: [Lumora提示] 确认要删除该模板吗？ (question, YesNo) -> OK, "
                                "which it has not\n"
                                "test.scn:7: the box \"确认要删除该模板吗？\" (YesNo) was answered "
                                "with a button it has not\n"),
            std::string::npos)
      << run.transcript;
}

// The dump of a grid with no rows still gives its column count and reports the active cell as 1,1.
TEST_P(ScenarioOnEachHost, AGridWithoutRowsReadsTheSameOnBothHosts) {
  // The accounting items of an account without item classes: a grid of no rows.
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=管理员\nshow\nclick-node R1gi101\n"
          "double-click-item K1\nclick-cell tSpread 2 1\ntype tSpread 1002\n"
          "click-cell tSpread 3 1\ncell-button tSpread 6 1\ndump iSpread\nclick cmdCancel\n"
          "answer No\nclose\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(run.transcript.find("> dump iSpread\n  iSpread: 0 rows, 7 columns, active cell 1,1\n"),
            std::string::npos)
      << run.transcript;
}

// The script never closes the browser, so the driver closes it itself, logs that, then logs Show's
// return value, and fails the run with status 1.
TEST_P(ScenarioOnEachHost, AWindowLeftOpenIsClosedAndMakesTheRunFail) {
  const Outcome run = Run("database demo\nlogin UserID=1;UserName=管理员\nshow\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.transcript.find("window frmTplList left open at the end of the scenario\n"
                                "  window frmTplList closed\n  Show returned Empty\n"),
            std::string::npos)
      << run.transcript;
}

// Show's failure is printed as its number and name, and the status stays 0 because the next line
// still runs.
TEST_P(ScenarioOnEachHost, AFailureOfShowIsShownAndTheRunGoesOn) {
  // A UserID outside -32768..32767 makes Show fail before any window opens.
  const Outcome run = Run("database demo\nlogin UserID=40000;UserName=a\nshow\ndump templates\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.transcript.find("> show\n  failed: 6 Overflow\n> dump templates\n"),
            std::string::npos)
      << run.transcript;
}

// A mistake in a line run inside a window the suite opened (the account
// picker, opened from the editor's F7) stops the run there, although the
// window's caller swallows failures: no line after it runs.
TEST_P(ScenarioOnEachHost, AMistakeInsideAWindowOfTheSuiteStopsTheRunAtItsLine) {
  const Outcome run =
      Run("database demo\nlogin UserID=1;UserName=a\nshow\nclick-node R1gi101\n"
          "double-click-item K1\nclick-cell tSpread 2 1\nkey F7\ndump nonsense\nkey Enter\n"
          "dump templates\n");
  EXPECT_EQ(run.status, 2);
  const std::string end = "> dump nonsense\ntest.scn:8: the window has no control \"nonsense\"\n";
  ASSERT_GE(run.transcript.size(), end.size()) << run.transcript;
  EXPECT_EQ(run.transcript.substr(run.transcript.size() - end.size()), end) << run.transcript;
  EXPECT_NE(run.transcript.find("  window frmAccountLookup opened\n"), std::string::npos);
}

// Each case is checked only for its error text anywhere in the transcript, without a trailing
// newline.
TEST_P(ScenarioOnEachHost, TheClockTheReferenceAccountSetAndTheButtonsAreSetByTheirCommands) {
  const struct {
    const char* name;
    const char* scenario;
    const char* lastLine;
  } cases[] = {
      {"a time it cannot read", "now 明天\n",
       "test.scn:1: expected a time like 2024-05-06 14:05:09, got \"明天\""},
      {"a reference account set before the database", "ref-database demo\n",
       "test.scn:1: ref-database comes after database"},
      {"a click on what is no button",
       "database demo\nlogin UserID=1;UserName=a\nshow\nclick tvwTplType\n",
       "test.scn:4: \"tvwTplType\" is no command button"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Run(c.scenario);
    EXPECT_EQ(run.status, 2);
    // find on the plain C string matches the message as a substring, so a longer line holding it
    // also passes.
    EXPECT_NE(run.transcript.find(c.lastLine), std::string::npos) << run.transcript;
  }

  // The props string shows the demo database by its label, wherever it lies.
  const Outcome run =
      Run("database demo\nlogin UserID=2;UserName=张会计\nref-database demo\ndump props\n");
  // After ref-database, the props string shows Database as the label <demo-1> and not a file path.
  // This keeps the transcript the same wherever the database file lies.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.transcript,
            "> database demo\n> login UserID=2;UserName=张会计\n> ref-database demo\n"
            "> dump props\n  PropsString: UserID=2;UserName=张会计;Database=<demo-1>;\n");
}

// Whatever goes wrong, the driver says so and ends with status 2; it never
// aborts.
TEST(ScenarioDriver, AByteOrderMarkAtTheStartIsNoPartOfTheFirstCommand) {
  // The byte order mark and the CRLF endings are both stripped. The transcript must start with ">
  // database demo\n", with no BOM before it and no "\r" after the name.
  const Outcome run = RunText(
      "\xEF\xBB\xBF"
      "database demo\r\nlogin UserID=1;UserName=a\r\n"
      "dump props\r\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  // rfind with start 0 can match only at position 0, so this is a starts-with test.
  EXPECT_EQ(run.transcript.rfind("> database demo\n", 0), 0u) << run.transcript;
}

TEST(ScenarioDriver, AnUnusableTemporaryFolderIsAMessageNotACrash) {
  testing_support::TempDir dir;
  const std::string notAFolder = dir.File("file");
  std::ofstream(notAFolder) << "x";
  // The old value is copied into a string before setenv runs, since setenv may overwrite the
  // buffer getenv returned.
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", notAFolder.c_str(), 1);
  const Outcome run = RunText("database demo\nlogin UserID=1;UserName=a\n");
  // TMPDIR is restored or removed right after the run, before any check, so later tests see the
  // environment as it was.
  if (saved != nullptr) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.transcript.rfind("> database demo\ntest.scn:1: ", 0), 0u) << run.transcript;
  EXPECT_NE(run.transcript.find(notAFolder), std::string::npos) << run.transcript;
}

// A path holding "}" would end the Database value early and send the session
// to another file: the driver refuses it at the line that names it.
TEST(ScenarioDriver, ADatabasePathThePropsStringCannotCarryIsRefused) {
  // Cut at its "}", the path "b/a}b.db" would name "b/a". The last check shows no such file was
  // created, so the line was refused before any session opened.
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.File("b"));
  const std::string path = dir.File("b/a}b.db");
  const Outcome run = RunText("database " + path + "\nlogin UserID=1;UserName=a\nshow\nclose\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.transcript,
      "> database " + path + "\ntest.scn:1: 登录信息无法写出: Database 的值含有 }: " + path + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("b/a")));
}

}  // namespace
}  // namespace host
