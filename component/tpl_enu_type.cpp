/*
 * Builds the description of the component's type library once and returns the same shared instance
 * to every caller. The description names the three classes and gives the fields of the Template
 * and TemplateEntry records, in the same order as the C++ structs. It also lists the Enu_Move
 * values.
 */
#include "component/tpl_enu_type.h"

#include "platform/class_ids.h"

namespace component {

std::shared_ptr<const platform::TypeLibrary> ComponentTypeLibrary() {
  using platform::VarType;
  // A function-local static filled by a lambda, so the library is built on the first call only.
  // Every later call returns the same pointer.
  static const std::shared_ptr<const platform::TypeLibrary> library = [] {
    auto lib = std::make_shared<platform::TypeLibrary>();
    lib->name = kTypeLibraryName;
    lib->majorVersion = 1;
    lib->minorVersion = 1;
    lib->helpString = "Q/5 VchTemplate  V2.0";
    // The third field marks a class as creatable. TplEnuType is not creatable and names the types
    // it carries.
    lib->classes = {
        {"VcherTemplate", platform::class_id::kVcherTemplate, true, {}},
        {"Login", platform::class_id::kLogin, true, {}},
        {"TplEnuType", kTplEnuTypeProgId, false, {"Enu_Move", "Template", "TemplateEntry"}},
    };
    // Each field keeps its struct's declaration order. int16_t fields map to Integer and int32_t
    // fields to Long; for example, CountPrice is int16_t and is stated as Integer. Aduit is an
    // Object typed as BrlCollection.
    lib->records = {
        {"Template",
         {{"InterID", VarType::Long, ""},
          {"Number", VarType::String, ""},
          {"Name", VarType::String, ""},
          {"TplType", VarType::Long, ""},
          {"CountPrice", VarType::Integer, ""},
          {"GroupID", VarType::Long, ""},
          {"MaxEntryID", VarType::Long, ""},
          {"IsDefault", VarType::Integer, ""},
          {"IsSystem", VarType::Integer, ""},
          {"Date", VarType::Date, ""},
          {"BillerID", VarType::Long, ""}}},
        {"TemplateEntry",
         {{"AcctPropety", VarType::Long, ""},
          {"AcctID", VarType::Long, ""},
          {"AcctNumber", VarType::String, ""},
          {"AcctName", VarType::String, ""},
          {"Dc", VarType::Integer, ""},
          {"AmountFrom", VarType::Long, ""},
          {"BillType", VarType::Long, ""},
          {"SampleAmount", VarType::Integer, ""},
          {"FNote", VarType::String, ""},
          {"Aduit", VarType::Object, "BrlCollection"},
          {"ReferenceAcct", VarType::String, ""},
          {"FIsMergeEntry", VarType::Long, ""}}},
    };
    // The enum's own constants supply the values, so the library always matches Enu_Move.
    lib->enums = {{"Enu_Move",
                   {{"mMoveFirst", mMoveFirst},
                    {"mMovePrivous", mMovePrivous},
                    {"mMoveNext", mMoveNext},
                    {"mMoveLast", mMoveLast}}}};
    return lib;
  }();
  return library;
}

}  // namespace component
