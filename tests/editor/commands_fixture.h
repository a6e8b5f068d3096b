#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "platform/variant.h"
#include "suite/objects/brl.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fake_object.h"

namespace editor_testing {

// A value of a record as the tests show it: "Long 5", "String \"T1\"", a list
// as "list of N", nothing as "Nothing".
inline std::string Shown(const platform::Variant& v) {
  if (!v.IsObject()) return v.Describe();
  const platform::ObjectRef obj = v.ToObject();
  if (!obj) return "Nothing";
  if (auto list = platform::As<suite::BrlCollection>(obj)) {
    return "list of " + std::to_string(list->size());
  }
  return obj->TypeName();
}

// A record's values in the order they were set: "FInterID Long 0, FBillNo ...".
inline std::string RecordText(const platform::ObjectRef& record) {
  std::string out;
  for (const auto& [name, value] : platform::As<suite::BrlRecord>(record)->fields()) {
    out += (out.empty() ? "" : ", ") + name + " " + Shown(value);
  }
  return out;
}

// The editor with the services of its commands faked as well: the update
// service (Save answers 41 for a new template, else the id it was sent), the
// ledger data object (AccessCheck answers from `ledgerRights`), the user-rights
// service (checkAccess answers `newRight`), and the clock fixed at
// 2024-05-06 14:05:09.
class CommandsTest : public EditorTest {
 protected:
  struct Sent {
    std::string props;
    bool isNew;
    platform::ObjectRef record;
  };

  CommandsTest()
      : updateFactory_(platform::class_id::kTemplateUpdate, update_.factory()),
        ledgerFactory_(platform::class_id::kGLData, ledger_.factory()),
        rightsFactory_(platform::class_id::kAccessCheck, rights_.factory()) {
    platform::SetFixedNow(platform::Date::FromParts(2024, 5, 6, 14, 5, 9));
    update_.object->On("Save", [this](platform::Args& a) {
      sent.push_back({a.at(0).ToString(), a.at(1).ToBool(), a.at(2).ToObject()});
      if (saveError) platform::Raise(saveError->first, saveError->second);
      const int32_t id =
          platform::As<suite::BrlRecord>(a.at(2).ToObject())->value("FInterID").ToLong();
      return platform::Variant(a.at(1).ToBool() ? int32_t{41} : id);
    });
    ledger_.object->On("AccessCheck", [this](platform::Args& a) {
      ledgerAsked.push_back(testing_support::DescribeArgs(a));
      return platform::Variant(ledgerRights[a.at(2).ToLong()]);
    });
    rights_.object->On("checkAccess",
                       [this](platform::Args&) { return platform::Variant(newRight); });
  }
  ~CommandsTest() override { platform::SetFixedNow(std::nullopt); }

  // The boxes shown so far: "[title] text (buttons, icon)".
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : ui().boxes()) {
      out.push_back("[" + b.title + "] " + b.text + " (" + platform::MsgButtonsName(b.buttons) +
                    ", " + platform::MsgIconName(b.icon) + ")");
    }
    return out;
  }

  // The user fills row r of a new template: an account given by its number,
  // the direction, the amount source, and (row 1) a summary.
  static void FillRow(TestEditor& e, int r, const char* source, const char* account,
                      const char* direction, const char* amount) {
    platform::controls::Grid& g = e.Grid();
    g.ChooseItem(1, r, g.FindItem(1, r, source));
    if (account != nullptr) {
      g.ClickCell(2, r);
      g.TypeIntoCell(account);
    }
    g.ChooseItem(3, r, g.FindItem(3, r, direction));
    g.ChooseItem(4, r, g.FindItem(4, r, amount));
    if (r == 1) {
      e.summaryToWrite = "合同编号";
      g.ClickButtonCell(5, r);
      e.summaryToWrite.clear();
    }
  }
  // A complete new template T9 "新模板" in group 记: a debit of account 1002
  // and a credit from the supplier, both 合同金额.
  static void FillNewTemplate(TestEditor& e) {
    e.FindAs<platform::controls::QvText>("txtTplNo")->Type("T9");
    e.FindAs<platform::controls::QvText>("txtTplName")->Type("新模板");
    e.FindAs<platform::controls::ComboBox>("cmbVchGroup")->Choose(0);
    FillRow(e, 1, "指定科目", "1002", "借", "合同金额");
    e.Grid().ClickCell(1, 2);
    FillRow(e, 2, "供应商往来科目", nullptr, "贷", "合同金额");
  }

  testing_support::FakeClass update_;  // XRS_VchTemplate.TemplateUpdate
  testing_support::FakeClass ledger_;  // LdgView.GLData
  testing_support::FakeClass rights_;  // CstSystemData.AccessCheck
  std::vector<Sent> sent;
  std::optional<std::pair<int32_t, std::string>> saveError;
  std::map<int32_t, bool> ledgerRights = {{0x400000, true}, {0x200000, true}, {0x20000, true}};
  std::vector<std::string> ledgerAsked;
  bool newRight = true;

 private:
  platform::ScopedFactory updateFactory_;
  platform::ScopedFactory ledgerFactory_;
  platform::ScopedFactory rightsFactory_;
};

// F7 in the account cell: the ledger's picker on the reference account set.
class AccountLookupTest : public CommandsTest {
 protected:
  static constexpr const char* kReference = "UserID=1;Database=参照.db;";

  AccountLookupTest()
      : infoFactory_(platform::class_id::kSystemInfo, systemInfo_.factory()),
        viewFactory_(platform::class_id::kGLView, view_.factory()) {
    systemInfo_.object->On("FetchActuralSysProfileValue", [](platform::Args&) {
      return platform::Variant(std::string("参照*+*") + kReference);
    });
    view_.object->On("AccountLookup", [this](platform::Args&) {
      seenProps.push_back(StoreProps());
      if (pickerError) platform::Raise(pickerError->first, pickerError->second);
      auto account = std::make_shared<testing_support::FakeObject>("Account");
      account->Returns("Number", platform::Variant(pick)).Returns("Name", platform::Variant("?"));
      auto result = std::make_shared<testing_support::FakeObject>("LookupResult");
      result->Returns("ReturnOK", platform::Variant(!pick.empty()))
          .Returns("ReturnObject", platform::Variant(account));
      return platform::Variant(std::static_pointer_cast<platform::Object>(result));
    });
  }
  static std::string StoreProps() {
    return platform::SharedPropertyStore::Global()
        .Get(static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString")
        .ToString();
  }

  std::string pick;  // the number the user picks; empty: the picker is cancelled
  std::optional<std::pair<int32_t, std::string>> pickerError;
  std::vector<std::string> seenProps;
  testing_support::FakeClass systemInfo_;
  testing_support::FakeClass view_;

 private:
  platform::ScopedFactory infoFactory_;
  platform::ScopedFactory viewFactory_;
};

}  // namespace editor_testing
