// The grid's members by name, for callers that reach it late-bound.

#include "platform/controls/errors.h"
#include "platform/controls/grid.h"

namespace platform::controls {
namespace {

// Narrows to int32_t, the width the Variant constructor is given for every integer property here.
int32_t L(int v) {
  return static_cast<int32_t>(v);
}

CellType CellTypeFrom(const Variant& v) {
  // Only the five listed codes map to cell types; any other value raises, so control never leaves
  // the switch without a result.
  switch (v.ToLong()) {
    case 1:
      return CellType::Edit;
    case 5:
      return CellType::StaticText;
    case 7:
      return CellType::Button;
    case 8:
      return CellType::ComboBox;
    case 10:
      return CellType::CheckBox;
    default:
      RaiseInvalidPropertyValue();
  }
}

}  // namespace

// Every getter, putter and method registered here captures this, so the registrations cannot be
// used after the grid is gone.
void Grid::AddMembers() {
  // Pairs a getter and a setter member pointer under one name; the setter receives v.ToLong(), so
  // conversion follows Variant's rules.
  const auto intProperty = [this](const char* name, int (Grid::*get)() const,
                                  void (Grid::*set)(int)) {
    AddGet(name, [this, get](Args&) { return Variant(L((this->*get)())); });
    AddPut(name, [this, set](const Variant& v, Args&) { (this->*set)(v.ToLong()); });
  };
  intProperty("MaxRows", &Grid::MaxRows, &Grid::SetMaxRows);
  intProperty("MaxCols", &Grid::MaxCols, &Grid::SetMaxCols);
  intProperty("Col", &Grid::Col, &Grid::SetCol);
  intProperty("Row", &Grid::Row, &Grid::SetRow);
  intProperty("Col2", &Grid::Col2, &Grid::SetCol2);
  intProperty("Row2", &Grid::Row2, &Grid::SetRow2);
  intProperty("TypeComboBoxIndex", &Grid::TypeComboBoxIndex, &Grid::SetTypeComboBoxIndex);
  intProperty("TypeComboBoxCurSel", &Grid::TypeComboBoxCurSel, &Grid::SetTypeComboBoxCurSel);
  intProperty("TopRow", &Grid::TopRow, &Grid::SetTopRow);
  intProperty("LeftCol", &Grid::LeftCol, &Grid::SetLeftCol);
  // These four names register only a getter, so they can be read but not assigned.
  AddGet("ActiveCol", [this](Args&) { return Variant(L(activeCol_)); });
  AddGet("ActiveRow", [this](Args&) { return Variant(L(activeRow_)); });
  AddGet("TypeComboBoxCount", [this](Args&) { return Variant(L(TypeComboBoxCount())); });
  AddGet("TypeComboBoxString", [this](Args&) { return Variant(TypeComboBoxString()); });

  AddGet("BlockMode", [this](Args&) { return Variant(blockMode_); });
  AddPut("BlockMode", [this](const Variant& v, Args&) { SetBlockMode(v.ToBool()); });
  AddGet("ReDraw", [this](Args&) { return Variant(redraw_); });
  AddPut("ReDraw", [this](const Variant& v, Args&) { SetReDraw(v.ToBool()); });
  AddGet("Lock", [this](Args&) { return Variant(Lock()); });
  AddPut("Lock", [this](const Variant& v, Args&) { SetLock(v.ToBool()); });
  AddGet("ColHidden", [this](Args&) { return Variant(ColHidden()); });
  AddPut("ColHidden", [this](const Variant& v, Args&) { SetColHidden(v.ToBool()); });
  // Colours are masked to the low 24 bits both ways, so 0x12ABCDEF is stored as 0xABCDEF.
  AddGet("LockBackColor",
         [this](Args&) { return Variant(static_cast<int32_t>(LockBackColor() & 0xFFFFFFu)); });
  AddPut("LockBackColor", [this](const Variant& v, Args&) {
    SetLockBackColor(static_cast<uint32_t>(v.ToLong()) & 0xFFFFFFu);
  });
  // Reads give the enum's integer value, while writes go through CellTypeFrom and raise on any
  // other code.
  AddGet("CellType", [this](Args&) { return Variant(L(static_cast<int>(Type()))); });
  AddPut("CellType", [this](const Variant& v, Args&) { SetCellType(CellTypeFrom(v)); });

  AddGet("Text", [this](Args&) { return Variant(Text()); });
  AddPut("Text", [this](const Variant& v, Args&) { SetText(v.ToText()); });
  AddGet("Value", [this](Args&) { return Value(); });
  AddPut("Value", [this](const Variant& v, Args&) { SetValue(v); });
  AddGet("TypeComboBoxList", [this](Args&) { return Variant(TypeComboBoxList()); });
  AddPut("TypeComboBoxList", [this](const Variant& v, Args&) { SetTypeComboBoxList(v.ToText()); });
  AddGet("TypeButtonText", [this](Args&) { return Variant(TypeButtonText()); });
  AddPut("TypeButtonText", [this](const Variant& v, Args&) { SetTypeButtonText(v.ToText()); });

  // ColWidth(col), in characters.
  AddGet("ColWidth", [this](Args& a) {
    // Exactly one argument, the column, is required.
    ExpectArgs(a, 1, 1);
    return Variant(ColWidth(a[0].ToLong()));
  });
  // For a put, the column comes in the index arguments and the width in the value.
  AddPut("ColWidth", [this](const Variant& v, Args& index) {
    ExpectArgs(index, 1, 1);
    SetColWidth(index[0].ToLong(), v.ToDouble());
  });

  // GetText(col, row, text by reference) -> whether the cell exists.
  AddMethod("GetText", [this](Args& a) {
    ExpectArgs(a, 3, 3);
    std::string text;
    const bool found = GetText(a[0].ToLong(), a[1].ToLong(), text);
    // The third argument is overwritten with whatever GetText left in text, even when the cell is
    // not found.
    a[2] = Variant(text);
    return Variant(found);
  });
  AddMethod("SetText", [this](Args& a) {
    ExpectArgs(a, 3, 3);
    SetCellText(a[0].ToLong(), a[1].ToLong(), a[2].ToText());
    return Variant();
  });
  AddMethod("InsertRows", [this](Args& a) {
    ExpectArgs(a, 2, 2);
    InsertRows(a[0].ToLong(), a[1].ToLong());
    return Variant();
  });
  AddMethod("DeleteRows", [this](Args& a) {
    ExpectArgs(a, 2, 2);
    DeleteRows(a[0].ToLong(), a[1].ToLong());
    return Variant();
  });
  AddMethod("SetActiveCell", [this](Args& a) {
    ExpectArgs(a, 2, 2);
    SetActiveCell(a[0].ToLong(), a[1].ToLong());
    return Variant();
  });
  // ShowCell(col, row[, position]): the position is the renderer's business.
  AddMethod("ShowCell", [this](Args& a) {
    // A third argument is accepted but not passed on.
    ExpectArgs(a, 2, 3);
    ShowCell(a[0].ToLong(), a[1].ToLong());
    return Variant();
  });
}

}  // namespace platform::controls
