/*
 * Builds the new-account dialog and stores what it accepts. The boxes start from the parent
 * number. OK passes the typed parent, number and name to db::AddAccount in the database named by
 * props_, keeps the returned row in added_ and closes. A ComError leaves the dialog open with its
 * texts. Cancel closes with added_ empty, and F1 opens the picker's help on its "#new" part.
 */
#include "suite/ledger/frm_account_new.h"

#include "platform/controls/command_button.h"
#include "platform/controls/keys.h"
#include "platform/controls/text_box.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "suite/db/database.h"
#include "suite/ledger/frm_account_lookup.h"

namespace suite::ledger {
namespace {

namespace ctl = platform::controls;

constexpr const char* kTitle = "Lumora提示";

}  // namespace

frmAccountNew::frmAccountNew(const std::string& parentNumber, std::string props)
    : Form("frmAccountNew"), props_(std::move(props)) {
  SetCaption("新增会计科目");
  SetClientSize(4800, 2040);
  SetSizable(false);

  const auto box = [this](const char* name, const char* caption, int top) {
    ctl::TextBox& b = Add<ctl::TextBox>(name);
    b.SetCaption(caption);
    b.Move(120, top, 4560, 315);
    return &b;
  };
  txtParent = box("txtParent", "上级科目:", 120);
  txtNumber = box("txtNumber", "科目代码:", 540);
  txtName = box("txtName", "科目名称:", 960);
  cmdOK = &Add<ctl::CommandButton>("cmdOK");
  cmdOK->SetCaption("确定");
  cmdOK->Move(1905, 1500, 1335, 375);
  cmdOK->SetDefault(true);
  cmdCancel = &Add<ctl::CommandButton>("cmdCancel");
  cmdCancel->SetCaption("取消");
  cmdCancel->Move(3345, 1500, 1335, 375);
  cmdCancel->SetCancel(true);

  txtParent->SetText(parentNumber);
  // The number starts as the parent's and a dot ("5001" gives "5001."), or empty when there is no
  // parent.
  txtNumber->SetText(parentNumber.empty() ? std::string() : parentNumber + ".");
  // The caret goes after the filled-in text, so typing adds the child's part of the number.
  txtNumber->SetSelStart(static_cast<int>(platform::text::Length(txtNumber->Text())));

  SetKeyPreview(true);  // F1 whatever control has the focus
  KeyDown.Connect([](int& keyCode, int) {
    if (keyCode == ctl::key::kF1) ShowPickerHelp("account-picker.html#new");
  });
  // On load the number box takes the focus, since the parent is usually already right.
  Load.Connect([this] { txtNumber->SetFocus(); });
  cmdOK->Click.Connect([this] { cmdOK_Click(); });
  cmdCancel->Click.Connect([this] { Close(); });
}

frmAccountNew::~frmAccountNew() = default;

void frmAccountNew::cmdOK_Click() {
  try {
    const std::string parent = txtParent->Text();
    const std::string number = txtNumber->Text();
    const std::string name = txtName->Text();
    // added_ is assigned only when AddAccount returns. If it raises, added_ keeps its old value
    // and Close below is skipped.
    added_ = db::WithPropsDatabase(
        props_, [&](soci::session& sql) { return db::AddAccount(sql, parent, number, name); });
    Close();
  } catch (const platform::ComError& e) {
    // The dialog stays with what the user typed, to be mended.
    platform::MsgBox(e.description(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                     kTitle);
  }
}

}  // namespace suite::ledger
