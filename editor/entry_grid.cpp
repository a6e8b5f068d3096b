// The editor's entry grid: what each grid event does to the entries, the row
// rules, and the insertion and deletion of entries.

#include <memory>
#include <optional>
#include <string>

#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "component/sys_objects.h"
#include "dialogs/frm_aduit.h"
#include "dialogs/frm_note.h"
#include "editor/cls_info.h"
#include "editor/cls_spread.h"
#include "editor/frm_template.h"
#include "editor/set_grid_block.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/toolbar.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/ui.h"

namespace editor {
namespace {

using platform::Variant;

// Grid columns.
constexpr int32_t kSourceCol = 1;
constexpr int32_t kAccountCol = 2;
constexpr int32_t kDirectionCol = 3;
constexpr int32_t kAmountCol = 4;
constexpr int32_t kSummaryCol = 5;
constexpr int32_t kItemsCol = 6;
constexpr int32_t kMergeCol = 8;

constexpr int32_t kAccountGiven = 2;
constexpr int32_t kMaxEntries = 2;
constexpr int32_t kAccountsKind = 1;

// Sets a flag for the life of a handler; every way out clears it.
class BusyGuard {
 public:
  explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyGuard() { flag_ = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& flag_;
};

bool IsEmpty(const component::TemplateEntry& e) {
  return e.AcctPropety == 0 && e.AcctID == 0 && e.AmountFrom == 0;
}

void ClearAccount(component::TemplateEntry& e) {
  e.AcctID = 0;
  e.AcctName.clear();
  e.AcctNumber.clear();
}

}  // namespace

component::TemplateEntry* frmTemplate::EntryAt(int32_t row) {
  if (row < 1 || row > static_cast<int32_t>(mEntries.size())) return nullptr;
  return &mEntries[static_cast<std::size_t>(row - 1)];
}

int32_t frmTemplate::ChosenCode(int32_t col, int32_t row) {
  const std::string id = component::ListItemId(tSpread->CellText(col, row));
  return platform::RoundToLong(platform::Val(id));
}

void frmTemplate::EnableLookup(bool enabled) {
  mnuViewLook->SetEnabled(enabled);
  tlbTool->ButtonByKey("LOOKUP").SetEnabled(enabled);
}

// ---- the account cell ---------------------------------------------------------

void frmTemplate::tSpread_Change(int32_t col, int32_t row) {
  if (col == kAccountCol) mPendingAccountRow = row;
}

bool frmTemplate::ResolveAccountText(int32_t row, bool keepUnknown) {
  component::TemplateEntry* e = EntryAt(row);
  if (e == nullptr) {
    mPendingAccountRow = 0;
    return true;
  }
  const std::string text = tSpread->CellText(kAccountCol, row);
  const platform::ObjectRef account = AccountInfo().LookUpInfo(text, kAccountsKind);
  if (!account) {
    if (keepUnknown && !text.empty()) return false;
    mPendingAccountRow = 0;
    tSpread->SetCellText(kAccountCol, row, "");
    // The grid shows no account: neither does the entry, and that is a change.
    if (e->AcctID != 0) mChanged = true;
    ClearAccount(*e);
    return true;
  }
  mPendingAccountRow = 0;
  const int32_t id = component::RecordValue(account, "ID").ToLong();
  tSpread->SetCellText(kAccountCol, row, component::RecordValue(account, "Name").ToText());
  if (id != e->AcctID) mChanged = true;
  e->AcctID = id;
  e->AcctName = component::RecordValue(account, "Name").ToText();
  e->AcctNumber = component::RecordValue(account, "Number").ToText();
  if (ChosenCode(kSourceCol, row) != kAccountGiven) {
    // An account picked into a locked cell makes the entry's account a given
    // one: the row shows it as if the user had chosen 指定科目 and typed it.
    Spreads().SetCurrentSel(kSourceCol, row, Variant(kAccountGiven));
    tSpread->SetBlockMode(true);
    SetGridBlock(*tSpread, kAccountCol, kAccountCol, row, row);
    tSpread->SetLock(false);
    tSpread->SetBlockMode(false);
    mChanged = true;
  }
  if (e->AcctPropety != kAccountGiven) mChanged = true;
  e->AcctPropety = kAccountGiven;
  return true;
}

bool frmTemplate::ResolvePendingAccount(bool keepUnknown) {
  if (mPendingAccountRow == 0) return true;
  return ResolveAccountText(mPendingAccountRow, keepUnknown);
}

bool frmTemplate::HasUnsavedChanges() {
  try {
    if (!ResolvePendingAccount(true)) mChanged = true;
  } catch (const platform::ComError& err) {
    component::ReportError({}, err.description());
    mChanged = true;
  }
  return mChanged;
}

// ---- drop-downs ---------------------------------------------------------------

void frmTemplate::tSpread_ComboSelChange(int32_t col, int32_t row) {
  platform::controls::Grid& grid = *tSpread;
  grid.SetCol(col);
  grid.SetRow(row);
  component::TemplateEntry* e = EntryAt(row);
  if (e == nullptr) return;
  try {
    switch (col) {
      case kSourceCol: {
        const int32_t code = ChosenCode(col, row);
        grid.SetBlockMode(true);
        SetGridBlock(grid, kAccountCol, kAccountCol, row, row);
        grid.SetLockBackColor(kLockedColor);
        if (code != kAccountGiven) {
          grid.SetCellText(kAccountCol, row, "");
          ClearAccount(*e);
          grid.SetLock(true);
          e->AcctPropety = code;
        } else {
          // Source 2 is recorded once an account is resolved in the cell.
          grid.SetLock(false);
        }
        grid.SetBlockMode(false);
        mChanged = true;
        break;
      }
      case kDirectionCol:
        e->Dc = Variant(ChosenCode(col, row)).ToInteger();
        mChanged = true;
        break;
      case kAmountCol: {
        const auto index = static_cast<int16_t>(grid.TypeComboBoxCurSel());
        const platform::ObjectRef source = Spreads().GetAmountInfo(index);
        const Variant billType = component::RecordValue(source, "FBillType");
        grid.SetCellText(kItemsCol, row, billType.ToText());
        e->AmountFrom = component::RecordValue(source, "ID").ToLong();
        e->SampleAmount = component::RecordValue(source, "FSampleAmount").ToInteger();
        if (billType.ToLong() != e->BillType) {
          // The accounting items are taken from the bill: another bill, another mapping.
          e->Aduit = component::NewBrlCollection();
          e->BillType = billType.ToLong();
        }
        mChanged = true;
        break;
      }
      case kMergeCol:
        e->FIsMergeEntry = ChosenCode(col, row);
        mChanged = true;
        break;
      default:
        break;
    }
  } catch (const platform::ComError& err) {
    component::ReportError({}, err.description());
  }
}

// ---- leaving a cell -----------------------------------------------------------

void frmTemplate::tSpread_LeaveCell(int32_t col, int32_t row, int32_t newCol, int32_t newRow,
                                    bool& cancel) {
  if (mBusy) return;
  const BusyGuard busy(mBusy);
  const int32_t n = mTemplate.MaxEntryID;
  try {
    if (newRow >= n + 2) cancel = true;

    // Only a text the user changed is looked up again: the cell shows the
    // account's name, which an earlier account may share.
    if (col == kAccountCol && row == mPendingAccountRow) ResolveAccountText(row, false);

    if (newRow != row && newRow != -1) {
      const component::TemplateEntry* e = EntryAt(row);
      if (row == n && e != nullptr && IsEmpty(*e)) {
        // The cursor stays in the empty last row, without a word.
        cancel = true;
        return;
      }
      const std::string prompt = RowPrompt(row);
      if (!prompt.empty()) {
        cancel = true;
        component::ReportError({}, prompt);
        return;
      }
    }

    if (n == kMaxEntries && newRow > kMaxEntries) {
      // Tab out of the last cell leaves the grid and asks for no third row.
      if (row == 2 && col == kMergeCol && newRow == 3 && newCol == 1) return;
      platform::MsgBox("分录数不能大于两条", platform::MsgButtons::OK, platform::MsgIcon::None,
                       "系统提示");
      cancel = true;
      return;
    }

    if (newRow == n + 1) {
      // The cursor enters the row after the last entry: it becomes an entry.
      mTemplate.MaxEntryID = n + 1;
      mEntries.resize(static_cast<std::size_t>(n + 1));
      if (component::TemplateEntry* left = EntryAt(row); left != nullptr && !left->Aduit) {
        left->Aduit = component::NewBrlCollection();
      }
    }

    EnableLookup(newCol == kAccountCol);

    if (newCol == kAmountCol) {
      // An inserted row may have no amount sources yet.
      tSpread->SetCol(kAmountCol);
      tSpread->SetRow(newRow);
      if (tSpread->TypeComboBoxList().empty()) {
        Spreads().FillCmbAmountSource(mTemplate.TplType,
                                      static_cast<int16_t>(mTemplate.CountPrice - 1));
      }
    }
  } catch (const platform::ComError& err) {
    component::ReportError({}, err.description());
  }
}

// ---- buttons and keys ---------------------------------------------------------

void frmTemplate::tSpread_ButtonClicked(int32_t col, int32_t row, int16_t /*buttonDown*/) {
  if (row > kMaxEntries || EntryAt(row) == nullptr) return;
  if (col == kSummaryCol) {
    EditSummary(row);
  } else {
    EditAccountingItems(row);
  }
}

void frmTemplate::EditSummary(int32_t row) {
  if (EntryAt(row) == nullptr) return;
  try {
    const auto dialog = std::make_shared<dialogs::frmNote>();
    dialog->SetTplType(mTplType);
    dialog->SetNote(EntryAt(row)->FNote);
    platform::ShowModal(*dialog);
    // The dialog may have changed nothing: only a new formula changes the template.
    component::TemplateEntry* e = EntryAt(row);
    if (e != nullptr && dialog->Note() != e->FNote) {
      e->FNote = dialog->Note();
      mChanged = true;
    }
  } catch (const platform::ComError& err) {
    component::ReportError({}, err.description());
  }
}

void frmTemplate::EditAccountingItems(int32_t row) {
  if (EntryAt(row) == nullptr) return;
  try {
    const auto dialog = std::make_shared<dialogs::frmAduit>();
    component::TemplateEntry* e = EntryAt(row);
    dialog->SetBillType(e->BillType);
    dialog->SetAcctID(e->AcctID);
    if (!e->Aduit) e->Aduit = component::NewBrlCollection();
    dialog->SetTplAduit(e->Aduit);
    platform::ShowModal(*dialog);
    // Whether confirmed or not: after Cancel it is the very mapping given.
    if (component::TemplateEntry* after = EntryAt(row)) after->Aduit = dialog->TplAduit();
    mChanged = true;
  } catch (const platform::ComError& err) {
    component::ReportError({}, err.description());
  }
}

void frmTemplate::tSpread_KeyDown(int& keyCode, int /*shift*/) {
  if (keyCode == platform::controls::key::kF7 && tSpread->ActiveCol() == kAccountCol) {
    LookUpAccount();
  }
}

void frmTemplate::LookUpAccount() {
  // The picker takes the focus and gives it back: leaving the cell meanwhile changes nothing.
  const BusyGuard busy(mBusy);
  const int32_t row = tSpread->ActiveRow();
  // Where the source cannot change (a system template), neither can a
  // locked account.
  if (tSpread->CellAt(kAccountCol, row).locked && tSpread->CellAt(kSourceCol, row).locked) return;
  try {
    const std::optional<component::PickedAccount> picked =
        component::AccountLookup(CurrentAccountNumber());
    if (!picked) return;
    // The picker may have added the account: the next resolution reads the chart again.
    AccountInfo().ClearAcctInfo();
    tSpread->SetCellText(tSpread->ActiveCol(), row, picked->number);
    mPendingAccountRow = row;
    mChanged = true;
  } catch (const platform::ComError&) {
    // The lookup fails silently.
  }
}

std::string frmTemplate::CurrentAccountNumber() {
  // The picker opens on the account of the active cell: the text the user
  // changed there, else the entry's own account (the cell shows its name).
  const int32_t row = tSpread->ActiveRow();
  const std::string text = tSpread->CellText(kAccountCol, row);
  const component::TemplateEntry* e = EntryAt(row);
  if (row != mPendingAccountRow && e != nullptr && !e->AcctNumber.empty()) return e->AcctNumber;
  return text;
}

void frmTemplate::tSpread_KeyPress(int& keyAscii) {
  if (keyAscii == platform::controls::chr::kApostrophe) {
    keyAscii = 0;
  } else if (tSpread->ActiveCol() == kAccountCol && tSpread->ActiveRow() > kMaxEntries) {
    keyAscii = 0;
  }
}

void frmTemplate::tSpread_GotFocus() {
  if (tSpread->ActiveCol() == kAccountCol) EnableLookup(true);
}

// ---- rows ---------------------------------------------------------------------

std::string frmTemplate::RowPrompt(int32_t row) {
  static const component::TemplateEntry kNoEntry;
  const component::TemplateEntry* found = EntryAt(row);
  const component::TemplateEntry& e = found != nullptr ? *found : kNoEntry;
  if (e.AcctPropety == 0) return "请指定科目来源";
  if (e.AcctPropety == kAccountGiven && e.AcctID == 0) return "请选择科目";
  if (e.AmountFrom == 0) return "请选择金额来源";
  if (e.FNote.empty() && row == 1) return "请输入摘要";
  return {};
}

void frmTemplate::InsertEntry(int32_t row) {
  if (EntryAt(row) == nullptr) return;  // the active row always holds an entry
  try {
    // A system template may hold more than two entries: it takes no more either.
    if (mTemplate.MaxEntryID >= kMaxEntries) {
      component::ReportError({"已经达到系统定义的最大分录数:2条！"}, "");
      return;
    }
    const std::string prompt = RowPrompt(row);
    if (!prompt.empty()) {
      component::ReportError({prompt}, "");
      return;
    }
    const int32_t count = mTemplate.MaxEntryID + 1;
    mTemplate.MaxEntryID = count;
    mEntries.resize(static_cast<std::size_t>(count));
    for (int32_t i = count; i >= row + 1; --i) *EntryAt(i) = *EntryAt(i - 1);
    component::TemplateEntry& e = *EntryAt(row);
    e.AcctPropety = 0;
    e.AcctID = 0;
    e.Dc = 0;
    e.AmountFrom = 0;
    e.FNote.clear();
    tSpread->InsertRows(row, 1);
    if (mPendingAccountRow >= row) ++mPendingAccountRow;  // the text moved down with its row
    Spreads().FillCmbAmountSource(mTemplate.TplType,
                                  static_cast<int16_t>(mTemplate.CountPrice - 1));
    mChanged = true;
  } catch (const platform::ComError& err) {
    component::ReportError({err.description()}, "");
  }
}

void frmTemplate::DeleteEntry(int32_t row) {
  if (EntryAt(row) == nullptr) return;  // the active row always holds an entry
  try {
    const int32_t count = mTemplate.MaxEntryID > 1 ? mTemplate.MaxEntryID - 1 : 1;
    mTemplate.MaxEntryID = count;
    const auto last = static_cast<int32_t>(mEntries.size());
    for (int32_t i = row + 1; i <= last; ++i) *EntryAt(i - 1) = *EntryAt(i);
    if (row == last) {
      component::TemplateEntry& e = *EntryAt(row);
      e.AcctPropety = 0;
      e.AcctID = 0;
      e.AmountFrom = 0;
      e.FNote.clear();
    }
    mEntries.resize(static_cast<std::size_t>(count));
    tSpread->DeleteRows(row, 1);
    if (mPendingAccountRow == row) {
      mPendingAccountRow = 0;
    } else if (mPendingAccountRow > row) {
      --mPendingAccountRow;
    }
    if (row > 1) ActivateRow(1);
    mChanged = true;
  } catch (const platform::ComError& err) {
    component::ReportError({"删除行出错:" + err.description()}, "");
  }
}

void frmTemplate::ActivateRow(int32_t row) {
  tSpread->SetActiveCell(1, row);
  tSpread->ShowCell(1, row);
}

}  // namespace editor
