/*
 * Builds the template editor window in code (toolbar, header boxes, an eight-column entry grid and
 * menus) and connects every control event to its frmTemplate handler. Form_Load then runs
 * InitEditor to fill the voucher groups and grid drop-downs. Next it either starts a new template
 * or loads a stored one, and FillFromOtherTemplate may lay a copied or restored record over it.
 * ShowTemplateRecord is the one path from a service record into the header boxes, mTemplate,
 * mEntries and the grid, and SetSystemLock settles the row count and locks afterwards. Each shown
 * record or new template starts with mChanged cleared; an overlay sets it.
 */
#include "editor/frm_template.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "component/process_state.h"
#include "component/xr_module.h"
#include "editor/cls_info.h"
#include "editor/cls_spread.h"
#include "editor/set_grid_block.h"
#include "platform/class_ids.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/grid.h"
#include "platform/controls/image_list.h"
#include "platform/controls/label.h"
#include "platform/controls/picture.h"
#include "platform/controls/screen.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/text_box.h"
#include "platform/controls/toolbar.h"
#include "platform/costing_method.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace editor {
namespace {

using platform::ObjectRef;
using platform::Variant;
using platform::controls::ButtonStyle;
using platform::controls::ButtonValue;
using platform::controls::CellType;
using platform::controls::MenuItem;

// Design size of the inner area, in twips.
constexpr int kClientWidth = 9480;
constexpr int kClientHeight = 6090;

constexpr int32_t kAccountGiven = 2;  // the account source whose account is in the template

// The toolbar buttons that have no command, with the separators between them.
const char* const kIdleButtons[] = {"PRINT",    "PRINTVIEW", "PRINTSEP", "CONVEY", "CHECK",
                                    "CHECKSEP", "RedBill",   "BlueBill", "ROBSEP"};

// The toolbar buttons a new template does without.
const char* const kMoveButtons[] = {"MOVEFIRST", "MOVENEXT", "MOVEPRIVOUS", "MOVELAST", "MOVESEP"};

// Reads one named field of a service record; every record read in this file goes through it.
Variant Value(const ObjectRef& record, const char* name) {
  return component::RecordValue(record, name);
}

}  // namespace

// BuildControls and BuildMenus must run before ConnectHandlers, which connects to the control
// pointers they set. The AddPut entries let a caller set these values by name before the window
// loads.
frmTemplate::frmTemplate() : Form("frmTemplate") {
  SetCaption("凭证模板");
  SetFontName("宋体");
  SetFontSize(9);
  SetClientSize(kClientWidth, kClientHeight);
  BuildControls();
  BuildMenus();
  ConnectHandlers();
  AddPut("CountPrice", [this](const Variant& v, platform::Args&) { SetCountPrice(v.ToInteger()); });
  AddPut("TplType", [this](const Variant& v, platform::Args&) { SetTplType(v.ToLong()); });
  AddPut("TplTypeName", [this](const Variant& v, platform::Args&) { SetTplTypeName(v.ToText()); });
  AddPut("InterID", [this](const Variant& v, platform::Args&) { SetInterID(v.ToLong()); });
  AddPut("IsNew", [this](const Variant& v, platform::Args&) { SetIsNew(v.ToBool()); });
}

frmTemplate::~frmTemplate() = default;

// ---- the window's make-up -----------------------------------------------------

void frmTemplate::BuildControls() {
  using namespace platform::controls;
  BuildToolbar();

  Image1 = &Add<Image>("Image1");
  Image1->SetPicture("template");
  Image1->Move(180, 540, 480, 480);
  Label2 = &Add<Label>("Label2");
  Label2->SetCaption("记账凭证模板");
  Label2->SetAlignment(TextAlignment::Center);
  Label2->Move(3300, 600, 2880, 375);
  lblSystem = &Add<Label>("lblSystem");
  lblSystem->SetCaption("系统标准模板！");
  lblSystem->SetVisible(false);
  lblSystem->Move(7080, 660, 2040, 255);

  // Added in tab order: the header boxes, then the grid.
  const auto box = [this](const char* name, const char* caption, int left, int top, int width) {
    QvText& b = Add<QvText>(name);
    b.SetCaption(caption);
    b.Move(left, top, width, 315);
    return &b;
  };
  // Each header box is 315 twips high. Form_Resize widens these same boxes from the design widths
  // 2940, 3300 and 1500 used here.
  txtTplNo = box("txtTplNo", "模板编号:", 180, 1140, 2940);
  txtTplName = box("txtTplName", "模板名称:", 3300, 1140, 3300);
  Label1 = &Add<Label>("Label1");
  Label1->SetCaption("凭证字(&Z):");
  Label1->Move(6780, 1170, 1020, 255);
  cmbVchGroup = &Add<ComboBox>("cmbVchGroup");
  cmbVchGroup->Move(7800, 1140, 1500, 315);
  txtTranType = box("txtTranType", "事务类型:", 180, 1560, 2940);
  txtCountPrice = box("txtCountPrice", "计价方法:", 3300, 1560, 3300);
  txtBiller = box("txtBiller", "制单人:", 6780, 1560, 2520);
  // Transaction type, costing method and biller are filled from the record or the caller, never
  // typed.
  for (QvText* b : {txtTranType, txtCountPrice, txtBiller}) b->SetLocked(true);

  BuildGrid();

  // The panels are created by key only; nothing in this file writes to them.
  StaBar = &Add<StatusBar>("StaBar");
  StaBar->AddPanel("STAMSG");
  StaBar->AddPanel("STAQTY");
}

void frmTemplate::BuildToolbar() {
  using namespace platform::controls;
  ilsTool1 = &Add<ImageList>("ilsTool1");
  struct ButtonSpec {
    const char* key;
    const char* caption;
    const char* tip;
    ButtonStyle style;
    const char* picture;
  };
  const ButtonSpec buttons[] = {
      {"NEW", "新增", "新增(Ctrl+N)", ButtonStyle::Default, "new"},
      {"SAVE", "保存", "保存(Ctrl+S)", ButtonStyle::Default, "save"},
      {"FILESEP", "", "", ButtonStyle::Separator, nullptr},
      {"PRINT", "打印", "打印", ButtonStyle::Default, "print"},
      {"PRINTVIEW", "预览", "打印预览", ButtonStyle::Default, "preview"},
      {"PRINTSEP", "", "", ButtonStyle::Separator, nullptr},
      {"CONVEY", "下达", "下达", ButtonStyle::Default, "document"},
      {"CHECK", "审核", "审核(F4)", ButtonStyle::Default, "documentcheck"},
      {"CHECKSEP", "", "", ButtonStyle::Separator, nullptr},
      {"RedBill", "红字", "", ButtonStyle::Check, nullptr},
      {"BlueBill", "蓝字", "", ButtonStyle::Check, nullptr},
      {"ROBSEP", "", "", ButtonStyle::Separator, nullptr},
      {"DelEntry", "删除", "删除分录", ButtonStyle::Default, "delete"},
      {"AddEntry", "添加", "添加分录", ButtonStyle::Default, "new"},
      {"EntrySep", "", "", ButtonStyle::Separator, nullptr},
      {"MOVEFIRST", "首张", "首张", ButtonStyle::Default, "first"},
      {"MOVEPRIVOUS", "前张", "上一张", ButtonStyle::Default, "previous"},
      {"MOVENEXT", "后张", "下一张", ButtonStyle::Default, "next"},
      {"MOVELAST", "末张", "末张", ButtonStyle::Default, "last"},
      {"MOVESEP", "", "", ButtonStyle::Separator, nullptr},
      {"LOOKUP", "查看", "查看资料(F7)", ButtonStyle::Default, "preview"},
      {"VOUCHER", "凭证", "凭证预览(F5)", ButtonStyle::Default, "template"},
      {"LOOKUPSEP", "", "", ButtonStyle::Separator, nullptr},
      {"EXIT", "退出", "退出", ButtonStyle::Default, "exit"},
  };
  tlbTool = &Add<Toolbar>("tlbTool");
  tlbTool->SetImages(ilsTool1);
  for (const ButtonSpec& b : buttons) {
    if (b.style == ButtonStyle::Separator) {
      tlbTool->AddSeparator(b.key);
      continue;
    }
    // A button with no picture, such as RedBill or BlueBill, uses image index 0 instead of adding
    // an image to ilsTool1.
    const int image = b.picture == nullptr ? 0 : ilsTool1->AddImage(b.key, b.picture);
    ToolbarButton& button = tlbTool->AddButton(b.key, b.caption, b.style, image);
    button.SetToolTipText(b.tip);
  }
  // BlueBill starts pressed, though the loop below hides it with the other idle buttons.
  tlbTool->ButtonByKey("BlueBill").SetValue(ButtonValue::Pressed);
  // Printing, handing down, checking and red or blue vouchers do nothing
  // for a template: the buttons would only look active.
  for (const char* key : kIdleButtons) tlbTool->ButtonByKey(key).SetVisible(false);
}

void frmTemplate::BuildGrid() {
  using namespace platform::controls;
  tSpread = &Add<Grid>("tSpread");
  tSpread->Move(180, 2010, 9120, 3600);
  // Two rows at design. ShowTemplateRecord and SetSystemLock set the count again for a template
  // that holds more entries.
  tSpread->SetMaxCols(8);
  tSpread->SetMaxRows(2);
  tSpread->SetColWidth(0, 8);
  // The grid column numbers follow this order: source 1, account 2, direction 3, amount 4, summary
  // 5, items 6, reference 7, merge 8. The handlers address cells by these numbers.
  tSpread->DesignColumns({
      {"科目来源", CellType::ComboBox, 18},
      {"科目", CellType::Edit, 12},
      {"借贷方向", CellType::ComboBox, 4.12},
      {"金额来源", CellType::ComboBox, 16},
      {"摘要", CellType::Button, 6.62},
      {"核算项目", CellType::Button, 7.37},
      {"参考科目", CellType::Edit, Grid::kDefaultColWidth},
      {"相同科目合并", CellType::ComboBox, 10.75},
  });
  // Column 7, the reference account, starts hidden; SetSystemLock shows it only for a system
  // template.
  tSpread->SetCol(7);
  tSpread->SetColHidden(true);
  tSpread->SetCol(1);
  tSpread->SetRow(1);
}

void frmTemplate::BuildMenus() {
  MenuItem& file = AddMenu("mnuFile", "文件(&F)");
  mnuFileNew = &file.AddItem("mnuFileNew", "新增(&N)", "Ctrl+N");
  mnuFileSave = &file.AddItem("mnuFileSave", "保存(&S)", "Ctrl+S");
  file.AddSeparator("mnuFileSep1");
  mnuFileCheckBal = &file.AddItem("mnuFileCheckBal", "检查模板平衡性");
  file.AddSeparator("mnuFileSep2");
  mnuFileExit = &file.AddItem("mnuFileExit", "退出(&E)", "Ctrl+X");

  MenuItem& edit = AddMenu("mnuEdit", "编辑(&E)");
  const char* const moves[] = {"第一条(&F)", "上一条(&P)", "下一条(&N)", "最后一条(&L)"};
  // Four items share the name mnuEditMove and differ only by index 0 to 3. ConnectHandlers finds
  // each by that index and passes the index to mnuEditMove_Click.
  for (int i = 0; i < 4; ++i) edit.AddItem("mnuEditMove", moves[i], {}, i);
  edit.AddSeparator("mnuEditSep1");
  mnuEditInsert = &edit.AddItem("mnuEditInsert", "插入分录(&I)", "Ctrl+Insert");
  mnuEditDelete = &edit.AddItem("mnuEditDelete", "删除分录(&D)", "Shift+Delete");

  MenuItem& view = AddMenu("mnuView", "查看(&V)");
  mnuViewToolbar = &view.AddItem("mnuViewToolbar", "工具条(&T)");
  mnuViewToolbar->SetChecked(true);
  mnuViewStatusbar = &view.AddItem("mnuViewStatusbar", "状态条(&S)");
  mnuViewStatusbar->SetChecked(true);
  view.AddSeparator("mnuViewSep1");
  mnuViewLook = &view.AddItem("mnuViewLook", "查看资料(&L)", "F7");
  mnuViewPreview = &view.AddItem("mnuViewPreview", "凭证预览(&P)", "F5");
}

void frmTemplate::ConnectHandlers() {
  using platform::controls::ToolbarButton;
  Load.Connect([this] { Form_Load(); });
  Activate.Connect([this] { Form_Activate(); });
  Resize.Connect([this] { Form_Resize(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  QueryUnload.Connect([this](bool& cancel, platform::controls::UnloadMode mode) {
    Form_QueryUnload(cancel, mode);
  });

  tSpread->ComboSelChange.Connect([this](int c, int r) { tSpread_ComboSelChange(c, r); });
  tSpread->LeaveCell.Connect([this](int c, int r, int nc, int nr, bool& cancel) {
    tSpread_LeaveCell(c, r, nc, nr, cancel);
  });
  tSpread->ButtonClicked.Connect(
      [this](int c, int r, int down) { tSpread_ButtonClicked(c, r, static_cast<int16_t>(down)); });
  tSpread->KeyDown.Connect([this](int& keyCode, int shift) { tSpread_KeyDown(keyCode, shift); });
  tSpread->KeyPress.Connect([this](int& keyAscii) { tSpread_KeyPress(keyAscii); });
  tSpread->GotFocus.Connect([this] { tSpread_GotFocus(); });
  tSpread->Change.Connect([this](int c, int r) { tSpread_Change(c, r); });

  tlbTool->ButtonClick.Connect([this](ToolbarButton& b) { tlbTool_ButtonClick(b); });
  // Adapts a handler with no arguments to the menu Click signal, which passes the item.
  const auto on = [](MenuItem* item, std::function<void()> handler) {
    item->Click.Connect([handler = std::move(handler)](MenuItem&) { handler(); });
  };
  on(mnuFileNew, [this] { mnuFileNew_Click(); });
  on(mnuFileSave, [this] { mnuFileSave_Click(); });
  on(mnuFileCheckBal, [this] { mnuFileCheckBal_Click(); });
  on(mnuFileExit, [this] { mnuFileExit_Click(); });
  // turn is captured by value, so each of the four items keeps its own index.
  for (int turn = 0; turn < 4; ++turn) {
    on(FindAs<MenuItem>("mnuEditMove", turn), [this, turn] { mnuEditMove_Click(turn); });
  }
  on(mnuEditInsert, [this] { mnuEditInsert_Click(); });
  on(mnuEditDelete, [this] { mnuEditDelete_Click(); });
  on(mnuViewToolbar, [this] { mnuViewToolbar_Click(); });
  on(mnuViewStatusbar, [this] { mnuViewStatusbar_Click(); });
  on(mnuViewLook, [this] { mnuViewLook_Click(); });
  on(mnuViewPreview, [this] { mnuViewPreview_Click(); });

  // The header: Enter moves on everywhere; the apostrophe is kept out of the
  // number, the name and the type; typing in number or name, or choosing a
  // voucher group, changes the template.
  for (platform::controls::QvText* b : {txtTplNo, txtTplName, txtTranType}) {
    // HeaderKeyPress turns Enter into Tab; passing true also drops the apostrophe.
    b->KeyPress.Connect([this](int& k) { HeaderKeyPress(k, true); });
  }
  for (platform::controls::Control* c :
       std::initializer_list<platform::controls::Control*>{txtBiller, txtCountPrice, cmbVchGroup}) {
    c->KeyPress.Connect([this](int& k) { HeaderKeyPress(k, false); });
  }
  // Only the number, the name and the group mark the template changed; the three locked boxes do
  // not.
  txtTplNo->Change.Connect([this] { mChanged = true; });
  txtTplName->Change.Connect([this] { mChanged = true; });
  cmbVchGroup->Click.Connect([this] { mChanged = true; });
}

// ---- opening ------------------------------------------------------------------

void frmTemplate::Form_Load() {
  // Lets the form's KeyDown, which serves F1, see keys typed in any control.
  SetKeyPreview(true);
  // AccountInfo raises kObjectNotSet until this exists.
  mInfo = std::make_unique<clsInfo>();
  InitEditor();
  // BeginNewTemplate and LoadTemplate both set mRestoreFrom to 0. The value the caller set is kept
  // here and put back, so FillFromOtherTemplate can still restore that version.
  const int32_t restoreFrom = mRestoreFrom;
  if (mIsNew) {
    BeginNewTemplate();
  } else if (!LoadTemplate(mInterID)) {
    return;
  }
  mRestoreFrom = restoreFrom;
  FillFromOtherTemplate();
}

void frmTemplate::Form_Activate() {
  // BeginNewTemplate also calls this once mIsNew is set, so the move buttons hide for a template
  // begun later as well.
  if (!mIsNew) return;
  // A template not stored yet has no place in the browser's list to move from.
  for (const char* key : kMoveButtons) tlbTool->ButtonByKey(key).SetVisible(false);
}

void frmTemplate::Form_Resize() {
  // A window smaller than the design size gives 0, so nothing shrinks below its design size.
  const int extraWidth = std::max(0, ScaleWidth() - kClientWidth);
  const int extraHeight = std::max(0, ScaleHeight() - kClientHeight);
  // The header's two rows share three columns; each grows by its part of the
  // extra width, in proportion to its design width.
  constexpr int kBoxHeight = 315;
  constexpr int kNoWidth = 2940, kNameWidth = 3300, kGroupWidth = 1500;
  // Example: with 1000 twips extra, the number box grows 1000*2940/7740 = 379 and the name box
  // 426. The group takes the remaining 195, so the three parts add up to exactly 1000 despite
  // rounding.
  const int noGrowth = extraWidth * kNoWidth / (kNoWidth + kNameWidth + kGroupWidth);
  const int nameGrowth = extraWidth * kNameWidth / (kNoWidth + kNameWidth + kGroupWidth);
  const int groupGrowth = extraWidth - noGrowth - nameGrowth;
  const int nameLeft = 3300 + noGrowth;
  const int groupLeft = 6780 + noGrowth + nameGrowth;
  txtTplNo->Move(180, 1140, kNoWidth + noGrowth, kBoxHeight);
  txtTplName->Move(nameLeft, 1140, kNameWidth + nameGrowth, kBoxHeight);
  Label1->Move(groupLeft, 1170, 1020, 255);
  cmbVchGroup->Move(groupLeft + 1020, 1140, kGroupWidth + groupGrowth, kBoxHeight);
  txtTranType->Move(180, 1560, kNoWidth + noGrowth, kBoxHeight);
  txtCountPrice->Move(nameLeft, 1560, kNameWidth + nameGrowth, kBoxHeight);
  // The biller box spans the group label and combo: 1020 plus the group width.
  txtBiller->Move(groupLeft, 1560, 1020 + kGroupWidth + groupGrowth, kBoxHeight);
  // The title stays centred, the system template's note at the right.
  Label2->Move(3300 + extraWidth / 2, 600, 2880, 375);
  lblSystem->Move(7080 + extraWidth, 660, 2040, 255);
  tSpread->Move(180, 2010, 9120 + extraWidth, 3600 + extraHeight);
}

void frmTemplate::InitEditor() {
  try {
    component::StyleToolbar(tlbTool->shared_from_this(), true);
    tlbTool->SetVisible(true);
    ObjectRef groups;
    {
      // The service reference goes out of scope once the groups are fetched.
      const ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
      platform::Args args{component::RefAccountPropsString()};
      groups = platform::CallByRef(service, "GetVoucherGroup", args).ToObject();
    }
    cmbVchGroup->Clear();
    // The group list is 1-based. Each combo item carries its group id as item data, which
    // FindGroupIndex matches.
    const int32_t n = component::ListSize(groups);
    for (int32_t i = 1; i <= n; ++i) {
      const ObjectRef group = component::ListItem(groups, i).ToObject();
      const int index = cmbVchGroup->AddItem(Value(group, "FName").ToText());
      cmbVchGroup->SetItemData(index, Value(group, "FGroupID").ToLong());
    }
    // Until this line runs, Spreads() raises. If anything above fails, later grid work raises
    // inside its callers' own error handling.
    mSpread = std::make_unique<clsSpread>();
    mSpread->PutSpead(tSpread);
    mSpread->FillCmbAcctPropety(mTplType);
    mSpread->FillCmbDc();
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

// Raises rather than handing back a null reference when InitEditor did not get this far.
clsSpread& frmTemplate::Spreads() {
  if (!mSpread) platform::Raise(platform::err::kObjectNotSet);
  return *mSpread;
}

clsInfo& frmTemplate::AccountInfo() {
  if (!mInfo) platform::Raise(platform::err::kObjectNotSet);
  return *mInfo;
}

int32_t frmTemplate::FindGroupIndex(int32_t groupId) const {
  for (int i = 0; i < cmbVchGroup->ListCount(); ++i) {
    if (cmbVchGroup->ItemData(i) == groupId) return i;
  }
  // -1 when no group carries that id; ShowTemplateRecord passes it straight to SetListIndex.
  return -1;
}

bool frmTemplate::LoadTemplate(int32_t interId) {
  using platform::controls::MousePointer;
  // Both the success path and the error path put the default pointer back.
  platform::controls::SetScreenMousePointer(MousePointer::Hourglass);
  try {
    ObjectRef record;
    {
      const ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
      platform::Args args{component::CurrentPropsString(), interId};  // the id goes by reference
      record = platform::CallByRef(service, "Load", args).ToObject();
    }
    // Loading a stored template drops any pending restore; Form_Load puts the caller's value back.
    mRestoreFrom = 0;
    // A failure while showing the record is caught below like a failed load, and the method
    // returns false.
    ShowTemplateRecord(record);
    platform::controls::SetScreenMousePointer(MousePointer::Default);
    return true;
  } catch (const platform::ComError& e) {
    platform::controls::SetScreenMousePointer(MousePointer::Default);
    component::ReportError({}, e.description());
    return false;
  }
}

void frmTemplate::ShowTemplateRecord(const ObjectRef& record) {
  {
    const ObjectRef entries = Value(record, "Entrys").ToObject();
    const int32_t count = component::ListSize(entries);

    // A fresh grid: every cell unlocked and empty. A system template may hold
    // more entries than two: it gets a row for each before they are shown.
    platform::controls::Grid& grid = *tSpread;
    // Example: a record with 3 entries gets 3 rows; with 0 or 1 entries the grid keeps 2.
    grid.SetMaxRows(std::max(2, count));
    grid.SetBlockMode(true);
    SetGridBlock(grid);
    grid.SetLock(false);
    grid.SetLockBackColor(kLockedColor);
    grid.SetText("");
    grid.SetBlockMode(false);
    grid.SetActiveCell(1, 1);

    // The costing method is stored 1-based; the amount-source list is filled with it minus one.
    const int16_t countPrice = Value(record, "FCountPrice").ToInteger();
    txtCountPrice->SetText(platform::CostingMethodName(countPrice));
    txtTranType->SetText(Value(record, "FTplTypeName").ToText());
    txtBiller->SetText(Value(record, "FBillerName").ToText());
    txtTplNo->SetText(Value(record, "FBillNo").ToText());
    txtTplName->SetText(Value(record, "FName").ToText());
    // A group id not in the combo gives -1 from FindGroupIndex.
    cmbVchGroup->SetListIndex(FindGroupIndex(Value(record, "FGroupID").ToLong()));

    mCountPrice = countPrice;
    mTplType = Value(record, "FTplType").ToLong();
    mTplTypeName = Value(record, "FTplTypeName").ToText();
    mTemplate.CountPrice = countPrice;
    mTemplate.TplType = mTplType;
    mTemplate.Date = Value(record, "FDate").ToDate();
    mTemplate.IsDefault = Value(record, "FIsDefault").ToInteger();
    mTemplate.IsSystem = Value(record, "FIsSystem").ToInteger();
    mTemplate.InterID = Value(record, "FInterID").ToLong();
    mTemplate.BillerID = Value(record, "FBillerID").ToLong();
    // Kept for the save; FillFromOtherTemplate puts this value back after showing a restored
    // version.
    mVersion = VersionOf(record);

    Spreads().FillCmbAmountSource(mTemplate.TplType,
                                  static_cast<int16_t>(mTemplate.CountPrice - 1));
    Spreads().FillMergeOption();

    // MaxEntryID holds the stored count, while mEntries has at least one item: a record with no
    // entries gives MaxEntryID 0 and one empty entry.
    mTemplate.MaxEntryID = count;
    // A template stored without entries is filled in as a new one is: row 1
    // has an entry to take the first choices.
    mEntries.assign(static_cast<std::size_t>(std::max(count, 1)), component::TemplateEntry{});
    mPendingAccountRow = 0;
    for (int32_t i = 1; i <= count; ++i) {
      const ObjectRef stored = component::ListItem(entries, i).ToObject();
      // Each drop-down cell is set through clsSpread by column number, and the entry fields are
      // then read from the same record.
      Spreads().SetCurrentSel(1, i, Value(stored, "FAccProperty"));
      Spreads().SetCurrentSel(3, i, Value(stored, "FAccDC"));
      Spreads().SetCurrentSel(4, i, Value(stored, "FAmountFrom"));
      grid.SetCellText(7, i, Value(stored, "FReferenceAcct").ToText());
      Spreads().SetCurrentSel(8, i, Value(stored, "FIsMergeEntry"));

      component::TemplateEntry& e = mEntries[static_cast<std::size_t>(i - 1)];
      e.AcctPropety = Value(stored, "FAccProperty").ToLong();
      e.Dc = Value(stored, "FAccDC").ToInteger();
      e.BillType = Value(stored, "FBillType").ToLong();
      e.AmountFrom = Value(stored, "FAmountFrom").ToLong();
      e.SampleAmount = Value(stored, "FSampleAmount").ToInteger();
      e.FNote = Value(stored, "FNote").ToText();
      e.ReferenceAcct = Value(stored, "FReferenceAcct").ToText();
      e.FIsMergeEntry = Value(stored, "FIsMergeEntry").ToLong();
      // Only source 2 brings an account. For any other source the account cell is locked, and the
      // entry's account fields stay empty from the fresh TemplateEntry.
      if (e.AcctPropety == kAccountGiven) {
        grid.SetCellText(2, i, Value(stored, "FAccName").ToText());
        e.AcctID = Value(stored, "FAccID").ToLong();
        e.AcctName = Value(stored, "FAccName").ToText();
        e.AcctNumber = Value(stored, "FAccNumber").ToText();
      } else {
        grid.SetBlockMode(true);
        SetGridBlock(grid, 2, 2, i, i);
        grid.SetLockBackColor(kLockedColor);
        grid.SetLock(true);
        grid.SetBlockMode(false);
      }
      const Variant mapping = Value(stored, "Aduit");
      // Any value that is not an object leaves the mapping null; EditAccountingItems and
      // tSpread_LeaveCell create one when needed.
      e.Aduit = mapping.IsObject() ? mapping.ToObject() : nullptr;  // the list itself
    }

    // false leaves the account column out, so the per-row account locks set above survive.
    SetSystemLock(mTemplate.IsSystem == 1, false);
    // The SetText calls above fire the number and name Change handlers, which set mChanged.
    // Clearing it last makes a freshly shown record count as unchanged.
    mChanged = false;
  }
}

void frmTemplate::FillFromOtherTemplate() {
  // When both are 0 there is nothing to lay over the template, and it stays unchanged.
  if (mCopyFrom == 0 && mRestoreFrom == 0) return;
  try {
    // What the editor holds of the template it opened on, kept where the
    // other template's content does not decide it.
    const component::Template opened = mTemplate;
    const std::optional<int32_t> openedVersion = mVersion;
    ObjectRef record;
    if (mCopyFrom != 0) {
      const ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
      platform::Args args{component::CurrentPropsString(), mCopyFrom};
      record = platform::CallByRef(service, "Load", args).ToObject();
    } else {
      const ObjectRef history = platform::CreateObject(platform::class_id::kTemplateHistory);
      platform::Args args{component::CurrentPropsString(), mRestoreFrom};
      record = platform::CallByRef(history, "LoadVersion", args).ToObject();
    }
    // This overwrites mTemplate and mVersion and clears mChanged. The fields below are set again
    // afterwards.
    ShowTemplateRecord(record);
    if (mIsNew) {
      // A copy (or a deleted template brought back) is a template of the
      // user's own: never a system template nor the default, made now by
      // them. A copy gets its own number and name; a template brought back
      // keeps its id, so that its history goes on.
      mTemplate.InterID = mCopyFrom != 0 ? 0 : mInterID;
      // Set after ShowTemplateRecord, which copied the system flag and the default flag from the
      // source record.
      mTemplate.IsSystem = 0;
      mTemplate.IsDefault = 0;
      mTemplate.BillerID = component::gUserID;
      mTemplate.Date = platform::Date::Now();
      mVersion.reset();
      txtBiller->SetText(component::gUserName);
      // The number is also cleared for a template brought back when mClearNumber is set.
      if (mCopyFrom != 0 || mClearNumber) txtTplNo->SetText("");
      if (mCopyFrom != 0) txtTplName->SetText("");
      // Each account cell stays as its entry's source leaves it: open only
      // where the account is given.
      SetSystemLock(false, false);
    } else {
      // A version restored over the template: the save checks against the
      // version the template has now, and the default stays as it is.
      mTemplate.InterID = opened.InterID;
      // Keeps the id, default and system flags of the template being edited, not those of the
      // restored version.
      mTemplate.IsDefault = opened.IsDefault;
      mTemplate.IsSystem = opened.IsSystem;
      mVersion = openedVersion;
      SetSystemLock(mTemplate.IsSystem == 1, false);
    }
    // Set after ShowTemplateRecord cleared it, so leaving the window asks whether to save the
    // overlay.
    mChanged = true;
  } catch (const platform::ComError& e) {
    // Both sources are zeroed after a failure, and the window keeps what was shown before the
    // overlay began.
    mCopyFrom = 0;
    mRestoreFrom = 0;
    component::ReportError({}, e.description());
  }
}

void frmTemplate::SetSystemLock(bool isSystem, bool unlockAccounts) {
  lblSystem->SetVisible(isSystem);
  txtTplNo->SetLocked(isSystem);
  txtTplName->SetLocked(isSystem);
  // Insert and delete stay hidden in the menu whether or not the template is a system one.
  mnuEditDelete->SetVisible(false);
  mnuEditInsert->SetVisible(false);

  platform::controls::Grid& grid = *tSpread;
  // A copy of a system template keeps each of its entries in a row.
  const int rows = isSystem ? mTemplate.MaxEntryID : std::max(2, mTemplate.MaxEntryID);
  grid.SetMaxRows(rows);
  grid.SetCol(7);
  grid.SetColHidden(!isSystem);
  grid.SetBlockMode(true);
  // Source, direction, amount and reference are locked for a system template and unlocked
  // otherwise. Column 2 is added only when asked, so the per-row account locks set by
  // ShowTemplateRecord otherwise stay.
  std::vector<int> columns = {1, 3, 4, 7};
  // Inserting at position 1 keeps the columns in ascending order.
  if (unlockAccounts) columns.insert(columns.begin() + 1, 2);
  for (const int col : columns) {
    SetGridBlock(grid, col, col, 1, rows);
    grid.SetLock(isSystem);
    grid.SetLockBackColor(kLockedColor);
  }
  grid.SetBlockMode(false);
}

void frmTemplate::BeginNewTemplate() {
  mRestoreFrom = 0;
  try {
    // One empty entry gives row 1 something to take the first choices. MaxEntryID starts at 0, and
    // tSpread_LeaveCell raises it as the cursor enters the row after the last entry.
    mEntries.assign(1, component::TemplateEntry{});
    mPendingAccountRow = 0;
    mIsNew = true;
    mOpenedAsNew = true;
    // Runs after mIsNew is set, so the move buttons are hidden for the new template.
    Form_Activate();

    mTemplate.BillerID = component::gUserID;
    mTemplate.Date = platform::Date::Now();
    mTemplate.CountPrice = mCountPrice;
    mTemplate.TplType = mTplType;
    mTemplate.MaxEntryID = 0;
    mTemplate.IsSystem = 0;
    mTemplate.IsDefault = 0;
    mVersion.reset();

    txtCountPrice->SetText(platform::CostingMethodName(mCountPrice));
    txtTranType->SetText(mTplTypeName);
    txtBiller->SetText(component::gUserName);
    txtTplNo->SetText("");
    txtTplName->SetText("");

    Spreads().FillCmbAmountSource(mTemplate.TplType,
                                  static_cast<int16_t>(mTemplate.CountPrice - 1));
    Spreads().FillMergeOption();
    // true also unlocks the account column, which a template shown earlier may have locked row by
    // row.
    SetSystemLock(false, true);

    platform::controls::Grid& grid = *tSpread;
    grid.SetBlockMode(true);
    SetGridBlock(grid);
    grid.SetText("");
    grid.SetBlockMode(false);
    grid.SetActiveCell(1, 1);
    // Cleared last, after the header SetText calls above have fired their Change handlers.
    mChanged = false;
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

}  // namespace editor
