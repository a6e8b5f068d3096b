/*
 * A window that runs the suite's template check and lists each problem in a tree, under one node
 * for each transaction type. RunCheck rebuilds the tree and problems_ together: the key "P" + n of
 * a problem node indexes problems_[n - 1], so the two must change in step. Double-click or Enter
 * on a template's problem raises OpenTemplate, and when the handler returns the check runs again.
 * A failed check is shown in an error box and in the summary label.
 */
#include "template_check/frm_template_check.h"

#include <algorithm>
#include <map>
#include <string>

#include "component/mmts.h"
#include "component/publics.h"
#include "platform/class_ids.h"
#include "platform/controls/command_button.h"
#include "platform/controls/keys.h"
#include "platform/controls/label.h"
#include "platform/controls/tree_view.h"
#include "platform/costing_method.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/records.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace template_check {
namespace {

using platform::RecordValue;

namespace ctl = platform::controls;

// Design size of the inner area, in twips.
constexpr int kClientWidth = 9000;
constexpr int kClientHeight = 6000;
constexpr int kMargin = 120;
constexpr int kLabelHeight = 300;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;

}  // namespace

// The controls must exist before Form_Resize, which moves them, so the layout runs only after all
// four are added.
FrmTemplateCheck::FrmTemplateCheck() : Form("frmTemplateCheck") {
  SetCaption("模板检查");
  SetClientSize(kClientWidth, kClientHeight);
  lblSummary = &Add<ctl::Label>("lblSummary");
  tvwProblems = &Add<ctl::TreeView>("tvwProblems");
  cmdRecheck = &Add<ctl::CommandButton>("cmdRecheck");
  cmdRecheck->SetCaption("重新检查(&R)");
  cmdClose = &Add<ctl::CommandButton>("cmdClose");
  cmdClose->SetCaption("关闭");
  cmdClose->SetCancel(true);
  Form_Resize();

  Load.Connect([this] { Form_Load(); });
  Resize.Connect([this] { Form_Resize(); });
  KeyDown.Connect([this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); });
  tvwProblems->DblClick.Connect([this] { tvwProblems_DblClick(); });
  cmdRecheck->Click.Connect([this] { RunCheck(); });
  cmdClose->Click.Connect([this] { Close(); });
}

FrmTemplateCheck::~FrmTemplateCheck() = default;

void FrmTemplateCheck::Form_Load() {
  SetKeyPreview(true);  // F1 and Enter reach the window whatever has the focus
  RunCheck();
}

void FrmTemplateCheck::Form_Resize() {
  // At the design size of 9000×6000: width 8760, buttons at top 5505, tree from 480 with height
  // 4905, 关闭 at left 7680 and 重新检查 at left 6360.
  const int width = std::max(ScaleWidth() - 2 * kMargin, kButtonWidth);
  // Keeps the buttons below the label even when the window is very short.
  const int buttonsTop = std::max(ScaleHeight() - kMargin - kButtonHeight, 2 * kLabelHeight);
  lblSummary->Move(kMargin, kMargin, width, kLabelHeight);
  const int treeTop = kMargin + kLabelHeight + kMargin / 2;
  // The tree's height is clamped at 0 when the buttons crowd it out.
  tvwProblems->Move(kMargin, treeTop, width, std::max(buttonsTop - kMargin - treeTop, 0));
  cmdClose->Move(kMargin + width - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
  cmdRecheck->Move(kMargin + width - 2 * kButtonWidth - kMargin, buttonsTop, kButtonWidth,
                   kButtonHeight);
}

void FrmTemplateCheck::Form_KeyDown(int& keyCode, int /*shift*/) {
  try {
    // Enter on the tree opens the selected problem. Zeroing keyCode keeps the key from being
    // handled again, and the return skips the F1 check.
    if (keyCode == ctl::key::kEnter && ActiveControl() == tvwProblems) {
      keyCode = 0;
      OpenSelected();
      return;
    }
  } catch (const platform::ComError& e) {
    component::ShowErrorBox(e);
  }
  // Reached for every other key, and also after an error while opening.
  component::WindowHelpOnF1(keyCode, component::help_page::kTemplateCheck);
}

void FrmTemplateCheck::RunCheck() {
  // Both are cleared first, so a failed check leaves an empty tree and no stale problems.
  tvwProblems->Clear();
  problems_.clear();
  platform::ObjectRef found;
  try {
    const platform::ObjectRef check = platform::CreateObject(platform::class_id::kTemplateCheck);
    // The result is a collection of records, read with Size and a 1-based index through the
    // default member.
    found = platform::Call(check, "Check", {component::CurrentPropsString()}).ToObject();
  } catch (const platform::ComError& e) {
    lblSummary->SetCaption("检查没有完成");
    component::ShowErrorBox(e);
    return;
  }
  const int32_t count = platform::Get(found, "Size").ToLong();
  std::map<int32_t, int> perType;  // problems counted for the type nodes' captions
  std::vector<std::pair<int32_t, std::string>> typeNodes;
  for (int32_t i = 1; i <= count; ++i) {
    const platform::ObjectRef p = platform::Get(found, "", {i}).ToObject();
    const int32_t type = RecordValue(p, "FTplType").ToLong();
    const std::string typeKey = "Y" + std::to_string(type);
    // A type gets its node the first time one of its problems appears; typeNodes keeps that order
    // for the count pass.
    if (tvwProblems->FindNode(typeKey) == nullptr) {
      const std::string typeName = RecordValue(p, "FTplTypeName").ToText();
      typeNodes.emplace_back(type, typeName);
      tvwProblems->AddNode("", typeKey, std::to_string(type) + " " + typeName);
    }
    ++perType[type];
    const int32_t interId = RecordValue(p, "FInterID").ToLong();
    const std::string text = RecordValue(p, "FText").ToText();
    std::string caption;
    // An id of 0 marks a problem of the type itself, shown with its text only. Any other id is a
    // template, shown with its number, name and costing method.
    if (interId == 0) {
      caption = text;
    } else {
      caption = RecordValue(p, "FBillNo").ToText() + " " + RecordValue(p, "FName").ToText() + " (" +
                platform::CostingMethodName(RecordValue(p, "FCountPrice").ToInteger()) +
                "): " + text;
    }
    problems_.push_back({type, interId});
    // The key is taken after the push, so the first problem is "P1" and maps to problems_[0].
    tvwProblems->AddNode(typeKey, "P" + std::to_string(problems_.size()), caption);
  }
  // The counts are known only after the loop, so the type captions are rewritten here, for example
  // "101 名称 (3 个问题)", and the nodes expanded.
  for (const auto& [type, name] : typeNodes) {
    ctl::Node& node = tvwProblems->NodeByKey("Y" + std::to_string(type));
    node.SetText(std::to_string(type) + " " + name + " (" + std::to_string(perType[type]) +
                 " 个问题)");
    node.SetExpanded(true);
  }
  if (problems_.empty()) {
    lblSummary->SetCaption("没有发现问题: 每个模板都与账套相符, 每个事务类型都有默认模板");
  } else {
    lblSummary->SetCaption("发现 " + std::to_string(problems_.size()) + " 个问题, 涉及 " +
                           std::to_string(typeNodes.size()) +
                           " 个事务类型。双击一个模板的问题可以打开这个模板");
    tvwProblems->NodeByKey("P1").SetSelected(true);
  }
}

void FrmTemplateCheck::tvwProblems_DblClick() {
  OpenSelected();
}

void FrmTemplateCheck::OpenSelected() {
  const ctl::Node* node = tvwProblems->SelectedNode();
  // Only problem nodes open anything. The digits after "P" give the 1-based index, which is
  // range-checked next.
  if (node == nullptr || node->Key().empty() || node->Key()[0] != 'P') return;
  const std::size_t number =
      static_cast<std::size_t>(platform::Variant(platform::text::Mid(node->Key(), 2)).ToLong());
  if (number < 1 || number > problems_.size()) return;
  // Copied, together with the key, because the RunCheck below clears problems_ and rebuilds the
  // tree.
  const Found found = problems_[number - 1];
  if (found.interId == 0) return;  // a problem of the type itself
  const std::string key = node->Key();
  OpenTemplate.Raise(found.tplType, found.interId);
  RunCheck();
  // The same place again, when the check still finds that much.
  if (ctl::Node* again = tvwProblems->FindNode(key)) again->SetSelected(true);
}

}  // namespace template_check
