#include "suite/ledger/frm_account_lookup.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "platform/controls/command_button.h"
#include "platform/controls/image_list.h"
#include "platform/controls/keys.h"
#include "platform/controls/label.h"
#include "platform/controls/text_box.h"
#include "platform/controls/tree_view.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/ui.h"
#include "suite/help/help_books.h"
#include "suite/ledger/frm_account_new.h"

namespace suite::ledger {
namespace {

namespace ctl = platform::controls;

// Pictures of the image list: an account with accounts under it, open or
// closed, and one without.
constexpr int kFolder = 1;
constexpr int kFolderOpen = 2;
constexpr int kLeaf = 3;

// The help of the voucher template windows, whose pages tell of the picker.
constexpr int32_t kHelpTopic = 450062;

}  // namespace

void ShowPickerHelp(const std::string& page) {
  try {
    platform::Ui().ShowHelp(kHelpTopic, help::HelpBookFor(kHelpTopic, page));
  } catch (const platform::ComError& e) {
    platform::MsgBox(e.description(), platform::MsgButtons::OK, platform::MsgIcon::Critical,
                     "Lumora提示");
  }
}

frmAccountLookup::frmAccountLookup(const std::vector<db::AccountRow>& accounts, bool dataAccess,
                                   std::string props, std::string current)
    : frmAccountLookup(Chart(accounts), dataAccess, std::move(props), std::move(current)) {}

frmAccountLookup::frmAccountLookup(Chart chart, bool dataAccess, std::string props,
                                   std::string current)
    : Form("frmAccountLookup"),
      chart_(std::move(chart)),
      dataAccess_(dataAccess),
      props_(std::move(props)),
      current_(std::move(current)) {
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
  // The tree holds no node of its own per account: it shows the chart's.
  tvwAccount->SetSource(&nodes_);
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

  SetKeyPreview(true);  // F1 whatever control has the focus
  KeyDown.Connect([](int& keyCode, int) {
    if (keyCode == ctl::key::kF1) ShowPickerHelp("account-picker.html");
  });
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
  // The account the user asked from, selected and in view.
  if (const std::optional<std::size_t> at = chart_.FindByNumber(current_)) {
    if (ctl::Node* node = tvwAccount->SourceNode(*at)) {
      node->SetSelected(true);
      node->EnsureVisible();
    }
  }
  // The search box has the focus: the user types at once.
  txtSearch->SetFocus();
}

std::string frmAccountLookup::ChartNodes::Key(std::size_t node) const {
  return "A" + std::to_string(chart_.Id(node));
}

std::string frmAccountLookup::ChartNodes::Caption(std::size_t node) const {
  std::string caption;
  caption.reserve(chart_.Number(node).size() + 1 + chart_.Name(node).size());
  caption.append(chart_.Number(node)).append(" ").append(chart_.Name(node));
  return caption;
}

int frmAccountLookup::ChartNodes::Image(std::size_t node) const {
  return chart_.HasChildren(node) ? kFolder : kLeaf;
}

int frmAccountLookup::ChartNodes::SelectedImage(std::size_t node) const {
  return chart_.HasChildren(node) ? kFolderOpen : kLeaf;
}

std::optional<std::size_t> frmAccountLookup::ChartNodes::Find(std::string_view key) const {
  // "A" and the account's id, as Key gives it.
  if (key.size() < 2 || (key[0] != 'A' && key[0] != 'a')) return std::nullopt;
  int32_t id = 0;
  const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), id);
  if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  const std::optional<std::size_t> node = chart_.FindById(id);
  // Another spelling of the number ("A007") names no node.
  if (node && Key(*node).size() != key.size()) return std::nullopt;
  return node;
}

// The search filters the tree in place: one pass over the chart marks the
// accounts found, the tree shows them with the accounts above them.
void frmAccountLookup::Fill() {
  const std::string filter = txtSearch->Text();
  if (filter.empty()) {
    tvwAccount->ShowAll();
    lblCount->SetCaption(fmt::format("共 {} 个科目", chart_.size()));
    if (!tvwAccount->Roots().empty()) tvwAccount->Roots().front()->SetSelected(true);
    return;
  }
  const std::size_t n = chart_.size();
  found_.assign(n, 0);  // kept from one keystroke to the next
  // The numbers that begin with the text are one run of the chart, found by
  // halving; only the names outside it are searched.
  const auto [from, to] = chart_.NumberPrefixRange(filter);
  std::fill(found_.begin() + static_cast<std::ptrdiff_t>(from),
            found_.begin() + static_cast<std::ptrdiff_t>(to), 1);
  std::size_t matches = to - from, first = from < to ? from : Chart::kNone;
  const auto searchNames = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (chart_.Name(i).find(filter) == std::string_view::npos) continue;
      found_[i] = 1;
      ++matches;
      if (first == Chart::kNone || i < first) first = i;
    }
  };
  searchNames(0, from);
  searchNames(to, n);
  tvwAccount->ShowOnly(found_);
  lblCount->SetCaption(fmt::format("找到 {} 个科目", matches));
  if (first != Chart::kNone) tvwAccount->SourceNode(first)->SetSelected(true);
}

void frmAccountLookup::txtSearch_Change() {
  Fill();
}

std::optional<std::size_t> frmAccountLookup::SelectedAccount() const {
  const ctl::Node* node = tvwAccount->SelectedNode();
  if (node == nullptr) return std::nullopt;
  return node->SourceIndex() != Chart::kNone ? std::optional<std::size_t>(node->SourceIndex())
                                             : std::nullopt;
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
    parent = std::string(chart_.Number(*selected));
  }
  frmAccountNew dialog(parent, props_);
  platform::ShowModal(dialog);
  const std::optional<db::AccountRow>& added = dialog.Added();
  if (!added) return;
  chart_.Insert(*added);
  tvwAccount->SourceChanged();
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
