#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/object.h"

namespace platform::controls {
class CommandButton;
class Grid;
class Label;
}  // namespace platform::controls

namespace voucher_preview {

// "凭证预览": the voucher a template makes from sample bills, before it is
// saved. The window lists the sample bills of the template's bill type
// (number, date, 合同名称, amount) with a tick each; the voucher of the ticked
// bills shows below as an accountant reads one (摘要 | 科目 | 借方 | 贷方 |
// 核算项目, the totals, a balance line), what the rules could not make in
// red. It changes nothing: the template goes to the voucher preview service
// (made by ProgID) as the editor's save would send it, and the service only
// reads. The first bill is ticked when the window opens; every tick shows
// the voucher anew. 复制 puts the voucher on the clipboard as a text table.
//
// Controls: lblBills, grdBills (1 tick, 2 单据编号, 3 单据日期, 4 合同名称, 5 金额),
// lblVoucher (凭证字, date, bills), grdVoucher (one row a line, then 合计),
// lblBalance, cmdCopy, cmdClose (Esc).
class frmVoucherPreview : public platform::controls::Form {
 public:
  static constexpr uint32_t kProblemColor = 0x0000FF;  // BGR: red
  static constexpr int32_t kHelpTopic = 450062;

  frmVoucherPreview();
  ~frmVoucherPreview() override;

  // Set before the window is shown: the caller's props string, the template
  // record (as the editor's save sends it; the window keeps the reference
  // and never changes it), the bill type its amounts come from (0: none yet)
  // and how the caption names the template.
  void SetProps(std::string props) { mProps = std::move(props); }
  void SetTemplateRecord(platform::ObjectRef record) { mTemplate = std::move(record); }
  void SetBillType(int32_t billType) { mBillType = billType; }
  void SetTemplateTitle(const std::string& title);

  // The bill numbers ticked now, in the list's order.
  std::vector<std::string> TickedBills() const;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void grdBills_ButtonClicked(int32_t col, int32_t row, int32_t down);
  void cmdCopy_Click();

  // Lists the sample bills; false when there are none to tick.
  bool LoadBills();
  // Shows the voucher of the ticked bills (or says why there is none).
  void ShowVoucher();
  void ClearVoucher(const std::string& why, bool problem);
  void FillVoucher(const platform::ObjectRef& voucher);
  // The service's voucher of the ticked bills; with a format, its text as well.
  platform::ObjectRef MakeVoucher(const std::string& format) const;
  void ShowFailure(const std::string& what);

  // Controls. Owned by the window.
  platform::controls::Label* lblBills = nullptr;
  platform::controls::Grid* grdBills = nullptr;
  platform::controls::Label* lblVoucher = nullptr;
  platform::controls::Grid* grdVoucher = nullptr;
  platform::controls::Label* lblBalance = nullptr;
  platform::controls::CommandButton* cmdCopy = nullptr;
  platform::controls::CommandButton* cmdClose = nullptr;

  std::string mProps;
  platform::ObjectRef mTemplate;
  int32_t mBillType = 0;
  std::string mBillTypeName;
};

}  // namespace voucher_preview
