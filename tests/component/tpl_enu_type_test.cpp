/*
 * Checks that registering the component classes yields one type library, shared by the TplEnuType
 * prog id and the VcherTemplate class. A late-bound caller can read the library's name, version
 * and help string, the fields of its records, the Enu_Move values and which classes are creatable.
 * FieldsOf walks a record's TypeInfo by 1-based member index into a single comparable string.
 */
#include "component/tpl_enu_type.h"

#include <gtest/gtest.h>

#include <string>

#include "component/registration.h"
#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace component {
namespace {

// Reads the fields of a record of the registered library, late-bound, as
// "Name:Type Name:Type ...".
std::string FieldsOf(const platform::ObjectRef& lib, const char* record) {
  const platform::ObjectRef info = platform::Call(lib, "TypeInfo", {record}).ToObject();
  std::string out;
  // Members are numbered from 1 to Count inclusive, and the result is space-separated with no
  // leading blank.
  const int32_t n = platform::Get(info, "Count").ToLong();
  for (int32_t i = 1; i <= n; ++i) {
    out += (out.empty() ? "" : " ") + platform::Call(info, "MemberName", {i}).ToText() + ":" +
           platform::Call(info, "MemberType", {i}).ToText();
  }
  return out;
}

TEST(TplEnuTypeTest, ALateBoundCallerReadsThePublicTypesInTheirOrder) {
  platform::ScopedRegistry scoped;
  RegisterComponentClasses(platform::ClassRegistry::Global());
  const auto found = platform::ClassRegistry::Global().TypeLibraryOf(kTplEnuTypeProgId);
  ASSERT_NE(found, nullptr);
  // Both lookups return the same library pointer, so the enum type and the template class are
  // described together.
  EXPECT_EQ(found,
            platform::ClassRegistry::Global().TypeLibraryOf(platform::class_id::kVcherTemplate));
  const platform::ObjectRef lib = platform::TypeLibraryObject(found);

  EXPECT_EQ(platform::Get(lib, "Name"), platform::Variant("XRC_VchTemplate"));
  EXPECT_EQ(platform::Get(lib, "Version"), platform::Variant("1.1"));
  EXPECT_EQ(platform::Get(lib, "HelpString"), platform::Variant("Q/5 VchTemplate  V2.0"));

  EXPECT_EQ(FieldsOf(lib, "Template"),
            "InterID:Long Number:String Name:String TplType:Long CountPrice:Integer "
            "GroupID:Long MaxEntryID:Long IsDefault:Integer IsSystem:Integer Date:Date "
            "BillerID:Long");
  EXPECT_EQ(FieldsOf(lib, "TemplateEntry"),
            "AcctPropety:Long AcctID:Long AcctNumber:String AcctName:String Dc:Integer "
            "AmountFrom:Long BillType:Long SampleAmount:Integer FNote:String "
            "Aduit:BrlCollection ReferenceAcct:String FIsMergeEntry:Long");

  const platform::ObjectRef moves = platform::Call(lib, "TypeInfo", {"Enu_Move"}).ToObject();
  std::string members;
  // Only the first four members are read; their values run from 0 to 3 in declaration order.
  for (int32_t i = 1; i <= 4; ++i) {
    members += platform::Call(moves, "MemberName", {i}).ToText() + "=" +
               platform::Call(moves, "MemberValue", {i}).ToText() + " ";
  }
  EXPECT_EQ(members, "mMoveFirst=0 mMovePrivous=1 mMoveNext=2 mMoveLast=3 ");

  const platform::ObjectRef cls = platform::Call(lib, "TypeInfo", {"TplEnuType"}).ToObject();
  // TplEnuType is described with three members but is not creatable, unlike VcherTemplate, so
  // creating it by prog id must raise kCannotCreateObject.
  EXPECT_EQ(platform::Get(cls, "Creatable"), platform::Variant(false));
  EXPECT_EQ(platform::Get(cls, "Count"), platform::Variant(int32_t{3}));
  EXPECT_EQ(
      platform::Get(platform::Call(lib, "TypeInfo", {"VcherTemplate"}).ToObject(), "Creatable"),
      platform::Variant(true));
  try {
    platform::CreateObject(kTplEnuTypeProgId);
    ADD_FAILURE() << "TplEnuType was created";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  }
}

}  // namespace
}  // namespace component
