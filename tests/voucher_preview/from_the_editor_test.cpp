// 凭证预览 from the template editor, the whole suite over a demo database:
// the voucher of the template as it stands in the editor, saved or not, and
// nothing of it reaching the database.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "browser/registration.h"
#include "component/process_state.h"
#include "component/registration.h"
#include "editor/frm_template.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/object.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/db/soci.h"
#include "suite/demo/demo_data.h"
#include "suite/register.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace voucher_preview_testing {
namespace {

namespace ctl = platform::controls;
using ctl::Form;

class FromTheEditorTest : public testing_support::HeadlessTest {
 protected:
  FromTheEditorTest() : path_(dir_.File("演示 账套.db")) {
    component::ResetProcessStateForTesting();
    suite::RegisterServices(platform::ClassRegistry::Global());
    component::RegisterComponentClasses(platform::ClassRegistry::Global());
    browser::RegisterBrowserClasses(platform::ClassRegistry::Global());
    suite::CreateDemoDatabase(path_);
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString",
        "Database={" + path_ + "};UserID=1;UserName=管理员;");
  }
  ~FromTheEditorTest() override {
    component::ResetProcessStateForTesting();
    suite::db::CloseAllDatabases();
  }

  // Opens T101-1-01 in the editor from the browser; `edit` plays the user in
  // the editor, whose changes are dropped when it closes.
  void EditFirstContractTemplate(const std::function<void(Form&)>& edit) {
    windows().WhenOpened("frmTplList", [](Form& browser) {
      browser.FindAs<ctl::TreeView>("tvwTplType")->ClickNode("R1gi101");
      browser.FindAs<ctl::ListView>("lvwTpl")->DoubleClickItem("K1");
      if (browser.Visible()) browser.PressCloseBox();
    });
    windows().WhenOpened("frmTemplate", [this, edit](Form& editor) {
      edit(editor);
      // 当前模板已经改变,是否保存? No: the edits are dropped.
      if (dynamic_cast<editor::frmTemplate&>(editor).IsChanged()) {
        ui().Answer(platform::MsgResult::No);
      }
      editor.PressCloseBox();
    });
    const platform::ObjectRef entry = platform::CreateObject(platform::class_id::kVcherTemplate);
    platform::Put(entry, "VoucherType", int32_t{2});
    platform::Call(entry, "Show");
  }

  // What the preview shows when F5 is pressed in the editor.
  struct Preview {
    std::string header, debit1, account1, balance;
  };
  Preview PressF5(Form& editor) {
    Preview seen;
    windows().WhenOpened("frmVoucherPreview", [&seen](Form& preview) {
      const auto* grid = preview.FindAs<ctl::Grid>("grdVoucher");
      seen.header = preview.FindAs<ctl::Label>("lblVoucher")->Caption();
      seen.account1 = grid->CellText(2, 1);
      seen.debit1 = grid->CellText(3, 1);
      seen.balance = preview.FindAs<ctl::Label>("lblBalance")->Caption();
      preview.PressKey(ctl::key::kEscape);
    });
    editor.PressKey(ctl::key::kF5);
    return seen;
  }

  int32_t StoredAmountSource() {
    int32_t amount = 0;
    *suite::db::OpenDatabase(path_) << "SELECT famountfrom FROM xr_templateentry"
                                       " WHERE finterid = 1 AND fposition = 0",
        soci::into(amount);
    return amount;
  }

  testing_support::TempDir dir_;
  std::string path_;
};

TEST_F(FromTheEditorTest, F5PreviewsTheTemplateAsItStandsAndStoresNothing) {
  EditFirstContractTemplate([&](Form& editor) {
    // As stored: 合同金额 on both sides.
    const Preview stored = PressF5(editor);
    EXPECT_EQ(stored.header, "凭证字: 记    日期: 2024-01-15    单据: HT-2024-001");
    EXPECT_EQ(stored.account1, "5001.01.03.01 土建工程");
    EXPECT_EQ(stored.debit1, "12,500,000.00");
    EXPECT_EQ(stored.balance, "借贷平衡");

    // The debit now takes the amount without tax, and its account is typed
    // but not left yet: the preview shows both, unsaved.
    auto* grid = editor.FindAs<ctl::Grid>("tSpread");
    ASSERT_TRUE(grid->ChooseItem(4, 1, grid->FindItem(4, 1, "合同不含税金额")));
    ASSERT_TRUE(grid->ClickCell(2, 1));
    ASSERT_TRUE(grid->TypeIntoCell("1002.01.01"));
    const Preview edited = PressF5(editor);
    EXPECT_EQ(edited.account1, "1002.01.01 工商银行基本户");
    EXPECT_EQ(edited.debit1, "11,467,889.91");
    EXPECT_EQ(edited.balance, "借贷不平衡: 贷方比借方多 1,032,110.09");
  });
  EXPECT_EQ(windows().opened(),
            (std::vector<std::string>{"frmTplList", "frmTemplate", "frmVoucherPreview",
                                      "frmVoucherPreview"}));
  // Nothing was saved: the entry keeps its amount source.
  EXPECT_EQ(StoredAmountSource(), 1);
}

TEST_F(FromTheEditorTest, TheMenuAndTheToolbarOpenTheSamePreview) {
  EditFirstContractTemplate([&](Form& editor) {
    for (const std::function<bool()>& open :
         {std::function<bool()>([&] { return editor.ClickMenu("mnuViewPreview"); }),
          std::function<bool()>(
              [&] { return editor.FindAs<ctl::Toolbar>("tlbTool")->ClickButton("VOUCHER"); })}) {
      std::string account;
      windows().WhenOpened("frmVoucherPreview", [&account](Form& preview) {
        account = preview.FindAs<ctl::Grid>("grdVoucher")->CellText(2, 2);
        preview.PressKey(ctl::key::kEscape);
      });
      EXPECT_TRUE(open());
      EXPECT_EQ(account, "2202.002 中建建筑工程有限公司");
    }
  });
}

}  // namespace
}  // namespace voucher_preview_testing
