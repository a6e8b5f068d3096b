#include "suite/ledger/frm_account_lookup.h"

#include <fmt/format.h>

#include "platform/controls/command_button.h"
#include "platform/controls/image_list.h"
#include "platform/controls/label.h"
#include "platform/controls/text_box.h"
#include "platform/controls/tree_view.h"
#include "platform/controls/window_host.h"
#include "platform/ui.h"
#include "suite/ledger/frm_account_new.h"

namespace suite::ledger {
namespace {

namespace ctl = platform::controls;

// Pictures of the image list: an account with accounts under it, open or
// closed, and one without.
constexpr int kFolder = 1;
constexpr int kFolderOpen = 2;
constexpr int kLeaf = 3;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

frmAccountLookup::frmAccountLookup(std::vector<db::AccountRow> accounts, bool dataAccess,
                                   std::string props)
    : Form("frmAccountLookup"),
      chart_(std::move(accounts)),
      dataAccess_(dataAccess),
      props_(std::move(props)) {
  SetCaption("会计科目");
  SetClientSize(6000, 6600);
  SetSizable(false);

  txtSearch = &Add<ctl::TextBox>("txtSearch");
  txtSearch->SetCaption("查找:");
  txtSearch->Move(120, 120, 5760, 315);
  imlAccount = &Add<ctl::ImageList>("imlAccount");
  imlAccount->AddImage("folder", "folder");
  imlAccount->AddImage("folderopen", "folderopen");
  imlAccount->AddImage("account", "document");
  tvwAccount = &Add<ctl::TreeView>("tvwAccount");
  tvwAccount->SetImages(imlAccount);
  tvwAccount->Move(120, 540, 5760, 5160);
  lblCount = &Add<ctl::Label>("lblCount");
  lblCount->Move(120, 5790, 5760, 255);
  cmdAdd = &Add<ctl::CommandButton>("cmdAdd");
  cmdAdd->SetCaption("新增科目(&A)...");
  cmdAdd->Move(120, 6120, 1575, 375);
  cmdAdd->SetVisible(dataAccess_);
  cmdOK = &Add<ctl::CommandButton>("cmdOK");
  cmdOK->SetCaption("确定");
  cmdOK->Move(3105, 6120, 1335, 375);
  cmdOK->SetDefault(true);
  cmdCancel = &Add<ctl::CommandButton>("cmdCancel");
  cmdCancel->SetCaption("取消");
  cmdCancel->Move(4545, 6120, 1335, 375);
  cmdCancel->SetCancel(true);

  Load.Connect([this] { Form_Load(); });
  txtSearch->Change.Connect([this] { txtSearch_Change(); });
  tvwAccount->DblClick.Connect([this] { cmdOK_Click(); });
  cmdOK->Click.Connect([this] { cmdOK_Click(); });
  cmdCancel->Click.Connect([this] { cmdCancel_Click(); });
  cmdAdd->Click.Connect([this] { cmdAdd_Click(); });
}

frmAccountLookup::~frmAccountLookup() = default;

void frmAccountLookup::Form_Load() {
  Fill();
  // The search box has the focus: the user types at once.
  txtSearch->SetFocus();
}

std::string frmAccountLookup::KeyOf(std::size_t i) const {
  return "A" + std::to_string(chart_.at(i).id);
}

// One pass over the chart: the accounts shown, each after its parent, so a
// fill costs time linear in the chart.
void frmAccountLookup::Fill() {
  const std::string filter = txtSearch->Text();
  const std::size_t n = chart_.size();
  std::vector<char> shown(n, filter.empty() ? 1 : 0);
  std::vector<std::size_t> matches;
  if (!filter.empty()) {
    for (std::size_t i = 0; i < n; ++i) {
      const db::AccountRow& a = chart_.at(i);
      if (!StartsWith(a.number, filter) && a.name.find(filter) == std::string::npos) continue;
      matches.push_back(i);
      for (std::size_t j = i; j != Chart::kNone && !shown[j]; j = chart_.Parent(j)) shown[j] = 1;
    }
  }
  tvwAccount->Clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (!shown[i]) continue;
    const db::AccountRow& a = chart_.at(i);
    const std::size_t parent = chart_.Parent(i);
    const bool folder = chart_.HasChildren(i);
    tvwAccount->AddNode(parent == Chart::kNone ? std::string() : KeyOf(parent), KeyOf(i),
                        a.number + " " + a.name, folder ? kFolder : kLeaf,
                        folder ? kFolderOpen : kLeaf);
  }
  if (filter.empty()) {
    lblCount->SetCaption(fmt::format("共 {} 个科目", n));
    if (!tvwAccount->Roots().empty()) tvwAccount->Roots().front()->SetSelected(true);
    return;
  }
  lblCount->SetCaption(fmt::format("找到 {} 个科目", matches.size()));
  for (const std::size_t i : matches) tvwAccount->NodeByKey(KeyOf(i)).EnsureVisible();
  if (!matches.empty()) tvwAccount->NodeByKey(KeyOf(matches.front())).SetSelected(true);
}

void frmAccountLookup::txtSearch_Change() {
  Fill();
}

std::optional<std::size_t> frmAccountLookup::SelectedAccount() const {
  const ctl::Node* node = tvwAccount->SelectedNode();
  if (node == nullptr) return std::nullopt;
  return chart_.FindById(std::stoi(node->Key().substr(1)));
}

void frmAccountLookup::cmdOK_Click() {
  const std::optional<std::size_t> selected = SelectedAccount();
  if (!selected) {
    platform::Beep();  // nothing to pick
    return;
  }
  picked_ = chart_.at(*selected);
  Close();
}

void frmAccountLookup::cmdCancel_Click() {
  picked_.reset();
  Close();
}

void frmAccountLookup::cmdAdd_Click() {
  std::string parent;
  if (const std::optional<std::size_t> selected = SelectedAccount()) {
    parent = chart_.at(*selected).number;
  }
  frmAccountNew dialog(parent, props_);
  platform::ShowModal(dialog);
  const std::optional<db::AccountRow>& added = dialog.Added();
  if (!added) return;
  chart_.Insert(*added);
  // The new account is found by its number, selected.
  if (txtSearch->Text() == added->number) {
    Fill();
  } else {
    txtSearch->SetText(added->number);  // which fills the tree
  }
  tvwAccount->NodeByKey("A" + std::to_string(added->id)).SetSelected(true);
  // Enter now picks the new account.
  tvwAccount->SetFocus();
}

}  // namespace suite::ledger
