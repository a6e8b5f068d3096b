#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component/process_state.h"
#include "editor/frm_template.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "suite/objects/brl.h"
#include "suite/objects/outside_objects.h"
#include "tests/support/fake_object.h"
#include "tests/support/headless_fixture.h"

namespace editor_testing {

// A choice of a server list: "ID" and "Name" (amount sources also carry a bill
// type and a sample amount).
struct Choice {
  int32_t id;
  std::string name;
  int32_t billType = 0;
  int16_t sample = 0;
};

struct Account {
  int32_t id;
  std::string number;
  std::string name;
};

// A stored entry as Load gives it.
struct StoredEntry {
  int32_t source;
  int32_t accId;
  std::string accNumber;
  std::string accName;
  int16_t dc;
  int32_t amountFrom;
  int32_t billType;
  int16_t sample;
  std::string note;
  std::string reference = "";
  int32_t merge = 0;
  int mappings = 0;  // accounting-item records in its Aduit
};

struct StoredTemplate {
  int32_t id;
  std::string billNo;
  std::string name;
  int32_t tplType = 101;
  std::string typeName = "合同登记";
  int16_t countPrice = 1;
  int32_t groupId = 1;
  int16_t isDefault = 0;
  int16_t isSystem = 0;
  platform::Date date = platform::Date::FromParts(2024, 1, 2, 10, 30);
  int32_t billerId = 2;
  std::string billerName = "张会计";
  std::vector<StoredEntry> entries;
};

inline platform::ObjectRef ChoiceList(const std::vector<Choice>& choices, bool amounts) {
  auto list = suite::NewCollection();
  for (const Choice& c : choices) {
    auto rec = suite::NewRecord();
    rec->set("ID", c.id);
    rec->set("Name", c.name);
    if (amounts) {
      rec->set("FBillType", c.billType);
      rec->set("FSampleAmount", c.sample);
    }
    list->add(platform::Variant(rec));
  }
  return list;
}

inline platform::ObjectRef AccountList(const std::vector<Account>& accounts) {
  auto list = suite::NewCollection();
  for (const Account& a : accounts) {
    auto rec = suite::NewRecord();
    rec->set("ID", a.id);
    rec->set("Number", a.number);
    rec->set("Name", a.name);
    list->add(platform::Variant(rec));
  }
  return list;
}

inline platform::ObjectRef TemplateRecord(const StoredTemplate& t) {
  auto rec = suite::NewRecord();
  rec->set("FInterID", t.id);
  rec->set("FBillNo", t.billNo);
  rec->set("FName", t.name);
  rec->set("FTplType", t.tplType);
  rec->set("FTplTypeName", t.typeName);
  rec->set("FCountPrice", t.countPrice);
  rec->set("FGroupID", t.groupId);
  rec->set("FIsDefault", t.isDefault);
  rec->set("FIsSystem", t.isSystem);
  rec->set("FDate", t.date);
  rec->set("FBillerID", t.billerId);
  rec->set("FBillerName", t.billerName);
  auto entries = suite::NewCollection();
  for (const StoredEntry& e : t.entries) {
    auto entry = suite::NewRecord();
    entry->set("FAccProperty", e.source);
    entry->set("FAccID", e.accId);
    entry->set("FAccNumber", e.accNumber);
    entry->set("FAccName", e.accName);
    entry->set("FAccDC", e.dc);
    entry->set("FAmountFrom", e.amountFrom);
    entry->set("FBillType", e.billType);
    entry->set("FSampleAmount", e.sample);
    entry->set("FNote", e.note);
    entry->set("FReferenceAcct", e.reference);
    entry->set("FIsMergeEntry", e.merge);
    auto mapping = suite::NewCollection();
    for (int m = 1; m <= e.mappings; ++m) {
      auto item = suite::NewRecord();
      item->set("ItemClassID", std::to_string(m));
      mapping->add(platform::Variant(item));
    }
    entry->set("Aduit", platform::Variant(mapping));
    entries->add(platform::Variant(entry));
  }
  rec->set("Entrys", platform::Variant(entries));
  return rec;
}

// A stored template of type 101, actual cost; the system one made by the administrator.
inline StoredTemplate Stored(int32_t id, std::string billNo, std::string name, int32_t groupId,
                             int16_t isSystem, std::vector<StoredEntry> entries) {
  StoredTemplate t;
  t.id = id;
  t.billNo = std::move(billNo);
  t.name = std::move(name);
  t.groupId = groupId;
  t.isSystem = isSystem;
  if (isSystem == 1) {
    t.date = platform::Date::FromParts(2023, 12, 1, 8, 0);
    t.billerId = 1;
    t.billerName = "管理员";
  }
  t.entries = std::move(entries);
  return t;
}

// The editor with the seams of the dialogs and the lookup recorded. The
// summary seam plays a user who writes the scripted summary in the dialog;
// with realDialogs the seams open the editor's own dialogs.
class TestEditor : public editor::frmTemplate {
 public:
  std::vector<std::string> seams;
  std::string summaryToWrite;
  bool realDialogs = false;

  using frmTemplate::EntryAt;
  platform::controls::Grid& Grid() { return Spread(); }

 protected:
  void EditSummary(int32_t row) override {
    seams.push_back("summary " + std::to_string(row));
    if (realDialogs) return frmTemplate::EditSummary(row);
    if (summaryToWrite.empty()) return;
    EntryAt(row)->FNote = summaryToWrite;
    MarkChanged();
  }
  void EditAccountingItems(int32_t row) override {
    seams.push_back("items " + std::to_string(row));
    if (realDialogs) frmTemplate::EditAccountingItems(row);
  }
  void LookUpAccount() override {
    seams.push_back("lookup");
    if (realLookup) frmTemplate::LookUpAccount();
  }

 public:
  // Runs the ledger's account lookup behind the recorded seam.
  bool realLookup = false;
};

// A fresh registry with the suite's foundation objects (reports and boxes
// reach the headless host), a props string in the store, a logged-in user, and
// a fake template service answering from the data below.
class EditorTest : public testing_support::HeadlessTest {
 protected:
  static constexpr const char* kProps = "UserID=1;UserName=管理员;";

  EditorTest() : serviceFactory_(platform::class_id::kTemplate, service_.factory()) {
    component::ResetProcessStateForTesting();
    suite::RegisterOutsideObjects(platform::ClassRegistry::Global());
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", kProps);
    component::gUserID = 1;
    component::gUserName = "管理员";
    Serve();
  }
  ~EditorTest() override { component::ResetProcessStateForTesting(); }

  void Serve() {
    auto& s = *service_.object;
    s.On("GetVoucherGroup", [this](platform::Args&) {
      auto list = suite::NewCollection();
      for (const auto& [id, name] : groups) {
        auto rec = suite::NewRecord();
        rec->set("FName", name);
        rec->set("FGroupID", id);
        list->add(platform::Variant(rec));
      }
      return platform::Variant(list);
    });
    s.On("GetAccountFrom", [this](platform::Args& a) {
      return platform::Variant(ChoiceList(accountSources[a.at(1).ToLong()], false));
    });
    s.On("GetAmountInfo", [this](platform::Args& a) {
      return platform::Variant(
          ChoiceList(amountSources[{a.at(1).ToLong(), a.at(2).ToInteger()}], true));
    });
    s.On("GetAccount",
         [this](platform::Args&) { return platform::Variant(AccountList(accounts)); });
    s.On("Load", [this](platform::Args& a) {
      const auto it = templates.find(a.at(1).ToLong());
      if (it == templates.end()) platform::Raise(-2147217900, "模板不存在");
      return platform::Variant(TemplateRecord(it->second));
    });
  }

  // Opens an editor modally; `user` plays the user while it is open, and the
  // editor is closed by its close box if the user left it open (changes
  // dropped).
  void Open(const std::function<void(TestEditor&)>& setUp,
            const std::function<void(TestEditor&)>& user) {
    editor_ = std::make_shared<TestEditor>();
    setUp(*editor_);
    windows().WhenOpened("frmTemplate", [this, user](platform::controls::Form& form) {
      auto& editor = dynamic_cast<TestEditor&>(form);
      user(editor);
      if (!form.Visible()) return;
      // The close box asks about unsaved changes: the user drops them.
      if (editor.IsChanged()) ui().Answer(platform::MsgResult::No);
      form.PressCloseBox();
    });
    platform::ShowModal(*editor_);
  }
  // A stored template, as the browser opens it.
  void OpenStored(int32_t id, const std::function<void(TestEditor&)>& user) {
    Open(
        [id](TestEditor& e) {
          e.SetTplType(101);
          e.SetInterID(id);
          e.SetIsNew(false);
        },
        user);
  }
  // A new template of type 101 under costing method `countPrice`.
  void OpenNew(const std::function<void(TestEditor&)>& user, int16_t countPrice = 1) {
    Open(
        [countPrice](TestEditor& e) {
          e.SetCountPrice(countPrice);
          e.SetTplType(101);
          e.SetTplTypeName("合同登记");
          e.SetIsNew(true);
        },
        user);
  }

  // Data the fake service answers with.
  std::map<int32_t, std::string> groups = {{1, "记"}, {3, "付"}};
  std::map<int32_t, std::vector<Choice>> accountSources = {
      {101, {{1, "成本科目对应科目"}, {2, "指定科目"}, {3, "供应商往来科目"}}}};
  std::map<std::pair<int32_t, int16_t>, std::vector<Choice>> amountSources = {
      {{101, 0}, {{1, "合同金额", 1, 100}, {2, "合同税额", 1, 17}, {3, "结算金额", 3, 100}}},
      {{101, 1}, {{11, "计划成本金额", 1, 100}}}};
  std::vector<Account> accounts = {
      {11, "1002", "银行存款"}, {12, "2202", "应付账款"}, {13, "5001.01", "开发成本-土建"}};
  // 7: a template of two entries, an account given in the first; 9: a
  // system template of three entries.
  std::map<int32_t, StoredTemplate> templates = {
      {7, Stored(7, "T001", "合同登记(标准)", 3, 0,
                 {{2, 13, "5001.01", "开发成本-土建", 1, 1, 1, 100, "合同编号", "", 1, 2},
                  {3, 0, "", "", 0, 1, 1, 100, "", "参考: 应付账款", 0, 0}})},
      {9, Stored(9, "SYS-201", "付款(系统标准)", 1, 1,
                 {{2, 12, "2202", "应付账款", 1, 2, 1, 17, "付款", "", 0, 1},
                  {3, 0, "", "", 0, 1, 1, 100, "", "", 0, 0},
                  {2, 11, "1002", "银行存款", 0, 1, 1, 100, "", "银行", 1, 0}})},
  };

  testing_support::FakeClass service_;  // XRS_VchTemplate.Template
  std::shared_ptr<TestEditor> editor_;

 private:
  platform::ScopedFactory serviceFactory_;
};

}  // namespace editor_testing
