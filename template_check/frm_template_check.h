#pragma once

#include <cstdint>
#include <vector>

#include "platform/controls/event.h"
#include "platform/controls/form.h"

namespace platform::controls {
class CommandButton;
class Label;
class Node;
class TreeView;
}  // namespace platform::controls

namespace template_check {

// "模板检查": every problem the suite's template check finds, one node a
// problem under a node of its type. Double-click (or Enter) on a template's
// problem raises OpenTemplate; once the handler returns, the check runs again,
// so that what was mended is gone. 重新检查 runs it again, 关闭 and Esc close.
//
// Keys: type nodes "Y" + type ("Y101"), problems "P" + their number from 1.
class FrmTemplateCheck : public platform::controls::Form {
 public:
  FrmTemplateCheck();
  ~FrmTemplateCheck() override;

  // A template to open in the editor: its type and id.
  platform::controls::Event<int32_t, int32_t> OpenTemplate;

  // The problems found by the last check.
  int ProblemCount() const { return static_cast<int>(problems_.size()); }

 private:
  struct Found {
    int32_t tplType = 0;
    int32_t interId = 0;
  };

  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void tvwProblems_DblClick();
  // Runs the check through the suite and shows what it found. A failure is
  // reported and leaves the tree empty.
  void RunCheck();
  void OpenSelected();

  // Controls. Owned by the window.
  platform::controls::Label* lblSummary = nullptr;
  platform::controls::TreeView* tvwProblems = nullptr;
  platform::controls::CommandButton* cmdRecheck = nullptr;
  platform::controls::CommandButton* cmdClose = nullptr;

  std::vector<Found> problems_;  // by the number in the key, from 1
};

}  // namespace template_check
