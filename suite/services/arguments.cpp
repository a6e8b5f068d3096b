/*
 * Turns the Variants a service receives into C++ values, whether they come as call arguments or as
 * fields of late-bound records and lists. Each conversion takes an Origin that supplies the error
 * number and the name used in the text. The Arg functions use kBadArgument and refuse Booleans as
 * numbers; RecordReader uses kBadRecord and accepts them.
 */
#include "suite/services/arguments.h"

#include <cctype>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/db/errors.h"

namespace suite::services {
namespace {

using platform::Variant;
using platform::VarType;

// Where a value came from, for the error text and its number.
struct Origin {
  int32_t number;
  std::string name;  // 参数“模板ID” or 第2条分录的字段“FAccDC”
};

[[noreturn]] void WrongType(const Origin& o, const char* expected, const Variant& v) {
  platform::Raise(o.number, fmt::format("{}的类型不对: 应为{}, 实为 {}", o.name, expected,
                                        v.IsEmpty() ? std::string("Empty") : v.Describe()));
}

double NumberOf(const Variant& v, const Origin& o, bool allowBool) {
  switch (v.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
      return v.ToDouble();
    case VarType::Boolean:
      // Booleans count only where the caller allows them. Otherwise the raise ends the case, so
      // nothing falls into the String case.
      if (allowBool) return v.ToDouble();
      WrongType(o, "数字", v);
    case VarType::String:
      // A String must hold numeric text: "12.5" gives 12.5, while "abc" raises a not-a-number
      // error rather than a wrong-type one.
      if (!v.IsNumeric()) {
        platform::Raise(o.number, fmt::format("{}不是数字: {}", o.name, v.ToString()));
      }
      return v.ToDouble();
    default:
      WrongType(o, "数字", v);
  }
}

int32_t LongOf(const Variant& v, const Origin& o, bool allowBool) {
  const double d = NumberOf(v, o, allowBool);
  try {
    // Rounding to a 32-bit whole number fails for a value out of range. That failure is raised
    // again under the origin's number and name, with the number shown.
    return platform::RoundToLong(d);
  } catch (const platform::ComError&) {
    platform::Raise(o.number, fmt::format("{}超出范围: {}", o.name, platform::NumberText(d)));
  }
}

int16_t IntegerOf(const Variant& v, const Origin& o, bool allowBool) {
  const double d = NumberOf(v, o, allowBool);
  try {
    return platform::RoundToInteger(d);
  } catch (const platform::ComError&) {
    platform::Raise(o.number, fmt::format("{}超出范围: {}", o.name, platform::NumberText(d)));
  }
}

std::string TextOf(const Variant& v, const Origin& o) {
  switch (v.type()) {
    // Empty reads as empty text. Any type not listed, Boolean and Date included, falls to the
    // default and raises.
    case VarType::Empty:
      return {};
    case VarType::String:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
      return v.ToString();
    default:
      WrongType(o, "文本", v);
  }
}

platform::ObjectRef ObjectOf(const Variant& v, const Origin& o, bool allowNothing) {
  // Empty passes only when an empty reference is allowed; otherwise it fails the object test below
  // as a wrong type. An object holding Nothing is refused only when Nothing is not allowed.
  if (v.IsEmpty() && allowNothing) return {};
  if (!v.IsObject()) WrongType(o, "对象", v);
  platform::ObjectRef obj = v.ToObject();
  if (!obj && !allowNothing) {
    platform::Raise(o.number, fmt::format("{}没有设置 (Nothing)", o.name));
  }
  return obj;
}

// Reads "yyyy/mm/dd hh:mm:ss" whatever the separators are: the groups of
// digits in order, three for a date alone, five or six with the time.
platform::Date DateOf(const Variant& v, const Origin& o) {
  if (v.type() == VarType::Date) return v.ToDate();
  if (v.type() != VarType::String) WrongType(o, "日期", v);
  const std::string text = v.ToString();
  std::vector<int> parts;
  bool inNumber = false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      if (!inNumber) parts.push_back(0);
      inNumber = true;
      // A group that passes 100000 ends the scan, which keeps the number well inside int range.
      // The groups read so far are then checked as usual.
      if (parts.back() > 100000) break;
      parts.back() = parts.back() * 10 + (c - '0');
    } else {
      inNumber = false;
    }
  }
  const auto bad = [&]() -> platform::Date {
    platform::Raise(o.number, fmt::format("{}不是日期: {}", o.name, text));
  };
  // Three groups give a day at midnight, five add hours and minutes, and six add seconds. Any
  // other count is refused.
  if (parts.size() != 3 && parts.size() != 5 && parts.size() != 6) return bad();
  parts.resize(6, 0);
  // Hours, minutes and seconds are range-checked here. Year, month and day are left to FromParts,
  // whose failure becomes the same error.
  if (parts[3] > 23 || parts[4] > 59 || parts[5] > 59) return bad();
  try {
    return platform::Date::FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  } catch (const platform::ComError&) {
    return bad();
  }
}

Origin ArgOrigin(const char* what) {
  return {err::kBadArgument, fmt::format("参数“{}”", what)};
}

const Variant& Present(const platform::Args& args, std::size_t i, const char* what) {
  const Variant& v = platform::Arg(args, i);
  // A missing argument raises its own message naming the argument, before its type is looked at.
  if (v.IsMissing()) platform::Raise(err::kBadArgument, fmt::format("缺少参数“{}”", what));
  return v;
}

}  // namespace

int32_t ArgLong(const platform::Args& args, std::size_t i, const char* what) {
  return LongOf(Present(args, i, what), ArgOrigin(what), false);
}

int16_t ArgInteger(const platform::Args& args, std::size_t i, const char* what) {
  return IntegerOf(Present(args, i, what), ArgOrigin(what), false);
}

bool ArgBool(const platform::Args& args, std::size_t i, const char* what) {
  const Variant& v = Present(args, i, what);
  // The words True, true, False and false are checked before numbers. Any other String must be
  // numeric, so "1" gives True and "yes" raises.
  if (v.type() == VarType::String) {
    const std::string t = v.ToString();
    if (t == "True" || t == "true") return true;
    if (t == "False" || t == "false") return false;
  }
  return NumberOf(v, ArgOrigin(what), true) != 0;
}

std::string ArgText(const platform::Args& args, std::size_t i, const char* what) {
  return TextOf(Present(args, i, what), ArgOrigin(what));
}

std::vector<std::string> ArgTexts(const platform::Args& args, std::size_t i, const char* what) {
  const Variant& v = Present(args, i, what);
  // A lone value becomes a one-item list. Each element is read as ArgText reads it, so an Empty
  // element gives empty text.
  if (!v.IsArray()) return {TextOf(v, ArgOrigin(what))};
  std::vector<std::string> texts;
  texts.reserve(v.ToArray().size());
  for (const Variant& element : v.ToArray()) texts.push_back(TextOf(element, ArgOrigin(what)));
  return texts;
}

platform::ObjectRef ArgObject(const platform::Args& args, std::size_t i, const char* what,
                              bool allowNothing) {
  return ObjectOf(Present(args, i, what), ArgOrigin(what), allowNothing);
}

void ExpectArgCount(const platform::Args& args, std::size_t min, std::size_t max) {
  if (args.size() < min || args.size() > max) {
    const std::string expected =
        min == max ? std::to_string(min) : fmt::format("{} 到 {}", min, max);
    platform::Raise(err::kBadArgument,
                    fmt::format("参数个数不对: 应为 {} 个, 实为 {} 个", expected, args.size()));
  }
}

Variant RecordReader::Value(const std::string& name) const {
  if (!record_) {
    platform::Raise(err::kBadRecord, fmt::format("{}没有设置 (Nothing)", where_));
  }
  try {
    // The value is fetched late-bound through the record's Value member. A failure of that call is
    // raised again as kBadRecord, naming the record, the field and the original description; other
    // exceptions pass through.
    return platform::Get(record_, "Value", {Variant(name)});
  } catch (const platform::ComError& e) {
    platform::Raise(err::kBadRecord,
                    fmt::format("{}缺少字段“{}” ({})", where_, name, e.description()));
  }
}

int32_t RecordReader::Long(const std::string& name) const {
  return LongOf(Value(name), {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)}, true);
}

int16_t RecordReader::Integer(const std::string& name) const {
  return IntegerOf(Value(name), {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)}, true);
}

double RecordReader::Double(const std::string& name) const {
  return NumberOf(Value(name), {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)}, true);
}

std::string RecordReader::Text(const std::string& name) const {
  return TextOf(Value(name), {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)});
}

std::optional<Variant> RecordReader::Find(const std::string& name) const {
  if (!record_) return std::nullopt;
  try {
    Variant v = platform::Get(record_, "Value", {Variant(name)});
    // Empty, Null and any failure to read all mean "left out", so callers cannot tell a missing
    // field from an empty one.
    if (v.IsEmpty() || v.IsNull()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    // A record of another make may fail in its own way for a name it lacks.
    return std::nullopt;
  }
}

std::optional<int32_t> RecordReader::OptionalLong(const std::string& name) const {
  const std::optional<Variant> v = Find(name);
  if (!v) return std::nullopt;
  return LongOf(*v, {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)}, true);
}

std::string RecordReader::Text(const std::string& name, std::size_t limit,
                               const std::string& shown) const {
  std::string text = Text(name);
  // Length is measured by platform::text::Length, so a limit of 20 accepts 20 characters and
  // raises at 21.
  if (platform::text::Length(text) > limit) {
    platform::Raise(err::kBadRecord, fmt::format("{}不能超过 {} 个字符", shown, limit));
  }
  return text;
}

platform::Date RecordReader::DateTime(const std::string& name) const {
  return DateOf(Value(name), {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)});
}

platform::ObjectRef RecordReader::List(const std::string& name) const {
  const Variant v = Value(name);
  // Null gives an empty reference here; Empty does the same because the call below allows Nothing.
  if (v.IsNull()) return {};
  return ObjectOf(v, {err::kBadRecord, fmt::format("{}的字段“{}”", where_, name)}, true);
}

int32_t ListSize(const platform::ObjectRef& list, const std::string& where) {
  try {
    return platform::Get(list, "Size").ToLong();
  } catch (const platform::ComError& e) {
    platform::Raise(err::kBadRecord, fmt::format("{}不是列表 ({})", where, e.description()));
  }
}

platform::ObjectRef ListRecord(const platform::ObjectRef& list, int32_t position,
                               const std::string& where) {
  Variant item;
  try {
    // Items are read through the default member, using the 1-based position the list numbers them
    // by.
    item = platform::Get(list, "", {Variant(position)});
  } catch (const platform::ComError& e) {
    platform::Raise(err::kBadRecord,
                    fmt::format("{}的第{}项无法读取 ({})", where, position, e.description()));
  }
  // An item must be a set object: Empty, a non-object or Nothing raises, naming the position.
  if (!item.IsObject() || !item.ToObject()) {
    platform::Raise(err::kBadRecord, fmt::format("{}的第{}项不是记录: {}", where, position,
                                                 item.IsEmpty() ? "Empty" : item.Describe()));
  }
  return item.ToObject();
}

}  // namespace suite::services
