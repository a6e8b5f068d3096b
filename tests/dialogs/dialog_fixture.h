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
#include "platform/class_ids.h"
#include "platform/controls/controls.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "suite/objects/brl.h"
#include "suite/objects/outside_objects.h"
#include "suite/objects/record_set.h"
#include "tests/support/fake_object.h"
#include "tests/support/headless_fixture.h"

namespace dialogs_testing {

// An accounting-item class as GetAuditItem lists it.
struct ItemClass {
  std::string number;
  std::string name;
  platform::Variant id;
};

// A bill field as GetAuditFromBill lists it.
struct BillField {
  std::string name;
  std::string field;
  platform::Variant isEntry;
};

// A record of an accounting-item mapping.
struct Mapped {
  platform::Variant itemClassId;
  std::string fieldName;
  std::string number = "";
  std::string name = "";
  double isEntry = 0;
};

inline platform::ObjectRef MappingList(const std::vector<Mapped>& items) {
  auto list = suite::NewCollection();
  for (const Mapped& m : items) {
    auto rec = suite::NewRecord();
    rec->set("Number", m.number);
    rec->set("Name", m.name);
    rec->set("ItemClassID", m.itemClassId);
    rec->set("FieldName", m.fieldName);
    rec->set("FIsEntry", m.isEntry);
    list->add(platform::Variant(rec));
  }
  return list;
}

// A mapping as one line a record: "Number Name ItemClassID FieldName FIsEntry",
// each value as its type and text.
inline std::vector<std::string> MappingText(const platform::ObjectRef& list) {
  std::vector<std::string> out;
  const int32_t n = platform::Get(list, "Size").ToLong();
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef rec = platform::Get(list, "", {i}).ToObject();
    std::string line;
    for (const char* name : {"Number", "Name", "ItemClassID", "FieldName", "FIsEntry"}) {
      line += (line.empty() ? "" : " | ") + platform::Get(rec, "Value", {name}).Describe();
    }
    out.push_back(line);
  }
  return out;
}

// A fresh registry with the suite's foundation objects (reports reach the
// headless host), a login context, and fakes by ProgID: the application
// connection answers Execute2 from `units`, the template service
// GetAuditItem and GetAuditFromBill from `classes` and `fields`, and the
// system profile gives the reference account set's props string.
class DialogTest : public testing_support::HeadlessTest {
 protected:
  static constexpr const char* kProps = "UserID=1;UserName=管理员;Database=demo.db;";
  static constexpr const char* kRefProps = "UserID=1;Database=ref.db;";

  DialogTest()
      : connectionFactory_(platform::class_id::kAppConnection, connection_.factory()),
        serviceFactory_(platform::class_id::kTemplate, service_.factory()),
        systemFactory_(platform::class_id::kSystemInfo, system_.factory()) {
    component::ResetProcessStateForTesting();
    suite::RegisterOutsideObjects(platform::ClassRegistry::Global());
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", kProps);
    connection_.object->On("Execute2", [this](platform::Args& a) {
      queries.push_back(a.at(0).ToString());
      std::vector<std::vector<platform::Variant>> rows;
      const auto it = units.find(a.at(0).ToString());
      if (it != units.end()) {
        for (const std::string& u : it->second) rows.push_back({platform::Variant(u)});
      }
      return platform::Variant(
          std::make_shared<suite::RecordSet>(std::vector<std::string>{"FCaption"}, rows));
    });
    service_.object->On("GetAuditItem", [this](platform::Args& a) {
      auto list = suite::NewCollection();
      for (const ItemClass& c : classes[a.at(1).ToLong()]) {
        auto rec = suite::NewRecord();
        rec->set("FNumber", c.number);
        rec->set("FName", c.name);
        rec->set("FItemClassID", c.id);
        list->add(platform::Variant(rec));
      }
      return platform::Variant(list);
    });
    service_.object->On("GetAuditFromBill", [this](platform::Args& a) { return BillFields(a); });
    system_.object->Returns("FetchActuralSysProfileValue",
                            platform::Variant(std::string("参考账套*+*") + kRefProps));
  }
  ~DialogTest() override { component::ResetProcessStateForTesting(); }

  // The answer to GetAuditFromBill(class id, bill type, props) from `fields`.
  platform::Variant BillFields(const platform::Args& a) {
    auto list = suite::NewCollection();
    for (const BillField& f : fields[{a.at(0).ToString(), a.at(1).ToLong()}]) {
      auto rec = suite::NewRecord();
      rec->set("FAuditName", f.name);
      rec->set("FAuditField", f.field);
      rec->set("FIsEntry", f.isEntry);
      list->add(platform::Variant(rec));
    }
    return platform::Variant(list);
  }

  // Shows `form` modally; `user` plays the user while it is open.
  template <typename Form>
  void Show(Form& form, const std::function<void(Form&)>& user) {
    windows().WhenOpened(form.Name(), [user](platform::controls::Form& opened) {
      user(dynamic_cast<Form&>(opened));
    });
    platform::ShowModal(form);
  }

  // Summary units by the query that reads them.
  std::map<std::string, std::vector<std::string>> units;
  std::vector<std::string> queries;
  // Item classes by account, bill fields by class id (as text) and bill type.
  std::map<int32_t, std::vector<ItemClass>> classes;
  std::map<std::pair<std::string, int32_t>, std::vector<BillField>> fields;

  testing_support::FakeClass connection_;  // Q5Connection.AppConnection
  testing_support::FakeClass service_;     // XRS_VchTemplate.Template
  testing_support::FakeClass system_;      // XRS_System.SystemInfo

 private:
  platform::ScopedFactory connectionFactory_;
  platform::ScopedFactory serviceFactory_;
  platform::ScopedFactory systemFactory_;
};

}  // namespace dialogs_testing
