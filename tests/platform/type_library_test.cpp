/*
 * Tests the type library model: records, enums and classes found by name, the class registry that
 * indexes libraries by name and by the ProgIDs of their classes, and the automation object through
 * which a late-bound caller walks the types. SampleLibrary builds one library with a creatable and
 * a non-creatable class, a record and an enum. Each test calls it for a fresh copy.
 */
#include "platform/type_library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/registry.h"

namespace platform {
namespace {

std::shared_ptr<const TypeLibrary> SampleLibrary() {
  auto lib = std::make_shared<TypeLibrary>();
  lib->name = "Sample";
  lib->majorVersion = 2;
  lib->minorVersion = 3;
  lib->helpString = "Sample  types";
  // Each class gives its name, its ProgID, whether CreateObject may build it, and the names of the
  // types it holds.
  lib->classes = {{"Maker", "Sample.Maker", true, {}},
                  {"Types", "Sample.Types", false, {"Shape", "Point"}}};
  // An Object field names its type in the third slot, which TypeText shows in place of the word
  // Object.
  lib->records = {{"Point",
                   {{"X", VarType::Long, ""},
                    {"Label", VarType::String, ""},
                    {"Items", VarType::Object, "BrlCollection"}}}};
  lib->enums = {{"Shape", {{"sRound", 0}, {"sSquare", 7}}}};
  return lib;
}

TEST(TypeLibraryTest, RecordsEnumsAndClassesAreFoundByName) {
  const auto lib = SampleLibrary();
  EXPECT_EQ(lib->VersionText(), "2.3");
  const RecordType* point = lib->FindRecord("point");
  ASSERT_NE(point, nullptr);
  std::string fields;
  for (const TypeField& f : point->fields) fields += f.name + ":" + f.TypeText() + " ";
  EXPECT_EQ(fields, "X:Long Label:String Items:BrlCollection ");
  EXPECT_EQ(point->FindField("LABEL")->type, VarType::String);
  EXPECT_EQ(point->FindField("Y"), nullptr);
  EXPECT_EQ(lib->FindEnum("Shape")->FindMember("sSquare")->value, 7);
  EXPECT_FALSE(lib->FindClassByProgId("sample.types")->creatable);
  // Lookups are kind-specific: an enum's name finds no record.
  EXPECT_EQ(lib->FindRecord("Shape"), nullptr) << "an enum is no record";
}

TEST(TypeLibraryTest, TheRegistryAnswersForALibraryAndForTheProgIdsItLists) {
  // ScopedRegistry puts the global registry back when it ends, as the next test checks, so this
  // registration leaves no trace.
  ScopedRegistry scoped;
  ClassRegistry& registry = ClassRegistry::Global();
  registry.RegisterTypeLibrary(SampleLibrary());
  EXPECT_EQ(registry.FindTypeLibrary("SAMPLE")->helpString, "Sample  types");
  EXPECT_EQ(registry.TypeLibraryOf("Sample.Types")->name, "Sample");
  EXPECT_EQ(registry.TypeLibraryOf("Other.Thing"), nullptr);
  try {
    // A class listed in a registered library but flagged not creatable still cannot be created.
    CreateObject("Sample.Types");
    ADD_FAILURE() << "a class that is not creatable was created";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kCannotCreateObject);
  }
}

TEST(TypeLibraryTest, ALibraryRegisteredInAScopeIsGoneAfterIt) {
  {
    ScopedRegistry scoped;
    ClassRegistry::Global().RegisterTypeLibrary(SampleLibrary());
  }
  EXPECT_EQ(ClassRegistry::Global().FindTypeLibrary("Sample"), nullptr);
}

TEST(TypeLibraryTest, ALateBoundCallerReadsTheTypes) {
  const ObjectRef lib = TypeLibraryObject(SampleLibrary());
  EXPECT_EQ(Get(lib, "Version"), Variant("2.3"));
  EXPECT_EQ(Get(lib, "HelpString"), Variant("Sample  types"));
  // TypeNames lists classes, then records, then enums, each in the order given.
  EXPECT_EQ(Get(lib, "TypeNames"), Variant(VariantArray{Variant("Maker"), Variant("Types"),
                                                        Variant("Point"), Variant("Shape")}));

  const ObjectRef point = Call(lib, "TypeInfo", {"Point"}).ToObject();
  EXPECT_EQ(Get(point, "Kind"), Variant("record"));
  EXPECT_EQ(Get(point, "Count"), Variant(int32_t{3}));
  // Member indexes start at 1, so 3 is the record's last field and 4 is out of range below.
  EXPECT_EQ(Call(point, "MemberName", {3}), Variant("Items"));
  EXPECT_EQ(Call(point, "MemberType", {3}), Variant("BrlCollection"));

  const ObjectRef shape = Call(lib, "TypeInfo", {"Shape"}).ToObject();
  EXPECT_EQ(Get(shape, "Kind"), Variant("enum"));
  EXPECT_EQ(Call(shape, "MemberValue", {2}), Variant(int32_t{7}));

  const ObjectRef types = Call(lib, "TypeInfo", {"Types"}).ToObject();
  EXPECT_EQ(Get(types, "Creatable"), Variant(false));
  EXPECT_EQ(Get(types, "ProgID"), Variant("Sample.Types"));
  EXPECT_EQ(Call(types, "MemberName", {1}), Variant("Shape"));

  try {
    Call(lib, "TypeInfo", {"Nothing"});
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    // An unknown type name raises 32811 with the name in the description.
    EXPECT_EQ(e.number(), 32811);
    EXPECT_EQ(e.description(), "Element not found: Nothing");
  }
  try {
    Call(point, "MemberName", {4});
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
}

}  // namespace
}  // namespace platform
