/*
 * Shows what a voucher template would produce from sample bills. On load the sample bills of the
 * caller's bill type are fetched from the voucher preview service and listed with ticks. The
 * numbers of the ticked bills, the template and the props go back to the service, and the voucher
 * it returns is drawn in the second grid with problem cells in red. The caller's setters must run
 * before the window loads, because Form_Load reads that state. Each service call is guarded
 * against ComError, and failures are reported in lblBalance.
 */
#include "voucher_preview/frm_voucher_preview.h"

#include <algorithm>

#include "platform/class_ids.h"
#include "platform/controls/command_button.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/label.h"
#include "platform/error.h"
#include "platform/records.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/variant.h"

namespace voucher_preview {
namespace {

namespace ctl = platform::controls;
using platform::ListItems;
using platform::ObjectRef;
using platform::RecordText;
using platform::RecordValue;
using platform::Variant;

// Design size of the inner area, in twips, and the margin around the controls.
constexpr int kClientWidth = 15960;
constexpr int kClientHeight = 7440;
constexpr int kMargin = 120;
constexpr int kLabelHeight = 255;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 350;
// The bill grid has this fixed height; Form_Resize gives the voucher grid whatever height is left.
constexpr int kBillsHeight = 2160;

// Columns of the bill list and of the voucher.
constexpr int kTickCol = 1;
// TickedBills reads this column, and these bill numbers are what MakeVoucher sends. LoadBills
// writes columns 3 to 5 by literal index.
constexpr int kBillNoCol = 2;
// Starts at 1 because grid rows and columns are addressed from 1 here; kItems is 5, matching
// SetMaxCols(5).
enum VoucherCol { kSummary = 1, kAccount, kDebit, kCredit, kItems };

}  // namespace

frmVoucherPreview::frmVoucherPreview() : Form("frmVoucherPreview") {
  SetCaption("凭证预览");
  SetFontName("宋体");
  SetFontSize(9);
  SetClientSize(kClientWidth, kClientHeight);
  // Must come before the Connect calls below, which dereference grdBills, cmdCopy and cmdClose set
  // by Add.
  BuildControls();
  Load.Connect([this] { Form_Load(); });
  Resize.Connect([this] { Form_Resize(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  grdBills->ButtonClicked.Connect(
      [this](int c, int r, int down) { grdBills_ButtonClicked(c, r, down); });
  cmdCopy->Click.Connect([this] { cmdCopy_Click(); });
  cmdClose->Click.Connect([this] { Close(); });
}

frmVoucherPreview::~frmVoucherPreview() = default;

void frmVoucherPreview::SetTemplateTitle(const std::string& title) {
  // An empty title leaves the plain caption; otherwise the title follows " - ".
  SetCaption(title.empty() ? "凭证预览" : "凭证预览 - " + title);
}

void frmVoucherPreview::BuildControls() {
  // Only the first label uses this width; the Form_Resize call at the end lays everything out
  // again from ScaleWidth.
  const int width = kClientWidth - 2 * kMargin;
  // Added in tab order: the bills, the voucher, the buttons.
  lblBills = &Add<ctl::Label>("lblBills");
  lblBills->Move(kMargin, kMargin, width, kLabelHeight);
  grdBills = &Add<ctl::Grid>("grdBills");
  constexpr auto kShown = ctl::CellType::StaticText;
  grdBills->SetMaxCols(5);
  grdBills->SetMaxRows(0);
  // In the CheckBox column a cell text of "1" means ticked, as TickedBills and Form_Load use it.
  grdBills->DesignColumns({{"选择", ctl::CellType::CheckBox, 4},
                           {"单据编号", kShown, 14},
                           {"单据日期", kShown, 11},
                           {"合同名称", kShown, 36},
                           {"金额", kShown, 16}});
  lblVoucher = &Add<ctl::Label>("lblVoucher");
  grdVoucher = &Add<ctl::Grid>("grdVoucher");
  grdVoucher->SetMaxCols(5);
  grdVoucher->SetMaxRows(0);
  grdVoucher->DesignColumns({{"摘要", kShown, 34},
                             {"科目", kShown, 28},
                             {"借方", kShown, 13},
                             {"贷方", kShown, 13},
                             {"核算项目", kShown, 50}});
  lblBalance = &Add<ctl::Label>("lblBalance");
  cmdCopy = &Add<ctl::CommandButton>("cmdCopy");
  cmdCopy->SetCaption("复制(&C)");
  cmdClose = &Add<ctl::CommandButton>("cmdClose");
  cmdClose->SetCaption("关闭");
  cmdClose->SetCancel(true);
  Form_Resize();
}

// ---- opening ----------------------------------------------------------------------

void frmVoucherPreview::Form_Load() {
  SetKeyPreview(true);
  // Clearing first leaves the copy button disabled even when LoadBills fails.
  ClearVoucher("", false);
  if (!LoadBills()) return;
  // The first bill shows at once what the template makes.
  grdBills->SetCellText(kTickCol, 1, "1");
  ShowVoucher();
}

bool frmVoucherPreview::LoadBills() {
  grdBills->SetMaxRows(0);
  // With bill type 0 the service is not asked at all, and the list stays empty with a red
  // explanation.
  if (mBillType == 0) {
    lblBills->SetCaption("模板的分录还没有指定金额来源, 不知道要取哪种单据");
    lblBills->SetForeColor(kProblemColor);
    ClearVoucher("", false);
    return false;
  }
  try {
    ObjectRef result;
    {
      const ObjectRef service = platform::CreateObject(platform::class_id::kVoucherPreview);
      result = platform::Call(service, "GetSampleBills", {mProps, mBillType}).ToObject();
    }
    mBillTypeName = RecordText(result, "FBillTypeName");
    const Variant billList = ListItems(RecordValue(result, "Bills").ToObject());
    const platform::VariantArray& bills = billList.ToArray();
    ctl::Grid& grid = *grdBills;
    // Redraw is switched back on at the end and also in the catch, so a throw mid-fill does not
    // leave the grid frozen.
    grid.SetReDraw(false);
    grid.SetMaxRows(static_cast<int>(bills.size()));
    // Incremented before use, so the first bill lands in row 1.
    int row = 0;
    for (const Variant& item : bills) {
      const ObjectRef bill = item.ToObject();
      ++row;
      grid.SetCellText(kBillNoCol, row, RecordText(bill, "FBillNo"));
      grid.SetCellText(3, row,
                       platform::FormatDate(RecordValue(bill, "FDate").ToDate(), "yyyy-mm-dd"));
      grid.SetCellText(4, row, RecordText(bill, "FContractName"));
      grid.SetCellText(5, row, platform::FormatMoney(RecordValue(bill, "FAmount").ToCurrency()));
    }
    grid.SetReDraw(true);
    const std::string kind = mBillTypeName.empty() ? "本模板的单据" : mBillTypeName;
    // With no bills the grid has zero rows and false is returned, so Form_Load ticks nothing.
    if (bills.empty()) {
      lblBills->SetCaption("没有" + kind + "的样本单据");
      lblBills->SetForeColor(kProblemColor);
      return false;
    }
    lblBills->SetCaption(kind + "的样本单据 " + std::to_string(bills.size()) +
                         " 张, 勾选要预览的单据:");
    lblBills->SetForeColor(ctl::CaptionedControl::kNoColor);
    return true;
  } catch (const platform::ComError& e) {
    grdBills->SetReDraw(true);
    lblBills->SetCaption("样本单据读取失败");
    lblBills->SetForeColor(kProblemColor);
    // The failure text goes to lblBalance, under the voucher, while lblBills keeps the short
    // caption.
    ShowFailure(e.description());
    return false;
  }
}

void frmVoucherPreview::Form_Resize() {
  // At least two button widths wide; for example a ScaleWidth of 1000 still gives 2400.
  const int width = std::max(ScaleWidth() - 2 * kMargin, kButtonWidth * 2);
  int top = kMargin;
  lblBills->Move(kMargin, top, width, kLabelHeight);
  top += kLabelHeight + 60;
  grdBills->Move(kMargin, top, width, kBillsHeight);
  top += kBillsHeight + kMargin;
  lblVoucher->Move(kMargin, top, width, kLabelHeight);
  top += kLabelHeight + 60;
  // The voucher takes what the window has left above the bottom row.
  const int bottom = std::max(ScaleHeight(), top + 1200) - kMargin - kButtonHeight;
  grdVoucher->Move(kMargin, top, width, std::max(bottom - kMargin - top, 600));
  // Right-aligns the pair: Close then ends exactly at kMargin + width.
  const int buttons = kMargin + width - 2 * kButtonWidth - kMargin;
  // Dropped by 45 so the label text sits level with the button captions; at least 600 wide.
  lblBalance->Move(kMargin, bottom + 45, std::max(buttons - 2 * kMargin, 600), kLabelHeight);
  cmdCopy->Move(buttons, bottom, kButtonWidth, kButtonHeight);
  cmdClose->Move(buttons + kButtonWidth + kMargin, bottom, kButtonWidth, kButtonHeight);
}

void frmVoucherPreview::Form_KeyDown(int& keyCode, int /*shift*/) {
  // Keys other than F1 pass through unchanged.
  if (keyCode != ctl::key::kF1) return;
  try {
    const ObjectRef help = platform::CreateObject(platform::class_id::kHelp);
    // The topic goes first; the other arguments are passed as zero or empty.
    platform::Args args{kHelpTopic, int16_t{0}, "", int32_t{0}, "", int32_t{0}};
    platform::CallByRef(help, "ShowHELP", args);
  } catch (const platform::ComError& e) {
    ShowFailure(e.description());
  }
}

// ---- the voucher --------------------------------------------------------------------

std::vector<std::string> frmVoucherPreview::TickedBills() const {
  std::vector<std::string> numbers;
  const ctl::Grid& grid = *grdBills;
  for (int row = 1; row <= grid.MaxRows(); ++row) {
    // Scans every row in order, so the numbers keep the list's order.
    if (grid.CellText(kTickCol, row) == "1") numbers.push_back(grid.CellText(kBillNoCol, row));
  }
  return numbers;
}

void frmVoucherPreview::grdBills_ButtonClicked(int32_t col, int32_t /*row*/, int32_t /*down*/) {
  // Row and state are ignored; ShowVoucher re-reads all ticks from the grid.
  if (col == kTickCol) ShowVoucher();
}

ObjectRef frmVoucherPreview::MakeVoucher(const std::string& format) const {
  platform::VariantArray numbers;
  for (std::string& number : TickedBills()) numbers.emplace_back(std::move(number));
  // A new service object is created on each call.
  const ObjectRef service = platform::CreateObject(platform::class_id::kVoucherPreview);
  platform::Args args{mProps, Variant(mTemplate), Variant(std::move(numbers))};
  // With an empty format the argument is left out; cmdCopy_Click passes "table" and reads the
  // result's Text.
  if (!format.empty()) args.emplace_back(format);
  return platform::CallByRef(service, "MakeVoucher", args).ToObject();
}

void frmVoucherPreview::ShowVoucher() {
  if (TickedBills().empty()) {
    // Nothing ticked is not shown as a problem, so the message is not red.
    ClearVoucher("请勾选要预览的单据", false);
    return;
  }
  try {
    FillVoucher(MakeVoucher(""));
  } catch (const platform::ComError& e) {
    // Clearing first empties the grid, then ShowFailure replaces the empty message with the red
    // failure.
    ClearVoucher("", false);
    ShowFailure(e.description());
  }
}

void frmVoucherPreview::ClearVoucher(const std::string& why, bool problem) {
  grdVoucher->SetMaxRows(0);
  lblVoucher->SetCaption("");
  lblBalance->SetCaption(why);
  lblBalance->SetForeColor(problem ? kProblemColor : ctl::CaptionedControl::kNoColor);
  // Only FillVoucher enables copying, so copying is possible only while a voucher is shown.
  cmdCopy->SetEnabled(false);
}

void frmVoucherPreview::ShowFailure(const std::string& what) {
  lblBalance->SetCaption("无法预览: " + what);
  lblBalance->SetForeColor(kProblemColor);
  // The shown voucher is not cleared; after a failed copy it stays visible but copying stays
  // disabled until the next ShowVoucher.
  cmdCopy->SetEnabled(false);
}

void frmVoucherPreview::FillVoucher(const ObjectRef& voucher) {
  const Variant lineList = ListItems(RecordValue(voucher, "Lines").ToObject());
  const platform::VariantArray& lines = lineList.ToArray();
  ctl::Grid& grid = *grdVoucher;
  grid.SetReDraw(false);
  // One extra row for the totals.
  grid.SetMaxRows(static_cast<int>(lines.size()) + 1);
  int row = 0;
  // Captures row by reference, so each call writes to the current row. Non-problem cells are reset
  // to no color so red from an earlier fill does not linger.
  const auto cell = [&grid, &row](int col, const std::string& text, bool problem) {
    grid.SetCellText(col, row, text);
    grid.SetCellForeColor(col, row, problem ? kProblemColor : ctl::Grid::kNoColor);
  };
  for (const Variant& item : lines) {
    const ObjectRef line = item.ToObject();
    ++row;
    // Any non-empty problem text marks a cell red; an amount problem colors only the side the line
    // is on.
    const bool amountProblem = !RecordText(line, "FAmountProblem").empty();
    const bool debit = RecordValue(line, "FIsDebit").ToBool();
    cell(kSummary, RecordText(line, "FSummary"), !RecordText(line, "FSummaryProblem").empty());
    cell(kAccount, RecordText(line, "FAccountText"), !RecordText(line, "FAccountProblem").empty());
    cell(kDebit, RecordText(line, "FDebitText"), debit && amountProblem);
    cell(kCredit, RecordText(line, "FCreditText"), !debit && amountProblem);
    cell(kItems, RecordText(line, "FItemsText"), RecordValue(line, "FMissingItem").ToBool());
  }
  // The totals row is lines.size() + 1, the last row sized above.
  ++row;
  cell(kSummary, "合计", false);
  cell(kAccount, "", false);
  cell(kDebit, RecordText(voucher, "FDebitTotalText"), false);
  cell(kCredit, RecordText(voucher, "FCreditTotalText"), false);
  cell(kItems, "", false);
  grid.SetReDraw(true);

  lblVoucher->SetCaption(RecordText(voucher, "FHeader"));
  const std::string problems = RecordText(voucher, "FProblems");
  lblBalance->SetCaption(RecordText(voucher, "FBalanceText") +
                         (problems.empty() ? "" : "; " + problems));
  // The balance line stays in the normal color only when the voucher is balanced and reports no
  // problems.
  const bool sound = RecordValue(voucher, "FBalanced").ToBool() && problems.empty();
  lblBalance->SetForeColor(sound ? ctl::CaptionedControl::kNoColor : kProblemColor);
  cmdCopy->SetEnabled(true);
}

void frmVoucherPreview::cmdCopy_Click() {
  try {
    // Builds the voucher afresh from the bills ticked now rather than copying grid text.
    platform::CopyText(RecordText(MakeVoucher("table"), "Text"));
  } catch (const platform::ComError& e) {
    ShowFailure(e.description());
  }
}

}  // namespace voucher_preview
