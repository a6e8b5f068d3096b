/*
 * Edits a summary formula in a rich text box beside a list of unit captions. Form_Load shows the
 * Note handed in with the caret at its end, fills the list from the query for mTplType, and then
 * runs the change handler once so the initial text is coloured. Every later change, typed or from
 * a double-click, first strips single quotes and then recolours the text. mRemovingQuotes keeps
 * the change raised by that stripping from running the handler a second time. Only OK writes back
 * to mNote.
 */
#include "dialogs/frm_note.h"

#include <algorithm>

#include "component/mmts.h"
#include "platform/class_ids.h"
#include "platform/controls/command_button.h"
#include "platform/controls/label.h"
#include "platform/controls/list_box.h"
#include "platform/controls/picture.h"  // Rgb
#include "platform/controls/rich_text_box.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace dialogs {
namespace {

using platform::Variant;
namespace ctl = platform::controls;

constexpr uint32_t kRed = ctl::Rgb(255, 0, 0);

// Caret and selection positions are counted in platform::text::Length units, so byte offsets from
// std::string::find are converted by measuring the text before them.
int Length(const std::string& s) {
  return static_cast<int>(platform::text::Length(s));
}

}  // namespace

frmNote::frmNote() : Form("frmNote") {
  SetCaption("摘要定义");
  SetClientSize(4755, 3510);
  SetSizable(false);

  Label1 = &Add<ctl::Label>("Label1");
  Label1->SetCaption("可选择摘要单元：");
  Label1->Move(240, 120, 1815, 255);
  lstNoteUnit = &Add<ctl::ListBox>("lstNoteUnit");
  lstNoteUnit->Move(240, 360, 2895, 1140);
  Label2 = &Add<ctl::Label>("Label2");
  Label2->SetCaption("摘要公式：");
  Label2->Move(240, 1560, 2175, 255);
  txtNote = &Add<ctl::RichTextBox>("txtNote");
  txtNote->Move(240, 1800, 4335, 1575);
  cmdOK = &Add<ctl::CommandButton>("cmdOK");
  cmdOK->SetCaption("确定(&S)");
  cmdOK->Move(3360, 480, 1100, 350);
  cmdCancel = &Add<ctl::CommandButton>("cmdCancel");
  cmdCancel->SetCaption("取消(&C)");
  cmdCancel->Move(3360, 960, 1100, 350);
  cmdCancel->SetCancel(true);

  // F1 reaches the window whatever control has the focus.
  SetKeyPreview(true);
  KeyDown.Connect([](int& keyCode, int) {
    component::WindowHelpOnF1(keyCode, component::help_page::kSummary);
  });
  Load.Connect([this] { Form_Load(); });
  Activate.Connect([this] { Form_Activate(); });
  lstNoteUnit->DblClick.Connect([this] { lstNoteUnit_DblClick(); });
  txtNote->Change.Connect([this] { txtNote_Change(); });
  cmdOK->Click.Connect([this] { cmdOK_Click(); });
  cmdCancel->Click.Connect([this] { cmdCancel_Click(); });

  AddPut("TplType", [this](const Variant& v, platform::Args&) { SetTplType(v.ToLong()); });
  AddGet("Note", [this](platform::Args&) { return Variant(mNote); });
  AddPut("Note", [this](const Variant& v, platform::Args&) { SetNote(v.ToText()); });
}

frmNote::~frmNote() = default;

void frmNote::Form_Load() {
  txtNote->SetText(mNote);
  txtNote->SetSelStart(Length(txtNote->Text()));

  {
    // The connection and the result set live only in this block, and the template type number is
    // written into the query text.
    const platform::ObjectRef connection =
        platform::CreateObject(platform::class_id::kAppConnection);
    const platform::ObjectRef units =
        platform::Call(
            connection, "Execute2",
            {"Select FCaption from XR_VoucherTNote where finterid=" + std::to_string(mTplType)})
            .ToObject();
    while (!platform::Get(units, "EOF").ToBool()) {
      lstNoteUnit->AddItem(platform::Get(units, "", {"FCaption"}).ToText());
      platform::Call(units, "MoveNext");
    }
  }

  // The units of the formula handed in turn red.
  txtNote_Change();
}

void frmNote::Form_Activate() {
  if (txtNote->Available()) txtNote->SetFocus();
}

void frmNote::lstNoteUnit_DblClick() {
  const std::string& text = txtNote->Text();
  const int caret = txtNote->SelStart();
  // Mid is 1-based, so caret + 1 starts just after the first caret characters: text "ab", caret 1
  // and unit "X" give "aXb", with the caret then at 2.
  const std::string unit = lstNoteUnit->Text();
  // Put in at the caret, or at the start of a selection, which stays.
  txtNote->SetText(platform::text::Left(text, static_cast<std::size_t>(caret)) + unit +
                   platform::text::Mid(text, static_cast<std::size_t>(caret) + 1));
  txtNote->SetSelStart(caret + Length(unit));
}

void frmNote::txtNote_Change() {
  if (mRemovingQuotes) return;  // the step that removes them colours too
  int caret = txtNote->SelStart();
  const std::string text = txtNote->Text();
  if (text.find('\'') != std::string::npos) {
    // The caret stays where the user was: behind the quotes before it.
    const std::string before = platform::text::Left(text, static_cast<std::size_t>(caret));
    // Text a'b'c with the caret at 4 has two quotes before the caret, so the caret becomes 2,
    // still just after "ab".
    caret -= static_cast<int>(std::count(before.begin(), before.end(), '\''));
    mRemovingQuotes = true;
    // Setting the text raises Change again, and the flag makes that inner call return at once. The
    // catch clears the flag before rethrowing, so a failure does not leave the handler switched
    // off.
    try {
      txtNote->SetText(platform::text::ReplaceAll(text, "'", ""));
    } catch (...) {
      mRemovingQuotes = false;
      throw;
    }
    mRemovingQuotes = false;
  }
  ColourUnits(caret);
}

void frmNote::ColourUnits(int caret) {
  const std::string text = txtNote->Text();
  txtNote->SetSelLength(0);
  txtNote->SetSelStart(0);
  txtNote->SetSelLength(Length(text));
  txtNote->SetSelColor(ctl::RichTextBox::kWindowText);
  for (int i = 0; i < lstNoteUnit->ListCount(); ++i) {
    const std::string& unit = lstNoteUnit->List(i);
    // An empty unit is found at every offset, and the search below would never advance past it.
    if (unit.empty()) continue;
    // Every occurrence, the search going on after the end of the one before;
    // units that overlap each other are all coloured.
    for (std::size_t at = text.find(unit); at != std::string::npos;
         at = text.find(unit, at + unit.size())) {
      // The search resumes after the whole match, so a unit never overlaps itself: "aa" in "aaaa"
      // is coloured at 0 and 2. The length is zeroed before the start moves, so each red run is
      // exactly the new start and length.
      txtNote->SetSelLength(0);
      txtNote->SetSelStart(Length(text.substr(0, at)));
      txtNote->SetSelLength(Length(unit));
      txtNote->SetSelColor(kRed);
    }
  }
  // The selection ends empty, at the caret the change handler computed.
  txtNote->SetSelLength(0);
  txtNote->SetSelStart(caret);
}

void frmNote::cmdOK_Click() {
  mNote = platform::text::Trim(txtNote->Text());
  Close();
}

void frmNote::cmdCancel_Click() {
  Close();
}

}  // namespace dialogs
