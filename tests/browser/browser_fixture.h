#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/frm_tpl_list.h"
#include "browser/registration.h"
#include "component/process_state.h"
#include "component/registration.h"
#include "platform/class_ids.h"
#include "platform/controls/window_host.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_props.h"
#include "suite/objects/brl.h"
#include "suite/objects/outside_objects.h"
#include "suite/objects/record_set.h"
#include "tests/browser/browser_view.h"
#include "tests/support/fake_object.h"
#include "tests/support/headless_fixture.h"

namespace browser_testing {

// A record of the type list that "GetVoucherTplType" answers.
struct TypeRow {
  int32_t tplType;
  int16_t countPrice;  // 0 actual only, 1 planned only, 2 both
  std::string name;
  std::string group;
};

// A template as "GetVchTplList" lists it.
struct TemplateRow {
  int32_t interId;
  std::string billNo;
  std::string name;
  platform::Date date;
  std::string biller;
  int16_t isDefault;
  int16_t isSystem;
};

inline platform::ObjectRef TypeList(const std::vector<TypeRow>& rows) {
  auto list = suite::NewCollection();
  for (const TypeRow& t : rows) {
    auto rec = suite::NewRecord();
    rec->set("TplType", t.tplType);
    rec->set("CountPrice", t.countPrice);
    rec->set("Name", t.name);
    rec->set("GroupName", t.group);
    list->add(platform::Variant(rec));
  }
  return list;
}

inline platform::ObjectRef TemplateRecords(const std::vector<TemplateRow>& rows) {
  std::vector<std::vector<platform::Variant>> values;
  for (const TemplateRow& t : rows) {
    values.push_back({t.interId, t.billNo, t.name, t.date, t.biller, t.isDefault, t.isSystem});
  }
  return std::make_shared<suite::RecordSet>(
      std::vector<std::string>{"FInterID", "FBillNo", "FName", "FDate", "FBillerName", "FIsDefault",
                               "FIsSystem"},
      std::move(values));
}

// The browser with the editor's seam recorded: what each opening would have
// given the editor.
class RecordingBrowser : public browser::frmTplList {
 public:
  std::vector<EditorValues> editors;

 private:
  void OpenEditor(const EditorValues& values) override { editors.push_back(values); }
};

inline std::string Describe(const browser::frmTplList::EditorValues& v) {
  std::string out;
  if (v.CountPrice) out += "CountPrice=" + std::to_string(*v.CountPrice) + " ";
  out += "TplType=" + std::to_string(v.TplType) + " ";
  if (v.TplTypeName) out += "TplTypeName=" + *v.TplTypeName + " ";
  if (v.InterID) out += "InterID=" + std::to_string(*v.InterID) + " ";
  out += std::string("IsNew=") + (v.IsNew ? "true" : "false");
  return out;
}

// A fresh registry with the component, the browser and the suite's foundation
// objects (reports, handled errors and help reach the headless host), a props
// string in the store, and fakes of the template services and the rights
// service that grants everything until told otherwise.
class BrowserTest : public testing_support::HeadlessTest {
 protected:
  static constexpr const char* kProps = "UserID=1;UserName=张三;";

  BrowserTest()
      : serviceFactory_(platform::class_id::kTemplate, service_.factory()),
        updateFactory_(platform::class_id::kTemplateUpdate, update_.factory()),
        accessFactory_(platform::class_id::kAccessCheck, access_.factory()) {
    component::ResetProcessStateForTesting();
    component::RegisterComponentClasses(platform::ClassRegistry::Global());
    browser::RegisterBrowserClasses(platform::ClassRegistry::Global());
    suite::RegisterOutsideObjects(platform::ClassRegistry::Global());
    platform::SharedPropertyStore::Global().Set(
        static_cast<int32_t>(platform::GetCurrentProcessId()), "PropsString", kProps);

    ServeTypesAndTemplates();
    update_.object->On("Delete", [this](platform::Args& a) {
      const int32_t id = a.at(1).ToLong();
      for (auto& [type, rows] : templates_) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [id](const TemplateRow& t) { return t.interId == id; }),
                   rows.end());
      }
      return platform::Variant();
    });
    update_.object->On("SetDefault", [this](platform::Args& a) {
      const int32_t id = a.at(1).ToLong();
      for (auto& [type, rows] : templates_) {
        const bool here = std::any_of(rows.begin(), rows.end(),
                                      [id](const TemplateRow& t) { return t.interId == id; });
        if (!here) continue;
        for (TemplateRow& t : rows) t.isDefault = t.interId == id ? 1 : 0;
      }
      return platform::Variant();
    });
    access_.object->On("checkAccess", [this](platform::Args&) { return rights_(); });
  }
  // Cached objects may be fakes of this test: drop them with the registry.
  ~BrowserTest() override { component::ResetProcessStateForTesting(); }

  // The template service answers from what SetTypes and SetTemplates gave it
  // (again, after a test made it fail).
  void ServeTypesAndTemplates() {
    service_.object->On("GetVoucherTplType", [this](platform::Args&) { return TypeList(types_); });
    service_.object->On("GetVchTplList", [this](platform::Args& a) {
      return TemplateRecords(templates_[{a.at(1).ToInteger(), a.at(2).ToLong()}]);
    });
  }

  // What the template service holds.
  void SetTypes(std::vector<TypeRow> types) { types_ = std::move(types); }
  void SetTemplates(int16_t method, int32_t tplType, std::vector<TemplateRow> rows) {
    templates_[{method, tplType}] = std::move(rows);
  }
  // How the rights service answers (raise a ComError to refuse by error).
  void SetRights(std::function<platform::Variant()> answer) { rights_ = std::move(answer); }

  // Opens a browser of voucher kind `voucherType` modally; `user` plays the
  // user, and the window is closed by its close box if the user left it open.
  void Open(int32_t voucherType, const std::function<void(RecordingBrowser&)>& user) {
    component::gVoucherType = voucherType;
    browser_ = std::make_shared<RecordingBrowser>();
    windows().WhenOpened("frmTplList", [user](platform::controls::Form& form) {
      user(dynamic_cast<RecordingBrowser&>(form));
      if (form.Visible()) form.PressCloseBox();
    });
    platform::ShowModal(*browser_);
  }

  // The editor openings the last browser asked for, described.
  std::vector<std::string> EditorsOpened() const {
    std::vector<std::string> out;
    for (const auto& v : browser_->editors) out.push_back(Describe(v));
    return out;
  }

  // The masks the rights service was asked for, in order.
  std::vector<int32_t> RightsAsked() const {
    std::vector<int32_t> out;
    for (const auto& call : access_.object->CallsTo("checkAccess"))
      out.push_back(call.args.at(3).ToLong());
    return out;
  }

  // The lines the error handler and the error box reached the user with.
  std::vector<std::string> ErrorsShown() {
    std::vector<std::string> out;
    for (const auto& e : ui().handledErrors()) {
      out.push_back("handled " + std::to_string(e.number) + " " + e.description);
    }
    for (const auto& box : ui().boxes()) {
      if (box.icon == platform::MsgIcon::Information) out.push_back("box " + box.text);
    }
    for (const auto& report : ui().reports()) out.push_back("report " + report.errorText);
    return out;
  }

  testing_support::FakeClass service_;  // XRS_VchTemplate.Template
  testing_support::FakeClass update_;   // XRS_VchTemplate.TemplateUpdate
  testing_support::FakeClass access_;   // CstSystemData.AccessCheck
  std::shared_ptr<RecordingBrowser> browser_;

 private:
  platform::ScopedFactory serviceFactory_;
  platform::ScopedFactory updateFactory_;
  platform::ScopedFactory accessFactory_;
  std::vector<TypeRow> types_;
  std::map<std::pair<int16_t, int32_t>, std::vector<TemplateRow>> templates_;
  std::function<platform::Variant()> rights_ = [] { return platform::Variant(true); };
};

}  // namespace browser_testing
