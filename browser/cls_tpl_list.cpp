#include "browser/cls_tpl_list.h"

#include <optional>
#include <string>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/error_report.h"
#include "component/process_state.h"
#include "platform/class_ids.h"
#include "platform/controls/list_view.h"
#include "platform/controls/tree_view.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace browser {
namespace {

using platform::ObjectRef;
using platform::Variant;
using platform::controls::Node;
using platform::controls::TreeView;

// Types that have no place under a costing method.
constexpr int32_t kCostSharingType = -4000;
constexpr int32_t kSettlementType = 301;

// A type record's "CountPrice": for which costing methods it has templates.
constexpr int16_t kPlannedOnly = 1;
constexpr int16_t kBothMethods = 2;

constexpr const char* kDateFormat = "yyyy-mm-dd hh:mm:ss";
constexpr const char* kListErrorPrefix = "填写模板列表发生错误：";

std::string RootKey(int position) {
  return "R" + std::to_string(position);
}

std::string TypeKey(int method, int32_t tplType) {
  return "R" + std::to_string(method) + "gi" + std::to_string(tplType);
}

Node& AddTypeNode(TreeView& tree, const std::string& parentKey, int method, int32_t tplType,
                  std::string caption) {
  return tree.AddNode(parentKey, TypeKey(method, tplType), std::move(caption), image::kTypeNode,
                      image::kTypeNodeSelected);
}

// The service's type list. A list of 2,000 types is read at start, so its
// records are taken in one call and each field's name is made into an
// argument list once, not once per read.
class TypeRecords {
 public:
  explicit TypeRecords(const ObjectRef& list) : records_(component::ListItems(list).ToArray()) {}

  int32_t size() const { return static_cast<int32_t>(records_.size()); }
  // Fields of the record at 1-based position i.
  int32_t TplType(int32_t i) { return Field(i, tplType_).ToLong(); }
  int16_t CountPrice(int32_t i) { return Field(i, countPrice_).ToInteger(); }
  std::string Name(int32_t i) { return Field(i, name_).TakeText(); }
  std::string GroupName(int32_t i) { return Field(i, groupName_).TakeText(); }

 private:
  Variant Field(int32_t i, platform::Args& name) {
    return platform::GetByRef(records_.at(static_cast<std::size_t>(i - 1)).ToObject(), "Value",
                              name);
  }

  platform::VariantArray records_;
  platform::Args tplType_{"TplType"}, countPrice_{"CountPrice"}, name_{"Name"},
      groupName_{"GroupName"};
};

// Layout 1: all of the actual-cost root, then all of the planned-cost root.
void AddCostingMethodLayout(TreeView& tree, TypeRecords& records) {
  const char* const captions[] = {"实际成本法部分", "计划成本法部分"};
  for (int method = 1; method <= 2; ++method) {
    const std::string root = RootKey(method);
    tree.AddNode("", root, captions[method - 1], image::kTypeNode, image::kTypeNodeSelected);
    for (int32_t i = 1; i <= records.size(); ++i) {
      const int32_t tplType = records.TplType(i);
      if (tplType == kCostSharingType || tplType == kSettlementType) continue;
      const int16_t countPrice = records.CountPrice(i);
      if (countPrice != method - 1 && countPrice != kBothMethods) continue;
      Node& node = AddTypeNode(tree, root, method, tplType, records.Name(i));
      if (i == 1 && method == 1) node.EnsureVisible();
    }
  }
}

// Layout 2: a root per run of records of one group, keyed by the position of
// the run's first record; a group that comes back starts a further root. The
// first record always opens a root, even when its group name is empty, so
// that no type is left without a parent.
void AddGroupLayout(TreeView& tree, TypeRecords& records) {
  std::optional<std::string> group;
  std::string root;
  for (int32_t i = 1; i <= records.size(); ++i) {
    const std::string groupName = records.GroupName(i);
    if (!group || groupName != *group) {
      group = groupName;
      root = RootKey(i);
      tree.AddNode("", root, groupName, image::kTypeNode, image::kTypeNodeSelected);
    }
    const int32_t tplType = records.TplType(i);
    const std::string name = records.Name(i);
    const int16_t countPrice = records.CountPrice(i);
    Node* last = nullptr;
    if (countPrice == kBothMethods) {
      AddTypeNode(tree, root, 1, tplType, name + "(实际成本)");
      last = &AddTypeNode(tree, root, 2, tplType, name + "(计划成本)");
    } else {
      // A type of one method only gets that method's digit, so that its node
      // lists its templates and New begins one of its method.
      const int method = countPrice == kPlannedOnly ? 2 : 1;
      last = &AddTypeNode(tree, root, method, tplType, name);
    }
    if (i == 1) last->EnsureVisible();
  }
}

// Any other voucher kind: one root with every type, unfiltered. As in the
// group layout, a type whose templates are all planned-cost gets that
// method's digit, so that its node lists them.
void AddSingleRootLayout(TreeView& tree, TypeRecords& records) {
  const std::string root = RootKey(1);
  tree.AddNode("", root, "事务类型", image::kTypeNode, image::kTypeNodeSelected);
  for (int32_t i = 1; i <= records.size(); ++i) {
    const int method = records.CountPrice(i) == kPlannedOnly ? 2 : 1;
    Node& node = AddTypeNode(tree, root, method, records.TplType(i), records.Name(i));
    if (i == 1) node.EnsureVisible();
  }
  if (tree.NodeCount() > 1) tree.NodeAt(2).SetSelected(true);
}

template <typename T>
T& Require(T* control) {
  if (control == nullptr) platform::Raise(platform::err::kObjectNotSet);
  return *control;
}

}  // namespace

void clsTplList::SetTreeView() {
  try {
    TreeView& tree = Require(tree_);
    const ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{component::CurrentPropsString(), component::gVoucherType};
    TypeRecords records(platform::CallByRef(service, "GetVoucherTplType", args).ToObject());
    switch (component::gVoucherType) {
      case 1:
        AddCostingMethodLayout(tree, records);
        break;
      case 2:
        AddGroupLayout(tree, records);
        break;
      default:
        AddSingleRootLayout(tree, records);
        break;
    }
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

void clsTplList::SetListView(int32_t tplType, int16_t countPrice) {
  try {
    platform::controls::ListView& list = Require(list_);
    const ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
    platform::Args args{component::CurrentPropsString(), countPrice, tplType};
    const ObjectRef records = platform::CallByRef(service, "GetVchTplList", args).ToObject();

    list.SetSorted(true);
    list.Clear();
    // Fields are read by name, row after row: each name's argument list is made once.
    platform::Args interId{"FInterID"}, billNo{"FBillNo"}, name{"FName"}, date{"FDate"},
        biller{"FBillerName"}, defaultMark{"FIsDefault"}, systemMark{"FIsSystem"};
    const auto field = [&records](platform::Args& fieldName) {
      return platform::GetByRef(records, "Fields", fieldName);
    };
    // The version each template had when listed, kept in its item's tag: a
    // delete or a new default then refuses a template changed since. A
    // service that keeps no versions lists none.
    platform::Args version{"FVersion"};
    bool versioned = false;
    if (!platform::Get(records, "EOF").ToBool()) {
      try {
        field(version);
        versioned = true;
      } catch (const platform::ComError&) {
        versioned = false;
      }
    }
    while (!platform::Get(records, "EOF").ToBool()) {
      const Variant isDefault = field(defaultMark);
      // Only 1 marks the default picture; any value but 0 reads 是.
      const int icon = isDefault.ToDouble() == 1 ? image::kDefaultTemplate : image::kTemplate;
      auto& item = list.AddItem("K" + field(interId).ToText(),
                                platform::text::Trim(field(billNo).TakeText()), icon, icon);
      item.SetSubItem(1, field(name).TakeText());
      item.SetSubItem(2, platform::FormatDate(field(date).ToDate(), kDateFormat));
      item.SetSubItem(3, field(biller).TakeText());
      item.SetSubItem(4, isDefault.ToDouble() == 0 ? "否" : "是");
      item.SetSubItem(5, field(systemMark).ToDouble() == 0 ? "否" : "是");
      if (versioned) item.SetTag(field(version).ToText());
      platform::Call(records, "MoveNext");
    }
  } catch (const platform::ComError& e) {
    component::ReportError({}, kListErrorPrefix + e.description());
  }
}

}  // namespace browser
