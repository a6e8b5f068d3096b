// Saving a template: the ledger's right by voucher kind, the pending account
// cell, the header from the controls, validation, and the record sent to the
// template data service.

#include <string>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/error_report.h"
#include "component/process_state.h"
#include "component/publics.h"
#include "component/sys_objects.h"
#include "editor/cls_validate.h"
#include "editor/frm_template.h"
#include "platform/class_ids.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/grid.h"
#include "platform/controls/text_box.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace editor {
namespace {

using platform::Variant;

// The ledger's rights asked before a save.
constexpr int32_t kLedgerEdit = 0x400000;       // voucher kind 1: change any template
constexpr int32_t kLedgerEditKind2 = 0x200000;  // voucher kind 2: change any template
constexpr int32_t kLedgerNew = 0x20000;         // a template opened as new only
constexpr int16_t kKind2ObjectType = 155;
constexpr int16_t kKind2ObjectId = 1;

bool AccessCheck(const platform::ObjectRef& ledger, Variant objectType, Variant objectId,
                 int32_t mask) {
  platform::Args args{std::move(objectType), std::move(objectId), mask};  // by reference
  return platform::CallByRef(ledger, "AccessCheck", args).ToBool();
}

bool IsEmpty(const component::TemplateEntry& e) {
  return e.AcctPropety == 0 && e.AcctID == 0 && e.AmountFrom == 0;
}

}  // namespace

bool frmTemplate::SaveAllowed() {
  const int32_t kind = component::gVoucherType;
  if (kind != 1 && kind != 2) return true;
  const platform::ObjectRef ledger = component::GetLedgerData();
  if (!ledger) platform::Raise(platform::err::kObjectNotSet);
  // Both rights are asked whenever the kind has them.
  bool any = false;
  bool onlyNew = false;
  if (kind == 1) {
    any = AccessCheck(ledger, Variant(), Variant(), kLedgerEdit);
    onlyNew = AccessCheck(ledger, Variant(), Variant(), kLedgerNew);
  } else {
    any = AccessCheck(ledger, kKind2ObjectType, kKind2ObjectId, kLedgerEditKind2);
    onlyNew = AccessCheck(ledger, kKind2ObjectType, kKind2ObjectId, kLedgerNew);
  }
  return any || (onlyNew && mOpenedAsNew);
}

platform::ObjectRef frmTemplate::TemplateRecordToSend() {
  using component::SetRecordValue;
  const platform::ObjectRef record = component::NewBrlRecord();
  SetRecordValue(record, "FInterID", mTemplate.InterID);
  SetRecordValue(record, "FCountPrice", mTemplate.CountPrice);
  SetRecordValue(record, "FTplType", mTemplate.TplType);
  SetRecordValue(record, "FBillNo", mTemplate.Number);
  SetRecordValue(record, "FGroupID", mTemplate.GroupID);
  SetRecordValue(record, "FName", mTemplate.Name);
  SetRecordValue(record, "FIsDefault", mTemplate.IsDefault);
  SetRecordValue(record, "FIsSystem", mTemplate.IsSystem);
  // The time of the save, not the template's date.
  SetRecordValue(record, "FDate",
                 platform::FormatDate(platform::Date::Now(), "yyyy/mm/dd hh:mm:ss"));
  SetRecordValue(record, "FBillerID", mTemplate.BillerID);
  if (!mIsNew && mVersion) SetRecordValue(record, "FVersion", *mVersion);
  if (mRestoreFrom != 0) SetRecordValue(record, "FRestoreFrom", mRestoreFrom);
  const platform::ObjectRef entries = component::NewBrlCollection();
  for (std::size_t i = 0; i < mEntries.size(); ++i) {
    const component::TemplateEntry& e = mEntries[i];
    const platform::ObjectRef entry = component::NewBrlRecord();
    SetRecordValue(entry, "FEntryID", static_cast<int32_t>(i));
    SetRecordValue(entry, "FNote", e.FNote);
    SetRecordValue(entry, "FAccID", e.AcctID);
    SetRecordValue(entry, "FAccNum", e.AcctNumber);
    SetRecordValue(entry, "FAccProperty", e.AcctPropety);
    SetRecordValue(entry, "FAmountFrom", e.AmountFrom);
    SetRecordValue(entry, "FAccDC", e.Dc);
    SetRecordValue(entry, "FReferenceAcct", e.ReferenceAcct);
    SetRecordValue(entry, "FBillType", e.BillType);
    SetRecordValue(entry, "FIsMergeEntry", e.FIsMergeEntry);
    SetRecordValue(entry, "Aduit", Variant(e.Aduit));
    component::AppendToList(entries, Variant(entry));
  }
  SetRecordValue(record, "Entrys", Variant(entries));
  return record;
}

std::optional<int32_t> frmTemplate::VersionOf(const platform::ObjectRef& record) {
  try {
    const Variant version = component::RecordValue(record, "FVersion");
    if (version.IsEmpty() || version.IsNull()) return std::nullopt;
    return version.ToLong();
  } catch (const platform::ComError&) {
    // A record without the field: a service that keeps no versions.
    return std::nullopt;
  }
}

bool frmTemplate::SaveTemplate() {
  try {
    if (!SaveAllowed()) {
      platform::MsgBox("没有权限,请与系统管理员联系!", platform::MsgButtons::OK,
                       platform::MsgIcon::Information, component::kMessageTitle);
      return false;
    }
    clsValidate validate;

    // An account number or name the user put in a cell is resolved first,
    // wherever the focus is: a text that names no account is not saved.
    if (!ResolvePendingAccount(true)) {
      mChanged = true;
      platform::Raise(platform::err::kObjectErrorBase,
                      "第" + std::to_string(mPendingAccountRow) + "条分录没有输入科目!");
    }
    if (ActiveControl() == tSpread) {
      bool cancel = false;
      tSpread_LeaveCell(tSpread->ActiveCol(), tSpread->ActiveRow(), -1, -1, cancel);
    }

    const int group = cmbVchGroup->ListIndex();
    mTemplate.GroupID = group < 0 ? 0 : cmbVchGroup->ItemData(group);
    mTemplate.Name = txtTplName->Text();
    mTemplate.Number = txtTplNo->Text();

    const int32_t n = mTemplate.MaxEntryID;
    if (n >= 1 && n <= static_cast<int32_t>(mEntries.size()) && IsEmpty(mEntries[n - 1])) {
      DeleteEntry(n);
    }

    const std::string problem = validate.Validate(mTemplate, mEntries, mnuFileCheckBal->Checked());
    if (!problem.empty()) platform::Raise(platform::err::kObjectErrorBase, problem);

    const platform::ObjectRef record = TemplateRecordToSend();
    {
      const platform::ObjectRef update =
          platform::CreateObject(platform::class_id::kTemplateUpdate);
      platform::Args args{component::CurrentPropsString(), mIsNew,
                          Variant(record)};  // by reference
      mTemplate.InterID = platform::CallByRef(update, "Save", args).ToLong();
    }
    // The service hands back the version the template has now: the next save checks against it.
    mVersion = VersionOf(record);
    // Stored: whatever happens to the message, the next save updates this template.
    mIsNew = false;
    mChanged = false;
    mRestoreFrom = 0;  // restored once: a next save is a change like any
    mCopyFrom = 0;
    platform::MsgBox("模板保存成功!", platform::MsgButtons::OK, platform::MsgIcon::Information,
                     component::kMessageTitle);
    return true;
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
    return false;
  }
}

}  // namespace editor
