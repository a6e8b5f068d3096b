#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/form.h"

namespace platform::controls {
class CommandButton;
class Label;
class ListView;
class TextBox;
}  // namespace platform::controls

namespace template_transfer {

// "导入凭证模板": what importing a template file would do, before anything is
// written. One row a template of the file (行, 模板编号, 模板名称, 事务类型,
// 处理, 说明): "新增"; "同编号" with the user's choice, 跳过 (at first), 替换
// or 另编号 with the new number; "无法导入" with each reference the database
// cannot resolve on a row of its own, at its line of the file. 导入 is
// available only when nothing is unresolved and something would be written;
// it imports in one transaction and closes the window. 取消 and Esc close it
// and write nothing.
//
// Keys: "F" + the template's place in the file from 1, "F3-2" for the second
// unresolved reference of the third template.
class FrmTemplateImport : public platform::controls::Form {
 public:
  FrmTemplateImport();
  ~FrmTemplateImport() override;

  // Resolves the file in the database (the suite's PreviewImport) and fills
  // the window. Call before showing it; a failure (a file that cannot be
  // read) goes to the caller.
  void Preview(const std::string& path);

  // Whether the import went through (how many templates it wrote).
  bool Imported() const { return imported_; }

 private:
  enum class Choice { kAdd, kSkip, kReplace, kRenumber };
  struct Row {
    int32_t index = 0;  // in the file, from 0
    std::string number;
    std::string status;  // "add", "same", "unresolved"
    Choice choice = Choice::kAdd;
    std::string newNumber;
    int32_t existingId = 0;
    int32_t existingVersion = 0;
  };

  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void lvwImport_ItemClick();
  void Choose(Choice choice);
  void cmdImport_Click();

  // The row of the selected item, or nullptr.
  Row* SelectedRow();
  // The 处理 column of a row as its choice stands.
  static std::string ActionText(const Row& row);
  void ShowChoice(Row& row);
  void EnableCommands();

  // Controls. Owned by the window.
  platform::controls::Label* lblFile = nullptr;
  platform::controls::ListView* lvwImport = nullptr;
  platform::controls::Label* lblSummary = nullptr;
  platform::controls::TextBox* txtNewNumber = nullptr;
  platform::controls::CommandButton* cmdSkip = nullptr;
  platform::controls::CommandButton* cmdReplace = nullptr;
  platform::controls::CommandButton* cmdRenumber = nullptr;
  platform::controls::CommandButton* cmdImport = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;

  std::string path_;
  std::string fingerprint_;
  std::vector<Row> rows_;
  int unresolved_ = 0;
  bool imported_ = false;
};

}  // namespace template_transfer
