#pragma once

#include <cstdint>

namespace platform::controls {
class ListView;
class TreeView;
}  // namespace platform::controls

namespace browser {

// Pictures of the browser's image list imlHot that the tree and the list use.
namespace image {
inline constexpr int kTypeNode = 1;          // every tree node
inline constexpr int kTypeNodeSelected = 2;  // a tree node while selected
inline constexpr int kTemplate = 3;
inline constexpr int kDefaultTemplate = 4;
}  // namespace image

// Fills the two panes of the template browser from the template data service
// "XRS_VchTemplate.Template" (a new object per fill): the type tree and the
// list of templates of one transaction type and costing method.
//
// Keys are the browser's only way back to what the user picked:
//   roots        "R" + costing-method digit (R1, R2), or "R" + the 1-based
//                position of a group's first type (R1, R4, R12);
//   type nodes   "R", costing-method digit, "gi", transaction type (R1gi101);
//   list items   "K" + the template's FInterID (K12); an item's tag holds
//                the template's "FVersion" as listed ("" when the service
//                keeps no versions).
//
// A fill that fails stops there, keeps what it added, and reports the error in
// a new ErrorReport; nothing reaches the caller.
class clsTplList {
 public:
  // The controls to fill, set by the browser before any fill. Not owned.
  void PutTreeView(platform::controls::TreeView* tree) { tree_ = tree; }
  void PutListView(platform::controls::ListView* list) { list_ = list; }

  // Adds the type tree, laid out by gVoucherType: 1 one root per costing
  // method (types -4000 and 301 left out), 2 one root per run of records of
  // the same group, anything else one root "事务类型" with its first type
  // selected. The tree is not cleared first.
  void SetTreeView();

  // Replaces the list by the templates of a transaction type under costing
  // method `countPrice` (1 actual cost, 2 planned cost). Sorting is switched on
  // and keeps its column and order, so the items show in the list's order.
  void SetListView(int32_t tplType, int16_t countPrice);

 private:
  platform::controls::TreeView* tree_ = nullptr;
  platform::controls::ListView* list_ = nullptr;
};

}  // namespace browser
