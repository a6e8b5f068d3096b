#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/form.h"

namespace platform::controls {
class CommandButton;
class Label;
class ListBox;
class RichTextBox;
}  // namespace platform::controls

namespace dialogs {

// "摘要定义": edits one entry's summary formula, text made of literal
// characters and the names of summary units. The units of the template's
// type (table XR_VoucherTNote, read through the application connection) are
// listed in lstNoteUnit; a double-click puts one in at the caret. Every
// occurrence of a unit in the formula is red, and single quotes are removed
// as they come.
//
// The caller sets TplType, then Note, shows the window modally and reads Note
// afterwards: OK gives the formula without blanks at either end; Cancel (and
// Esc) leave the Note that was set. A failure of the connection or the query
// while loading goes to the caller.
class frmNote : public platform::controls::Form {
 public:
  frmNote();
  ~frmNote() override;

  void SetTplType(int32_t tplType) { mTplType = tplType; }
  const std::string& Note() const { return mNote; }
  void SetNote(std::string note) { mNote = std::move(note); }

 private:
  void Form_Load();
  void Form_Activate();
  void lstNoteUnit_DblClick();
  void txtNote_Change();
  void cmdOK_Click();
  void cmdCancel_Click();
  // Colours the whole text plain, then every occurrence of every unit red,
  // and puts the caret at `caret` with nothing selected.
  void ColourUnits(int caret);

  // Controls. Owned by the window.
  platform::controls::Label* Label1 = nullptr;
  platform::controls::ListBox* lstNoteUnit = nullptr;
  platform::controls::Label* Label2 = nullptr;
  platform::controls::RichTextBox* txtNote = nullptr;
  platform::controls::CommandButton* cmdOK = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;

  int32_t mTplType = 0;
  std::string mNote;
  bool mRemovingQuotes = false;  // the text is being set without its quotes
};

}  // namespace dialogs
