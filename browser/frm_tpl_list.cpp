/*
 * The template browser window: the constructor builds its controls, menus and handlers, and
 * loading hands the tree and the list to a clsTplList, which fills them. A click on a type node
 * reads the transaction type and costing method from the node's key into mTplType and mCountPrice
 * and lists that type's templates; every command then works from those fields and the list's
 * selected item. Commands that change templates open the editor modally through OpenEditor, which
 * keeps it in frmTpl while it is shown and lists the type again once it closes. Refreshing means
 * clicking the selected node again. Layout runs through ArrangeControls, and dragging the splitter
 * moves only a bar until the mouse is released.
 */
#include "browser/frm_tpl_list.h"

#include <functional>
#include <optional>
#include <string>

#include "browser/cls_tpl_list.h"
#include "component/mmts.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "component/process_state.h"
#include "component/publics.h"
#include "component/xr_module.h"
#include "correspondence/frm_aduit_select.h"
#include "correspondence/frm_correspond.h"
#include "editor/frm_template.h"
#include "platform/class_ids.h"
#include "platform/controls/image_list.h"
#include "platform/controls/label.h"
#include "platform/controls/list_view.h"
#include "platform/controls/picture.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/toolbar.h"
#include "platform/controls/tree_view.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/variant.h"
#include "template_check/frm_template_check.h"
#include "template_history/frm_template_history.h"

namespace browser {
namespace {

using platform::controls::ButtonStyle;
using platform::controls::ListItem;
using platform::controls::MenuItem;
using platform::controls::Node;
using platform::controls::SortOrder;

// Design size of the inner area, in twips.
constexpr int kClientWidth = 8565;
constexpr int kClientHeight = 6300;

// Layout distances, in twips.
constexpr int kGap = 30;               // between panes, and above the status bar
constexpr int kTitleIndent = 15;       // of the list's caption panel; top without toolbar
constexpr int kBarHeightShort = 20;    // the dragged bar is this much shorter than the grip
constexpr int kSplitterMargin = 1680;  // nearest the bar comes to either edge of the window

// Runs one layout step; a step that fails (a negative size, say) is skipped.
void Try(const std::function<void()>& step) {
  // Only platform::ComError is swallowed here; any other exception leaves the whole layout pass.
  try {
    step();
  } catch (const platform::ComError&) {
  }
}

// Runs a command of the window; a failure is reported as every command
// reports one, and the window goes on.
template <typename Command>
void RunCommand(Command&& command) {
  try {
    command();
  } catch (const platform::ComError& e) {
    // The error goes to the shared handler, so the caller's event returns normally.
    component::HandleCommandError(e);
  }
}

}  // namespace

// BuildControls must run before BuildMenus and ConnectHandlers, because the handlers dereference
// the control and menu pointers that those two set.
frmTplList::frmTplList() : Form("frmTplList") {
  SetCaption("凭证模板设置");
  SetFontName("宋体");
  SetFontSize(9);
  SetClientSize(kClientWidth, kClientHeight);
  BuildControls();
  BuildMenus();
  ConnectHandlers();
}

frmTplList::~frmTplList() = default;

void frmTplList::BuildControls() {
  using namespace platform::controls;

  // Pictures 1 and 2 are the tree's (closed, selected), 3 and 4 the list's
  // (template, default template), 5 to 9 the toolbar's.
  const char* const pictures[][2] = {
      {"TypeClosed", "folder"}, {"TypeOpen", "folder-open"},
      {"Template", "template"}, {"DefaultTemplate", "default-template"},
      {"New", "new"},           {"Modify", "modify"},
      {"Delete", "delete"},     {"Correspond", "correspond"},
      {"Exit", "exit"}};
  // The image lists are made before the toolbar, tree and list, which take pointers to them. A
  // picture's place in the array is its index: 1 to 4 are the image:: constants in cls_tpl_list.h,
  // and 5 to 9 are the numbers in the button table, so reordering the array changes what every
  // control shows.
  imlHot = &Add<ImageList>("imlHot");
  imlDis = &Add<ImageList>("imlDis");
  // The disabled list holds the same pictures: a renderer greys them.
  for (const auto& picture : pictures) {
    imlHot->AddImage(picture[0], picture[1]);
    imlDis->AddImage(picture[0], picture[1]);
  }

  tbToolBar = &Add<Toolbar>("tbToolBar");
  tbToolBar->SetImages(imlHot);
  tbToolBar->SetHotImages(imlHot);
  tbToolBar->SetDisabledImages(imlDis);
  struct ButtonSpec {
    const char* key;
    const char* caption;
    const char* tip;
    int image;
  };
  // An entry with a null caption becomes a separator. Copy shares picture 5 with New. The keys
  // New, Modify, Copy and Delete are looked up again by EnableTemplateCommands and
  // tbToolBar_ButtonClick, so they must match those.
  const ButtonSpec buttons[] = {{"", nullptr, nullptr, 0},
                                {"New", "新增", "新增", 5},
                                {"Modify", "修改", "修改", 6},
                                {"Copy", "复制", "复制为新模板", 5},
                                {"Delete", "删除", "删除", 7},
                                {"", nullptr, nullptr, 0},
                                {"Correspond", "对应", "设置科目对应关系", 8},
                                {"", nullptr, nullptr, 0},
                                {"Exit", "退出", "退出", 9}};
  for (const ButtonSpec& b : buttons) {
    if (b.caption == nullptr) {
      tbToolBar->AddSeparator();
      continue;
    }
    tbToolBar->AddButton(b.key, b.caption, ButtonStyle::Default, b.image).SetToolTipText(b.tip);
  }

  SSPTitleClass = &Add<CaptionPanel>("SSPTitleClass");
  SSPTitleClass->SetCaption("事务类型");
  SSPTitleClass->Move(90, 600, 2640, 315);
  SSPTitleItem = &Add<CaptionPanel>("SSPTitleItem");
  SSPTitleItem->SetCaption(" 凭证模板");
  SSPTitleItem->Move(2775, 600, 4950, 315);

  tvwTplType = &Add<TreeView>("tvwTplType");
  tvwTplType->SetImages(imlHot);
  tvwTplType->Move(60, 945, 2670, 4785);

  lvwTpl = &Add<ListView>("lvwTpl");
  lvwTpl->SetView(ListViewMode::Report);
  lvwTpl->SetIcons(imlHot);
  lvwTpl->SetSmallIcons(imlHot);
  lvwTpl->Move(2745, 915, 6180, 4830);
  // SetListView writes sub-items 1 to 5 into the second to sixth columns, and a column click sorts
  // on the column's 1-based index less one, so these columns must stay in this order.
  const std::pair<const char*, int> columns[] = {{"模板编号", 1440}, {"模板名称", 1800},
                                                 {"创建时间", 1890}, {"制单人", 1440},
                                                 {"默认", 1124},     {"系统", 1124}};
  for (const auto& [header, width] : columns) lvwTpl->AddColumn(header, width);

  // imgSplitVer is the grip the user presses; picSplitVer is the grey bar that follows the mouse
  // during a drag and stays hidden otherwise.
  imgSplitVer = &Add<Image>("imgSplitVer");
  imgSplitVer->Move(2730, 615, 90, 5385);
  picSplitVer = &Add<PictureBox>("picSplitVer");
  picSplitVer->SetBackColor(Rgb(128, 128, 128));
  picSplitVer->SetVisible(false);
  picSplitVer->Move(2775, 615, 60, 5400);

  sbStatusBar = &Add<StatusBar>("sbStatusBar");
  for (const char* panel : {"Status", "Passtime", "wait"}) sbStatusBar->AddPanel(panel);
}

void frmTplList::BuildMenus() {
  MenuItem& file = AddMenu("mnuFile", "文件(&F)");
  mnuFileNew = &file.AddItem("mnuFileNew", "新增(&N)", "Ctrl+N");
  file.AddSeparator("mnuFileSkip2");
  mnuFileImport = &file.AddItem("mnuFileImport", "导入模板(&I)...");
  mnuFileExportSelected = &file.AddItem("mnuFileExportSelected", "导出选中的模板(&X)...");
  mnuFileExportType = &file.AddItem("mnuFileExportType", "导出本类型的模板...");
  mnuFileExportAll = &file.AddItem("mnuFileExportAll", "导出全部模板...");
  file.AddSeparator("mnuFileSkip1");
  mnuFileExit = &file.AddItem("mnuFileExit", "退出(&E)");

  MenuItem& edit = AddMenu("mnuEdit", "编辑(&E)");
  mnuEditEdit = &edit.AddItem("mnuEditEdit", "修改(&E)", "Ctrl+E");
  mnuEditCopy = &edit.AddItem("mnuEditCopy", "复制(&C)");
  mnuEditDel = &edit.AddItem("mnuEditDel", "删除(&D)", "Del");
  mnuEditDefault = &edit.AddItem("mnuEditDefault", "设为默认模板", "F4");
  mnuEditCorrespond = &edit.AddItem("mnuEditCorrespond", "科目对应设置");
  mnuEditProjectCorrespond = &edit.AddItem("mnuEditProjectCorrespond", "工程项目对应设置");
  mnuEditCheck = &edit.AddItem("mnuEditCheck", "模板检查(&K)");

  MenuItem& view = AddMenu("mnuView", "视图(&V)");
  mnuViewStatus = &view.AddItem("mnuViewStatus", "状态条(&S)");
  mnuViewStatus->SetChecked(true);
  mnuViewToolBar = &view.AddItem("mnuViewToolBar", "工具条(&T)");
  mnuViewToolBar->SetChecked(true);
  view.AddSeparator("mnuViewSkip");
  mnuViewHistory = &view.AddItem("mnuViewHistory", "修改记录(&H)");
  mnuViewDeleted = &view.AddItem("mnuViewDeleted", "已删除的模板");
  mnuFileReresh = &view.AddItem("mnuFileReresh", "刷新(&F)", "F9");

  // Never on the menu bar: it pops up over the list. The shortcuts are the
  // menu bar's, shown as there.
  mnuListPopup = &AddMenu("mnuListPopup", "模板");
  // Hidden from the menu bar; ShowListPopup shows it where it is needed.
  mnuListPopup->SetVisible(false);
  mnuPopupNew = &mnuListPopup->AddItem("mnuPopupNew", "新增(&N)", "Ctrl+N");
  mnuListPopup->AddSeparator("mnuPopupSkip1");
  mnuPopupEdit = &mnuListPopup->AddItem("mnuPopupEdit", "修改(&E)", "Ctrl+E");
  mnuPopupCopy = &mnuListPopup->AddItem("mnuPopupCopy", "复制(&C)");
  mnuPopupDel = &mnuListPopup->AddItem("mnuPopupDel", "删除(&D)", "Del");
  mnuPopupDefault = &mnuListPopup->AddItem("mnuPopupDefault", "设为默认模板", "F4");
  mnuListPopup->AddSeparator("mnuPopupSkip2");
  mnuPopupHistory = &mnuListPopup->AddItem("mnuPopupHistory", "修改记录(&H)");
  mnuListPopup->AddSeparator("mnuPopupSkip3");
  mnuPopupRefresh = &mnuListPopup->AddItem("mnuPopupRefresh", "刷新(&F)", "F9");
}

void frmTplList::ConnectHandlers() {
  Load.Connect([this] { Form_Load(); });
  Resize.Connect([this] { Form_Resize(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  // The unload's cancel flag is left as it came, so the window always closes.
  Unload.Connect([this](bool&) { Form_Unload(); });

  tvwTplType->NodeClick.Connect([this](Node& node) { tvwTplType_NodeClick(node); });
  tvwTplType->MouseMove.Connect([this](int, int, int, int) { tvwTplType_MouseMove(); });
  tbToolBar->ButtonClick.Connect(
      [this](platform::controls::ToolbarButton& b) { tbToolBar_ButtonClick(b); });
  lvwTpl->DblClick.Connect([this] { lvwTpl_DblClick(); });
  lvwTpl->KeyDown.Connect([this](int& keyCode, int shift) { lvwTpl_KeyDown(keyCode, shift); });
  lvwTpl->ColumnClick.Connect(
      [this](platform::controls::ColumnHeader& header) { lvwTpl_ColumnClick(header); });
  lvwTpl->MouseUp.Connect([this](int button, int, int, int) { lvwTpl_MouseUp(button); });
  imgSplitVer->MouseDown.Connect([this](int, int, int, int) { imgSplitVer_MouseDown(); });
  imgSplitVer->MouseMove.Connect([this](int, int, int x, int) { imgSplitVer_MouseMove(x); });
  imgSplitVer->MouseUp.Connect([this](int, int, int, int) { imgSplitVer_MouseUp(); });

  // Wraps a handler so that it ignores the clicked MenuItem that the Click event passes.
  const auto on = [](MenuItem* item, std::function<void()> handler) {
    item->Click.Connect([handler = std::move(handler)](MenuItem&) { handler(); });
  };
  on(mnuFileNew, [this] { mnuFileNew_Click(); });
  on(mnuFileExit, [this] { mnuFileExit_Click(); });
  on(mnuEditEdit, [this] { mnuEditEdit_Click(); });
  on(mnuEditDel, [this] { mnuEditDel_Click(); });
  on(mnuEditDefault, [this] { mnuEditDefault_Click(); });
  on(mnuEditCorrespond, [this] { mnuEditCorrespond_Click(); });
  on(mnuEditProjectCorrespond, [this] { mnuEditProjectCorrespond_Click(); });
  on(mnuEditCheck, [this] { mnuEditCheck_Click(); });
  on(mnuFileImport, [this] { mnuFileImport_Click(); });
  on(mnuFileExportSelected, [this] { Export(template_transfer::ExportScope::Kind::kSelected); });
  on(mnuFileExportType, [this] { Export(template_transfer::ExportScope::Kind::kType); });
  on(mnuFileExportAll, [this] { Export(template_transfer::ExportScope::Kind::kAll); });
  on(mnuViewStatus, [this] { mnuViewStatus_Click(); });
  on(mnuViewToolBar, [this] { mnuViewToolBar_Click(); });
  on(mnuFileReresh, [this] { mnuFileReresh_Click(); });
  on(mnuEditCopy, [this] { mnuEditCopy_Click(); });
  on(mnuViewHistory, [this] { mnuViewHistory_Click(); });
  on(mnuViewDeleted, [this] { mnuViewDeleted_Click(); });
  // The popup's items run the commands of the menu bar.
  on(mnuPopupNew, [this] { mnuFileNew_Click(); });
  on(mnuPopupEdit, [this] { mnuEditEdit_Click(); });
  on(mnuPopupCopy, [this] { mnuEditCopy_Click(); });
  on(mnuPopupDel, [this] { mnuEditDel_Click(); });
  on(mnuPopupDefault, [this] { mnuEditDefault_Click(); });
  on(mnuPopupHistory, [this] { mnuViewHistory_Click(); });
  on(mnuPopupRefresh, [this] { mnuFileReresh_Click(); });
}

// ---- life cycle ---------------------------------------------------------------

void frmTplList::Form_Load() {
  SetKeyPreview(true);  // F1 reaches the window whatever control has the focus
  InitBrowser();
}

void frmTplList::InitBrowser() {
  mTplList = std::make_unique<clsTplList>();
  mSortColumn = 1;
  mTplList->PutTreeView(tvwTplType);
  mTplList->PutListView(lvwTpl);
  // SetTreeView catches and reports its own ComError; Try only keeps a failure outside that from
  // stopping the first listing below.
  Try([this] { mTplList->SetTreeView(); });  // reports its own failures
  // The first type (the second node) is listed. It is selected too, so that
  // the tree shows what the list holds and a refresh lists the same type.
  Try([this] {
    // Nodes count in the order SetTreeView adds them, so node 2 follows the first root. In the
    // costing-method layout, when no type belongs under the actual-cost root, node 2 is the root
    // R2; the click then clears the list and disables the template commands.
    Node& first = tvwTplType->NodeAt(2);
    first.SetSelected(true);
    tvwTplType_NodeClick(first);
  });
}

void frmTplList::Form_Unload() {
  // Releases the window's hold on an editor that is still open.
  frmTpl.reset();
}

void frmTplList::Form_Resize() {
  ArrangeControls(ScaleWidth(), ScaleHeight(), Layout::Full);
}

void frmTplList::Form_KeyDown(int& keyCode, int /*shift*/) {
  component::WindowHelpOnF1(keyCode, component::help_page::kBrowser);
}

// ---- tree and list ------------------------------------------------------------

void frmTplList::tvwTplType_NodeClick(Node& node) {
  // A root's key (R1, R12) has no "gi", so clicking a root empties the list and keeps the previous
  // mTplType and mCountPrice.
  const std::string& key = node.Key();
  const bool isTypeNode = key.find("gi") != std::string::npos;
  EnableTemplateCommands(isTypeNode);
  if (!isTypeNode) {
    lvwTpl->Clear();
    return;
  }
  // Keys are "R", costing-method digit, "gi", transaction type.
  mTplType = platform::Variant(platform::text::Mid(key, 5)).ToLong();
  mTplTypeName = node.Text();
  mCountPrice = platform::Variant(platform::text::Mid(key, 2, 1)).ToInteger();
  // The list is filled only once InitBrowser has made the clsTplList.
  if (mTplList) mTplList->SetListView(mTplType, mCountPrice);
}

void frmTplList::tvwTplType_MouseMove() {
  component::EnableTreeTips(*tvwTplType);
}

// Correspond, Exit, Import, Export all, Check, project correspondence, the view switches and
// Refresh are left out, so they stay usable while a root is selected.
void frmTplList::EnableTemplateCommands(bool enabled) {
  for (const char* key : {"New", "Modify", "Copy", "Delete"}) {
    tbToolBar->ButtonByKey(key).SetEnabled(enabled);
  }
  for (MenuItem* item :
       {mnuFileNew, mnuEditEdit, mnuEditCopy, mnuEditDel, mnuEditDefault, mnuViewHistory,
        mnuViewDeleted, mnuFileExportSelected, mnuFileExportType}) {
    item->SetEnabled(enabled);
  }
}

// An item's key is "K" followed by the template's FInterID: "K12" gives 12. Callers treat 0 as "no
// template".
int32_t frmTplList::TemplateId(const ListItem& item) {
  return platform::Variant(platform::text::Mid(item.Key(), 2)).ToLong();
}

// The header index is 1-based and the sort key 0-based. A second click on the same column reverses
// the order; a click on another column starts ascending. For example, clicking column 3 twice
// sorts on key 2 ascending and then descending.
void frmTplList::lvwTpl_ColumnClick(platform::controls::ColumnHeader& header) {
  const int k = header.Index();
  if (k == mSortColumn) {
    lvwTpl->SetOrder(lvwTpl->Order() == SortOrder::Ascending ? SortOrder::Descending
                                                             : SortOrder::Ascending);
  } else {
    lvwTpl->SetOrder(SortOrder::Ascending);
  }
  lvwTpl->SetSortKey(k - 1);
  lvwTpl->SetSorted(true);
  mSortColumn = static_cast<int16_t>(k);
}

// Each button runs its menu command, so rights and checks are the same whichever way the user
// starts it.
void frmTplList::tbToolBar_ButtonClick(platform::controls::ToolbarButton& button) {
  const std::string& key = button.Key();
  if (key == "New") {
    mnuFileNew_Click();
  } else if (key == "Modify") {
    mnuEditEdit_Click();
  } else if (key == "Copy") {
    mnuEditCopy_Click();
  } else if (key == "Delete") {
    mnuEditDel_Click();
  } else if (key == "Correspond") {
    mnuEditCorrespond_Click();
  } else if (key == "Exit") {
    mnuFileExit_Click();
  }
}

// ---- commands -----------------------------------------------------------------

frmTplList::EditorValues frmTplList::NewTemplateValues() const {
  // CountPrice and TplTypeName are given only for a new template; an editor for a stored one gets
  // just the type and the id.
  EditorValues values;
  values.CountPrice = mCountPrice;
  values.TplType = mTplType;
  values.TplTypeName = mTplTypeName;
  values.IsNew = true;
  return values;
}

frmTplList::EditorValues frmTplList::StoredTemplateValues(int32_t tplType, int32_t id) {
  EditorValues values;
  values.TplType = tplType;
  values.InterID = id;
  values.IsNew = false;
  return values;
}

void frmTplList::mnuFileNew_Click() {
  RunCommand([this] {
    // When the right is refused, nothing opens.
    if (!component::AskRight(component::right::kNewTemplate)) return;
    OpenEditor(NewTemplateValues());
  });
}

void frmTplList::mnuEditEdit_Click() {
  RunCommand([this] {
    if (!component::AskRight(component::right::kEditTemplate)) return;
    EditSelectedTemplate();
  });
}

void frmTplList::lvwTpl_DblClick() {
  // No right is asked: a double-click opens the template, as the list shows it.
  RunCommand([this] { EditSelectedTemplate(); });
}

// Setting keyCode to 0 swallows a key the handler has used, so the list does not act on it as
// well.
void frmTplList::lvwTpl_KeyDown(int& keyCode, int shift) {
  namespace key = platform::controls::key;
  namespace shifts = platform::controls::shift;
  // Shift+F10 and the Menu key pop up the list's menu under the selected template.
  if ((keyCode == key::kF10 && shift == shifts::kShift) ||
      (keyCode == key::kApps && shift == shifts::kNone)) {
    keyCode = 0;
    ShowListPopup(true);
    return;
  }
  // Enter on the selected template opens it, as a double-click does.
  if (keyCode != key::kEnter || shift != shifts::kNone) return;
  keyCode = 0;
  lvwTpl_DblClick();
}

void frmTplList::lvwTpl_MouseUp(int button) {
  // The press has selected the template under the pointer, or none over the empty part.
  if (button == platform::controls::mouse::kRight) ShowListPopup(false);
}

// A popup item is enabled only when its menu-bar item is enabled, a template row is selected if
// the command needs one, and the user holds the command's right; right 0 means no right is asked.
void frmTplList::ShowListPopup(bool fromKeyboard) {
  const ListItem* selected = lvwTpl->SelectedItem();
  const bool onTemplate = selected != nullptr && TemplateId(*selected) != 0;
  // Asked without a word: the command asks again, and says why, when it runs.
  // A service that cannot answer leaves the item to the command.
  const auto holds = [](int32_t right) {
    try {
      return component::AskRight(right);
    } catch (const platform::ComError&) {
      return true;
    }
  };
  // Each right is asked once, and only for a command that could run.
  std::optional<bool> holdsNew;
  // New and Copy both need the new-template right, so the first answer is kept in holdsNew and
  // reused. A disabled command never asks; with a root selected, for instance, New is off without
  // a call to the service.
  const auto enable = [&](MenuItem* item, const MenuItem* command, bool onRow, int32_t right) {
    bool enabled = command->Enabled() && (!onRow || onTemplate);
    if (enabled && right == component::right::kNewTemplate) {
      if (!holdsNew) holdsNew = holds(right);
      enabled = *holdsNew;
    } else if (enabled && right != 0) {
      enabled = holds(right);
    }
    item->SetEnabled(enabled);
  };
  enable(mnuPopupNew, mnuFileNew, false, component::right::kNewTemplate);
  enable(mnuPopupEdit, mnuEditEdit, true, component::right::kEditTemplate);
  enable(mnuPopupCopy, mnuEditCopy, true, component::right::kNewTemplate);
  enable(mnuPopupDel, mnuEditDel, true, component::right::kDeleteTemplate);
  enable(mnuPopupDefault, mnuEditDefault, true, 0);
  enable(mnuPopupHistory, mnuViewHistory, true, 0);
  enable(mnuPopupRefresh, mnuFileReresh, false, 0);
  // Passing the list places the menu under its selected item; with null it opens at the pointer.
  PopupMenu(*mnuListPopup, fromKeyboard ? lvwTpl : nullptr);
}

// The template is opened under mTplType because the list only ever holds templates of the type
// last clicked.
void frmTplList::EditSelectedTemplate() {
  const ListItem* selected = lvwTpl->SelectedItem();
  if (selected == nullptr) return;
  const int32_t id = TemplateId(*selected);
  if (id == 0) return;
  OpenEditor(StoredTemplateValues(mTplType, id));
}

// The selected item is taken before the right is asked. The copy opens as a new template of the
// current type and method, with CopyFrom naming the template to copy.
void frmTplList::mnuEditCopy_Click() {
  const ListItem* selected = lvwTpl->SelectedItem();
  if (selected == nullptr || TemplateId(*selected) == 0) return;
  RunCommand([this, selected] {
    if (!component::AskRight(component::right::kNewTemplate)) return;
    EditorValues values = NewTemplateValues();
    values.CopyFrom = TemplateId(*selected);
    OpenEditor(values);
  });
}

void frmTplList::mnuViewHistory_Click() {
  const ListItem* selected = lvwTpl->SelectedItem();
  if (selected == nullptr || TemplateId(*selected) == 0) return;
  RunCommand([this, selected] {
    const int32_t id = TemplateId(*selected);
    // The caption joins the item's text, the trimmed FBillNo, with sub-item 1, FName.
    const auto window = std::make_shared<template_history::frmTemplateHistory>();
    window->SetProps(component::CurrentPropsString());
    window->SetTemplate(id, selected->Text() + " " + selected->SubItem(1));
    platform::ShowModal(*window);
    // A nonzero value names the change the user chose to restore. The edit right is asked only
    // after the history window has closed, and the stored template then opens with that change
    // applied.
    const int32_t restore = window->RestoreRequested();
    if (restore == 0) return;
    if (!component::AskRight(component::right::kEditTemplate)) return;
    EditorValues values = StoredTemplateValues(mTplType, id);
    values.RestoreFrom = restore;
    OpenEditor(values);
  });
}

void frmTplList::mnuViewDeleted_Click() {
  // mTplType is 0 until a type has been listed, so there is nothing to look up yet.
  if (mTplType == 0) return;
  RunCommand([this] {
    const auto window = std::make_shared<template_history::frmDeletedTemplates>();
    window->SetProps(component::CurrentPropsString());
    window->SetType(mCountPrice, mTplType, mTplTypeName);
    platform::ShowModal(*window);
    const template_history::frmDeletedTemplates::Request request = window->RestoreRequested();
    if (request.changeId == 0) return;
    if (!component::AskRight(component::right::kNewTemplate)) return;
    bool inUse = false;
    {
      // The history object lives only in this block, so it is released before the modal editor
      // opens.
      const platform::ObjectRef history =
          platform::CreateObject(platform::class_id::kTemplateHistory);
      inUse = platform::Call(history, "NumberInUse",
                             {component::CurrentPropsString(), request.billNo, request.interId})
                  .ToBool();
    }
    if (inUse) {
      platform::MsgBox(
          "模板编号“" + request.billNo + "”已被其他模板使用, 请为恢复的模板输入新的编号",
          platform::MsgButtons::OK, platform::MsgIcon::Information, component::kMessageTitle);
    }
    // A deleted template comes back through a new-template editor that carries its old id and the
    // change to restore. ClearNumber is true when its number is now taken, so the user is asked
    // for a new one.
    EditorValues values = NewTemplateValues();
    values.InterID = request.interId;
    values.RestoreFrom = request.changeId;
    values.ClearNumber = inUse;
    OpenEditor(values);
  });
}

void frmTplList::mnuEditDel_Click() {
  const ListItem* selected = lvwTpl->SelectedItem();
  if (selected == nullptr) return;
  RunCommand([this, selected] {
    if (!component::AskRight(component::right::kDeleteTemplate)) return;
    const platform::MsgResult answer =
        platform::MsgBox("确认要删除该模板吗？", platform::MsgButtons::YesNo,
                         platform::MsgIcon::Question, component::kMessageTitle);
    if (answer != platform::MsgResult::Yes) return;
    ChangeListedTemplate(*selected, "Delete", "确认要删除修改后的模板吗？");
  });
}

// No right is asked here. A failure is reported through ReportError rather than the shared command
// handler.
void frmTplList::mnuEditDefault_Click() {
  const ListItem* selected = lvwTpl->SelectedItem();
  if (selected == nullptr) return;
  try {
    if (TemplateId(*selected) == 0) return;
    ChangeListedTemplate(*selected, "SetDefault", "确认要把修改后的模板设为默认模板吗？");
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

void frmTplList::ChangeListedTemplate(const ListItem& item, const char* member,
                                      const char* askAgain) {
  // Every refresh below refills the list, which leaves item and the caller's pointer stale. The
  // id, key and number are therefore copied first, and after a refresh the item is looked up again
  // by key.
  const int32_t id = TemplateId(item);
  const std::string key = item.Key();
  const std::string billNo = item.Text();
  std::string version = item.Tag();  // as listed; "" when the service keeps none
  // Each pass sends the template's version as last listed. The service refuses with
  // kChangedMeanwhile when the template has changed since. For example, listed version 3 is saved
  // elsewhere as 4; the refresh lists tag "4"; if the user answers yes, the next pass sends 4 and
  // goes through.
  for (;;) {
    try {
      const platform::ObjectRef update =
          platform::CreateObject(platform::class_id::kTemplateUpdate);
      // The id (and the version) go by reference.
      platform::Args args{component::CurrentPropsString(), id};
      // With an empty tag, only the props and the id are sent.
      if (!version.empty()) args.emplace_back(platform::Variant(version).ToLong());
      platform::CallByRef(update, member, args);
    } catch (const platform::ComError& e) {
      const bool changed = e.number() == component::service_error::kChangedMeanwhile;
      // Any other error leaves the loop for the caller's handler to report.
      if (!changed && e.number() != component::service_error::kNotFound) throw;
      // Another user was quicker: the list shows what the template is now.
      mnuFileReresh_Click();
      ListItem* now = lvwTpl->FindItem(key);
      // A template that is no longer listed, or one the service could not find, can only be
      // reported; it cannot be retried.
      if (now == nullptr || !changed) {
        const std::string news = changed ? e.description() + "。\n这个模板已不在当前列表中"
                                         : "模板“" + billNo + "”已被其他用户删除";
        platform::MsgBox(news, platform::MsgButtons::OK, platform::MsgIcon::Information,
                         component::kMessageTitle);
        return;
      }
      now->SetSelected(true);
      const platform::MsgResult answer =
          platform::MsgBox(e.description() + "。\n" + askAgain, platform::MsgButtons::YesNo,
                           platform::MsgIcon::Question, component::kMessageTitle);
      if (answer != platform::MsgResult::Yes) return;
      version = now->Tag();
      continue;
    }
    // After success the list is refilled, so a deleted template disappears and the default marks
    // are current.
    mnuFileReresh_Click();
    return;
  }
}

void frmTplList::mnuFileReresh_Click() {
  // With no node selected, nothing is listed again.
  if (Node* node = tvwTplType->SelectedNode()) tvwTplType_NodeClick(*node);
}

void frmTplList::mnuViewStatus_Click() {
  mnuViewStatus->SetChecked(!mnuViewStatus->Checked());
  // The check mark is switched first, because ArrangeControls reads it to decide whether the bar
  // is shown.
  ArrangeControls(ScaleWidth(), ScaleHeight(), Layout::StatusBarSwitched);
}

void frmTplList::mnuViewToolBar_Click() {
  mnuViewToolBar->SetChecked(!mnuViewToolBar->Checked());
  ArrangeControls(ScaleWidth(), ScaleHeight(), Layout::ToolbarSwitched);
}

void frmTplList::mnuFileExit_Click() {
  Close(platform::controls::UnloadMode::Code);
}

void frmTplList::mnuEditCorrespond_Click() {
  RunCommand([this] {
    if (!component::AskRight(component::right::kAccountCorrespond)) return;
    OpenAccountCorrespondence();
  });
}

void frmTplList::mnuEditProjectCorrespond_Click() {
  OpenProjectCorrespondence();
}

// Called by the editor to step through the browser's list. It selects the target item and returns
// its id in InterID, or sets Cancel when there is none. For example, with 5 items and item 5
// selected, kMoveNext gives target 6, beyond the count, so Cancel is set. An unknown turn keeps
// the current item.
void frmTplList::frmTpl_MB(int32_t turn, int32_t& InterID, bool& Cancel) {
  Cancel = false;
  // An editor opened from the check has no list of the browser to move through.
  if (mEditorFromCheck) {
    Cancel = true;
    return;
  }
  const ListItem* selected = lvwTpl->SelectedItem();
  if (selected == nullptr) {
    Cancel = true;
    return;
  }
  const int count = lvwTpl->ItemCount();
  const int position = selected->Index();
  int target = position;
  switch (turn) {
    case kMoveFirst:
      target = 1;
      break;
    case kMovePrevious:
      target = position - 1;
      break;
    case kMoveNext:
      target = position + 1;
      break;
    case kMoveLast:
      target = count;
      break;
    default:
      break;
  }
  if (target > count || target < 1) {
    Cancel = true;
    return;
  }
  // Item positions are 1-based, as kMoveFirst's target of 1 shows.
  ListItem& item = lvwTpl->ItemAt(target);
  item.SetSelected(true);
  InterID = TemplateId(item);
}

// ---- template files and the check ------------------------------------------------

void frmTplList::Export(template_transfer::ExportScope::Kind kind) {
  // ids holds only the selected template, or nothing when no template row is selected. The kind
  // decides which of the scope's fields the export uses.
  template_transfer::ExportScope scope;
  scope.kind = kind;
  scope.tplType = mTplType;
  scope.typeName = mTplTypeName;
  if (const ListItem* selected = lvwTpl->SelectedItem()) {
    if (const int32_t id = TemplateId(*selected); id != 0) scope.ids.push_back(id);
  }
  template_transfer::ExportTemplates(scope);
}

void frmTplList::mnuFileImport_Click() {
  // The list is refilled only when ImportTemplates reports that it imported.
  if (template_transfer::ImportTemplates()) mnuFileReresh_Click();
}

void frmTplList::mnuEditCheck_Click() {
  const auto check = std::make_shared<template_check::FrmTemplateCheck>();
  // An editor opened from the check has mEditorFromCheck set while it is shown, so frmTpl_MB
  // refuses to move through the browser's list. The Reset guard clears the flag even when
  // OpenEditor throws.
  check->OpenTemplate.Connect([this](int32_t tplType, int32_t interId) {
    RunCommand([&] {
      mEditorFromCheck = true;
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{mEditorFromCheck};
      OpenEditor(StoredTemplateValues(tplType, interId));
    });
  });
  platform::ShowModal(*check);  // no owner window
  // Templates opened from the check may have been changed, so the current type is listed again.
  mnuFileReresh_Click();
}

// ---- other windows -------------------------------------------------------------

void frmTplList::OpenEditor(const EditorValues& values) {
  // frmTpl holds the editor while it is shown, so Form_Unload can release it. The Release guard
  // empties frmTpl when ShowModal or a setter throws as well.
  frmTpl = std::make_shared<editor::frmTemplate>();
  // frmTpl is emptied however the editor ends, a failure included.
  struct Release {
    std::shared_ptr<editor::frmTemplate>& held;
    ~Release() { held.reset(); }
  } release{frmTpl};
  editor::frmTemplate& editorWindow = *frmTpl;
  editorWindow.MB.Connect(
      [this](int32_t turn, int32_t& interId, bool& cancel) { frmTpl_MB(turn, interId, cancel); });
  // Only the values that were set are passed on, so an editor for a stored template is not given a
  // method or type name.
  if (values.CountPrice) editorWindow.SetCountPrice(*values.CountPrice);
  editorWindow.SetTplType(values.TplType);
  if (values.TplTypeName) editorWindow.SetTplTypeName(*values.TplTypeName);
  if (values.InterID) editorWindow.SetInterID(*values.InterID);
  editorWindow.SetIsNew(values.IsNew);
  if (values.CopyFrom) editorWindow.SetCopyFrom(*values.CopyFrom);
  if (values.RestoreFrom) editorWindow.SetRestoreFrom(*values.RestoreFrom, values.ClearNumber);
  platform::ShowModal(editorWindow);  // no owner window
  frmTpl.reset();
  // The list is refilled after every editor session, so new, changed and restored templates show
  // up.
  mnuFileReresh_Click();
}

void frmTplList::OpenAccountCorrespondence() {
  // One correspondence window is kept in the shared objects and reused. It is created at the first
  // opening, and Raise stops the command when the slot holds some other kind of object.
  platform::ObjectRef& held = component::detail::Objects().correspondWindow;
  if (!held) held = std::make_shared<correspondence::FrmCorrespond>();
  const auto window = std::dynamic_pointer_cast<correspondence::FrmCorrespond>(held);
  if (!window) platform::Raise(platform::err::kTypeMismatch);
  // A load that failed leaves the window loaded but not shown: it is
  // unloaded, so that the next opening loads it again.
  struct UnloadIfNotShown {
    correspondence::FrmCorrespond& window;
    ~UnloadIfNotShown() {
      if (window.IsLoaded() && !window.Visible()) window.Discard();
    }
  } unload{*window};
  platform::ShowModal(*window);  // no owner window
}

void frmTplList::OpenProjectCorrespondence() {
  // The project dialog is made anew for each opening.
  const auto dialog = std::make_shared<correspondence::frmAduitSelect>();
  platform::ShowModal(*dialog);  // no owner window
}

// ---- layout -------------------------------------------------------------------

void frmTplList::imgSplitVer_MouseDown() {
  // The bar covers the grip at half its width and 20 twips shorter; ZOrder(0) brings it in front
  // of the panes.
  platform::controls::Image& grip = *imgSplitVer;
  Try([&] {
    picSplitVer->Move(grip.Left(), grip.Top(), grip.Width() / 2, grip.Height() - kBarHeightShort);
  });
  picSplitVer->ZOrder(0);
  picSplitVer->SetVisible(true);
  mSplitMoving = true;
}

void frmTplList::imgSplitVer_MouseMove(int x) {
  if (!mSplitMoving) return;
  // The panes stay where they are while the bar follows the mouse.
  const int p = imgSplitVer->Left() + x;
  if (p < kSplitterMargin) {
    picSplitVer->SetLeft(kSplitterMargin);
  } else if (p > Width() - kSplitterMargin) {
    picSplitVer->SetLeft(Width() - kSplitterMargin);
  } else {
    picSplitVer->SetLeft(p);
  }
}

void frmTplList::imgSplitVer_MouseUp() {
  if (!mSplitMoving) return;  // a release without a press on the grip moves nothing
  // The bar's left becomes the tree's width; the height argument is not used in this mode.
  ArrangeControls(picSplitVer->Left(), 0, Layout::SplitterReleased);
  picSplitVer->SetVisible(false);
  mSplitMoving = false;
}

void frmTplList::ArrangeControls(int width, int height, Layout mode) {
  switch (mode) {
    case Layout::Full:
      ArrangeFull(width, height);
      break;
    case Layout::SplitterReleased:
      ArrangeAtSplitter(width);
      break;
    case Layout::StatusBarSwitched:
      // Reads the check mark that the menu command has just switched.
      Try([this] { sbStatusBar->SetVisible(mnuViewStatus->Checked()); });
      ArrangeFull(ScaleWidth(), ScaleHeight());
      break;
    case Layout::ToolbarSwitched: {
      const bool shown = mnuViewToolBar->Checked();
      Try([&] { component::StyleToolbar(tbToolBar->shared_from_this(), shown); });
      Try([&] { tbToolBar->SetVisible(shown); });
      ArrangeFull(ScaleWidth(), ScaleHeight());
      break;
    }
  }
}

// Sizes run top to bottom and left to right, each from the positions already set: caption panel,
// tree and list tops, heights, list left and width, grip, list caption. Each is its own step, so
// one that fails leaves the rest to run. The tree's width is left alone, which keeps the splitter
// where it was.
void frmTplList::ArrangeFull(int width, int height) {
  auto& T = *tvwTplType;
  auto& L = *lvwTpl;
  auto& C = *SSPTitleClass;
  auto& I = *SSPTitleItem;
  auto& S = *sbStatusBar;
  auto& G = *imgSplitVer;

  Try([&] {
    if (tbToolBar->Visible()) {
      C.SetTop(tbToolBar->Top() + tbToolBar->Height());
      C.SetLeft(0);
      // With the toolbar hidden, the caption panel's width stays as it was.
      C.SetWidth(T.Width());
    } else {
      C.SetTop(kTitleIndent);
      C.SetLeft(0);
    }
  });
  Try([&] {
    T.SetTop(C.Top() + C.Height());
    T.SetLeft(0);
    L.SetTop(C.Top() + C.Height());
  });
  // Tree and list reach down to the status bar less a gap, or to the bottom.
  const auto fitHeight = [&](platform::controls::Control& pane) {
    if (S.Visible()) {
      // With height 6300, a status bar of 300 and the tree at 945, the tree's height becomes 6300
      // − 945 − 300 − 30 = 5025. A pane whose top is below that limit keeps its height.
      if (height - S.Height() - kGap > pane.Top()) {
        pane.SetHeight(height - pane.Top() - S.Height() - kGap);
      }
    } else if (pane.Top() < height) {
      pane.SetHeight(height - pane.Top());
    }
  };
  Try([&] { fitHeight(T); });
  Try([&] { L.SetLeft(T.Left() + T.Width() + kGap); });
  Try([&] { fitHeight(L); });
  Try([&] {
    // With width 8565 and the list at 2700, the list's width becomes 8565 − 2700 − 30 = 5835.
    if (width - kGap > L.Left()) L.SetWidth(width - L.Left() - kGap);
  });
  Try([&] {
    G.SetLeft(T.Left() + T.Width());
    G.SetTop(C.Top());
    G.SetHeight(T.Top() + T.Height() - G.Top());
  });
  Try([&] {
    I.SetHeight(C.Height());
    I.SetTop(C.Top());
    I.SetLeft(L.Left() + kTitleIndent);
    I.SetWidth(L.Width());
  });
}

// The tree's left edge is 0, so x, the bar's left, becomes the tree's width. The grip, the list
// and the list's caption then follow the tree's new right edge.
void frmTplList::ArrangeAtSplitter(int x) {
  auto& T = *tvwTplType;
  auto& L = *lvwTpl;
  auto& C = *SSPTitleClass;
  auto& I = *SSPTitleItem;
  auto& G = *imgSplitVer;

  Try([&] { T.SetWidth(x); });
  Try([&] { C.SetWidth(x); });
  Try([&] { G.SetLeft(T.Left() + T.Width()); });
  Try([&] { L.SetLeft(T.Left() + T.Width() + kGap); });
  // A window too narrow for the list leaves its width as it was.
  Try([&] { L.SetWidth(ScaleWidth() - L.Left() - kGap); });
  Try([&] { I.SetWidth(L.Width()); });
  Try([&] { I.SetLeft(L.Left() + kTitleIndent); });
}

}  // namespace browser
