// 凭证预览: the voucher the template makes from sample bills, as it stands
// in the editor, saved or not. The record goes to the preview window as the
// save would send it; nothing is stored and the template is not changed.

#include <memory>
#include <string>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/error_report.h"
#include "editor/frm_template.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/grid.h"
#include "platform/controls/text_box.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/text.h"
#include "voucher_preview/frm_voucher_preview.h"

namespace editor {
namespace {

constexpr int32_t kAccountCol = 2;

}  // namespace

void frmTemplate::mnuViewPreview_Click() {
  try {
    // An account text the user put in a cell counts as leaving the cell would
    // take it; one that names no account goes as typed, and the preview says so.
    const bool known = ResolvePendingAccount(true);
    const int group = cmbVchGroup->ListIndex();
    mTemplate.GroupID = group < 0 ? 0 : cmbVchGroup->ItemData(group);
    mTemplate.Name = txtTplName->Text();
    mTemplate.Number = txtTplNo->Text();
    const platform::ObjectRef record = TemplateRecordToSend();
    if (!known) {
      const platform::ObjectRef entries = component::RecordValue(record, "Entrys").ToObject();
      const platform::ObjectRef entry = component::ListItem(entries, mPendingAccountRow).ToObject();
      component::SetRecordValue(entry, "FAccID", int32_t{0});
      component::SetRecordValue(entry, "FAccNum",
                                tSpread->CellText(kAccountCol, mPendingAccountRow));
    }
    int32_t billType = 0;
    for (const component::TemplateEntry& e : mEntries) {
      if (billType == 0) billType = e.BillType;
    }
    const auto window = std::make_shared<voucher_preview::frmVoucherPreview>();
    window->SetProps(component::CurrentPropsString());
    window->SetTemplateRecord(record);
    window->SetBillType(billType);
    window->SetTemplateTitle(platform::text::Trim(mTemplate.Number + " " + mTemplate.Name));
    platform::ShowModal(*window);
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

}  // namespace editor
