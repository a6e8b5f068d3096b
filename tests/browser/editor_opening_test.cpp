/*
 * Tests that the template browser opens the real editor for new and stored templates, answers the
 * editor's move requests, and keeps working when loading a template fails. The fixture gives the
 * fake template service one type and three templates. It also answers the editor's own calls:
 * empty collections for groups and sources, and a record built from the requested id for Load.
 * Each test registers its window handlers with windows().WhenOpened before OpenBrowser.
 * OpenBrowser shows the browser modally and plays the user inside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/frm_template.h"
#include "platform/controls/controls.h"
#include "tests/browser/browser_fixture.h"

namespace browser_testing {
namespace {

using platform::Date;
using platform::Variant;
using platform::controls::Form;

// The browser with the real editor: the template service also answers what
// the editor asks (groups, sources, a stored template).
class EditorOpeningTest : public BrowserTest {
 protected:
  EditorOpeningTest() {
    SetTypes({{101, 2, "合同登记", "合同"}});
    // Three templates of group 1, type 101; the list keys them K11 to K13 after their ids, and
    // they appear in that order.
    SetTemplates(1, 101,
                 {{11, "T001", "合同登记(标准)", Date::FromParts(2024, 1, 1), "管理员", 1, 0},
                  {12, "T002", "合同登记(按项目)", Date::FromParts(2024, 1, 2), "张会计", 0, 0},
                  {13, "T003", "合同登记(暂估)", Date::FromParts(2024, 1, 3), "管理员", 0, 0}});
    auto& s = *service_.object;
    s.On("GetVoucherGroup", [](platform::Args&) { return Variant(suite::NewCollection()); });
    s.On("GetAccountFrom", [](platform::Args&) { return Variant(suite::NewCollection()); });
    s.On("GetAmountInfo", [](platform::Args&) { return Variant(suite::NewCollection()); });
    // The id comes from argument 1 and goes back in the record, so a test can see which template
    // was asked for. The number is made from it: id 12 gives "T00" + "2", that is "T002".
    s.On("Load", [](platform::Args& a) {
      auto rec = suite::NewRecord();
      rec->set("FInterID", a.at(1).ToLong());
      rec->set("FBillNo", "T00" + std::to_string(a.at(1).ToLong() - 10));
      rec->set("FName", "载入的模板");
      rec->set("FTplType", int32_t{101});
      rec->set("FTplTypeName", "合同登记");
      rec->set("FCountPrice", int16_t{1});
      rec->set("FGroupID", int32_t{1});
      rec->set("FIsDefault", int16_t{0});
      rec->set("FIsSystem", int16_t{0});
      rec->set("FDate", Date::FromParts(2024, 1, 2));
      rec->set("FBillerID", int32_t{2});
      rec->set("FBillerName", "张会计");
      rec->set("Entrys", Variant(suite::NewCollection()));
      return Variant(rec);
    });
  }

  // Opens the real browser of voucher kind 2; `user` plays the user in it.
  void OpenBrowser(const std::function<void(browser::frmTplList&)>& user) {
    // The voucher kind is global state and is set before the window is built.
    component::gVoucherType = 2;
    auto window = std::make_shared<browser::frmTplList>();
    // If the user callback leaves the browser open, it is closed through its close box so that
    // ShowModal can return.
    windows().WhenOpened("frmTplList", [user](Form& form) {
      user(dynamic_cast<browser::frmTplList&>(form));
      if (form.Visible()) form.PressCloseBox();
    });
    // Blocks until the browser closes, so every handler and assertion inside the callback has run
    // by the time this returns.
    platform::ShowModal(*window);
  }

  static std::string Text(const Form& form, const char* box) {
    return form.FindAs<platform::controls::TextBox>(box)->Text();
  }
};

TEST_F(EditorOpeningTest, NewAndEditOpenTheEditorAndItsClosingRefreshesTheList) {
  std::vector<std::string> seen;
  // Two handlers, one for each time the editor opens; one leaves through the exit menu and the
  // other through the close box.
  windows().WhenOpened("frmTemplate", [&](Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    seen.push_back(std::string(e.IsNewTemplate() ? "new " : "stored ") + Text(e, "txtTplNo") + " " +
                   Text(e, "txtTranType") + " " + Text(e, "txtCountPrice") + " type " +
                   std::to_string(e.CurrentTemplate().TplType));
    form.ClickMenu("mnuFileExit");
  });
  windows().WhenOpened("frmTemplate", [&](Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    seen.push_back(std::string(e.IsNewTemplate() ? "new " : "stored ") + Text(e, "txtTplNo") + " " +
                   Text(e, "txtTranType") + " " + Text(e, "txtCountPrice") + " type " +
                   std::to_string(e.CurrentTemplate().TplType));
    form.PressCloseBox();
  });
  std::size_t listsBefore = 0;
  std::string afterClose;
  OpenBrowser([&](browser::frmTplList& b) {
    Tree(b).ClickNode("R2gi101");
    b.ClickMenu("mnuFileNew");
    Tree(b).ClickNode("R1gi101");
    List(b).ClickItem("K12");
    // Counted just before the edit, so the later comparison measures only the refresh that follows
    // the editor's closing.
    listsBefore = service_.object->CallsTo("GetVchTplList").size();
    b.ClickMenu("mnuEditEdit");
    afterClose = ListText(b);
  });
  // The new template has an empty number, hence the double blank. The stored one shows T002 as
  // built by the fixture's Load.
  EXPECT_EQ(seen, (std::vector<std::string>{"new  合同登记(计划成本) 计划成本 type 101",
                                            "stored T002 合同登记 实际成本 type 101"}));
  const auto loads = service_.object->CallsTo("Load");
  ASSERT_EQ(loads.size(), 1u);
  // Only the edit loads a template; the new one does not, and the load asks for id 12.
  EXPECT_EQ(loads[0].args.at(1), Variant(int32_t{12}));
  EXPECT_EQ(service_.object->CallsTo("GetVchTplList").size(), listsBefore + 1)
      << "the list is refreshed once the editor closes";
  EXPECT_EQ(afterClose.find("selected"), std::string::npos) << "and its selection is lost";
}

TEST_F(EditorOpeningTest, TheEditorsMoveRequestsAreAnsweredByTheBrowser) {
  std::vector<std::string> answers;
  windows().WhenOpened("frmTemplate", [&](Form& form) {
    auto& e = dynamic_cast<editor::frmTemplate&>(form);
    // Starting at K12 with the list K11 K12 K13: next gives 13. Next at the end cancels, twice.
    // First gives 11. Previous from the first cancels.
    for (const int32_t turn : {component::mMoveNext, component::mMoveNext, component::mMoveNext,
                               component::mMoveFirst, component::mMovePrivous}) {
      int32_t interId = 0;
      bool cancel = false;
      e.MB.Raise(turn, interId, cancel);
      answers.push_back(cancel ? "cancel" : std::to_string(interId));
    }
    form.PressCloseBox();
  });
  OpenBrowser([&](browser::frmTplList& b) {
    Tree(b).ClickNode("R1gi101");
    List(b).DoubleClickItem("K12");
  });
  EXPECT_EQ(answers, (std::vector<std::string>{"13", "cancel", "cancel", "11", "cancel"}));
}

TEST_F(EditorOpeningTest, AFailedLoadIsReportedByTheEditorAndTheBrowserGoesOn) {
  windows().WhenOpened("frmTemplate", [](Form& form) { form.PressCloseBox(); });
  // Every Load now fails with this error, so the editor opened by the double click cannot load
  // K11.
  service_.object->Raises("Load", 10005, "模板服务不可用", "XRS_VchTemplate");
  std::string keys;
  OpenBrowser([&](browser::frmTplList& b) {
    Tree(b).ClickNode("R1gi101");
    List(b).DoubleClickItem("K11");
    keys = ListKeys(b);
  });
  // The list still holds all three rows after the failed load.
  EXPECT_EQ(keys, "K11 K12 K13");
  // The editor reports its own failure and still opens.
  ASSERT_EQ(ui().reports().size(), 1u);
  EXPECT_EQ(ui().reports()[0].errorText, "模板服务不可用");
}

}  // namespace
}  // namespace browser_testing
