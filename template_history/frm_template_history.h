#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/form.h"
#include "platform/object.h"

namespace platform::controls {
class CommandButton;
class Grid;
class Label;
class ListView;
}  // namespace platform::controls

namespace template_history {

// "修改记录": the versions of one template, newest first (版本, 时间, 修改人,
// 操作, 修改内容), from the template history service (made by ProgID). The
// version selected shows beside the current one, field by field and entry
// by entry, each field that differs marked "≠" in the first column.
// 恢复此版本 closes the window asking for that version to be restored: the
// caller opens the editor on it, so the restore goes through the editor's
// checks. The window itself changes nothing.
//
// Controls: lblTemplate, lvwHistory (item keys "C" and the change id, "C0"
// the current version), lblCompare, grdCompare (1 mark, 2 项目, 3 this
// version, 4 the current one), cmdRestore, cmdClose (Esc).
class frmTemplateHistory : public platform::controls::Form {
 public:
  static constexpr int32_t kHelpTopic = 450062;
  static constexpr const char* kDiffers = "≠";

  frmTemplateHistory();
  ~frmTemplateHistory() override;

  // Set before the window is shown.
  void SetProps(std::string props) { mProps = std::move(props); }
  void SetTemplate(int32_t interId, const std::string& title);

  // After the window closed: the recorded change whose kept version the user
  // asked to restore; 0 when none.
  int32_t RestoreRequested() const { return mRestore; }

 private:
  void BuildControls();
  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void lvwHistory_ItemClick(int32_t changeId);
  void cmdRestore_Click();
  void ShowFailure(const std::string& what);

  platform::controls::Label* lblTemplate = nullptr;
  platform::controls::ListView* lvwHistory = nullptr;
  platform::controls::Label* lblCompare = nullptr;
  platform::controls::Grid* grdCompare = nullptr;
  platform::controls::CommandButton* cmdRestore = nullptr;
  platform::controls::CommandButton* cmdClose = nullptr;

  std::string mProps;
  int32_t mInterID = 0;
  int32_t mSelected = 0;  // the change of the version shown; 0: the current one
  int32_t mRestore = 0;
};

// "已删除的模板": the templates of one type and costing method that were
// deleted, by number (模板编号, 模板名称, 删除时间, 删除人). 恢复 closes the window
// asking for the selected one to be brought back; the caller opens the
// editor on it.
//
// Controls: lblType, lvwDeleted (item keys "D" and the deletion's change
// id), cmdRestore, cmdClose (Esc).
class frmDeletedTemplates : public platform::controls::Form {
 public:
  frmDeletedTemplates();
  ~frmDeletedTemplates() override;

  void SetProps(std::string props) { mProps = std::move(props); }
  void SetType(int16_t countPrice, int32_t tplType, const std::string& typeName);

  // After the window closed: the deletion whose template is to come back
  // (0: none), with the template's id and number.
  struct Request {
    int32_t changeId = 0;
    int32_t interId = 0;
    std::string billNo;
  };
  const Request& RestoreRequested() const { return mRestore; }

 private:
  void Form_Load();
  void Form_KeyDown(int& keyCode, int shift);
  void cmdRestore_Click();

  platform::controls::Label* lblType = nullptr;
  platform::controls::ListView* lvwDeleted = nullptr;
  platform::controls::CommandButton* cmdRestore = nullptr;
  platform::controls::CommandButton* cmdClose = nullptr;

  std::string mProps;
  int16_t mCountPrice = 1;
  int32_t mTplType = 0;
  Request mRestore;
};

}  // namespace template_history
