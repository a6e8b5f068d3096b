/*
 * Drives the template browser's commands against the fakes of BrowserTest: new, edit, delete, set
 * default, refresh, the editor's move requests, the view switches, exit and help. The fixture
 * holds two types, with three templates of type 101 under method 1 and one under method 2. The
 * fakes and the UI keep recording across a test's loop, so each iteration counts the rights asked,
 * questions and errors before Open and compares only what came after. Box answers are queued with
 * ui().Answer before Open, because the boxes appear while the modal window runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/publics.h"
#include "component/sys_objects.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/ui.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/fake_object.h"

namespace browser_testing {
namespace {

using platform::Date;
using platform::MsgResult;
using platform::Variant;
using platform::controls::key::kDelete;
using platform::controls::key::kE;
using platform::controls::key::kF4;
using platform::controls::key::kF9;
using platform::controls::key::kN;
using platform::controls::shift::kCtrl;
using platform::controls::shift::kNone;
using testing_support::DescribeArgs;

// One entry of kRightAnswers raises this number, and its expected handled line is built from the
// same constant, so the two cannot drift apart.
constexpr int32_t kAccessDenied = component::kAccessDeniedError;

class CommandsTest : public BrowserTest {
 protected:
  CommandsTest() {
    // Type 101 carries CountPrice 2 and type 201 carries 0; the new-template test expects
    // CountPrice=2 to reach the editor for type 101.
    SetTypes({{101, 2, "合同登记", "合同"}, {201, 0, "付款申请", "付款"}});
    // Method 1 holds templates 11 to 13, a day apart, with 11 the default; their distinct dates
    // give the order K13 K12 K11 when the date column is sorted descending.
    SetTemplates(
        1, 101,
        {{11, "T001", "合同登记(标准)", Date::FromParts(2024, 1, 1, 9, 30), "管理员", 1, 0},
         {12, "T002", "合同登记(按项目)", Date::FromParts(2024, 1, 2, 9, 30), "张会计", 0, 0},
         {13, "T003", "合同登记(暂估)", Date::FromParts(2024, 1, 3, 9, 30), "管理员", 0, 0}});
    // Method 2 holds a single template, 21, so a list of one is reached by clicking R2gi101.
    SetTemplates(2, 101,
                 {{21, "P001", "合同登记(计划)", Date::FromParts(2024, 2, 1), "管理员", 1, 0}});
  }

  // The delete question, as the user sees it.
  static std::string DeleteQuestion() {
    // In the form Questions() builds: the title in brackets, the text, then the icon and button
    // names.
    return "[Lumora提示] 确认要删除该模板吗？ (question, YesNo)";
  }
  // Only boxes with the question icon are kept, so the Information error boxes that ErrorsShown
  // counts never appear here.
  std::vector<std::string> Questions() {
    std::vector<std::string> out;
    for (const auto& box : ui().boxes()) {
      if (box.icon != platform::MsgIcon::Question) continue;
      out.push_back("[" + box.title + "] " + box.text + " (" + platform::MsgIconName(box.icon) +
                    ", " + platform::MsgButtonsName(box.buttons) + ")");
    }
    return out;
  }
};

// How the rights service answers, and what the user then sees.
struct RightAnswer {
  const char* name;
  std::function<Variant()> answer;
  bool allowed;
  std::vector<std::string> errors;
  // The error box the user then closes.
  bool ShowsBox() const { return !errors.empty() && errors[0].rfind("box ", 0) == 0; }
};

// Refusals by false or Null show nothing. The access-denied error reaches the handled-error list,
// and a number of 10000 or more reaches an Information box, which needs an OK queued (ShowsBox).
const RightAnswer kRightAnswers[] = {
    {"granted", [] { return Variant(true); }, true, {}},
    {"refused with false", [] { return Variant(false); }, false, {}},
    {"refused with Null", [] { return Variant::Null(); }, false, {}},
    {"refused with the access-denied error",
     []() -> Variant { platform::Raise(kAccessDenied, "没有新增模板的权限", "CstSystemData"); },
     false,
     {"handled " + std::to_string(kAccessDenied) + " 没有新增模板的权限"}},
    {"an error numbered 10000 or more",
     []() -> Variant { platform::Raise(10000, "权限服务内部错误", "CstSystemData"); },
     false,
     {"box 错误信息：权限服务内部错误\r\n错误来源：CstSystemData！"}},
};

// Five answers times three triggers gives fifteen openings. Each asks for the kNewTemplate mask
// exactly once and opens the editor only when the answer allows it.
TEST_F(CommandsTest, NewAsksItsRightThenOpensTheEditorForTheClickedType) {
  struct Trigger {
    const char* name;
    std::function<void(RecordingBrowser&)> press;
  };
  const Trigger triggers[] = {
      {"menu", [](RecordingBrowser& b) { b.ClickMenu("mnuFileNew"); }},
      {"toolbar",
       [](RecordingBrowser& b) {
         Member<platform::controls::Toolbar>(b, "tbToolBar").ClickButton("New");
       }},
      {"Ctrl+N", [](RecordingBrowser& b) { b.PressKey(kN, kCtrl); }},
  };
  for (const RightAnswer& r : kRightAnswers) {
    for (const Trigger& t : triggers) {
      SCOPED_TRACE(std::string(r.name) + " / " + t.name);
      SetRights(r.answer);
      // The error box appears inside the modal window, so its OK must be queued before Open.
      if (r.ShowsBox()) ui().Answer(MsgResult::OK);
      const std::size_t askedBefore = RightsAsked().size();
      const std::vector<std::string> errorsBefore = ErrorsShown();

      Open(2, [&](RecordingBrowser& b) {
        // The node of type 101 under root R2; a type must be selected for New to have a type to
        // give the editor.
        Tree(b).ClickNode("R2gi101");
        t.press(b);
      });

      const std::vector<int32_t> asked = RightsAsked();
      ASSERT_EQ(asked.size(), askedBefore + 1);
      EXPECT_EQ(asked.back(), component::right::kNewTemplate);
      EXPECT_EQ(EditorsOpened(),
                r.allowed ? std::vector<std::string>{"CountPrice=2 TplType=101 "
                                                     "TplTypeName=合同登记(计划成本) IsNew=true"}
                          : std::vector<std::string>{});
      std::vector<std::string> errors = ErrorsShown();
      // Drops the lines earlier iterations left, leaving only those this opening added.
      errors.erase(errors.begin(),
                   errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore.size()));
      EXPECT_EQ(errors, r.errors);
    }
  }
  // Every question is asked the same way.
  EXPECT_EQ(DescribeArgs(access_.object->CallsTo("checkAccess").front().args),
            "String \"UserID=1;UserName=张三;\", Long 2157, Integer 12, Long 2097152, "
            "String \"XRC_VchTemplate.AccessDenied\"");
}

// Ctrl+E on K12 must give the editor only TplType, InterID and IsNew=false; CountPrice and
// TplTypeName stay unset for an existing template.
TEST_F(CommandsTest, EditAsksItsRightThenOpensTheSelectedTemplate) {
  for (const RightAnswer& r : kRightAnswers) {
    SCOPED_TRACE(r.name);
    SetRights(r.answer);
    if (r.ShowsBox()) ui().Answer(MsgResult::OK);
    const std::size_t askedBefore = RightsAsked().size();
    const std::vector<std::string> errorsBefore = ErrorsShown();

    Open(2, [&](RecordingBrowser& b) {
      List(b).ClickItem("K12");
      b.PressKey(kE, kCtrl);
    });

    const std::vector<int32_t> asked = RightsAsked();
    ASSERT_EQ(asked.size(), askedBefore + 1);
    EXPECT_EQ(asked.back(), component::right::kEditTemplate);
    EXPECT_EQ(EditorsOpened(), r.allowed
                                   ? std::vector<std::string>{"TplType=101 InterID=12 IsNew=false"}
                                   : std::vector<std::string>{});
    std::vector<std::string> errors = ErrorsShown();
    errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore.size()));
    EXPECT_EQ(errors, r.errors);
  }
}

// Delete asks its right first, and the confirmation follows only when the right is granted. The
// list stays K11 K12 K13 in every case, because a No or a refusal never reaches the service.
TEST_F(CommandsTest, DeleteAsksItsRightOnlyForASelectedTemplateThenAsksTheUser) {
  for (const RightAnswer& r : kRightAnswers) {
    SCOPED_TRACE(r.name);
    SetRights(r.answer);
    if (r.ShowsBox()) ui().Answer(MsgResult::OK);
    const std::size_t askedBefore = RightsAsked().size();
    const std::size_t questionsBefore = Questions().size();
    const std::vector<std::string> errorsBefore = ErrorsShown();
    // No is queued only when a question will come, so an unused answer is not left for the next
    // iteration's boxes.
    if (r.allowed) ui().Answer(MsgResult::No);

    Open(2, [&](RecordingBrowser& b) {
      List(b).ClickItem("K12");
      Member<platform::controls::Toolbar>(b, "tbToolBar").ClickButton("Delete");
      EXPECT_EQ(ListKeys(b), "K11 K12 K13");
    });

    const std::vector<int32_t> asked = RightsAsked();
    ASSERT_EQ(asked.size(), askedBefore + 1);
    EXPECT_EQ(asked.back(), component::right::kDeleteTemplate);
    EXPECT_EQ(Questions().size() - questionsBefore, r.allowed ? 1u : 0u);
    std::vector<std::string> errors = ErrorsShown();
    errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore.size()));
    EXPECT_EQ(errors, r.errors);
  }
  // Across all five iterations, not one Delete call reached the update service.
  EXPECT_TRUE(update_.object->CallsTo("Delete").empty());
}

// With no row selected, only Edit asks its right; Delete, Set Default and a double click on blank
// space reach no service and show no box.
TEST_F(CommandsTest, WithNothingSelectedEditAsksOnlyItsRightAndDeleteAndSetDefaultDoNothing) {
  Open(2, [&](RecordingBrowser& b) {
    b.ClickMenu("mnuEditEdit");
    b.ClickMenu("mnuEditDel");
    b.ClickMenu("mnuEditDefault");
    List(b).DoubleClickBlank();
  });
  EXPECT_EQ(RightsAsked(), (std::vector<int32_t>{component::right::kEditTemplate}));
  EXPECT_TRUE(EditorsOpened().empty());
  EXPECT_TRUE(update_.object->calls().empty());
  EXPECT_TRUE(ui().boxes().empty());
}

// Rights are refused, yet the double click opens the editor and never consults the rights service.
TEST_F(CommandsTest, DoubleClickOpensTheTemplateWithoutAskingARight) {
  SetRights([] { return Variant(false); });
  Open(2, [&](RecordingBrowser& b) { List(b).DoubleClickItem("K13"); });
  EXPECT_EQ(EditorsOpened(), (std::vector<std::string>{"TplType=101 InterID=13 IsNew=false"}));
  EXPECT_TRUE(RightsAsked().empty());
}

// After Yes, the fixture's Delete fake removes row 12 from its map. The list, fetched again inside
// the window, therefore shows K11 K13.
TEST_F(CommandsTest, DeleteAnsweredYesRemovesTheTemplateAndRefreshesTheList) {
  ui().Answer(MsgResult::Yes);
  Open(2, [&](RecordingBrowser& b) {
    List(b).ClickItem("K12");
    b.PressKey(kDelete, kNone);
    EXPECT_EQ(ListKeys(b), "K11 K13");
  });
  EXPECT_EQ(Questions(), (std::vector<std::string>{DeleteQuestion()}));
  const auto deletes = update_.object->CallsTo("Delete");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(DescribeArgs(deletes[0].args), "String \"UserID=1;UserName=张三;\", Long 12");
}

TEST_F(CommandsTest, DeleteAnsweredNoKeepsTheTemplateAndTheList) {
  ui().Answer(MsgResult::No);
  Open(2, [&](RecordingBrowser& b) {
    List(b).ClickItem("K12");
    // The count of GetVchTplList calls shows that a No leaves the list without a new fetch.
    const int fillsBefore = static_cast<int>(service_.object->CallsTo("GetVchTplList").size());
    b.ClickMenu("mnuEditDel");
    EXPECT_EQ(ListKeys(b), "K11 K12 K13");
    EXPECT_TRUE(List(b).ItemByKey("K12").Selected());
    EXPECT_EQ(static_cast<int>(service_.object->CallsTo("GetVchTplList").size()), fillsBefore);
  });
  EXPECT_EQ(Questions(), (std::vector<std::string>{DeleteQuestion()}));
  EXPECT_TRUE(update_.object->CallsTo("Delete").empty());
}

// A failed Delete takes the error path: below 10000 it is handled, and at 10000 or more it goes to
// a box needing an OK. Either way the list is neither fetched again nor changed.
TEST_F(CommandsTest, AFailedDeleteTakesTheErrorPathAndLeavesTheList) {
  struct Case {
    const char* name;
    int32_t number;
    std::string shown;
  };
  const Case cases[] = {
      {"below 10000", 3265, "handled 3265 模板不存在"},
      {"10000 or more", 10000, "box 错误信息：模板不存在\r\n错误来源：XRS_VchTemplate！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    update_.object->Raises("Delete", c.number, "模板不存在", "XRS_VchTemplate");
    ui().Answer(MsgResult::Yes);
    if (c.number >= 10000) ui().Answer(MsgResult::OK);
    const std::vector<std::string> errorsBefore = ErrorsShown();

    Open(2, [&](RecordingBrowser& b) {
      List(b).ClickItem("K12");
      const std::size_t fillsBefore = service_.object->CallsTo("GetVchTplList").size();
      b.ClickMenu("mnuEditDel");
      EXPECT_EQ(ListKeys(b), "K11 K12 K13");
      EXPECT_EQ(service_.object->CallsTo("GetVchTplList").size(), fillsBefore) << "no refresh";
    });

    std::vector<std::string> errors = ErrorsShown();
    errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore.size()));
    EXPECT_EQ(errors, std::vector<std::string>{c.shown});
  }
}

// Set Default ignores the refused rights. The fixture's SetDefault fake moves isDefault within the
// type, so the fetched list shows 是 and icons 4/4 on K13 only.
TEST_F(CommandsTest, SetDefaultMovesTheDefaultPictureWithoutAskingARight) {
  SetRights([] { return Variant(false); });
  Open(2, [&](RecordingBrowser& b) {
    List(b).ClickItem("K13");
    b.PressKey(kF4, kNone);
    EXPECT_EQ(ListText(b),
              "K11 | T001 | 合同登记(标准) | 2024-01-01 09:30:00 | 管理员 | 否 | 否 | 3/3\n"
              "K12 | T002 | 合同登记(按项目) | 2024-01-02 09:30:00 | 张会计 | 否 | 否 | 3/3\n"
              "K13 | T003 | 合同登记(暂估) | 2024-01-03 09:30:00 | 管理员 | 是 | 否 | 4/4\n");
  });
  const auto calls = update_.object->CallsTo("SetDefault");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(DescribeArgs(calls[0].args), "String \"UserID=1;UserName=张三;\", Long 13");
  EXPECT_TRUE(RightsAsked().empty());
}

// Error 20002 from SetDefault reaches a report carrying just its description, with no box. K13
// staying selected shows the list was not fetched again.
TEST_F(CommandsTest, AFailedSetDefaultIsReportedWithItsDescription) {
  update_.object->Raises("SetDefault", 20002, "数据库只读", "XRS_VchTemplate");
  Open(2, [&](RecordingBrowser& b) {
    List(b).ClickItem("K13");
    b.ClickMenu("mnuEditDefault");
    EXPECT_TRUE(List(b).ItemByKey("K13").Selected()) << "no refresh after a failure";
  });
  ASSERT_EQ(ui().reports().size(), 1u);
  EXPECT_EQ(ui().reports()[0].errorText, "数据库只读");
  EXPECT_TRUE(ui().reports()[0].messages.empty());
  EXPECT_TRUE(ui().boxes().empty());
}

TEST_F(CommandsTest, RefreshRelistsTheSelectedNodeAndLosesTheListSelection) {
  Open(2, [&](RecordingBrowser& b) {
    List(b).ClickItem("K12");
    // Changes the service's data while the window is open, so F9 must fetch the list again to show
    // K14.
    SetTemplates(1, 101, {{14, "T004", "新模板", Date::FromParts(2024, 5, 1), "管理员", 0, 0}});
    b.PressKey(kF9, kNone);
    EXPECT_EQ(ListKeys(b), "K14");
    EXPECT_EQ(List(b).SelectedItem(), nullptr);

    // A root node is not a type, so refreshing it lists nothing.
    Tree(b).ClickNode("R1");
    b.ClickMenu("mnuFileReresh");
    EXPECT_EQ(ListKeys(b), "") << "a selected root lists nothing";
  });
}

// The editor's move requests. A turn of 0 to 3 moves the selection and returns that row's id.
// Moving past either end, or with nothing selected, cancels and leaves interId alone. Any other
// turn keeps the current row and returns its id.
TEST_F(CommandsTest, EditorMoveRequestsAreAnsweredFromTheListInItsShownOrder) {
  struct Case {
    const char* name;
    const char* selected;  // nullptr: nothing selected
    int32_t turn;
    bool cancel;
    int32_t interId;  // -1: left untouched
    const char* selectedAfter;
  };
  // Shown newest first (the date column descending): K13 K12 K11.
  const Case cases[] = {
      {"first", "K12", browser::frmTplList::kMoveFirst, false, 13, "K13"},
      {"previous", "K12", browser::frmTplList::kMovePrevious, false, 13, "K13"},
      {"next", "K12", browser::frmTplList::kMoveNext, false, 11, "K11"},
      {"last", "K13", browser::frmTplList::kMoveLast, false, 11, "K11"},
      {"previous on the first", "K13", browser::frmTplList::kMovePrevious, true, -1, "K13"},
      {"next on the last", "K11", browser::frmTplList::kMoveNext, true, -1, "K11"},
      {"a turn outside 0 to 3 stays put", "K12", 7, false, 12, "K12"},
      {"a negative turn stays put", "K12", -1, false, 12, "K12"},
      {"nothing selected", nullptr, browser::frmTplList::kMoveFirst, true, -1, nullptr},
  };
  Open(2, [&](RecordingBrowser& b) {
    // Two clicks on column 3 are needed to reach descending date order, as the ASSERT below
    // confirms.
    List(b).ClickColumnHeader(3);
    List(b).ClickColumnHeader(3);
    ASSERT_EQ(ListKeys(b), "K13 K12 K11");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      if (c.selected != nullptr) {
        List(b).ClickItem(c.selected);
      } else if (List(b).SelectedItem() != nullptr) {
        List(b).SelectedItem()->SetSelected(false);
      }
      int32_t interId = -1;
      // Both outputs start opposite to the expected result, so each expectation proves that
      // frmTpl_MB wrote them.
      bool cancel = !c.cancel;

      // Called directly, in the way the editor would ask the browser to move.
      b.frmTpl_MB(c.turn, interId, cancel);

      EXPECT_EQ(cancel, c.cancel);
      EXPECT_EQ(interId, c.interId);
      const auto* selected = List(b).SelectedItem();
      EXPECT_EQ(selected == nullptr ? std::string("none") : selected->Key(),
                c.selectedAfter == nullptr ? std::string("none") : std::string(c.selectedAfter));
    }
  });
}

// On the one-row method-2 list, kMoveLast returns template 21 and does not cancel.
TEST_F(CommandsTest, LastMoveOnAListOfOneGivesThatTemplate) {
  Open(2, [&](RecordingBrowser& b) {
    Tree(b).ClickNode("R2gi101");
    List(b).ClickItem("K21");
    int32_t interId = 0;
    bool cancel = true;
    b.frmTpl_MB(browser::frmTplList::kMoveLast, interId, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(interId, 21);
  });
}

// Both view switches start checked; each click flips its check mark and its bar's visibility.
TEST_F(CommandsTest, ViewSwitchesToggleTheirCheckMarkAndTheBars) {
  Open(2, [&](RecordingBrowser& b) {
    auto& status = Member<platform::controls::MenuItem>(b, "mnuViewStatus");
    auto& toolbar = Member<platform::controls::MenuItem>(b, "mnuViewToolBar");
    auto& bar = Member<platform::controls::Toolbar>(b, "tbToolBar");
    auto& statusBar = Member<platform::controls::StatusBar>(b, "sbStatusBar");
    EXPECT_TRUE(status.Checked());
    EXPECT_TRUE(toolbar.Checked());

    b.ClickMenu("mnuViewStatus");
    b.ClickMenu("mnuViewToolBar");
    EXPECT_FALSE(status.Checked());
    EXPECT_FALSE(statusBar.Visible());
    EXPECT_FALSE(toolbar.Checked());
    EXPECT_FALSE(bar.Visible());

    b.ClickMenu("mnuViewToolBar");
    EXPECT_TRUE(toolbar.Checked());
    EXPECT_TRUE(bar.Visible());
  });
}

// Both routes must unload the window while still inside the user callback.
TEST_F(CommandsTest, ExitFromTheMenuOrTheToolbarClosesTheBrowser) {
  for (const bool fromToolbar : {false, true}) {
    SCOPED_TRACE(fromToolbar ? "toolbar" : "menu");
    Open(2, [&](RecordingBrowser& b) {
      if (fromToolbar) {
        Member<platform::controls::Toolbar>(b, "tbToolBar").ClickButton("Exit");
      } else {
        b.ClickMenu("mnuFileExit");
      }
      EXPECT_FALSE(b.IsLoaded());
    });
  }
}

// F1 gives the same help topic from either pane, and F2 opens none, so exactly two topics are
// recorded.
TEST_F(CommandsTest, F1OpensTheTemplateHelpTopicWhereverTheFocusIs) {
  Open(2, [&](RecordingBrowser& b) {
    Tree(b).SetFocus();
    b.PressKey(platform::controls::key::kF1, kNone);
    List(b).SetFocus();
    b.PressKey(platform::controls::key::kF1, kNone);
    b.PressKey(platform::controls::key::kF2, kNone);
  });
  EXPECT_EQ(ui().helpTopics(), (std::vector<int32_t>{450062, 450062}));
}

TEST_F(CommandsTest, HelpThatCannotBeShownIsToldInTheErrorBox) {
  // The help factory fails with 429. The box then shows the description with an empty source, and
  // the browser stays loaded.
  platform::ScopedFactory noHelp(platform::class_id::kHelp,
                                 testing_support::FailingFactory(429, "帮助组件未安装"));
  ui().Answer(MsgResult::OK);
  Open(2, [&](RecordingBrowser& b) {
    b.PressKey(platform::controls::key::kF1, kNone);
    EXPECT_TRUE(b.IsLoaded());
  });
  EXPECT_EQ(ErrorsShown(),
            (std::vector<std::string>{"box 错误信息：帮助组件未安装\r\n错误来源：！"}));
}

}  // namespace
}  // namespace browser_testing
