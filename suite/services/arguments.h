#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/variant.h"

// Reading the arguments of a service call and the records handed to it. The
// callers pass numbers as Integer, Long, Double or numeric String Variants and
// records as any object with Value; a value of the wrong type raises
// kBadArgument (arguments) or kBadRecord (record fields) with a description
// that names the argument or field and what it held.
namespace suite::services {

// `what` names the argument in error texts ("模板ID").
int32_t ArgLong(const platform::Args& args, std::size_t i, const char* what);
int16_t ArgInteger(const platform::Args& args, std::size_t i, const char* what);
bool ArgBool(const platform::Args& args, std::size_t i, const char* what);
// Text: a String, or a number (its decimal text); Empty gives "".
std::string ArgText(const platform::Args& args, std::size_t i, const char* what);
// Texts: an array of them, or one text alone; each element as ArgText reads it.
std::vector<std::string> ArgTexts(const platform::Args& args, std::size_t i, const char* what);
// An object; Empty or Nothing gives an empty reference when allowed.
platform::ObjectRef ArgObject(const platform::Args& args, std::size_t i, const char* what,
                              bool allowNothing);
// Raises kBadArgument unless min <= count <= max.
void ExpectArgCount(const platform::Args& args, std::size_t min, std::size_t max);

// A record read late-bound through Value(name). `where` names the record in
// error texts ("模板记录", "第2条分录").
class RecordReader {
 public:
  RecordReader(platform::ObjectRef record, std::string where)
      : record_(std::move(record)), where_(std::move(where)) {}

  // Raises kBadRecord when the record has no value under the name.
  platform::Variant Value(const std::string& name) const;
  int32_t Long(const std::string& name) const;
  int16_t Integer(const std::string& name) const;
  double Double(const std::string& name) const;
  std::string Text(const std::string& name) const;
  platform::Date DateTime(const std::string& name) const;
  // A list: Empty or Nothing gives an empty reference.
  platform::ObjectRef List(const std::string& name) const;
  // A value callers may leave out: nullopt when the record has none under
  // the name (or cannot give it) or holds Empty or Null there.
  std::optional<platform::Variant> Find(const std::string& name) const;
  // A whole number the record may leave out; one of the wrong type raises kBadRecord.
  std::optional<int32_t> OptionalLong(const std::string& name) const;
  // Text of at most `limit` characters: a longer one raises kBadRecord,
  // naming the value as the user knows it (`shown`: "模板编号", "第1条分录的摘要").
  std::string Text(const std::string& name, std::size_t limit, const std::string& shown) const;

  const std::string& where() const { return where_; }

 private:
  platform::ObjectRef record_;
  std::string where_;
};

// A list read late-bound: Size, and items by 1-based position (default member).
int32_t ListSize(const platform::ObjectRef& list, const std::string& where);
platform::ObjectRef ListRecord(const platform::ObjectRef& list, int32_t position,
                               const std::string& where);

}  // namespace suite::services
