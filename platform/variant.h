#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

class Object;
// Objects are shared, as COM references are; dropping the last one releases it.
using ObjectRef = std::shared_ptr<Object>;

// Exact fixed-point money: a count of ten-thousandths.
struct Currency {
  static constexpr int64_t kScale = 10000;
  int64_t scaled = 0;

  static Currency FromScaled(int64_t v) { return Currency{v}; }
  friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
  friend bool operator!=(Currency a, Currency b) { return a.scaled != b.scaled; }
  friend bool operator<(Currency a, Currency b) { return a.scaled < b.scaled; }
};
// Sums and differences are exact; leaving the 64-bit range raises Overflow (6).
Currency operator+(Currency a, Currency b);
Currency operator-(Currency a, Currency b);

// An amount as an accountant writes it: to the cent, thousands grouped
// ("1,234,567.80", "-0.05"); a fraction of a cent is rounded half away from
// zero. Without grouping: "1234567.80".
std::string FormatMoney(Currency amount, bool groupThousands = true);

// A date is a count of days since 1899-12-30, its fraction the time of day.
struct Date {
  double serial = 0;

  struct Parts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  };
  // Raises Invalid procedure call (5) for a month or day out of range.
  static Date FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // Local time, or the time fixed by SetFixedNow.
  static Date Now();
  Parts Split() const;
  friend bool operator==(Date a, Date b) { return a.serial == b.serial; }
};

// Fixes what Date::Now reads (a scenario or a test that must show the same
// times at every run); nullopt returns to the system clock.
void SetFixedNow(std::optional<Date> now);

// Formats a date with the tokens yyyy, mm (month, or minutes after hh), dd, hh,
// nn and ss; other characters are copied. "yyyy-mm-dd hh:mm:ss" gives 2003-07-09 14:05:00.
std::string FormatDate(Date d, std::string_view pattern);

enum class VarType : uint8_t {
  Empty,
  Null,
  Missing,  // an optional argument that was left out
  Boolean,
  Integer,  // 16-bit
  Long,     // 32-bit
  Double,
  Currency,
  Date,
  String,
  Object,
  Array,  // an array of Variants
};

std::string_view TypeName(VarType t);

// The automation Variant, with the conversion rules of Basic:
// - to Integer rounds halves to even and overflows (6) outside -32768..32767;
// - text that is not a number fails to convert (13);
// - numbers become plain decimal text ("1", "16.5");
// - Null converts to nothing but raises Invalid use of Null (94).
class Variant;
// The elements of an array Variant. An unfilled array has none.
using VariantArray = std::vector<Variant>;

class Variant {
 public:
  Variant() = default;
  Variant(bool v) : value_(v) {}
  Variant(int16_t v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(Currency v) : value_(v) {}
  Variant(Date v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(ObjectRef v) : value_(std::move(v)) {}
  Variant(VariantArray v) : value_(std::make_shared<VariantArray>(std::move(v))) {}
  template <typename T, typename = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(std::shared_ptr<T> v) : value_(ObjectRef(std::move(v))) {}

  static Variant Null();
  static Variant Missing();

  VarType type() const;
  bool IsEmpty() const { return type() == VarType::Empty; }
  bool IsNull() const { return type() == VarType::Null; }
  bool IsMissing() const { return type() == VarType::Missing; }
  bool IsObject() const { return type() == VarType::Object; }
  bool IsString() const { return type() == VarType::String; }
  bool IsArray() const { return type() == VarType::Array; }
  // Basic's IsNumeric: numbers, Booleans, Empty and numeric text.
  bool IsNumeric() const;

  // Conversions (CBool, CInt, CLng, CDbl, CCur, CDate, CStr); raise on failure.
  bool ToBool() const;
  int16_t ToInteger() const;
  int32_t ToLong() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  Date ToDate() const;
  std::string ToString() const;
  // The object held; raises Object required (424) for anything else.
  // A Variant holding an unset reference (Nothing) gives an empty ObjectRef.
  ObjectRef ToObject() const;
  // The elements of an array; raises Type mismatch (13) for anything else.
  const VariantArray& ToArray() const;

  // Text for display and data reads: like ToString, but Null gives "" (Basic's v & "").
  std::string ToText() const;
  // ToText that moves a String's text out instead of copying it (the Variant
  // is left holding an empty String): for values read once and let go.
  std::string TakeText();
  // The text of a String, read in place; nullptr for any other type.
  const std::string* StringIf() const { return std::get_if<std::string>(&value_); }

  // Same type and same value (objects: same reference). For tests and lookups.
  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

  // A short typed rendering for transcripts and failure messages: Long 5, String "x".
  std::string Describe() const;

 private:
  struct EmptyTag {
    bool operator==(const EmptyTag&) const { return true; }
  };
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  struct MissingTag {
    bool operator==(const MissingTag&) const { return true; }
  };
  std::variant<EmptyTag, NullTag, MissingTag, bool, int16_t, int32_t, double, Currency, Date,
               std::string, ObjectRef, std::shared_ptr<const VariantArray>>
      value_;
};

// Basic's Val: reads the leading number of a text and ignores the rest;
// "12abc" gives 12, "" gives 0. Blanks, tabs and line feeds are skipped.
double Val(std::string_view text);

// The decimal text Basic gives a Double: up to 15 significant digits, "1", "16.5", "1E+20".
std::string NumberText(double v);

// Converts a Double to a 16-bit or 32-bit integer the way CInt and CLng do.
int16_t RoundToInteger(double v);
int32_t RoundToLong(double v);

}  // namespace platform
