/*
 * Each Fill method gets a list, either from the template service or from FixedList. BuildComboList
 * turns the list into item text, and FillColumn writes that text into one column. SetCurrentSel
 * later finds a stored value among those items by the id that ListItemId reads back from each
 * item. Only the amount-source list is kept, so that GetAmountInfo can turn a 0-based drop-down
 * index into the 1-based list record.
 */
#include "editor/cls_spread.h"

#include <algorithm>

#include "component/mmts.h"
#include "component/outside/brl.h"
#include "component/outside/common_util.h"
#include "component/outside/error_report.h"
#include "editor/set_grid_block.h"
#include "platform/class_ids.h"
#include "platform/controls/grid.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace editor {
namespace {

// Grid columns of the drop-downs.
constexpr int kAccountSourceCol = 1;
constexpr int kDirectionCol = 3;
constexpr int kAmountSourceCol = 4;
constexpr int kMergeCol = 8;

// Calls a method of a new template service made for this one call.
platform::ObjectRef CallTemplateService(const char* method, platform::Args args) {
  const platform::ObjectRef service = platform::CreateObject(platform::class_id::kTemplate);
  return platform::CallByRef(service, method, args).ToObject();
}

}  // namespace

platform::controls::Grid& clsSpread::Grid() const {
  // With no grid set, every fill and selection raises kObjectNotSet instead of dereferencing null.
  if (grid_ == nullptr) platform::Raise(platform::err::kObjectNotSet);
  return *grid_;
}

std::string clsSpread::BuildComboList(const platform::ObjectRef& list) {
  std::string out;
  const int32_t n = component::ListSize(list);
  for (int32_t i = 1; i <= n; ++i) {
    const platform::ObjectRef rec = component::ListItem(list, i).ToObject();
    const std::string name = component::RecordValue(rec, "Name").ToString();
    const std::string id = component::RecordValue(rec, "ID").ToString();
    // Every item, the last one included, ends in a TAB: records ("借", 1) and ("贷", 0) give
    // MakeListItem("借", "1") TAB MakeListItem("贷", "0") TAB.
    out += component::MakeListItem(name, id) + "\t";
  }
  return out;
}

platform::ObjectRef clsSpread::FixedList(
    std::initializer_list<std::pair<int16_t, const char*>> items) {
  const platform::ObjectRef list = component::NewBrlCollection();
  for (const auto& [id, name] : items) {
    const platform::ObjectRef rec = component::NewBrlRecord();
    component::SetRecordValue(rec, "ID", id);
    component::SetRecordValue(rec, "Name", name);
    component::AppendToList(list, rec);
  }
  return list;
}

void clsSpread::FillColumn(int col, const platform::ObjectRef& list) {
  platform::controls::Grid& grid = Grid();
  const std::string items = BuildComboList(list);
  grid.SetBlockMode(true);
  // Rows 1 and 2, and every further row of a grid that shows more entries.
  SetGridBlock(grid, col, col, 1, std::max(2, grid.MaxRows()));
  grid.SetTypeComboBoxList(items);
  grid.SetBlockMode(false);
}

void clsSpread::FillCmbAcctPropety(int32_t TplType) {
  FillColumn(kAccountSourceCol,
             CallTemplateService("GetAccountFrom", {component::CurrentPropsString(), TplType}));
}

void clsSpread::FillCmbAmountSource(int32_t TplType, int16_t costKind) {
  try {
    // The new list is stored only once the call returns and before the column is filled, so a
    // failure while filling keeps the new list.
    amountSources_ =
        CallTemplateService("GetAmountInfo", {component::CurrentPropsString(), TplType, costKind});
    FillColumn(kAmountSourceCol, amountSources_);
  } catch (const platform::ComError& e) {
    component::ReportError({}, e.description());
  }
}

void clsSpread::FillCmbDc() {
  FillColumn(kDirectionCol, FixedList({{1, "借"}, {0, "贷"}}));
}

void clsSpread::FillMergeOption() {
  FillColumn(kMergeCol, FixedList({{0, "不合并"}, {1, "合并"}}));
}

platform::ObjectRef clsSpread::GetAmountInfo(int16_t Index) {
  // Drop-down indexes start at 0 and list positions at 1, so Index 0 gives record 1.
  const int16_t position = platform::Variant(static_cast<int32_t>(Index) + 1).ToInteger();
  return component::ListItem(amountSources_, position).ToObject();
}

void clsSpread::SetCurrentSel(int16_t Col, int32_t Row, const platform::Variant& Value) {
  platform::controls::Grid& grid = Grid();
  // The cell is made current even for Null, since the count and index reads act on the current
  // cell.
  grid.SetCol(Col);
  grid.SetRow(Row);
  if (Value.IsNull()) return;  // Null equals no item
  const std::string wanted = Value.ToString();
  const int count = grid.TypeComboBoxCount();
  for (int index = 0; index < count; ++index) {
    grid.SetTypeComboBoxIndex(index);
    // The first matching item wins, and later items with the same id are never reached.
    if (component::ListItemId(grid.TypeComboBoxString()) == wanted) {
      grid.SetValue(platform::Variant(static_cast<int32_t>(index)));
      return;
    }
  }
}

}  // namespace editor
