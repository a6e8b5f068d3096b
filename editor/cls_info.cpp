/*
 * Resolves typed account text lazily. LookUpInfo reads the account list when none is kept and
 * builds the index when it is stale, then copies three fields of the match into a new record.
 * Reading a new list marks the index stale, and ClearAcctInfo drops both the list and the index.
 */
#include "editor/cls_info.h"

#include "component/outside/brl.h"
#include "component/outside/error_report.h"
#include "component/xr_module.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace editor {

void clsInfo::ClearAcctInfo() {
  accounts_.reset();
  firstPosition_.clear();
  indexed_ = false;
}

void clsInfo::ReadAccounts() {
  const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
  platform::Args args{component::RefAccountPropsString()};
  platform::ObjectRef list = platform::CallByRef(service, "GetAccount", args).ToObject();
  // A null list raises an error, so it ends in LookUpInfo's handler and is never kept.
  if (!list) platform::Raise(platform::err::kObjectNotSet);
  accounts_ = std::move(list);
  indexed_ = false;
}

void clsInfo::BuildIndex() {
  firstPosition_.clear();
  const int32_t n = component::ListSize(accounts_);
  // Each account adds at most two keys, its number and its name.
  firstPosition_.reserve(static_cast<std::size_t>(n) * 2);
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef rec = component::ListItem(accounts_, i).ToObject();
    // emplace keeps the first position a text was seen at.
    firstPosition_.emplace(component::RecordValue(rec, "Number").ToText(), i);
    firstPosition_.emplace(component::RecordValue(rec, "Name").ToText(), i);
  }
  indexed_ = true;
}

platform::ObjectRef clsInfo::LookUpInfo(std::string text, int32_t /*kind*/) {
  try {
    if (!accounts_) ReadAccounts();
    if (!indexed_) BuildIndex();
    const auto found = firstPosition_.find(text);
    // Text that matches nothing gives a null record without any error report.
    if (found == firstPosition_.end()) return nullptr;
    const platform::ObjectRef account = component::ListItem(accounts_, found->second).ToObject();
    const platform::ObjectRef copy = component::NewBrlRecord();
    // Returning a copy keeps callers' changes out of the kept list.
    for (const char* name : {"ID", "Number", "Name"}) {
      component::SetRecordValue(copy, name, component::RecordValue(account, name));
    }
    return copy;
  } catch (const platform::ComError& e) {
    // An index half built is rebuilt at the next resolution.
    firstPosition_.clear();
    indexed_ = false;
    component::ReportError({}, e.description());
    return nullptr;
  }
}

}  // namespace editor
