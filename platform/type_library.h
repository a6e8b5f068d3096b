#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/variant.h"

namespace platform {

// What a component states about itself beside its classes, as a type library
// does: its name, version and help string, its classes (creatable or not) and
// the public records and enumerations they carry. Hosts and tools read it
// without creating anything.

// A field of a public record, in declaration order. `type` is the Variant type
// the field holds; an object field names its class in `objectClass`.
struct TypeField {
  std::string name;
  VarType type = VarType::Empty;
  std::string objectClass;

  // "Long", "String", "Integer", "Date", or the object's class ("BrlCollection").
  std::string TypeText() const;
};

struct RecordType {
  std::string name;
  std::vector<TypeField> fields;
  // Nullptr when the record has no such field (names without regard to case).
  const TypeField* FindField(std::string_view field) const;
};

struct EnumMember {
  std::string name;
  int32_t value = 0;
};

struct EnumType {
  std::string name;
  std::vector<EnumMember> members;
  const EnumMember* FindMember(std::string_view member) const;
};

struct ClassType {
  std::string name;
  std::string progId;
  bool creatable = true;
  // The public records and enumerations the class carries, by name.
  std::vector<std::string> carries;
};

struct TypeLibrary {
  std::string name;
  int16_t majorVersion = 1;
  int16_t minorVersion = 0;
  std::string helpString;
  std::vector<ClassType> classes;
  std::vector<RecordType> records;
  std::vector<EnumType> enums;

  // "1.1".
  std::string VersionText() const;
  // Lookups by name, without regard to case; nullptr when absent.
  const ClassType* FindClass(std::string_view className) const;
  const ClassType* FindClassByProgId(std::string_view progId) const;
  const RecordType* FindRecord(std::string_view record) const;
  const EnumType* FindEnum(std::string_view enumName) const;
};

// The library as a late-bound object, for callers that read it by member name:
//   Name, Version ("1.1"), MajorVersion, MinorVersion, HelpString (gets);
//   TypeNames (get): an array of every class, record and enumeration name, in
//     that order;
//   TypeInfo(name) (method): an object with Name, Kind ("class", "record" or
//     "enum"), Count (fields, members or carried types), MemberName(i) and
//     MemberType(i) (1-based; the type text of a field, "Long" for an enum
//     member, "type" for a carried type), MemberValue(i) (an enum member's
//     value), Creatable and ProgID (classes). An unknown name raises 32811
//     "Element not found".
ObjectRef TypeLibraryObject(std::shared_ptr<const TypeLibrary> library);

}  // namespace platform
