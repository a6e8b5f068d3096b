#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/tree_source.h"
#include "suite/db/store.h"
#include "suite/ledger/chart.h"

namespace platform::controls {
class CommandButton;
class ImageList;
class Label;
class Node;
class TextBox;
class TreeView;
}  // namespace platform::controls

namespace suite::ledger {

// The ledger's account picker "会计科目": the chart of accounts as a tree by
// level, a search box that filters as the user types (an account shows when
// its number begins with the text or its name holds it, with the accounts
// above it), OK (the default button) and Cancel (the cancel button). Enter
// or a double-click picks the selected account, Esc or the close box
// cancels. With data access the user may also add an account (新增科目).
// It opens on the account the caller names (the one in the cell the user
// asked from), selected and in view; else on the first account. F1 opens the
// picker's help page.
//
// Controls: txtSearch, tvwAccount (nodes keyed "A" and the account id,
// captioned "number name"), lblCount, cmdAdd, cmdOK, cmdCancel.
class frmAccountLookup : public platform::controls::Form {
 public:
  // `props` names the database accounts are added to; `current` is the
  // number of the account to open on ("" for none).
  frmAccountLookup(Chart chart, bool dataAccess, std::string props, std::string current = {});
  frmAccountLookup(const std::vector<db::AccountRow>& accounts, bool dataAccess, std::string props,
                   std::string current = {});
  ~frmAccountLookup() override;

  // The account picked, once the window is closed; nothing when cancelled.
  const std::optional<db::AccountRow>& Picked() const { return picked_; }

 private:
  void Form_Load();
  void Fill();
  void txtSearch_Change();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdAdd_Click();
  std::optional<std::size_t> SelectedAccount() const;

  // The tree's nodes are the chart's accounts, in its order.
  class ChartNodes : public platform::controls::TreeSource {
   public:
    explicit ChartNodes(const Chart& chart) : chart_(chart) {}
    std::size_t Count() const override { return chart_.size(); }
    std::size_t Parent(std::size_t node) const override { return chart_.Parent(node); }
    std::size_t SubtreeEnd(std::size_t node) const override { return chart_.SubtreeEnd(node); }
    std::string Key(std::size_t node) const override;
    std::string Caption(std::size_t node) const override;
    int Image(std::size_t node) const override;
    int SelectedImage(std::size_t node) const override;
    std::optional<std::size_t> Find(std::string_view key) const override;

   private:
    const Chart& chart_;
  };

  Chart chart_;
  ChartNodes nodes_{chart_};
  std::vector<char> found_;  // the accounts the search found, one flag each
  bool dataAccess_;
  std::string props_;
  std::string current_;
  std::optional<db::AccountRow> picked_;

  // Controls. Owned by the window.
  platform::controls::TextBox* txtSearch = nullptr;
  platform::controls::ImageList* imlAccount = nullptr;
  platform::controls::TreeView* tvwAccount = nullptr;
  platform::controls::Label* lblCount = nullptr;
  platform::controls::CommandButton* cmdAdd = nullptr;
  platform::controls::CommandButton* cmdOK = nullptr;
  platform::controls::CommandButton* cmdCancel = nullptr;
};

// Opens the help of the picker's windows on `page` ("account-picker.html");
// a failure is told in a message box.
void ShowPickerHelp(const std::string& page);

}  // namespace suite::ledger
