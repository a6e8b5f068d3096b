#include "correspondence/frm_correspond.h"

#include <functional>
#include <optional>
#include <vector>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/publics.h"
#include "component/sys_objects.h"
#include "component/xr_module.h"
#include "platform/class_ids.h"
#include "platform/controls/grid.h"
#include "platform/controls/image_list.h"
#include "platform/controls/keys.h"
#include "platform/controls/toolbar.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace correspondence {
namespace {

namespace ctl = platform::controls;

// Design size of the inner area, in twips.
constexpr int kClientWidth = 11970;
constexpr int kClientHeight = 8505;
constexpr int kMargin = 10;  // around the grid

// Grid columns.
constexpr int32_t kCodeCol = 1;
constexpr int32_t kNameCol = 2;
constexpr int32_t kAccountCol = 3;
constexpr int32_t kAccountNameCol = 4;
constexpr int32_t kDescriptionCol = 5;
constexpr int32_t kStatusCol = 6;

// The version a record carries ("FVersion"), none when it has none: a
// service that keeps no versions.
std::optional<int32_t> VersionOf(const platform::ObjectRef& record, platform::Args& name) {
  try {
    const platform::Variant v = platform::GetByRef(record, "Value", name);
    if (v.IsEmpty() || v.IsNull()) return std::nullopt;
    return v.ToLong();
  } catch (const platform::ComError&) {
    return std::nullopt;
  }
}

constexpr const char* kSaveQuestion = "科目对应关系已改变,要保存新的科目对应关系吗?";
constexpr const char* kDescriptionTooLong = "说明最多 500 个字符, 多出的字符没有输入。";

}  // namespace

FrmCorrespond::FrmCorrespond() : Form("FrmCorrespond") {
  SetCaption("科目对应关系设置");
  SetFontName("宋体");
  SetFontSize(9);
  SetClientSize(kClientWidth, kClientHeight);
  BuildControls();
  ConnectHandlers();
}

FrmCorrespond::~FrmCorrespond() = default;

void FrmCorrespond::BuildControls() {
  ilsTool1 = &Add<ctl::ImageList>("ilsTool1");
  tbToolBar = &Add<ctl::Toolbar>("tbToolBar");
  tbToolBar->SetImages(ilsTool1);
  const char* const buttons[][4] = {{"Save", "保存", "保存科目对应关系", "save"},
                                    {"Exit", "退出", "退出", "exit"}};
  for (const auto& b : buttons) {
    const int image = ilsTool1->AddImage(b[0], b[3]);
    tbToolBar->AddButton(b[0], b[1], ctl::ButtonStyle::Default, image).SetToolTipText(b[2]);
  }

  spdCorrespone = &Add<ctl::Grid>("spdCorrespone");
  ctl::Grid& grid = *spdCorrespone;
  grid.Move(kMargin, tbToolBar->Height() + kMargin, kClientWidth - 2 * kMargin,
            kClientHeight - tbToolBar->Height() - 2 * kMargin);
  grid.SetMaxCols(kStatusCol);
  grid.SetMaxRows(0);
  grid.DesignColumns({
      {"成本科目代码", ctl::CellType::StaticText, 20.5},
      {"成本科目名称", ctl::CellType::StaticText, 26.75},
      {"会计科目代码", ctl::CellType::Edit, 14.5},
      {"会计科目名称", ctl::CellType::StaticText, 19.75},
      {"说明", ctl::CellType::Edit, 21.25},
      {"FStatus", ctl::CellType::Edit, 11.75},
  });
  grid.SetCol(kStatusCol);
  grid.SetColHidden(true);
  grid.SetCol(1);
  grid.SetRow(1);
}

void FrmCorrespond::ConnectHandlers() {
  Load.Connect([this] { Form_Load(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  Resize.Connect([this] { Form_Resize(); });
  Unload.Connect([this](bool& cancel) { Form_Unload(cancel); });
  // The window lives as long as the process: a closed one keeps no lists.
  Unloaded.Connect([this] {
    mCostCharges.reset();
    mAccounts.Clear();
    mStored.clear();
    mVersions.clear();
  });
  spdCorrespone->Change.Connect([this](int c, int r) { spdCorrespone_Change(c, r); });
  spdCorrespone->LeaveCell.Connect([this](int c, int r, int nc, int nr, bool& cancel) {
    spdCorrespone_LeaveCell(c, r, nc, nr, cancel);
  });
  spdCorrespone->KeyDown.Connect(
      [this](int& keyCode, int shift) { spdCorrespone_KeyDown(keyCode, shift); });
  spdCorrespone->KeyPress.Connect([this](int& keyAscii) { spdCorrespone_KeyPress(keyAscii); });
  tbToolBar->ButtonClick.Connect(
      [this](ctl::ToolbarButton& button) { tbToolBar_ButtonClick(button); });
}

// ---- life cycle ---------------------------------------------------------------

void FrmCorrespond::Form_Load() {
  SetKeyPreview(true);  // F1 reaches the window whatever control has the focus
  SetChanged(false);
  LoadCorrespondence();
}

void FrmCorrespond::LoadCorrespondence() {
  const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
  {
    platform::Args charges{component::CurrentPropsString()};
    const platform::ObjectRef result =
        platform::CallByRef(service, "GetChargeCorrespond", charges).ToObject();
    mCostCharges = component::RecordValue(result, "CostCharge").ToObject();
  }
  const platform::Variant list = component::ListItems(mCostCharges);
  const platform::VariantArray& items = list.ToArray();
  const auto n = static_cast<int32_t>(items.size());
  // One index list per field, kept for every row.
  platform::Args code{platform::Variant("FChargeCode")};
  platform::Args name{platform::Variant("FChargeName")};
  platform::Args account{platform::Variant("FChargeCode2")};
  platform::Args description{platform::Variant("FDescription")};
  platform::Args version{platform::Variant("FVersion")};
  std::vector<std::string> numbers(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    numbers[i] = platform::GetByRef(items[i].ToObject(), "Value", account).TakeText();
  }
  // Only the accounts the rows name are read, in one call; a number typed
  // later is read when its cell is left.
  mAccounts.Read(service, numbers);

  ctl::Grid& grid = *spdCorrespone;
  grid.SetReDraw(false);
  // Rows of an earlier opening go: every row starts blank.
  grid.SetMaxRows(0);
  grid.SetMaxRows(n);
  bool stale = false;
  mStored.assign(static_cast<std::size_t>(n), StoredRow{});
  mVersions.clear();
  bool versioned = n > 0;
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef charge = items[static_cast<std::size_t>(i - 1)].ToObject();
    const auto field = [&charge](platform::Args& key) {
      return platform::GetByRef(charge, "Value", key).TakeText();
    };
    grid.SetCellText(kCodeCol, i, field(code));
    grid.SetCellText(kNameCol, i, field(name));
    std::string& number = numbers[static_cast<std::size_t>(i - 1)];
    StoredRow& stored = mStored[static_cast<std::size_t>(i - 1)];
    stored.account = number;
    stored.description = number.empty() ? "" : field(description);
    if (versioned) {
      const std::optional<int32_t> v = VersionOf(charge, version);
      versioned = v.has_value();
      if (v) mVersions.push_back(*v);
    }
    if (number.empty()) continue;
    const std::optional<std::string> accountName = mAccounts.NameOf(number);
    if (!accountName) {
      // The account is gone: the row shows none, and the next save drops it.
      stale = true;
      continue;
    }
    grid.SetCellText(kAccountCol, i, number);
    grid.SetCellText(kAccountNameCol, i, *accountName);
    grid.SetCellText(kDescriptionCol, i, stored.description);
  }
  if (!versioned) mVersions.clear();
  if (n > 0) grid.SetActiveCell(kCodeCol, 1);
  grid.SetTopRow(1);
  grid.SetReDraw(true);
  if (stale) SetChanged(true);
}

void FrmCorrespond::Form_Resize() {
  try {
    spdCorrespone->Move(kMargin, tbToolBar->Top() + tbToolBar->Height() + kMargin,
                        ScaleWidth() - 2 * kMargin,
                        ScaleHeight() - tbToolBar->Height() - 2 * kMargin);
  } catch (const platform::ComError&) {
    // A window too small for the grid (minimised, say) leaves it as it was.
  }
}

void FrmCorrespond::Form_KeyDown(int& keyCode, int /*shift*/) {
  component::WindowHelpOnF1(keyCode, component::help_page::kCorrespondence);
}

void FrmCorrespond::Form_Unload(bool& cancel) {
  // A number still being typed is resolved first, as leaving its cell would:
  // closing never stores a number that names no account. One that could
  // not be looked up keeps the window open with it.
  if (!LeaveActiveCell()) {
    cancel = true;
    return;
  }
  if (!mChanged) return;
  const platform::MsgResult answer =
      platform::MsgBox(kSaveQuestion, platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Information, component::kMessageTitle);
  if (answer == platform::MsgResult::Cancel) {
    cancel = true;
  } else if (answer == platform::MsgResult::Yes) {
    // A save that failed was reported: the window stays with its edits.
    if (!SaveCorrespondence()) cancel = true;
  }
}

void FrmCorrespond::CloseWindow() {
  Close(ctl::UnloadMode::Code);
}

void FrmCorrespond::SetChanged(bool changed) {
  mChanged = changed;
  tbToolBar->ButtonByKey("Save").SetEnabled(changed);
}

// ---- the grid -----------------------------------------------------------------

void FrmCorrespond::spdCorrespone_Change(int32_t col, int32_t row) {
  SetChanged(true);
  if (col == kDescriptionCol) LimitDescription(row);
}

void FrmCorrespond::LimitDescription(int32_t row) {
  const std::string text = spdCorrespone->CellText(kDescriptionCol, row);
  if (platform::text::Length(text) <= kMaxDescriptionLength) return;
  spdCorrespone->SetCellText(kDescriptionCol, row,
                             platform::text::Left(text, kMaxDescriptionLength));
  // One input, one message, however many characters it brought.
  if (mToldTooLongAt == InputCount()) return;
  mToldTooLongAt = InputCount();
  platform::MsgBox(kDescriptionTooLong, platform::MsgButtons::OK, platform::MsgIcon::Information,
                   component::kMessageTitle);
}

void FrmCorrespond::spdCorrespone_LeaveCell(int32_t col, int32_t row, int32_t /*newCol*/,
                                            int32_t /*newRow*/, bool& /*cancel*/) {
  // The move itself is never refused.
  if (col == kAccountCol) CheckAccountCell(row);
}

bool FrmCorrespond::CheckAccountCell(int32_t row) {
  ctl::Grid& grid = *spdCorrespone;
  if (row < 1 || row > grid.MaxRows()) return true;
  std::optional<std::string> name;
  try {
    name = mAccounts.NameOf(grid.CellText(kAccountCol, row));
  } catch (platform::ComError& e) {
    // Not known either way: the number stays as typed, and the user is told.
    component::ShowAccessDenied(e);
    return false;
  }
  if (name) {
    grid.SetCellText(kAccountNameCol, row, *name);
  } else {
    grid.SetCellText(kAccountCol, row, "");
    grid.SetCellText(kAccountNameCol, row, "");
  }
  return true;
}

bool FrmCorrespond::LeaveActiveCell() {
  if (spdCorrespone->ActiveCol() != kAccountCol) return true;
  return CheckAccountCell(spdCorrespone->ActiveRow());
}

void FrmCorrespond::spdCorrespone_KeyDown(int& keyCode, int /*shift*/) {
  if (keyCode == ctl::key::kF7 && spdCorrespone->ActiveCol() == kAccountCol) LookUpAccount();
}

void FrmCorrespond::LookUpAccount() {
  const int32_t row = spdCorrespone->ActiveRow();
  if (row < 1 || row > spdCorrespone->MaxRows()) return;
  // The picker opens on the account in the cell.
  const std::optional<component::PickedAccount> picked =
      component::AccountLookup(spdCorrespone->CellText(kAccountCol, row));
  if (!picked) return;
  // The picker may have added the account: it resolves from now on.
  mAccounts.Add(picked->number, picked->name);
  spdCorrespone->SetCellText(kAccountCol, row, picked->number);
  spdCorrespone->SetCellText(kAccountNameCol, row, picked->name);
  SetChanged(true);
}

void FrmCorrespond::spdCorrespone_KeyPress(int& keyAscii) {
  if (keyAscii != ctl::chr::kEnter) return;
  ctl::Grid& grid = *spdCorrespone;
  const int32_t col = grid.ActiveCol();
  const int32_t row = grid.ActiveRow();
  if (col == kAccountCol) {
    if (!CheckAccountCell(row) || grid.CellText(kAccountCol, row).empty()) return;
    grid.SetActiveCell(kDescriptionCol, row);
  } else if (col == kDescriptionCol && row < grid.MaxRows()) {
    grid.SetActiveCell(kAccountCol, row + 1);
    grid.ShowCell(kAccountCol, row + 1);
  }
}

// ---- the toolbar --------------------------------------------------------------

void FrmCorrespond::tbToolBar_ButtonClick(ctl::ToolbarButton& button) {
  if (button.Key() == "Save") {
    // A number that could not be looked up is not stored unchecked.
    if (LeaveActiveCell()) SaveCorrespondence();
  } else if (button.Key() == "Exit") {
    // Closing resolves the number being typed first (Form_Unload).
    CloseWindow();
  }
}

bool FrmCorrespond::SaveCorrespondence() {
  try {
    if (!mVersions.empty()) {
      SendChangedRows();
    } else {
      SendWholeMapping();
    }
    SetChanged(false);
    return true;
  } catch (platform::ComError& e) {
    component::ShowAccessDenied(e);
    return false;
  }
}

void FrmCorrespond::SendChangedRows() {
  const ctl::Grid& grid = *spdCorrespone;
  const platform::ObjectRef rows = component::NewBrlCollection();
  std::vector<int32_t> sent;  // the grid row of each record
  for (int32_t i = 1; i <= grid.MaxRows(); ++i) {
    const std::string number = grid.CellText(kAccountCol, i);
    const std::string description = number.empty() ? "" : grid.CellText(kDescriptionCol, i);
    const StoredRow& stored = mStored[static_cast<std::size_t>(i - 1)];
    if (number == stored.account && description == stored.description) continue;
    const platform::ObjectRef charge = component::ListItem(mCostCharges, i).ToObject();
    const platform::ObjectRef rec = component::NewBrlRecord();
    component::SetRecordValue(rec, "FCostChargeCode",
                              component::RecordValue(charge, "FChargeCode"));
    component::SetRecordValue(rec, "FChargeCode", number);
    component::SetRecordValue(rec, "FDescription", description);
    component::SetRecordValue(rec, "FVersion", mVersions[static_cast<std::size_t>(i - 1)]);
    component::AppendToList(rows, rec);
    sent.push_back(i);
  }
  if (sent.empty()) return;  // every edit was undone: nothing to store
  {
    const platform::ObjectRef update = platform::CreateObject(platform::class_id::kTemplateUpdate);
    platform::Args args{component::CurrentPropsString(), rows};
    platform::CallByRef(update, "SaveChargeCorrespond", args);
  }
  // Stored: the rows hold what was sent, at the versions the service gave back.
  platform::Args version{platform::Variant("FVersion")};
  for (std::size_t k = 0; k < sent.size(); ++k) {
    const auto row = static_cast<std::size_t>(sent[k] - 1);
    const platform::ObjectRef rec =
        component::ListItem(rows, static_cast<int32_t>(k + 1)).ToObject();
    mStored[row].account = component::RecordValue(rec, "FChargeCode").TakeText();
    mStored[row].description = component::RecordValue(rec, "FDescription").TakeText();
    if (const std::optional<int32_t> v = VersionOf(rec, version)) mVersions[row] = *v;
  }
}

void FrmCorrespond::SendWholeMapping() {
  const ctl::Grid& grid = *spdCorrespone;
  const platform::ObjectRef rows = component::NewBrlCollection();
  for (int32_t i = 1; i <= grid.MaxRows(); ++i) {
    const std::string number = grid.CellText(kAccountCol, i);
    if (number.empty()) continue;
    const platform::ObjectRef charge = component::ListItem(mCostCharges, i).ToObject();
    const platform::ObjectRef rec = component::NewBrlRecord();
    component::SetRecordValue(rec, "FCostChargeCode",
                              component::RecordValue(charge, "FChargeCode"));
    component::SetRecordValue(rec, "FChargeCode", number);
    component::SetRecordValue(rec, "FDescription", grid.CellText(kDescriptionCol, i));
    component::AppendToList(rows, rec);
  }
  const platform::ObjectRef update = platform::CreateObject(platform::class_id::kTemplateUpdate);
  platform::Args args{component::CurrentPropsString(), rows};
  platform::CallByRef(update, "SaveChargeCorrespond", args);
}

}  // namespace correspondence
