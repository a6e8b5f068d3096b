// The voucher preview window driven by the user's actions, its service a
// fake made by ProgID: what the window lists and shows, what it asks the
// service for, and what it puts on the clipboard.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/variant.h"
#include "suite/objects/brl.h"
#include "suite/objects/outside_objects.h"
#include "tests/support/fake_object.h"
#include "tests/support/headless_fixture.h"
#include "voucher_preview/frm_voucher_preview.h"

namespace voucher_preview_testing {
namespace {

namespace ctl = platform::controls;
using platform::Variant;

// The window hands this string to the service unchanged as the first MakeVoucher argument, and the
// first test compares it verbatim.
constexpr const char* kProps = "Database={x.db};UserID=1;UserName=管理员;";

// Takes cents and multiplies by 100 more, since the currency here keeps four decimals: 1250000000
// cents is shown as 12,500,000.00.
platform::Currency Yuan(int64_t cents) {
  return platform::Currency::FromScaled(cents * 100);
}

// One voucher line as the service reports it; a non-empty problem text or missingItem is what the
// window paints red.
struct FakeLine {
  std::string summary, summaryProblem, account, accountProblem;
  bool debit;
  std::string amount, amountProblem, items;
  bool missingItem;
};

// The amount goes to the debit or credit text according to debit, with the other side left empty,
// matching the grid's two amount columns.
std::shared_ptr<suite::BrlRecord> LineRecord(const FakeLine& l) {
  auto rec = suite::NewRecord();
  rec->set("FSummary", Variant(l.summary));
  rec->set("FSummaryProblem", Variant(l.summaryProblem));
  rec->set("FAccountText", Variant(l.account));
  rec->set("FAccountProblem", Variant(l.accountProblem));
  rec->set("FIsDebit", Variant(l.debit));
  rec->set("FDebitText", Variant(l.debit ? l.amount : std::string()));
  rec->set("FCreditText", Variant(l.debit ? std::string() : l.amount));
  rec->set("FAmountProblem", Variant(l.amountProblem));
  rec->set("FItemsText", Variant(l.items));
  rec->set("FMissingItem", Variant(l.missingItem));
  return rec;
}

class PreviewWindowTest : public testing_support::HeadlessTest {
 protected:
  // service_ is declared before factory_, so it already exists when its factory is taken here; the
  // window's request for kVoucherPreview then yields this one fake.
  PreviewWindowTest() : factory_(platform::class_id::kVoucherPreview, service_.factory()) {
    suite::RegisterOutsideObjects(platform::ClassRegistry::Global());
    // Records the bill type, which is the second argument. It then answers with one row per entry
    // of bills, all with the same date and amount.
    service_.object->On("GetSampleBills", [this](platform::Args& a) {
      billTypesAsked.push_back(a.at(1).ToLong());
      auto result = suite::NewRecord();
      result->set("FBillTypeName", Variant(std::string("合同")));
      auto list = suite::NewCollection();
      for (const auto& [number, contract] : bills) {
        auto bill = suite::NewRecord();
        bill->set("FBillNo", Variant(number));
        bill->set("FDate", Variant(platform::Date::FromParts(2024, 1, 15)));
        bill->set("FContractName", Variant(contract));
        bill->set("FAmount", Variant(Yuan(1250000000)));
        list->add(Variant(bill));
      }
      result->set("Bills", Variant(list));
      return Variant(result);
    });
    // Joins the bill numbers of the third argument with commas, appends " as X" when a fourth
    // argument comes, and records the result. For example, HT-2024-001 and HT-2024-002 with
    // "table" record "HT-2024-001,HT-2024-002 as table".
    service_.object->On("MakeVoucher", [this](platform::Args& a) {
      std::string asked;
      for (const Variant& n : a.at(2).ToArray()) asked += (asked.empty() ? "" : ",") + n.ToString();
      vouchersAsked.push_back(asked + (a.size() > 3 ? " as " + a.at(3).ToString() : ""));
      // Raising only after recording means a failed request still counts in vouchersAsked.
      if (failure) platform::Raise(20005, failure);
      auto v = suite::NewRecord();
      v->set("FHeader", Variant("凭证字: 记    日期: 2024-01-15    单据: " + asked));
      auto lines = suite::NewCollection();
      for (const FakeLine& l : voucherLines) lines->add(Variant(LineRecord(l)));
      v->set("Lines", Variant(lines));
      // The totals are fixed whatever the lines hold; only the balance text and flag follow
      // balanced.
      v->set("FDebitTotalText", Variant(std::string("12,500,000.00")));
      v->set("FCreditTotalText", Variant(std::string("12,000,000.00")));
      v->set("FBalanced", Variant(balanced));
      v->set("FBalanceText",
             Variant(std::string(balanced ? "借贷平衡" : "借贷不平衡: 借方比贷方多 500,000.00")));
      v->set("FProblems", Variant(std::string()));
      // This is what Copy puts on the clipboard: two lines, each ending in a newline.
      v->set("Text", Variant("凭证预览 of " + asked + "\n合计\n"));
      return Variant(v);
    });
    // The record stays empty; the first test checks that it is still empty afterwards, to show
    // that the window only read it.
    record = suite::NewRecord();
  }

  // Opens the window; `user` plays the user while it is open; Esc closes it.
  void Open(int32_t billType,
            const std::function<void(voucher_preview::frmVoucherPreview&)>& user) {
    // Each Open builds a new window, so each case of a loop starts from nothing.
    window = std::make_shared<voucher_preview::frmVoucherPreview>();
    window->SetProps(kProps);
    window->SetTemplateRecord(record);
    window->SetBillType(billType);
    window->SetTemplateTitle("T101-1-01 合同登记(标准)");
    // Closes with Esc only when the callback left the window open, so that ShowModal returns.
    windows().WhenOpened("frmVoucherPreview", [user](ctl::Form& form) {
      user(dynamic_cast<voucher_preview::frmVoucherPreview&>(form));
      if (form.Visible()) form.PressKey(ctl::key::kEscape);
    });
    platform::ShowModal(*window);
  }

  // A grid renders as its Dump text. A captioned control renders as its caption, plus " (red)"
  // when any fore colour is set. Anything else renders as "(no name)".
  static std::string Shown(const ctl::Form& form, const char* name) {
    const auto* member = form.Find(name);
    if (const auto* grid = dynamic_cast<const ctl::Grid*>(member)) return grid->Dump();
    const auto* label = dynamic_cast<const ctl::CaptionedControl*>(member);
    if (label == nullptr) return "(no " + std::string(name) + ")";
    return label->Caption() +
           (label->ForeColor() == ctl::CaptionedControl::kNoColor ? "" : " (red)");
  }
  static ctl::Grid& Bills(ctl::Form& form) { return *form.FindAs<ctl::Grid>("grdBills"); }

  std::vector<std::pair<std::string, std::string>> bills = {
      {"HT-2024-001", "阳光花园一期土建工程施工合同"},
      {"HT-2024-002", "阳光花园一期安装工程合同"},
      {"HT-2024-003", "滨江国际装饰工程合同"}};
  std::vector<FakeLine> voucherLines = {
      {"合同登记HT-2024-001", "", "5001.01.03.01 土建工程", "", true, "12,500,000.00", "",
       "工程项目: 阳光花园一期", false},
      {"", "", "无法确定科目: 单据上没有供应商", "无法确定科目: 单据上没有供应商", false,
       "12,000,000.00", "", "合同: 无", true},
  };
  // Defaults to false, so the first test sees the unbalanced text marked red.
  bool balanced = false;
  // Null lets MakeVoucher succeed; a text makes it raise with that description.
  const char* failure = nullptr;
  std::vector<int32_t> billTypesAsked;
  std::vector<std::string> vouchersAsked;
  platform::ObjectRef record;
  std::shared_ptr<voucher_preview::frmVoucherPreview> window;
  testing_support::FakeClass service_;

 private:
  platform::ScopedFactory factory_;
};

// Opening ticks only the first bill, so exactly one voucher is asked for, and one bill type.
TEST_F(PreviewWindowTest, OpensOnTheFirstBillAndShowsItsVoucherWithProblemsInRed) {
  Open(1, [&](ctl::Form& w) {
    EXPECT_EQ(w.Caption(), "凭证预览 - T101-1-01 合同登记(标准)");
    EXPECT_EQ(Shown(w, "lblBills"), "合同的样本单据 3 张, 勾选要预览的单据:");
    EXPECT_EQ(Shown(w, "grdBills"),
              "grdBills: 3 rows, 5 columns, active cell 1,1\n"
              "columns: 选择 | 单据编号 | 单据日期 | 合同名称 | 金额\n"
              "1,1 check box ticked\n2,1 static \"HT-2024-001\"\n"
              "3,1 static \"2024-01-15\"\n4,1 static \"阳光花园一期土建工程施工合同\"\n"
              "5,1 static \"12,500,000.00\"\n"
              "1,2 check box not ticked\n2,2 static \"HT-2024-002\"\n"
              "3,2 static \"2024-01-15\"\n4,2 static \"阳光花园一期安装工程合同\"\n"
              "5,2 static \"12,500,000.00\"\n"
              "1,3 check box not ticked\n2,3 static \"HT-2024-003\"\n"
              "3,3 static \"2024-01-15\"\n4,3 static \"滨江国际装饰工程合同\"\n"
              "5,3 static \"12,500,000.00\"\n");
    EXPECT_EQ(Shown(w, "lblVoucher"), "凭证字: 记    日期: 2024-01-15    单据: HT-2024-001");
    EXPECT_EQ(Shown(w, "grdVoucher"),
              "grdVoucher: 3 rows, 5 columns, active cell 1,1\n"
              "columns: 摘要 | 科目 | 借方 | 贷方 | 核算项目\n"
              "1,1 static \"合同登记HT-2024-001\"\n2,1 static \"5001.01.03.01 土建工程\"\n"
              "3,1 static \"12,500,000.00\"\n4,1 static \"\"\n"
              "5,1 static \"工程项目: 阳光花园一期\"\n"
              "1,2 static \"\"\n2,2 static \"无法确定科目: 单据上没有供应商\" red\n"
              "3,2 static \"\"\n4,2 static \"12,000,000.00\"\n"
              "5,2 static \"合同: 无\" red\n"
              "1,3 static \"合计\"\n2,3 static \"\"\n"
              "3,3 static \"12,500,000.00\"\n4,3 static \"12,000,000.00\"\n"
              "5,3 static \"\"\n");
    // Red because balanced is false.
    EXPECT_EQ(Shown(w, "lblBalance"), "借贷不平衡: 借方比贷方多 500,000.00 (red)");
    EXPECT_TRUE(w.FindAs<ctl::CommandButton>("cmdCopy")->Enabled());
  });
  EXPECT_EQ(billTypesAsked, (std::vector<int32_t>{1}));
  EXPECT_EQ(vouchersAsked, (std::vector<std::string>{"HT-2024-001"}));
  // The template went as the caller gave it, by reference, and was read only.
  const auto calls = service_.object->CallsTo("MakeVoucher");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().args.at(0).ToString(), kProps);
  // This is the very object the test gave, not a copy of its fields.
  EXPECT_EQ(calls.front().args.at(1).ToObject(), record);
  EXPECT_TRUE(platform::As<suite::BrlRecord>(record)->fields().empty());
}

// Ticking row 3 and then row 2 asks for the numbers in list order, not in tick order.
TEST_F(PreviewWindowTest, EveryTickShowsTheVoucherOfTheTickedBillsInTheListsOrder) {
  balanced = true;
  Open(1, [&](ctl::Form& w) {
    ctl::Grid& list = Bills(w);
    EXPECT_TRUE(list.TickCheckBox(1, 3));
    EXPECT_TRUE(list.TickCheckBox(1, 2));
    EXPECT_EQ(Shown(w, "lblVoucher"),
              "凭证字: 记    日期: 2024-01-15    单据: "
              "HT-2024-001,HT-2024-002,HT-2024-003");
    EXPECT_EQ(Shown(w, "lblBalance"), "借贷平衡");
    // None ticked: no voucher, and nothing to copy.
    for (int row = 1; row <= 3; ++row) list.TickCheckBox(1, row);
    EXPECT_EQ(Shown(w, "lblVoucher"), "");
    EXPECT_EQ(w.FindAs<ctl::Grid>("grdVoucher")->MaxRows(), 0);
    EXPECT_EQ(Shown(w, "lblBalance"), "请勾选要预览的单据");
    EXPECT_FALSE(w.FindAs<ctl::CommandButton>("cmdCopy")->Enabled());
  });
  // Five requests: one on opening, one per tick, and one for each of the first two unticks.
  EXPECT_EQ(vouchersAsked, (std::vector<std::string>{"HT-2024-001", "HT-2024-001,HT-2024-003",
                                                     "HT-2024-001,HT-2024-002,HT-2024-003",
                                                     "HT-2024-002,HT-2024-003", "HT-2024-003"}));
}

TEST_F(PreviewWindowTest, CopyPutsTheVoucherAsATableOnTheClipboard) {
  Open(1, [&](ctl::Form& w) {
    Bills(w).TickCheckBox(1, 2);
    EXPECT_TRUE(w.FindAs<ctl::CommandButton>("cmdCopy")->PressButton());
  });
  // Copy makes a fresh request, with "table" as the fourth argument.
  EXPECT_EQ(vouchersAsked.back(), "HT-2024-001,HT-2024-002 as table");
  EXPECT_EQ(ui().clipboard(), "凭证预览 of HT-2024-001,HT-2024-002\n合计\n");
  // The log counts the two lines of Text and quotes the first.
  EXPECT_EQ(ui().log().back().line, "2 lines, the first \"凭证预览 of HT-2024-001,HT-2024-002\"");
}

TEST_F(PreviewWindowTest, WhatCannotBeShownIsSaidInRed) {
  struct Case {
    const char* name;
    int32_t billType;
    std::vector<std::pair<std::string, std::string>> bills;
    const char* failure;
    const char* billsLabel;
    const char* balanceLabel;
  };
  // Bill type 0 stands for a template whose entries name no amount source. An empty bills list
  // gives a type without samples. A set failure gives a voucher the service refuses.
  const Case cases[] = {
      {"a template whose entries read no bill yet",
       0,
       {{"HT-1", ""}},
       nullptr,
       "模板的分录还没有指定金额来源, 不知道要取哪种单据 (red)",
       ""},
      {"a bill type without sample bills", 1, {}, nullptr, "没有合同的样本单据 (red)", ""},
      {"a voucher the service cannot make",
       1,
       {{"HT-1", ""}},
       "数据库操作失败: x.db",
       "合同的样本单据 1 张, 勾选要预览的单据:",
       "无法预览: 数据库操作失败: x.db (red)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bills = c.bills;
    failure = c.failure;
    vouchersAsked.clear();
    Open(c.billType, [&](ctl::Form& w) {
      EXPECT_EQ(Shown(w, "lblBills"), c.billsLabel);
      EXPECT_EQ(Shown(w, "lblBalance"), c.balanceLabel);
      EXPECT_EQ(w.FindAs<ctl::Grid>("grdVoucher")->MaxRows(), 0);
      EXPECT_FALSE(w.FindAs<ctl::CommandButton>("cmdCopy")->Enabled());
    });
    // Only the failing case gets as far as MakeVoucher; the first two stop before asking.
    EXPECT_EQ(vouchersAsked.size(), c.failure != nullptr ? 1u : 0u);
  }
  // The bill list itself cannot be read.
  service_.object->Raises("GetSampleBills", 20002, "无法打开数据库: x.db");
  Open(1, [&](ctl::Form& w) {
    EXPECT_EQ(Shown(w, "lblBills"), "样本单据读取失败 (red)");
    EXPECT_EQ(Shown(w, "lblBalance"), "无法预览: 无法打开数据库: x.db (red)");
  });
}

TEST_F(PreviewWindowTest, F1OpensTheHelpAndTheContentFollowsTheWindowsSize) {
  Open(1, [&](ctl::Form& w) {
    w.PressKey(ctl::key::kF1);
    auto* voucher = w.FindAs<ctl::Grid>("grdVoucher");
    auto* close = w.FindAs<ctl::CommandButton>("cmdClose");
    const int width = voucher->Width(), height = voucher->Height();
    // The size is in the form's units: 3000 wider and 1500 taller, and the grid takes all of the
    // growth.
    ASSERT_TRUE(w.ResizeTo(w.Width() + 3000, w.Height() + 1500));
    EXPECT_EQ(voucher->Width(), width + 3000);
    EXPECT_EQ(voucher->Height(), height + 1500);
    // The buttons keep to the bottom right corner.
    EXPECT_EQ(close->Left() + close->Width(), w.ScaleWidth() - 120);
    EXPECT_EQ(close->Top() + close->Height(), w.ScaleHeight() - 120);
  });
  // F1 asked for exactly one help topic.
  EXPECT_EQ(ui().helpTopics(), (std::vector<int32_t>{450062}));
}

}  // namespace
}  // namespace voucher_preview_testing
