/*
 * Previews a template file import and collects the user's per-template decisions before anything
 * is written. Preview calls the transfer service's PreviewImport, keeps the path and fingerprint,
 * and builds one Row in rows_ plus a list item for each template in the file. Clicks and the Skip,
 * Replace and Renumber buttons change only the selected "same" row's choice in rows_. ShowChoice
 * redraws that row's 处理 cell, and EnableCommands recomputes which buttons work after each load,
 * click and choice. cmdImport_Click checks rights, sends every row's action with the same path and
 * fingerprint to ImportTemplates, and on success sets imported_ and closes.
 */
#include "template_transfer/frm_template_import.h"

#include <algorithm>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/publics.h"
#include "platform/class_ids.h"
#include "platform/controls/command_button.h"
#include "platform/controls/keys.h"
#include "platform/controls/label.h"
#include "platform/controls/list_view.h"
#include "platform/controls/text_box.h"
#include "platform/costing_method.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/variant.h"

namespace template_transfer {
namespace {

using platform::RecordValue;

namespace ctl = platform::controls;
using platform::Variant;

// Design size of the inner area, in twips.
constexpr int kClientWidth = 10500;
constexpr int kClientHeight = 6300;
constexpr int kMargin = 120;
constexpr int kLabelHeight = 300;
constexpr int kButtonWidth = 1100;
constexpr int kButtonHeight = 375;
constexpr int kNumberBoxWidth = 2600;

// Columns: 行, 模板编号, 模板名称, 事务类型, 处理, 说明.
constexpr int kNumberColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kTypeColumn = 3;
constexpr int kActionColumn = 4;
constexpr int kNoteColumn = 5;

}  // namespace

FrmTemplateImport::FrmTemplateImport() : Form("frmTemplateImport") {
  SetCaption("导入凭证模板");
  SetClientSize(kClientWidth, kClientHeight);
  lblFile = &Add<ctl::Label>("lblFile");
  lvwImport = &Add<ctl::ListView>("lvwImport");
  lvwImport->SetView(ctl::ListViewMode::Report);
  const std::pair<const char*, int> columns[] = {{"行", 600},        {"模板编号", 1500},
                                                 {"模板名称", 2000}, {"事务类型", 1500},
                                                 {"处理", 1700},     {"说明", 3000}};
  for (const auto& [header, width] : columns) lvwImport->AddColumn(header, width);
  lblSummary = &Add<ctl::Label>("lblSummary");
  txtNewNumber = &Add<ctl::TextBox>("txtNewNumber");
  txtNewNumber->SetCaption("新编号:");
  txtNewNumber->SetMaxLength(255);
  // Adds a command button owned by the window, captions it and returns its pointer.
  const auto button = [this](const char* name, const char* caption) {
    ctl::CommandButton& b = Add<ctl::CommandButton>(name);
    b.SetCaption(caption);
    return &b;
  };
  cmdSkip = button("cmdSkip", "跳过(&S)");
  cmdReplace = button("cmdReplace", "替换(&R)");
  cmdRenumber = button("cmdRenumber", "另编号(&N)");
  cmdImport = button("cmdImport", "导入(&I)");
  cmdCancel = button("cmdCancel", "取消");
  cmdCancel->SetCancel(true);
  // Lays the controls out at design size before any Resize event.
  Form_Resize();

  Load.Connect([this] { Form_Load(); });
  Resize.Connect([this] { Form_Resize(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  // The clicked item itself is ignored; handlers look the row up from the selection through
  // SelectedRow.
  lvwImport->ItemClick.Connect([this](ctl::ListItem&) { lvwImport_ItemClick(); });
  cmdSkip->Click.Connect([this] { Choose(Choice::kSkip); });
  cmdReplace->Click.Connect([this] { Choose(Choice::kReplace); });
  cmdRenumber->Click.Connect([this] { Choose(Choice::kRenumber); });
  cmdImport->Click.Connect([this] { cmdImport_Click(); });
  cmdCancel->Click.Connect([this] { Close(); });
}

FrmTemplateImport::~FrmTemplateImport() = default;

// The service call comes first, so if PreviewImport throws, the window's path, rows and list keep
// their earlier contents.
void FrmTemplateImport::Preview(const std::string& path) {
  platform::ObjectRef plan;
  {
    const platform::ObjectRef transfer =
        platform::CreateObject(platform::class_id::kTemplateTransfer);
    plan = platform::Call(transfer, "PreviewImport", {component::CurrentPropsString(), path})
               .ToObject();
  }
  path_ = path;
  // The fingerprint is kept only to be sent back unchanged to ImportTemplates.
  fingerprint_ = RecordValue(plan, "FFingerprint").ToText();
  lblFile->SetCaption("文件: " + path);
  lvwImport->Clear();
  rows_.clear();
  unresolved_ = 0;
  int added = 0;
  int same = 0;
  const platform::ObjectRef templates = RecordValue(plan, "FTemplates").ToObject();
  // The collection is indexed from 1 to Size.
  const int32_t count = platform::Get(templates, "Size").ToLong();
  for (int32_t i = 1; i <= count; ++i) {
    const platform::ObjectRef t = platform::Get(templates, "", {i}).ToObject();
    Row row;
    row.index = RecordValue(t, "FIndex").ToLong();
    row.number = RecordValue(t, "FBillNo").ToText();
    row.status = RecordValue(t, "FStatus").ToText();
    row.existingId = RecordValue(t, "FExistingID").ToLong();
    row.existingVersion = RecordValue(t, "FExistingVersion").ToLong();
    row.newNumber = RecordValue(t, "FSuggestedNumber").ToText();
    // The key is the file position from 1, so index 2 gives "F3".
    const std::string key = "F" + std::to_string(row.index + 1);
    // Type code, type name and costing method name, separated by spaces.
    const std::string type = RecordValue(t, "FTplType").ToText() + " " +
                             RecordValue(t, "FTplTypeName").ToText() + " " +
                             platform::CostingMethodName(RecordValue(t, "FCountPrice").ToInteger());
    ctl::ListItem& item = lvwImport->AddItem(key, RecordValue(t, "FLine").ToText());
    item.SetSubItem(kNumberColumn, row.number);
    item.SetSubItem(kNameColumn, RecordValue(t, "FName").ToText());
    item.SetSubItem(kTypeColumn, type);
    // "Same" rows start skipped and are counted, and "add" rows are only counted. Unresolved rows
    // are counted below.
    if (row.status == "same") {
      row.choice = Choice::kSkip;  // nothing is replaced unless the user says so
      item.SetSubItem(kNoteColumn, "本账套已有同编号的模板");
      ++same;
    } else if (row.status == "add") {
      ++added;
    }
    // Set after the choice above, so a "same" row first shows "同编号: 跳过".
    item.SetSubItem(kActionColumn, ActionText(row));
    if (row.status == "unresolved") {
      ++unresolved_;
      const platform::ObjectRef problems = RecordValue(t, "FProblems").ToObject();
      const int32_t n = platform::Get(problems, "Size").ToLong();
      // The first problem overwrites the template's own item text with the problem's line and
      // note. Each later problem gets its own item keyed like "F3-2". Those extra items have no
      // Row, and SelectedRow maps them to their template.
      for (int32_t k = 1; k <= n; ++k) {
        const platform::ObjectRef problem = platform::Get(problems, "", {k}).ToObject();
        ctl::ListItem& target = k == 1 ? item
                                       : lvwImport->AddItem(key + "-" + std::to_string(k),
                                                            RecordValue(problem, "FLine").ToText());
        if (k == 1) target.SetText(RecordValue(problem, "FLine").ToText());
        target.SetSubItem(kNoteColumn, RecordValue(problem, "FText").ToText());
      }
    }
    rows_.push_back(std::move(row));
  }
  // Five templates with 2 new, 2 same and 1 unresolved give "文件中有 5 个模板: 新增 2 个, 同编号 2 个, 无法导入 1
  // 个", plus the notice because one is unresolved.
  std::string summary = "文件中有 " + std::to_string(count) + " 个模板: 新增 " +
                        std::to_string(added) + " 个, 同编号 " + std::to_string(same) +
                        " 个, 无法导入 " + std::to_string(unresolved_) + " 个";
  if (unresolved_ > 0) summary += "。有无法解析的引用, 不能导入";
  lblSummary->SetCaption(summary);
  txtNewNumber->SetText("");
  EnableCommands();
}

void FrmTemplateImport::Form_Load() {
  SetKeyPreview(true);  // F1 reaches the window whatever has the focus
}

// The file label goes at the top, the summary and buttons at the bottom, and the list fills the
// space between. At 10500 by 6300, the buttons sit at 5805 and the summary at 5445, and the list
// runs from 480 for 4905 twips. The box and three choice buttons start at left 120, 2780, 3940 and
// 5100; 导入 sits at 8120 and 取消 at 9280.
void FrmTemplateImport::Form_Resize() {
  const int width = std::max(ScaleWidth() - 2 * kMargin, 5 * kButtonWidth);
  const int buttonsTop = std::max(ScaleHeight() - kMargin - kButtonHeight, 4 * kLabelHeight);
  const int summaryTop = buttonsTop - kMargin / 2 - kLabelHeight;
  lblFile->Move(kMargin, kMargin, width, kLabelHeight);
  const int listTop = kMargin + kLabelHeight + kMargin / 2;
  // The list height is clamped at zero when the window is too short.
  lvwImport->Move(kMargin, listTop, width, std::max(summaryTop - kMargin / 2 - listTop, 0));
  lblSummary->Move(kMargin, summaryTop, width, kLabelHeight);
  int left = kMargin;
  txtNewNumber->Move(left, buttonsTop, kNumberBoxWidth, kButtonHeight);
  left += kNumberBoxWidth + kMargin / 2;
  for (ctl::CommandButton* b : {cmdSkip, cmdReplace, cmdRenumber}) {
    b->Move(left, buttonsTop, kButtonWidth, kButtonHeight);
    left += kButtonWidth + kMargin / 2;
  }
  cmdCancel->Move(kMargin + width - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
  cmdImport->Move(kMargin + width - 2 * kButtonWidth - kMargin / 2, buttonsTop, kButtonWidth,
                  kButtonHeight);
}

void FrmTemplateImport::Form_KeyDown(int& keyCode, int /*shift*/) {
  component::WindowHelpOnF1(keyCode, component::help_page::kTemplateFiles);
}

// For key "F3-2": dropping "F" gives "3-2", cutting at '-' gives "3", and row index 2 matches. A
// key without '-' is kept whole after the prefix.
FrmTemplateImport::Row* FrmTemplateImport::SelectedRow() {
  const ctl::ListItem* item = lvwImport->SelectedItem();
  if (item == nullptr) return nullptr;
  std::string key = item->Key().substr(1);
  key = key.substr(0, key.find('-'));
  const auto number = static_cast<std::size_t>(Variant(key).ToLong());
  for (Row& row : rows_) {
    if (static_cast<std::size_t>(row.index) + 1 == number) return &row;
  }
  return nullptr;
}

// Status decides first, and only "same" rows show their choice. A "same" row whose choice is
// neither replace nor renumber shows as skipped.
std::string FrmTemplateImport::ActionText(const Row& row) {
  if (row.status == "unresolved") return "无法导入";
  if (row.status == "add") return "新增";
  switch (row.choice) {
    case Choice::kReplace:
      return "同编号: 替换";
    case Choice::kRenumber:
      return "同编号: 另编号 " + row.newNumber;
    default:
      return "同编号: 跳过";
  }
}

void FrmTemplateImport::lvwImport_ItemClick() {
  const Row* row = SelectedRow();
  // The box shows the row's suggested or last chosen number, but only for a "same" row.
  txtNewNumber->SetText(row != nullptr && row->status == "same" ? row->newNumber : "");
  EnableCommands();
}

// Only a selected "same" row can change. Renumber needs a non-blank trimmed number; otherwise a
// message shows and the row is left as it was.
void FrmTemplateImport::Choose(Choice choice) {
  Row* row = SelectedRow();
  if (row == nullptr || row->status != "same") return;
  if (choice == Choice::kRenumber) {
    const std::string number = platform::text::Trim(txtNewNumber->Text());
    if (number.empty()) {
      platform::MsgBox("请输入新编号", platform::MsgButtons::OK, platform::MsgIcon::Information,
                       component::kMessageTitle);
      return;
    }
    // Skip and Replace keep the stored newNumber, which is still sent with the row.
    row->newNumber = number;
  }
  row->choice = choice;
  ShowChoice(*row);
}

void FrmTemplateImport::ShowChoice(Row& row) {
  // Updates the template's own "F" item, never a "-k" problem item.
  lvwImport->ItemByKey("F" + std::to_string(row.index + 1))
      .SetSubItem(kActionColumn, ActionText(row));
  EnableCommands();
}

// The choice buttons and number box work only with a "same" row selected. 导入 needs no unresolved
// template and at least one row that would write: an "add" row or a "same" row not skipped. With
// every row "same" and skipped, 导入 stays disabled.
void FrmTemplateImport::EnableCommands() {
  const Row* row = SelectedRow();
  const bool same = row != nullptr && row->status == "same";
  for (ctl::CommandButton* b : {cmdSkip, cmdReplace, cmdRenumber}) b->SetEnabled(same);
  txtNewNumber->SetEnabled(same);
  const bool anything = std::any_of(rows_.begin(), rows_.end(), [](const Row& r) {
    return r.status == "add" || (r.status == "same" && r.choice != Choice::kSkip);
  });
  cmdImport->SetEnabled(unresolved_ == 0 && anything);
}

void FrmTemplateImport::cmdImport_Click() {
  try {
    // New templates need the right to make them; replacing, the right to change them.
    if (!component::AskRight(component::right::kNewTemplate)) return;
    const bool replaces = std::any_of(rows_.begin(), rows_.end(), [](const Row& r) {
      return r.status == "same" && r.choice == Choice::kReplace;
    });
    if (replaces && !component::AskRight(component::right::kEditTemplate)) return;
    // One record per row in rows_, so skipped rows are sent too, with action "skip".
    const platform::ObjectRef choices = component::NewBrlCollection();
    for (const Row& row : rows_) {
      const platform::ObjectRef choice = component::NewBrlRecord();
      component::SetRecordValue(choice, "FIndex", row.index);
      const char* action = "add";
      if (row.status == "same") {
        action = row.choice == Choice::kReplace    ? "replace"
                 : row.choice == Choice::kRenumber ? "renumber"
                                                   : "skip";
      }
      component::SetRecordValue(choice, "FAction", std::string(action));
      component::SetRecordValue(choice, "FNewNumber", row.newNumber);
      // Each row sends back the existing version that PreviewImport reported for it.
      component::SetRecordValue(choice, "FExistingVersion", row.existingVersion);
      component::AppendToList(choices, Variant(choice));
    }
    platform::ObjectRef result;
    {
      const platform::ObjectRef transfer =
          platform::CreateObject(platform::class_id::kTemplateTransfer);
      result =
          platform::Call(transfer, "ImportTemplates",
                         {component::CurrentPropsString(), path_, fingerprint_, Variant(choices)})
              .ToObject();
    }
    // Set only after ImportTemplates has returned a result.
    imported_ = true;
    // Reads a count field of the result as text for the message.
    const auto n = [&result](const char* name) { return RecordValue(result, name).ToText(); };
    platform::MsgBox("模板已导入: 新增 " + n("FAdded") + " 个, 替换 " + n("FReplaced") +
                         " 个, 另编号 " + n("FRenumbered") + " 个, 跳过 " + n("FSkipped") + " 个",
                     platform::MsgButtons::OK, platform::MsgIcon::Information,
                     component::kMessageTitle);
    Close();
  } catch (const platform::ComError& e) {
    // Nothing was written: the window stays, the user may choose again or cancel.
    component::HandleCommandError(e);
  }
}

}  // namespace template_transfer
