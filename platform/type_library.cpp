/*
 * Implements the TypeLibrary lookups and exposes a library as two late-bound objects.
 * TypeLibraryDispatch answers the library-level gets, and its TypeInfo(name) builds a
 * TypeInfoObject. That object looks for the name among records, then enumerations, then classes,
 * and copies the match into a flat 1-based member list. Both objects hold a shared_ptr to the
 * library, so it outlives them. Every lookup by name uses EqualsNoCase and returns the first match
 * in vector order.
 */
#include "platform/type_library.h"

#include <utility>

#include "platform/error.h"
#include "platform/text.h"

namespace platform {
namespace {

// The number the runtime raises for a type name the library does not hold.
constexpr int32_t kTypeNotFound = 32811;

// A linear scan that returns a pointer into the vector, or nullptr when no item matches.
template <typename T>
const T* FindByName(const std::vector<T>& items, std::string_view name) {
  for (const T& item : items) {
    if (text::EqualsNoCase(item.name, name)) return &item;
  }
  return nullptr;
}

// One record, enumeration or class of a library, read by member name.
class TypeInfoObject : public DispatchObject {
 public:
  TypeInfoObject(std::shared_ptr<const TypeLibrary> library, std::string name)
      : DispatchObject("TypeInfo"), library_(std::move(library)) {
    // The search order means a record shadows an enumeration or class of the same name.
    if (const RecordType* r = library_->FindRecord(name)) {
      // The name reported is the library's spelling, not the caller's.
      name_ = r->name;
      kind_ = "record";
      // A record field has no value, so its MemberValue is empty.
      for (const TypeField& f : r->fields) members_.push_back({f.name, f.TypeText(), Variant()});
    } else if (const EnumType* e = library_->FindEnum(name)) {
      name_ = e->name;
      kind_ = "enum";
      for (const EnumMember& m : e->members) members_.push_back({m.name, "Long", Variant(m.value)});
    } else if (const ClassType* c = library_->FindClass(name)) {
      name_ = c->name;
      kind_ = "class";
      creatable_ = c->creatable;
      progId_ = c->progId;
      for (const std::string& t : c->carries) members_.push_back({t, "type", Variant()});
    } else {
      // Raises 32811 with the library's name as the source.
      Raise(kTypeNotFound, "Element not found: " + name, library_->name);
    }
    // These lambdas capture this and read fields fixed at construction. For records and
    // enumerations, Creatable stays false and ProgID stays "".
    AddGet("Name", [this](Args&) { return Variant(name_); });
    AddGet("Kind", [this](Args&) { return Variant(kind_); });
    AddGet("Count", [this](Args&) { return Variant(static_cast<int32_t>(members_.size())); });
    AddMethod("MemberName", [this](Args& a) { return Variant(Member(a).name); });
    AddMethod("MemberType", [this](Args& a) { return Variant(Member(a).type); });
    AddMethod("MemberValue", [this](Args& a) { return Member(a).value; });
    AddGet("Creatable", [this](Args&) { return Variant(creatable_); });
    AddGet("ProgID", [this](Args&) { return Variant(progId_); });
  }

 private:
  struct Entry {
    std::string name;
    std::string type;
    Variant value;
  };
  // The index is 1-based and checked against the member list. With a Count of 3, the indexes 1 to
  // 3 are valid and 0 or 4 raise subscript out of range.
  const Entry& Member(const Args& a) {
    ExpectArgs(a, 1, 1);
    const int32_t i = a[0].ToLong();
    if (i < 1 || i > static_cast<int32_t>(members_.size())) Raise(err::kSubscriptOutOfRange);
    return members_[static_cast<std::size_t>(i - 1)];
  }

  std::shared_ptr<const TypeLibrary> library_;
  std::string name_;
  std::string kind_;
  bool creatable_ = false;
  std::string progId_;
  std::vector<Entry> members_;
};

class TypeLibraryDispatch : public DispatchObject {
 public:
  explicit TypeLibraryDispatch(std::shared_ptr<const TypeLibrary> library)
      : DispatchObject("TypeLib"), library_(std::move(library)) {
    AddGet("Name", [this](Args&) { return Variant(library_->name); });
    AddGet("Version", [this](Args&) { return Variant(library_->VersionText()); });
    AddGet("MajorVersion", [this](Args&) { return Variant(library_->majorVersion); });
    AddGet("MinorVersion", [this](Args&) { return Variant(library_->minorVersion); });
    AddGet("HelpString", [this](Args&) { return Variant(library_->helpString); });
    // The array is rebuilt on every get: classes first, then records, then enumerations.
    AddGet("TypeNames", [this](Args&) {
      VariantArray names;
      for (const auto& c : library_->classes) names.emplace_back(c.name);
      for (const auto& r : library_->records) names.emplace_back(r.name);
      for (const auto& e : library_->enums) names.emplace_back(e.name);
      return Variant(std::move(names));
    });
    AddMethod("TypeInfo", [this](Args& a) {
      ExpectArgs(a, 1, 1);
      // Each call builds a new TypeInfoObject that shares this library.
      return Variant(std::make_shared<TypeInfoObject>(library_, a[0].ToText()));
    });
  }

 private:
  std::shared_ptr<const TypeLibrary> library_;
};

}  // namespace

std::string TypeField::TypeText() const {
  // An object field that names a class gives that class. Any other field, including an object
  // field with no class, gives the variant type's name.
  if (type == VarType::Object && !objectClass.empty()) return objectClass;
  return std::string(TypeName(type));
}

const TypeField* RecordType::FindField(std::string_view field) const {
  return FindByName(fields, field);
}

const EnumMember* EnumType::FindMember(std::string_view member) const {
  return FindByName(members, member);
}

// A major version of 1 and a minor version of 1 give "1.1".
std::string TypeLibrary::VersionText() const {
  return std::to_string(majorVersion) + "." + std::to_string(minorVersion);
}

const ClassType* TypeLibrary::FindClass(std::string_view className) const {
  return FindByName(classes, className);
}

// Matches the ProgID rather than the class name and returns the first class that has it.
const ClassType* TypeLibrary::FindClassByProgId(std::string_view progId) const {
  for (const ClassType& c : classes) {
    if (text::EqualsNoCase(c.progId, progId)) return &c;
  }
  return nullptr;
}

const RecordType* TypeLibrary::FindRecord(std::string_view record) const {
  return FindByName(records, record);
}

const EnumType* TypeLibrary::FindEnum(std::string_view enumName) const {
  return FindByName(enums, enumName);
}

ObjectRef TypeLibraryObject(std::shared_ptr<const TypeLibrary> library) {
  // A null library raises object-not-set instead of building an object around nothing.
  if (!library) Raise(err::kObjectNotSet);
  return std::make_shared<TypeLibraryDispatch>(std::move(library));
}

}  // namespace platform
