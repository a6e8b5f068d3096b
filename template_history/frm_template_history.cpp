/*
 * Two windows sit over the template history service, and neither one writes anything.
 * frmTemplateHistory lists the recorded versions of one template and compares a chosen version
 * with the current one. frmDeletedTemplates lists the deleted templates of one type and costing
 * method. The caller configures each window through its setters before showing it, and each window
 * loads on Load by creating the service object and calling GetHistory, Compare or GetDeleted. A
 * restore request only closes the window with the chosen ids in mRestore, which the caller reads
 * through RestoreRequested. List item keys carry ids as a one-letter prefix plus a number, and
 * IdOfKey parses them back.
 */
#include "template_history/frm_template_history.h"

#include <algorithm>

#include "platform/class_ids.h"
#include "platform/controls/command_button.h"
#include "platform/controls/grid.h"
#include "platform/controls/keys.h"
#include "platform/controls/label.h"
#include "platform/controls/list_view.h"
#include "platform/costing_method.h"
#include "platform/error.h"
#include "platform/records.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/variant.h"

namespace template_history {
namespace {

namespace ctl = platform::controls;
using platform::ListItems;
using platform::ObjectRef;
using platform::RecordText;
using platform::RecordValue;
using platform::Variant;

// Title of every message box the two windows show.
constexpr const char* kMessageTitle = "Lumora提示";

// Design size of the inner area, in twips, and the margin around the controls.
constexpr int kClientWidth = 12600;
constexpr int kClientHeight = 8400;
constexpr int kMargin = 120;
constexpr int kLabelHeight = 255;
constexpr int kButtonWidth = 1320;
constexpr int kButtonHeight = 350;
constexpr int kListHeight = 2880;

// Grid column numbers, counted from 1 in the order DesignColumns declares them: mark, field, this
// version, current version.
enum CompareCol { kMarkCol = 1, kFieldCol, kThisCol, kCurrentCol };

// An empty or null time gives an empty cell; any other value is formatted to the minute.
std::string When(const Variant& at) {
  return at.IsEmpty() || at.IsNull() ? "" : platform::FormatDate(at.ToDate(), "yyyy-mm-dd hh:mm");
}

// Only F1 acts. It opens help at kHelpTopic, and a COM failure is shown as a message instead of
// being thrown.
void ShowHelp(ctl::Form& window, int& keyCode) {
  if (keyCode != ctl::key::kF1) return;
  // Clearing keyCode marks the key as handled before help opens.
  keyCode = 0;
  try {
    const ObjectRef help = platform::CreateObject(platform::class_id::kHelp);
    // The topic comes first; the remaining arguments are passed as zero or empty.
    platform::Args args{frmTemplateHistory::kHelpTopic, int16_t{0}, "", int32_t{0}, "", int32_t{0}};
    platform::CallByRef(help, "ShowHELP", args);
  } catch (const platform::ComError& e) {
    platform::MsgBox(e.description(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                     kMessageTitle);
  }
  (void)window;
}

// Drops the one-letter prefix and converts the rest, so "C17" gives 17 and "D5" gives 5. "C0" and
// any key of one character or less give 0.
int32_t IdOfKey(const std::string& key) {
  return key.size() > 1 ? Variant(key.substr(1)).ToLong() : 0;
}

}  // namespace

// ---- the versions of a template ---------------------------------------------

frmTemplateHistory::frmTemplateHistory() : Form("frmTemplateHistory") {
  SetCaption("修改记录");
  SetFontName("宋体");
  SetFontSize(9);
  SetClientSize(kClientWidth, kClientHeight);
  // Controls are created before the handlers are connected, because the lambdas below use the
  // control pointers.
  BuildControls();
  Load.Connect([this] { Form_Load(); });
  Resize.Connect([this] { Form_Resize(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  // The clicked item's key is parsed to a change id, and the current version "C0" arrives as 0.
  lvwHistory->ItemClick.Connect(
      [this](ctl::ListItem& item) { lvwHistory_ItemClick(IdOfKey(item.Key())); });
  cmdRestore->Click.Connect([this] { cmdRestore_Click(); });
  // Closing here leaves mRestore unchanged, which stays 0 unless 恢复此版本 set it.
  cmdClose->Click.Connect([this] { Close(); });
}

frmTemplateHistory::~frmTemplateHistory() = default;

void frmTemplateHistory::SetTemplate(int32_t interId, const std::string& title) {
  // This id is what GetHistory receives in Form_Load, so it must be set before the window is
  // shown.
  mInterID = interId;
  // An empty title leaves the caption bare; otherwise the title is appended after " - ".
  SetCaption(title.empty() ? "修改记录" : "修改记录 - " + title);
}

void frmTemplateHistory::BuildControls() {
  // Added in tab order: the versions, the comparison, the buttons.
  lblTemplate = &Add<ctl::Label>("lblTemplate");
  lblTemplate->SetCaption("版本 (最新的在上):");
  lvwHistory = &Add<ctl::ListView>("lvwHistory");
  lvwHistory->SetView(ctl::ListViewMode::Report);
  // Header text and width in twips for each report column.
  const std::pair<const char*, int> columns[] = {
      {"版本", 900}, {"时间", 1800}, {"修改人", 1500}, {"操作", 1100}, {"修改内容", 7000}};
  for (const auto& [header, width] : columns) lvwHistory->AddColumn(header, width);
  lblCompare = &Add<ctl::Label>("lblCompare");
  grdCompare = &Add<ctl::Grid>("grdCompare");
  grdCompare->SetMaxCols(4);
  // The grid starts with four columns and no rows until a comparison fills it.
  grdCompare->SetMaxRows(0);
  constexpr auto kShown = ctl::CellType::StaticText;
  // Every column is static text, so the comparison cannot be edited.
  grdCompare->DesignColumns(
      {{"", kShown, 3}, {"项目", kShown, 26}, {"此版本", kShown, 40}, {"当前版本", kShown, 40}});
  cmdRestore = &Add<ctl::CommandButton>("cmdRestore");
  cmdRestore->SetCaption("恢复此版本(&R)");
  // Stays disabled until a comparison finds at least one difference.
  cmdRestore->SetEnabled(false);
  cmdClose = &Add<ctl::CommandButton>("cmdClose");
  cmdClose->SetCaption("关闭");
  // As the cancel button, cmdClose is pressed by Esc.
  cmdClose->SetCancel(true);
  // Places the controls once at design size, before any Resize event arrives.
  Form_Resize();
}

// Stacks the controls from the top (label, list, label, grid) and pins both buttons to the bottom
// right. The grid gets whatever height remains. At 12600 by 8400, width is 12360, the grid starts
// at 3750 and the buttons at 7930, so the grid is 4060 high. cmdClose lands at left 11160 and
// cmdRestore at 9720.
void frmTemplateHistory::Form_Resize() {
  // Width never drops below two button widths (2640), and height never below half the design
  // height (4200).
  const int width = std::max(ScaleWidth() - 2 * kMargin, kButtonWidth * 2);
  const int height = std::max(ScaleHeight(), kClientHeight / 2);
  int top = kMargin;
  lblTemplate->Move(kMargin, top, width, kLabelHeight);
  top += kLabelHeight + 60;
  lvwHistory->Move(kMargin, top, width, kListHeight);
  top += kListHeight + kMargin;
  lblCompare->Move(kMargin, top, width, kLabelHeight);
  top += kLabelHeight + 60;
  const int buttonsTop = height - kMargin - kButtonHeight;
  // The grid keeps at least 600 twips even when the buttons would overlap it.
  grdCompare->Move(kMargin, top, width, std::max(600, buttonsTop - kMargin - top));
  cmdClose->Move(kMargin + width - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
  cmdRestore->Move(kMargin + width - 2 * kButtonWidth - kMargin, buttonsTop, kButtonWidth,
                   kButtonHeight);
}

void frmTemplateHistory::Form_KeyDown(int& keyCode, int /*shift*/) {
  ShowHelp(*this, keyCode);
}

void frmTemplateHistory::ShowFailure(const std::string& what) {
  platform::MsgBox(what, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kMessageTitle);
}

// Key preview lets F1 reach Form_KeyDown whatever control has the focus.
void frmTemplateHistory::Form_Load() {
  SetKeyPreview(true);
  lvwHistory->Clear();
  try {
    ObjectRef list;
    {
      // The service object lives only inside this block, for the one call.
      const ObjectRef service = platform::CreateObject(platform::class_id::kTemplateHistory);
      list = platform::Call(service, "GetHistory", {mProps, mInterID}).ToObject();
    }
    const Variant records = ListItems(list);
    for (const Variant& item : records.ToArray()) {
      const ObjectRef rec = item.ToObject();
      const int32_t changeId = RecordValue(rec, "FChangeID").ToLong();
      const Variant version = RecordValue(rec, "FVersion");
      const bool current = RecordValue(rec, "FCurrent").ToBool();
      // A row with no version shows "—", and lvwHistory_ItemClick refuses to enable restore for
      // that text.
      std::string shown = version.IsEmpty() ? "—" : version.ToText();
      if (current) shown += " (当前)";
      // The key is "C" plus the change id, for example "C42".
      ctl::ListItem& row = lvwHistory->AddItem("C" + std::to_string(changeId), shown);
      std::string who = RecordText(rec, "FUserName");
      const std::string login = RecordText(rec, "FLogin");
      // Name "A" with login "a" gives "A (a)"; with no name it gives "a", and with no login just
      // "A".
      if (!login.empty()) who += who.empty() ? login : " (" + login + ")";
      row.SetSubItem(1, When(RecordValue(rec, "FAt")));
      row.SetSubItem(2, who);
      row.SetSubItem(3, RecordText(rec, "FKind"));
      row.SetSubItem(4, RecordText(rec, "FSummary"));
    }
  } catch (const platform::ComError& e) {
    // Rows added before the failure stay listed, and the caption below is still set from them.
    ShowFailure(e.description());
  }
  // The newest kept version is the one a user most often looks back to.
  const int count = lvwHistory->ItemCount();
  lblCompare->SetCaption(count <= 1 ? "这个模板还没有更早的版本" : "选择一个版本, 与当前版本对照:");
  // ItemAt counts from 1, so with the newest row first, item 2 is the version just before the top
  // row. It is selected and compared at once. With one row or none, only the caption changes.
  if (count > 1) {
    lvwHistory->ItemAt(2).SetSelected(true);
    lvwHistory_ItemClick(IdOfKey(lvwHistory->ItemAt(2).Key()));
  }
}

// Clears the grid and disables restore before anything else, so that a current-version click or a
// failed call leaves no earlier comparison showing.
void frmTemplateHistory::lvwHistory_ItemClick(int32_t changeId) {
  mSelected = changeId;
  ctl::Grid& grid = *grdCompare;
  grid.SetMaxRows(0);
  cmdRestore->SetEnabled(false);
  // Zero is the current version, which has nothing to compare against.
  if (changeId == 0) {
    lblCompare->SetCaption("这是当前版本");
    return;
  }
  try {
    ObjectRef list;
    {
      const ObjectRef service = platform::CreateObject(platform::class_id::kTemplateHistory);
      // Compare returns one record per compared field of this change's version against the current
      // one.
      list = platform::Call(service, "Compare", {mProps, changeId}).ToObject();
    }
    const Variant records = ListItems(list);
    const platform::VariantArray& fields = records.ToArray();
    // Redraw stays off while the rows are filled and is turned back on both after the loop and in
    // the catch.
    grid.SetReDraw(false);
    // Rows are sized to the record count first, and the loop then numbers them from 1.
    grid.SetMaxRows(static_cast<int>(fields.size()));
    int row = 0;
    int differing = 0;
    for (const Variant& item : fields) {
      const ObjectRef rec = item.ToObject();
      ++row;
      const bool differs = RecordValue(rec, "FDiffers").ToBool();
      if (differs) ++differing;
      grid.SetCellText(kMarkCol, row, differs ? kDiffers : "");
      grid.SetCellText(kFieldCol, row, RecordText(rec, "FField"));
      grid.SetCellText(kThisCol, row, RecordText(rec, "FThis"));
      grid.SetCellText(kCurrentCol, row, RecordText(rec, "FCurrent"));
    }
    grid.SetReDraw(true);
    const ctl::ListItem* selected = lvwHistory->SelectedItem();
    // The version text comes from the selected item, which Form_Load selects before calling here.
    const std::string version = selected ? selected->Text() : "";
    // Three differing fields give "此版本与当前版本有 3 处不同 (标有 ≠)"; none gives the "相同" text.
    lblCompare->SetCaption(differing == 0 ? "此版本与当前版本相同"
                                          : "此版本与当前版本有 " + std::to_string(differing) +
                                                " 处不同 (标有 " + kDiffers + ")");
    // Restoring the version the template has now would change nothing; a
    // deletion keeps the version listed below it.
    cmdRestore->SetEnabled(differing > 0 && version != "—");
  } catch (const platform::ComError& e) {
    // Redraw is restored before the message, and any rows already filled stay in the grid.
    grid.SetReDraw(true);
    ShowFailure(e.description());
  }
}

// With the current version shown (mSelected 0) the click does nothing; otherwise the change id is
// kept for RestoreRequested and the window closes.
void frmTemplateHistory::cmdRestore_Click() {
  if (mSelected == 0) return;
  mRestore = mSelected;
  Close();
}

// ---- deleted templates ---------------------------------------------------------

frmDeletedTemplates::frmDeletedTemplates() : Form("frmDeletedTemplates") {
  // A fixed 8400 by 5400 layout with no Resize handler, so every control is placed once here.
  SetCaption("已删除的模板");
  SetFontName("宋体");
  SetFontSize(9);
  SetClientSize(8400, 5400);
  lblType = &Add<ctl::Label>("lblType");
  lblType->Move(kMargin, kMargin, 8400 - 2 * kMargin, kLabelHeight);
  lvwDeleted = &Add<ctl::ListView>("lvwDeleted");
  lvwDeleted->SetView(ctl::ListViewMode::Report);
  const std::pair<const char*, int> columns[] = {
      {"模板编号", 1440}, {"模板名称", 2400}, {"删除时间", 1800}, {"删除人", 1500}};
  for (const auto& [header, width] : columns) lvwDeleted->AddColumn(header, width);
  lvwDeleted->Move(kMargin, kMargin + kLabelHeight + 60, 8400 - 2 * kMargin, 4200);
  cmdRestore = &Add<ctl::CommandButton>("cmdRestore");
  cmdRestore->SetCaption("恢复(&R)");
  // cmdRestore sits at left 5520 and cmdClose at 6960, both at top 4920.
  cmdRestore->Move(8400 - kMargin - 2 * kButtonWidth - kMargin, 4920, kButtonWidth, kButtonHeight);
  cmdClose = &Add<ctl::CommandButton>("cmdClose");
  cmdClose->SetCaption("关闭");
  cmdClose->SetCancel(true);
  cmdClose->Move(8400 - kMargin - kButtonWidth, 4920, kButtonWidth, kButtonHeight);
  Load.Connect([this] { Form_Load(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  // A double-click on a row acts like the 恢复 button.
  lvwDeleted->DblClick.Connect([this] { cmdRestore_Click(); });
  cmdRestore->Click.Connect([this] { cmdRestore_Click(); });
  cmdClose->Click.Connect([this] { Close(); });
}

frmDeletedTemplates::~frmDeletedTemplates() = default;

// Keeps the costing method and type for GetDeleted and writes the caption. The method name is
// appended in parentheses only when typeName does not already contain it.
void frmDeletedTemplates::SetType(int16_t countPrice, int32_t tplType,
                                  const std::string& typeName) {
  mCountPrice = countPrice;
  mTplType = tplType;
  // The type's name in the tree may already say its costing method.
  const std::string method = platform::CostingMethodName(countPrice);
  const bool named = typeName.find(method) != std::string::npos;
  lblType->SetCaption(typeName + (named ? "" : " (" + method + ")") + " 中已删除的模板:");
}

void frmDeletedTemplates::Form_KeyDown(int& keyCode, int /*shift*/) {
  ShowHelp(*this, keyCode);
}

void frmDeletedTemplates::Form_Load() {
  SetKeyPreview(true);
  lvwDeleted->Clear();
  try {
    ObjectRef list;
    {
      const ObjectRef service = platform::CreateObject(platform::class_id::kTemplateHistory);
      // The list is filtered by costing method and template type as SetType stored them.
      list = platform::Call(service, "GetDeleted", {mProps, mCountPrice, mTplType}).ToObject();
    }
    const Variant records = ListItems(list);
    for (const Variant& item : records.ToArray()) {
      const ObjectRef rec = item.ToObject();
      ctl::ListItem& row =
          lvwDeleted->AddItem("D" + RecordText(rec, "FChangeID"), RecordText(rec, "FBillNo"));
      row.SetSubItem(1, RecordText(rec, "FName"));
      row.SetSubItem(2, When(RecordValue(rec, "FDeletedAt")));
      row.SetSubItem(3, RecordText(rec, "FDeletedBy"));
      // The template's id is kept as text in the tag, and cmdRestore_Click converts it back.
      row.SetTag(RecordText(rec, "FInterID"));
    }
  } catch (const platform::ComError& e) {
    platform::MsgBox(e.description(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                     kMessageTitle);
  }
  // Restore is enabled only when the list has items, and the first item is then selected so the
  // button has a target.
  cmdRestore->SetEnabled(lvwDeleted->ItemCount() > 0);
  if (lvwDeleted->ItemCount() > 0) lvwDeleted->ItemAt(1).SetSelected(true);
}

// With nothing selected the window stays open; otherwise the change id, template id and number are
// read back from the key, tag and text before closing.
void frmDeletedTemplates::cmdRestore_Click() {
  const ctl::ListItem* selected = lvwDeleted->SelectedItem();
  if (selected == nullptr) return;
  mRestore.changeId = IdOfKey(selected->Key());
  mRestore.interId = Variant(selected->Tag()).ToLong();
  mRestore.billNo = selected->Text();
  Close();
}

}  // namespace template_history
