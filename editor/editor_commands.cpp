// The editor's menus, toolbar and keys: moving through the browser's list,
// the question about unsaved changes, New, Exit and the close box, the view
// switches and F1.

#include "component/mmts.h"
#include "component/publics.h"
#include "editor/frm_template.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/toolbar.h"
#include "platform/error.h"
#include "platform/ui.h"

namespace editor {

void frmTemplate::tlbTool_ButtonClick(platform::controls::ToolbarButton& button) {
  const std::string& key = button.Key();
  if (key == "NEW") {
    mnuFileNew_Click();
  } else if (key == "SAVE") {
    mnuFileSave_Click();
  } else if (key == "AddEntry") {
    mnuEditInsert_Click();
  } else if (key == "DelEntry") {
    mnuEditDelete_Click();
  } else if (key == "MOVEFIRST") {
    mnuEditMove_Click(component::mMoveFirst);
  } else if (key == "MOVEPRIVOUS") {
    mnuEditMove_Click(component::mMovePrivous);
  } else if (key == "MOVENEXT") {
    mnuEditMove_Click(component::mMoveNext);
  } else if (key == "MOVELAST") {
    mnuEditMove_Click(component::mMoveLast);
  } else if (key == "LOOKUP") {
    mnuViewLook_Click();
  } else if (key == "VOUCHER") {
    mnuViewPreview_Click();
  } else if (key == "EXIT") {
    mnuFileExit_Click();
  }
}

// ---- files --------------------------------------------------------------------

void frmTemplate::mnuFileNew_Click() {
  try {
    if (!component::AskRight(component::right::kNewTemplate)) return;
    if (HasUnsavedChanges() && !ConfirmSave()) return;
    BeginNewTemplate();
  } catch (const platform::ComError& e) {
    component::HandleCommandError(e);
  }
}

void frmTemplate::mnuFileSave_Click() {
  SaveTemplate();
}

void frmTemplate::mnuFileCheckBal_Click() {
  mnuFileCheckBal->SetChecked(!mnuFileCheckBal->Checked());
}

void frmTemplate::mnuFileExit_Click() {
  if (HasUnsavedChanges() && !ConfirmSave()) return;
  Close(platform::controls::UnloadMode::Code);  // asked already: the unload asks nothing
}

void frmTemplate::Form_QueryUnload(bool& cancel, platform::controls::UnloadMode mode) {
  // The close box asks as Exit does, so that closing never drops changes
  // without a word; the host ending the window does not ask.
  if (mode != platform::controls::UnloadMode::ControlMenu || !HasUnsavedChanges()) return;
  if (!ConfirmSave()) cancel = true;
}

bool frmTemplate::ConfirmSave() {
  const platform::MsgResult answer =
      platform::MsgBox("当前模板已经改变,是否保存?", platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question, component::kMessageTitle);
  if (answer == platform::MsgResult::Yes) return SaveTemplate();
  return answer == platform::MsgResult::No;
}

// ---- moving through the browser's list ------------------------------------------

void frmTemplate::mnuEditMove_Click(int32_t turn) {
  if (HasUnsavedChanges() && !ConfirmSave()) return;
  MoveTemplate(turn);
}

void frmTemplate::MoveTemplate(int32_t turn) {
  int32_t interId = 0;
  bool cancel = false;
  MB.Raise(turn, interId, cancel);
  if (cancel) return;
  // The template loaded is a stored one: a save updates it, and asks the
  // right to change stored templates, whatever this window was opened for.
  if (LoadTemplate(interId)) {
    mIsNew = false;
    mOpenedAsNew = false;
  }
}

// ---- entries, views and keys ----------------------------------------------------

void frmTemplate::mnuEditInsert_Click() {
  InsertEntry(tSpread->ActiveRow());
}

void frmTemplate::mnuEditDelete_Click() {
  DeleteEntry(tSpread->ActiveRow());
}

void frmTemplate::mnuViewToolbar_Click() {
  mToolbarShown = !mToolbarShown;
  mnuViewToolbar->SetChecked(mToolbarShown);
  tlbTool->SetVisible(mToolbarShown);
}

void frmTemplate::mnuViewStatusbar_Click() {
  mStatusbarShown = !mStatusbarShown;
  mnuViewStatusbar->SetChecked(mStatusbarShown);
  StaBar->SetVisible(mStatusbarShown);
}

void frmTemplate::mnuViewLook_Click() {
  int keyCode = platform::controls::key::kF7;
  tSpread_KeyDown(keyCode, platform::controls::shift::kNone);
}

void frmTemplate::Form_KeyDown(int& keyCode, int /*shift*/) {
  component::WindowHelpOnF1(keyCode, component::help_page::kEditor);
}

void frmTemplate::HeaderKeyPress(int& keyAscii, bool swallowApostrophe) {
  if (keyAscii == platform::controls::chr::kEnter) {
    keyAscii = 0;
    PressKey(platform::controls::key::kTab);
  } else if (swallowApostrophe && keyAscii == platform::controls::chr::kApostrophe) {
    keyAscii = 0;
  }
}

}  // namespace editor
