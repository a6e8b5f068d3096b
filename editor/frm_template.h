#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/tpl_enu_type.h"
#include "platform/controls/event.h"
#include "platform/controls/form.h"

namespace platform::controls {
class ComboBox;
class Grid;
class Image;
class ImageList;
class Label;
class QvText;
class StatusBar;
class Toolbar;
class ToolbarButton;
}  // namespace platform::controls

namespace editor {

class clsInfo;
class clsSpread;

// The template editor "凭证模板": the header of one voucher template and its
// entries in the grid tSpread, one entry a row. The browser creates one
// editor per command, sets its members (CountPrice, TplType, TplTypeName,
// InterID, IsNew) and shows it modally; the editor then begins a new template
// or loads the stored one.
//
// Controls: Label2, lblSystem, txtTplNo, txtTplName, Label1 with cmbVchGroup,
// txtTranType, txtCountPrice, txtBiller, tSpread, the toolbar tlbTool with its
// image list ilsTool1, the status bar StaBar, Image1. Menus mnuFile, mnuEdit
// and mnuView.
//
// The grid's columns: 1 account source, 2 account, 3 debit or credit, 4 amount
// source (drop-downs but 2), 5 summary and 6 accounting items (buttons),
// 7 reference account (shown for a system template only), 8 merge option.
// Locked cells are light yellow (0xC0FFFF, BGR).
class frmTemplate : public platform::controls::Form {
 public:
  // Locked cells are drawn in this colour (BGR: light yellow).
  static constexpr uint32_t kLockedColor = 0xC0FFFF;

  frmTemplate();
  ~frmTemplate() override;

  // Public members, write-only, set before the window loads.
  void SetCountPrice(int16_t countPrice) { mCountPrice = countPrice; }
  void SetTplType(int32_t tplType) { mTplType = tplType; }
  void SetTplTypeName(std::string name) { mTplTypeName = std::move(name); }
  void SetInterID(int32_t interId) { mInterID = interId; }
  // Sets the IsNew value and the opened-as-new flag.
  void SetIsNew(bool isNew) { mIsNew = mOpenedAsNew = isNew; }
  // With IsNew: the new template starts as a copy of the stored template
  // `interId` (header less number and name, entries, summaries, mappings;
  // never a system template nor the default).
  void SetCopyFrom(int32_t interId) { mCopyFrom = interId; }
  // The version kept by the recorded change `changeId` (the history
  // service's LoadVersion) is put in the editor to be saved again: over the
  // template InterID, or with IsNew as the deleted template InterID brought
  // back (`clearNumber`: its number is in use, the user gives another). The
  // save is recorded as a restore; it goes through the same checks as any.
  void SetRestoreFrom(int32_t changeId, bool clearNumber = false) {
    mRestoreFrom = changeId;
    mClearNumber = clearNumber;
  }

  // MB(turn, InterID, Cancel): asks for the template to move to (turn an
  // Enu_Move value, InterID 0 and Cancel false on entry); the handler sets
  // InterID to its id, or Cancel.
  platform::controls::Event<int32_t, int32_t&, bool&> MB;

  // What the editor holds, for tests and the windows it opens.
  const component::Template& CurrentTemplate() const { return mTemplate; }
  // Entry k belongs to grid row k (entries()[k - 1]).
  const std::vector<component::TemplateEntry>& Entries() const { return mEntries; }
  bool IsChanged() const { return mChanged; }
  bool IsNewTemplate() const { return mIsNew; }
  bool OpenedAsNew() const { return mOpenedAsNew; }
  bool IsBusy() const { return mBusy; }

 protected:
  // The dialogs of the two button cells, for an entry row: the summary
  // formula (column 5, frmNote) and the accounting items (column 6,
  // frmAduit), each shown modally. The summary changes the template only
  // when the formula came back changed; the accounting items always do.
  // A failure of a dialog is reported and changes nothing.
  virtual void EditSummary(int32_t row);
  virtual void EditAccountingItems(int32_t row);
  // The ledger's account lookup for the active account cell (F7,
  // mnuViewLook, toolbar "LOOKUP"): the picked account's number goes into
  // the cell, and is resolved when the cell is left.
  virtual void LookUpAccount();
  // The number of the account in the active cell, for the picker to open on.
  std::string CurrentAccountNumber();

  // For the dialogs: the entry of a grid row, or nullptr when the row has none.
  component::TemplateEntry* EntryAt(int32_t row);
  void MarkChanged() { mChanged = true; }
  platform::controls::Grid& Spread() { return *tSpread; }
  clsInfo& AccountInfo();
  void SetBusy(bool busy) { mBusy = busy; }

 private:
  void BuildControls();
  void BuildMenus();
  void BuildToolbar();
  void BuildGrid();
  void ConnectHandlers();

  // Opening and loading.
  void Form_Load();
  void Form_Activate();
  // The contents follow the window's size: the grid takes the extra width
  // and height, the header's boxes spread over the width, and nothing shrinks
  // below its design size.
  void Form_Resize();
  void InitEditor();
  // False when the load failed (and was reported).
  bool LoadTemplate(int32_t interId);
  // Shows a template record as Load gives it: header, grid, locks.
  void ShowTemplateRecord(const platform::ObjectRef& record);
  // The copy's source or the version restored, over what Form_Load began.
  void FillFromOtherTemplate();
  void SetSystemLock(bool isSystem, bool unlockAccounts);
  int32_t FindGroupIndex(int32_t groupId) const;
  void BeginNewTemplate();
  clsSpread& Spreads();

  // The entry grid.
  void tSpread_ComboSelChange(int32_t col, int32_t row);
  void tSpread_LeaveCell(int32_t col, int32_t row, int32_t newCol, int32_t newRow, bool& cancel);
  void tSpread_ButtonClicked(int32_t col, int32_t row, int16_t buttonDown);
  void tSpread_KeyDown(int& keyCode, int shift);
  void tSpread_KeyPress(int& keyAscii);
  void tSpread_GotFocus();
  void tSpread_Change(int32_t col, int32_t row);
  // The account of a row from the text the user put in its account cell:
  // the first account whose number or name is that text. Found: the entry
  // takes it, and shows and records the source 指定科目. Not found: with
  // keepUnknown the text stays in the cell, still pending, and false is
  // returned; without, the cell and the entry's account are cleared.
  bool ResolveAccountText(int32_t row, bool keepUnknown);
  // Resolves the account text the user changed and has not left yet, if any
  // (see ResolveAccountText).
  bool ResolvePendingAccount(bool keepUnknown);
  // Whether anything would be lost by leaving the template: a change, or an
  // account text that names no account.
  bool HasUnsavedChanges();
  void InsertEntry(int32_t row);
  void DeleteEntry(int32_t row);
  void ActivateRow(int32_t row);
  std::string RowPrompt(int32_t row);
  void EnableLookup(bool enabled);
  // The code of a drop-down cell's choice: the leading number of its item's id.
  int32_t ChosenCode(int32_t col, int32_t row);

  // Saving: the right, the pending cell, validation, the record sent.
  // True only when the template was stored.
  bool SaveTemplate();
  // Whether the voucher kind's ledger right allows this save.
  bool SaveAllowed();
  platform::ObjectRef TemplateRecordToSend();
  // The version a template record carries ("FVersion"), none when it has none.
  static std::optional<int32_t> VersionOf(const platform::ObjectRef& record);

  // Commands.
  void Form_KeyDown(int& keyCode, int shift);
  void Form_QueryUnload(bool& cancel, platform::controls::UnloadMode mode);
  void tlbTool_ButtonClick(platform::controls::ToolbarButton& button);
  void mnuFileNew_Click();
  void mnuFileSave_Click();
  void mnuFileCheckBal_Click();
  void mnuFileExit_Click();
  void mnuEditMove_Click(int32_t turn);
  void mnuEditInsert_Click();
  void mnuEditDelete_Click();
  void mnuViewToolbar_Click();
  void mnuViewStatusbar_Click();
  void mnuViewLook_Click();
  // The voucher the template as it stands makes from sample bills
  // (voucher_preview/): nothing is saved or changed.
  void mnuViewPreview_Click();
  // Unsaved changes: "当前模板已经改变,是否保存?" Yes saves (and goes on only
  // when stored), No goes on, Cancel stays. True = go on.
  bool ConfirmSave();
  // Asks the browser (MB) for the template to move to and loads it.
  void MoveTemplate(int32_t turn);
  // The header boxes: Enter moves on; the apostrophe is swallowed where said.
  void HeaderKeyPress(int& keyAscii, bool swallowApostrophe);

  // Controls. Owned by the window.
  platform::controls::Label* Label2 = nullptr;
  platform::controls::Label* lblSystem = nullptr;
  platform::controls::QvText* txtTplNo = nullptr;
  platform::controls::QvText* txtTplName = nullptr;
  platform::controls::Label* Label1 = nullptr;
  platform::controls::ComboBox* cmbVchGroup = nullptr;
  platform::controls::QvText* txtTranType = nullptr;
  platform::controls::QvText* txtCountPrice = nullptr;
  platform::controls::QvText* txtBiller = nullptr;
  platform::controls::Grid* tSpread = nullptr;
  platform::controls::ImageList* ilsTool1 = nullptr;
  platform::controls::Toolbar* tlbTool = nullptr;
  platform::controls::StatusBar* StaBar = nullptr;
  platform::controls::Image* Image1 = nullptr;
  platform::controls::MenuItem* mnuFileNew = nullptr;
  platform::controls::MenuItem* mnuFileSave = nullptr;
  platform::controls::MenuItem* mnuFileCheckBal = nullptr;
  platform::controls::MenuItem* mnuFileExit = nullptr;
  platform::controls::MenuItem* mnuEditInsert = nullptr;
  platform::controls::MenuItem* mnuEditDelete = nullptr;
  platform::controls::MenuItem* mnuViewToolbar = nullptr;
  platform::controls::MenuItem* mnuViewStatusbar = nullptr;
  platform::controls::MenuItem* mnuViewLook = nullptr;
  platform::controls::MenuItem* mnuViewPreview = nullptr;

  // State.
  component::Template mTemplate;
  std::vector<component::TemplateEntry> mEntries{1};
  int16_t mCountPrice = 0;
  int32_t mTplType = 0;
  std::string mTplTypeName;
  int32_t mInterID = 0;
  bool mIsNew = false;
  bool mOpenedAsNew = false;
  bool mChanged = false;
  int32_t mCopyFrom = 0;     // the template a new one copies; 0: none
  int32_t mRestoreFrom = 0;  // the recorded change whose version is restored; 0: none
  bool mClearNumber = false;
  // The stored template's version as loaded or last saved. Sent back with the
  // save, so that a template another user changed meanwhile is not overwritten.
  std::optional<int32_t> mVersion;
  bool mBusy = false;  // re-entry guard of the cell-leave handler and the lookup
  // The row whose account cell the user changed (typed, pasted, or picked
  // with F7) since it was entered; 0 for none. Only such a text is looked
  // up: a cell clicked through keeps the entry's account, even where an
  // earlier account of the chart has the same name.
  int32_t mPendingAccountRow = 0;
  bool mToolbarShown = true;
  bool mStatusbarShown = true;
  std::unique_ptr<clsInfo> mInfo;      // made at load
  std::unique_ptr<clsSpread> mSpread;  // made by InitEditor
};

}  // namespace editor
