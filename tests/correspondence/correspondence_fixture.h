#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/process_state.h"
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

namespace correspondence_testing {

// A cost charge as GetChargeCorrespond lists it, with its stored account.
struct Charge {
  std::string code;
  std::string name;
  std::string account = "";
  std::string description = "";
  // The version of its correspondence, as a service that keeps versions
  // lists it; none for one that keeps none.
  std::optional<int32_t> version = std::nullopt;
};

// An account of the reference account set as GetAccount and
// GetAccountsByNumber list it.
struct Account {
  int32_t id;
  std::string number;
  std::string name;
};

// An accounting-item class as GetAuditItem lists it.
struct ItemClass {
  std::string number;
  std::string name;
  platform::Variant id;
};

// A fresh registry with the suite's foundation objects, a login context, and
// fakes by ProgID: the template service answers GetChargeCorrespond,
// GetAccount (and GetAccountsByNumber) and GetAuditItem from `charges`,
// `accounts` and `classes`; the
// update service keeps what SaveChargeCorrespond was sent; the system
// profile answers from `profile` and keeps what FreshSysProfile stores; the
// ledger view's picker picks `pick` (nothing when empty).
class CorrespondenceTest : public testing_support::HeadlessTest {
 protected:
  static constexpr const char* kProps = "UserID=1;UserName=管理员;Database=demo.db;";
  static constexpr const char* kRefProps = "UserID=1;Database=ref.db;";

  CorrespondenceTest()
      : serviceFactory_(platform::class_id::kTemplate, service_.factory()),
        updateFactory_(platform::class_id::kTemplateUpdate, update_.factory()),
        infoFactory_(platform::class_id::kSystemInfo, systemInfo_.factory()),
        systemUpdateFactory_(platform::class_id::kSystemUpdate, systemUpdate_.factory()),
        viewFactory_(platform::class_id::kGLView, view_.factory()) {
    component::ResetProcessStateForTesting();
    suite::RegisterOutsideObjects(platform::ClassRegistry::Global());
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", kProps);
    profile["RefAccount"] = std::string("参考账套*+*") + kRefProps;

    service_.object->On("GetChargeCorrespond", [this](platform::Args&) {
      auto list = suite::NewCollection();
      for (const Charge& c : charges) {
        auto rec = suite::NewRecord();
        rec->set("FChargeCode", c.code);
        rec->set("FChargeName", c.name);
        rec->set("FChargeCode2", c.account);
        rec->set("FDescription", c.description);
        if (c.version) rec->set("FVersion", *c.version);
        list->add(platform::Variant(rec));
      }
      auto result = suite::NewRecord();
      result->set("CostCharge", platform::Variant(list));
      return platform::Variant(result);
    });
    service_.object->On("GetAccount", [this](platform::Args&) {
      auto list = suite::NewCollection();
      for (const Account& a : accounts) {
        auto rec = suite::NewRecord();
        rec->set("ID", a.id);
        rec->set("Number", a.number);
        rec->set("Name", a.name);
        list->add(platform::Variant(rec));
      }
      return platform::Variant(list);
    });
    // The accounts of the numbers asked (an array, or one number), in list order.
    service_.object->On("GetAccountsByNumber", [this](platform::Args& a) {
      std::vector<std::string> asked;
      if (a.at(1).IsArray()) {
        for (const platform::Variant& v : a.at(1).ToArray()) asked.push_back(v.ToString());
      } else {
        asked.push_back(a.at(1).ToString());
      }
      auto list = suite::NewCollection();
      for (const Account& account : accounts) {
        if (std::find(asked.begin(), asked.end(), account.number) == asked.end()) continue;
        auto rec = suite::NewRecord();
        rec->set("ID", account.id);
        rec->set("Number", account.number);
        rec->set("Name", account.name);
        list->add(platform::Variant(rec));
      }
      return platform::Variant(list);
    });
    service_.object->On("GetAuditItem", [this](platform::Args&) {
      auto list = suite::NewCollection();
      for (const ItemClass& c : classes) {
        auto rec = suite::NewRecord();
        rec->set("FNumber", c.number);
        rec->set("FName", c.name);
        rec->set("FItemClassID", c.id);
        list->add(platform::Variant(rec));
      }
      return platform::Variant(list);
    });
    update_.object->On("SaveChargeCorrespond", [this](platform::Args& a) {
      if (saveError) platform::Raise(saveError->first, saveError->second);
      const platform::ObjectRef list = a.at(1).ToObject();
      saved.push_back(Rows(list));
      // A service that keeps versions gives each change's new one back.
      for (int32_t i = 1; i <= platform::Get(list, "Size").ToLong(); ++i) {
        const auto rec =
            std::dynamic_pointer_cast<suite::BrlRecord>(platform::Get(list, "", {i}).ToObject());
        if (rec && rec->has("FVersion")) {
          rec->set("FVersion", rec->value("FVersion").ToLong() + 1);
        }
      }
      return platform::Variant();
    });
    systemInfo_.object->On("FetchActuralSysProfileValue", [this](platform::Args& a) {
      const auto found = profile.find(a.at(2).ToString());
      return platform::Variant(found == profile.end() ? std::string() : found->second);
    });
    systemUpdate_.object->On("FreshSysProfile", [this](platform::Args& a) {
      if (storeError) platform::Raise(storeError->first, storeError->second);
      profile[a.at(2).ToString()] = a.at(3).ToString();
      return platform::Variant();
    });
    view_.object->On("AccountLookup", [this](platform::Args&) {
      propsDuringPick = StoreProps();
      auto account = std::make_shared<testing_support::FakeObject>("Account");
      account->Returns("Number", platform::Variant(pick.first))
          .Returns("Name", platform::Variant(pick.second));
      auto result = std::make_shared<testing_support::FakeObject>("LookupResult");
      result->Returns("ReturnOK", platform::Variant(!pick.first.empty()))
          .Returns("ReturnObject", platform::Variant(account));
      return platform::Variant(std::static_pointer_cast<platform::Object>(result));
    });
  }
  ~CorrespondenceTest() override { component::ResetProcessStateForTesting(); }

  // A list sent to SaveChargeCorrespond, one line a record:
  // "cost charge -> account: description", and " @version" read when the
  // record carries one.
  static std::vector<std::string> Rows(const platform::ObjectRef& list) {
    std::vector<std::string> out;
    const int32_t n = platform::Get(list, "Size").ToLong();
    for (int32_t i = 1; i <= n; ++i) {
      const platform::ObjectRef rec = platform::Get(list, "", {i}).ToObject();
      const auto value = [&rec](const char* name) {
        return platform::Get(rec, "Value", {name}).ToText();
      };
      std::string line =
          value("FCostChargeCode") + " -> " + value("FChargeCode") + ": " + value("FDescription");
      const auto brl = std::dynamic_pointer_cast<suite::BrlRecord>(rec);
      if (brl && brl->has("FVersion")) line += " @" + value("FVersion");
      out.push_back(line);
    }
    return out;
  }

  static std::string StoreProps() {
    return platform::SharedPropertyStore::Global()
        .Get(static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString")
        .ToString();
  }

  // Shows `form` modally; `user` plays the user while it is open.
  template <typename Form>
  void Show(Form& form, const std::function<void(Form&)>& user) {
    windows().WhenOpened(form.Name(), [user](platform::controls::Form& opened) {
      user(dynamic_cast<Form&>(opened));
    });
    platform::ShowModal(form);
  }

  // The message boxes shown so far: "[title] text (icon, buttons)".
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& box : ui().boxes()) {
      out.push_back("[" + box.title + "] " + box.text + " (" + platform::MsgIconName(box.icon) +
                    ", " + platform::MsgButtonsName(box.buttons) + ")");
    }
    return out;
  }

  std::vector<Charge> charges;
  std::vector<Account> accounts;
  std::vector<ItemClass> classes;
  std::map<std::string, std::string> profile;   // FDC values by key
  std::vector<std::vector<std::string>> saved;  // each SaveChargeCorrespond's rows
  std::optional<std::pair<int32_t, std::string>> saveError;
  std::optional<std::pair<int32_t, std::string>> storeError;
  std::pair<std::string, std::string> pick;  // number and name the picker gives
  std::string propsDuringPick;

  testing_support::FakeClass service_;       // XRS_VchTemplate.Template
  testing_support::FakeClass update_;        // XRS_VchTemplate.TemplateUpdate
  testing_support::FakeClass systemInfo_;    // XRS_System.SystemInfo
  testing_support::FakeClass systemUpdate_;  // XRS_System.SystemUpdate
  testing_support::FakeClass view_;          // LdgView.GLView

 private:
  platform::ScopedFactory serviceFactory_;
  platform::ScopedFactory updateFactory_;
  platform::ScopedFactory infoFactory_;
  platform::ScopedFactory systemUpdateFactory_;
  platform::ScopedFactory viewFactory_;
};

}  // namespace correspondence_testing
