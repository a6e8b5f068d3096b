#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/controls/form.h"
#include "template_transfer/transfer_commands.h"

namespace platform::controls {
class CaptionPanel;
class ColumnHeader;
class Image;
class ImageList;
class ListItem;
class ListView;
class Node;
class PictureBox;
class StatusBar;
class Toolbar;
class ToolbarButton;
class TreeView;
}  // namespace platform::controls

namespace editor {
class frmTemplate;
}

namespace browser {

class clsTplList;

// The template browser "凭证模板设置": the tree of transaction types beside
// the list of templates of the type clicked last, a splitter between them, a
// toolbar and two caption panels above, a status bar below. Shown modally.
//
// Controls (twips): tbToolBar, SSPTitleClass, SSPTitleItem, tvwTplType,
// lvwTpl, imgSplitVer (the splitter's grip), picSplitVer (the bar drawn while
// dragging), sbStatusBar, and the image lists imlHot and imlDis. Menus mnuFile,
// mnuEdit and mnuView with the items of the commands below, and the hidden
// menu mnuListPopup that pops up over the list (right button, Shift+F10, the
// Menu key) with the commands on templates.
//
// Every command catches its own failures and reports them; nothing leaves the
// window. Guarded commands (new, edit, delete) ask the user-rights service
// first; a raised error below 10000 goes to the ErrorHandler, any other to the
// error box.
class frmTplList : public platform::controls::Form {
 public:
  // Values of the editor's move requests (its MB event), as Enu_Move numbers them.
  static constexpr int32_t kMoveFirst = 0;
  static constexpr int32_t kMovePrevious = 1;
  static constexpr int32_t kMoveNext = 2;
  static constexpr int32_t kMoveLast = 3;

  // What the editor (frmTemplate) is given before it is shown, in this order;
  // members a command does not set stay unset. New: CountPrice, TplType,
  // TplTypeName, IsNew true. Edit and double-click: TplType, InterID, IsNew false.
  struct EditorValues {
    std::optional<int16_t> CountPrice;
    int32_t TplType = 0;
    std::optional<std::string> TplTypeName;
    std::optional<int32_t> InterID;
    bool IsNew = false;
    // 复制: the new template starts as a copy of this one.
    std::optional<int32_t> CopyFrom;
    // 恢复: the kept version of this recorded change is put in the editor
    // (over InterID, or with IsNew as the deleted template InterID brought
    // back, with ClearNumber when its number is in use).
    std::optional<int32_t> RestoreFrom;
    bool ClearNumber = false;
  };

  frmTplList();
  ~frmTplList() override;

  // Answers the editor's request to move through the list in its current
  // (sorted) order: `turn` first, previous, next or last. On success the item
  // moved to is selected, InterID holds its template id and Cancel is false.
  // Cancel is true, and InterID and the selection untouched, when nothing is
  // selected or the move would leave the list. A turn outside 0 to 3 stays on
  // the selected item.
  void frmTpl_MB(int32_t turn, int32_t& InterID, bool& Cancel);

 private:
  // Layout modes of ArrangeControls.
  enum class Layout { Full = 1, SplitterReleased = 3, StatusBarSwitched = 4, ToolbarSwitched = 5 };

  void BuildControls();
  void BuildMenus();
  void ConnectHandlers();

  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Unload();
  void InitBrowser();

  void tvwTplType_NodeClick(platform::controls::Node& node);
  void tvwTplType_MouseMove();
  void tbToolBar_ButtonClick(platform::controls::ToolbarButton& button);
  void lvwTpl_DblClick();
  void lvwTpl_KeyDown(int& keyCode, int shift);
  void lvwTpl_ColumnClick(platform::controls::ColumnHeader& header);
  void lvwTpl_MouseUp(int button);
  // Pops up mnuListPopup: at the pointer, or under the selected row when
  // `fromKeyboard`. Each item is enabled as its command on the menu bar, and
  // only when the user holds the command's right; the commands on a template
  // only when a template is selected.
  void ShowListPopup(bool fromKeyboard);
  void imgSplitVer_MouseDown();
  void imgSplitVer_MouseMove(int x);
  void imgSplitVer_MouseUp();

  void mnuFileNew_Click();
  void mnuFileExit_Click();
  void mnuEditEdit_Click();
  void mnuEditDel_Click();
  void mnuEditDefault_Click();
  void mnuEditCorrespond_Click();
  void mnuEditProjectCorrespond_Click();
  void mnuViewStatus_Click();
  void mnuViewToolBar_Click();
  void mnuFileReresh_Click();
  // 复制: the editor on a new template holding everything of the selected one
  // (rights as for New); a system template too.
  void mnuEditCopy_Click();
  // 修改记录: the versions of the selected template; a version the user asks
  // to restore opens the editor on it (rights as for editing).
  void mnuViewHistory_Click();
  // 已删除的模板: the deleted templates of the type; one brought back opens
  // the editor on it as a new template under its old id (rights as for New).
  void mnuViewDeleted_Click();
  void mnuFileImport_Click();
  void mnuEditCheck_Click();
  // Exports the selected template, the type clicked last or every template.
  void Export(template_transfer::ExportScope::Kind kind);

  // Deletes the template of a list item or makes it the default (`member` of
  // the update service), giving back the version the list showed. When
  // another user changed it since, the list is refreshed and the user asked
  // `askAgain` with what happened; a template gone from the list meanwhile
  // is said so. Other failures go to the caller.
  void ChangeListedTemplate(const platform::controls::ListItem& item, const char* member,
                            const char* askAgain);
  // Enables or disables the commands that need a transaction type: New,
  // Modify, Delete and Set default. The correspondence commands stay enabled.
  void EnableTemplateCommands(bool enabled);
  // The template id of a list item: its key after the leading "K".
  static int32_t TemplateId(const platform::controls::ListItem& item);

  // W and H are the inner width and height (mode 3: W is the bar's left, H unused).
  void ArrangeControls(int width, int height, Layout mode);
  void ArrangeFull(int width, int height);
  void ArrangeAtSplitter(int x);

  // Creates the template editor and holds it in frmTpl (so that its MB
  // requests reach frmTpl_MB), gives it `values` in their order, shows it
  // modally with no owner and waits; once it closes, frmTpl is emptied and
  // the list refreshed. Virtual so that a test can see what the editor would
  // be given.
  virtual void OpenEditor(const EditorValues& values);
  // Edit and double-click: the editor on the selected template, when there
  // is one and its id is not 0.
  void EditSelectedTemplate();
  // The editor's values for a new template of the clicked type, and for a
  // stored template.
  EditorValues NewTemplateValues() const;
  static EditorValues StoredTemplateValues(int32_t tplType, int32_t id);
  // The account correspondence window (mnuEditCorrespond and the toolbar's
  // "Correspond"), shown modally with no owner: one window for the process,
  // made at its first use; each opening loads it afresh. A failure of its
  // load goes to the caller, and the window is left unloaded.
  void OpenAccountCorrespondence();
  // The project item dialog: a new one each time, shown modally with no owner.
  void OpenProjectCorrespondence();

  // Controls. Owned by the window.
  platform::controls::ImageList* imlHot = nullptr;
  platform::controls::ImageList* imlDis = nullptr;
  platform::controls::Toolbar* tbToolBar = nullptr;
  platform::controls::CaptionPanel* SSPTitleClass = nullptr;
  platform::controls::CaptionPanel* SSPTitleItem = nullptr;
  platform::controls::TreeView* tvwTplType = nullptr;
  platform::controls::ListView* lvwTpl = nullptr;
  platform::controls::Image* imgSplitVer = nullptr;
  platform::controls::PictureBox* picSplitVer = nullptr;
  platform::controls::StatusBar* sbStatusBar = nullptr;
  platform::controls::MenuItem* mnuFileNew = nullptr;
  platform::controls::MenuItem* mnuFileExit = nullptr;
  platform::controls::MenuItem* mnuEditEdit = nullptr;
  platform::controls::MenuItem* mnuEditDel = nullptr;
  platform::controls::MenuItem* mnuEditDefault = nullptr;
  platform::controls::MenuItem* mnuEditCorrespond = nullptr;
  platform::controls::MenuItem* mnuEditProjectCorrespond = nullptr;
  platform::controls::MenuItem* mnuViewStatus = nullptr;
  platform::controls::MenuItem* mnuViewToolBar = nullptr;
  platform::controls::MenuItem* mnuFileReresh = nullptr;
  platform::controls::MenuItem* mnuEditCopy = nullptr;
  platform::controls::MenuItem* mnuViewHistory = nullptr;
  platform::controls::MenuItem* mnuViewDeleted = nullptr;
  platform::controls::MenuItem* mnuFileImport = nullptr;
  platform::controls::MenuItem* mnuFileExportSelected = nullptr;
  platform::controls::MenuItem* mnuFileExportType = nullptr;
  platform::controls::MenuItem* mnuFileExportAll = nullptr;
  platform::controls::MenuItem* mnuEditCheck = nullptr;
  platform::controls::MenuItem* mnuListPopup = nullptr;
  platform::controls::MenuItem* mnuPopupNew = nullptr;
  platform::controls::MenuItem* mnuPopupEdit = nullptr;
  platform::controls::MenuItem* mnuPopupCopy = nullptr;
  platform::controls::MenuItem* mnuPopupDel = nullptr;
  platform::controls::MenuItem* mnuPopupDefault = nullptr;
  platform::controls::MenuItem* mnuPopupHistory = nullptr;
  platform::controls::MenuItem* mnuPopupRefresh = nullptr;

  // State.
  std::unique_ptr<clsTplList> mTplList;  // created at load
  int16_t mSortColumn = 1;               // 1-based list column sorted last
  bool mSplitMoving = false;             // a splitter drag is under way
  int32_t mTplType = 0;                  // of the type node clicked last
  std::string mTplTypeName;              // caption of that node
  int16_t mCountPrice = 0;               // its costing-method digit: 1 actual, 2 planned
  bool mEditorFromCheck = false;         // the editor open now was opened from the check
  // The editor while it is open, else empty; emptied when the browser unloads.
  std::shared_ptr<editor::frmTemplate> frmTpl;
};

}  // namespace browser
