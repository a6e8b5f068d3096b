/*
 * Tests Variant conversions and the Date, Currency and money formatting behind them. Numeric
 * conversions round half to even and raise overflow, type-mismatch or invalid-use-of-null as
 * ComError numbers, which ErrorNumberOf turns into plain values for table-driven cases. A Date is
 * a serial day count from 1899-12-30 with the time as its fraction, and Currency counts
 * ten-thousandths. SetFixedNow pins Date::Now until it is cleared.
 */
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/error.h"

namespace platform {
namespace {

// Runs `f` and returns the number of the ComError it raised (0 when none).
int32_t ErrorNumberOf(const std::function<void()>& f) {
  // Only ComError is caught; any other exception leaves the test.
  try {
    f();
  } catch (const ComError& e) {
    return e.number();
  }
  return 0;
}

struct IntegerCase {
  const char* name;
  Variant input;
  int16_t expected;
  int32_t error;
};

TEST(VariantToInteger, FollowsBasicRounding) {
  // Halves go to the even neighbour: 16.5 gives 16, 17.5 gives 18, -2.5 gives -2. The range is
  // checked after rounding, so -32768.6 becomes -32769 and overflows while 32766.5 becomes 32766.
  // Text is trimmed of blanks and read as a number, &H meaning hexadecimal; True is -1, Empty is
  // 0, and Currency{25000} is 2.5, which rounds to 2.
  const IntegerCase cases[] = {
      {"half rounds to even down", 16.5, 16, 0},
      {"half rounds to even up", 17.5, 18, 0},
      {"negative half to even", -2.5, -2, 0},
      {"just above half", 16.5000001, 17, 0},
      {"text number", "16.5", 16, 0},
      {"text with blanks", "  42 ", 42, 0},
      {"upper bound", 32767.0, 32767, 0},
      {"lower bound", "-32768", -32768, 0},
      {"overflow above", "40000", 0, err::kOverflow},
      {"overflow below", -32768.6, 0, err::kOverflow},
      {"overflow from long", int32_t{70000}, 0, err::kOverflow},
      {"half at the bound rounds down to even", 32766.5, 32766, 0},
      {"text not a number", "12abc", 0, err::kTypeMismatch},
      {"empty text", "", 0, err::kTypeMismatch},
      {"empty variant", Variant(), 0, 0},
      {"true is -1", true, -1, 0},
      {"hex text", "&H10", 16, 0},
      {"Chinese text", "十六", 0, err::kTypeMismatch},
      {"null", Variant::Null(), 0, err::kInvalidUseOfNull},
      {"currency half", Currency{25000}, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t got = 0;
    // got is written only when no error is raised, so it is compared only then.
    EXPECT_EQ(ErrorNumberOf([&] { got = c.input.ToInteger(); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST(VariantToLong, RoundsAndOverflows) {
  // 2.5 rounds to the even 2 and 3.5 to 4; 2147483648 is one past the Long range.
  EXPECT_EQ(Variant(2.5).ToLong(), 2);
  EXPECT_EQ(Variant("3.5").ToLong(), 4);
  EXPECT_EQ(Variant("2147483647").ToLong(), 2147483647);
  EXPECT_EQ(ErrorNumberOf([] { Variant(2147483648.0).ToLong(); }), err::kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { Variant("R1gi").ToLong(); }), err::kTypeMismatch);
}

TEST(VariantToString, GivesPlainDecimalText) {
  // Doubles print as short decimal text, so 0.1 + 0.2 shows 0.3 and 1e20 takes exponent form;
  // Currency{123450} is 12.345 with trailing zeros dropped.
  const std::pair<Variant, std::string> cases[] = {
      {Variant(1.0), "1"},
      {Variant(16.5), "16.5"},
      {Variant(-0.25), "-0.25"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(1e20), "1E+20"},
      {Variant(int16_t{-7}), "-7"},
      {Variant(int32_t{101}), "101"},
      {Variant(true), "True"},
      {Variant(), ""},
      {Variant(Currency{123450}), "12.345"},
      {Variant(Currency{-30000}), "-3"},
      {Variant("凭证"), "凭证"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(input.ToString(), expected) << input.Describe();
  }
  // ToString refuses Null, while ToText turns it into empty text.
  EXPECT_EQ(ErrorNumberOf([] { Variant::Null().ToString(); }), err::kInvalidUseOfNull);
  EXPECT_EQ(Variant::Null().ToText(), "");
}

TEST(VariantToBool, ReadsWordsAndNumbers) {
  EXPECT_TRUE(Variant("True").ToBool());
  EXPECT_FALSE(Variant("false").ToBool());
  EXPECT_TRUE(Variant("-1").ToBool());
  EXPECT_FALSE(Variant(0.0).ToBool());
  EXPECT_FALSE(Variant().ToBool());
  EXPECT_EQ(ErrorNumberOf([] { Variant("是").ToBool(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { Variant::Null().ToBool(); }), err::kInvalidUseOfNull);
}

TEST(Val, ReadsTheLeadingNumber) {
  // Val reads the number at the start and stops where it cannot continue: blanks are skipped, so
  // "1 2 3" gives 123; the second point ends "1.2.3" at 1.2; a bare exponent mark leaves 5; &H1F
  // is 31. A full-width digit or a lone sign gives 0.
  const std::pair<const char*, double> cases[] = {
      {"12abc", 12}, {"", 0},        {"abc", 0}, {"  -3.5e2x", -350}, {"1 2 3", 123},
      {"&H1F", 31},  {"1.2.3", 1.2}, {"+7", 7},  {"101gi", 101},      {"5e", 5},
      {"２", 0},     {".5", 0.5},    {"-", 0},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_DOUBLE_EQ(Val(input), expected) << input;
  }
}

TEST(Dates, FormatAndParseBothSeparators) {
  const Date d = Date::FromParts(2003, 7, 9, 14, 5, 0);
  EXPECT_EQ(FormatDate(d, "yyyy-mm-dd hh:mm:ss"), "2003-07-09 14:05:00");
  EXPECT_EQ(FormatDate(d, "yyyy/mm/dd hh:mm:ss"), "2003/07/09 14:05:00");
  // Either separator reads back to the same date and missing seconds count as zero.
  EXPECT_EQ(Variant("2003/07/09 14:05:00").ToDate(), d);
  EXPECT_EQ(Variant("2003-07-09 14:05").ToDate(), d);
  EXPECT_EQ(Variant(d).ToString(), "2003-07-09 14:05:00");
  EXPECT_EQ(Variant(Date::FromParts(2024, 2, 29)).ToString(), "2024-02-29");
  // 2023 has no 29 February, so the text is a type mismatch, while month 13 passed as a number
  // raises invalid call.
  EXPECT_EQ(ErrorNumberOf([] { Variant("2023-02-29").ToDate(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { Date::FromParts(2023, 13, 1); }), err::kInvalidCall);
}

TEST(Dates, FormatTokensInAnyCaseAndCopiesEverythingElse) {
  const Date d = Date::FromParts(2003, 7, 9, 14, 5, 6);
  // Tokens match in any case; mm is the month unless it follows hh, where it is the minute, nn is
  // the minute too, and other characters are copied. Years are padded to four digits.
  const std::pair<const char*, const char*> cases[] = {
      {"YYYY-MM-DD HH:NN:SS", "2003-07-09 14:05:06"},
      {"dd.mm.yyyy", "09.07.2003"},
      {"hh:mm", "14:05"},  // mm after hh is the minute
      {"yyyy年mm月dd日", "2003年07月09日"},
      {"T(yyyy) at hh", "T(2003) at 14"},
      {"", ""},
  };
  for (const auto& [pattern, expected] : cases)
    EXPECT_EQ(FormatDate(d, pattern), expected) << pattern;
  EXPECT_EQ(FormatDate(Date::FromParts(100, 1, 2), "yyyy-mm-dd"), "0100-01-02");
}

TEST(Variants, TakeTextMovesAStringOutAndConvertsTheRestAsToText) {
  Variant text("合同登记(标准)");
  // A String hands its text over and stays a String; other values convert as ToText does and are
  // left unchanged, and Missing is a type mismatch.
  EXPECT_EQ(text.TakeText(), "合同登记(标准)");
  EXPECT_TRUE(text.IsString()) << "the Variant keeps a String";
  const std::pair<Variant, const char*> cases[] = {
      {Variant(int32_t{101}), "101"},
      {Variant::Null(), ""},
      {Variant(), ""},
      {Variant(16.5), "16.5"},
  };
  for (const auto& [value, expected] : cases) {
    Variant copy = value;
    EXPECT_EQ(copy.TakeText(), expected) << value.Describe();
    EXPECT_EQ(copy, value) << "only a String gives its text away";
  }
  EXPECT_EQ(ErrorNumberOf([] { Variant::Missing().TakeText(); }), err::kTypeMismatch);
}

TEST(Dates, SerialMatchesTheAutomationEpoch) {
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and noon of 2000-01-01 is 36526.5; 36526.75 splits
  // into 18:00 of that day.
  EXPECT_DOUBLE_EQ(Date::FromParts(1899, 12, 30).serial, 0);
  EXPECT_DOUBLE_EQ(Date::FromParts(1900, 1, 1).serial, 2);
  EXPECT_DOUBLE_EQ(Date::FromParts(2000, 1, 1, 12).serial, 36526.5);
  const Date::Parts p = Date{36526.75}.Split();
  EXPECT_EQ(p.year, 2000);
  EXPECT_EQ(p.hour, 18);
  // Before the epoch the fraction counts forward from midnight of that day.
  EXPECT_EQ(FormatDate(Date{-1.25}, "yyyy-mm-dd hh:mm"), "1899-12-29 06:00");
}

TEST(CurrencySums, AreExact) {
  Currency total{};
  // Each 0.1 reads as 1000 ten-thousandths, so ten of them make exactly 10000, which prints as 1.
  for (int i = 0; i < 10; ++i) total = total + Variant("0.1").ToCurrency();
  EXPECT_EQ(total, Currency{10000});
  EXPECT_EQ(Variant(total).ToString(), "1");
  // 2.00005 is 20000.5 ten-thousandths, whose even neighbour is 20000.
  EXPECT_EQ(Variant(2.00005).ToCurrency(), Currency{20000});  // half to even
  EXPECT_EQ(ErrorNumberOf([] { Currency{INT64_MAX} + Currency{1}; }), err::kOverflow);
}

TEST(Money, IsWrittenToTheCentWithThousandsGrouped) {
  struct Case {
    const char* name;
    int64_t scaled;  // ten-thousandths
    const char* grouped;
    const char* plain;
  };
  // FormatMoney rounds to the cent with halves away from zero and shows no sign on a zero result:
  // 50 ten-thousandths is 0.005 and gives 0.01, -49 gives 0.00. INT64_MAX, 922337203685477.5807,
  // rounds up to .58. With false the thousands separators are left out.
  const Case cases[] = {
      {"nothing", 0, "0.00", "0.00"},
      {"a cent", 100, "0.01", "0.01"},
      {"below half a cent", 49, "0.00", "0.00"},
      {"half a cent rounds away from zero", 50, "0.01", "0.01"},
      {"less than half a cent below zero is no debt", -49, "0.00", "0.00"},
      {"half a cent below zero", -50, "-0.01", "-0.01"},
      {"three digits stay ungrouped", 9999900, "999.99", "999.99"},
      {"a thousand", 10000000, "1,000.00", "1000.00"},
      {"millions with cents", 123456789000, "12,345,678.90", "12345678.90"},
      {"a debt", -38624005000, "-3,862,400.50", "-3862400.50"},
      {"the largest amount", INT64_MAX, "922,337,203,685,477.58", "922337203685477.58"},
      {"the smallest amount", INT64_MIN, "-922,337,203,685,477.58", "-922337203685477.58"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatMoney(Currency{c.scaled}), c.grouped);
    EXPECT_EQ(FormatMoney(Currency{c.scaled}, false), c.plain);
  }
}

TEST(CDate, RaisesOverflowBeyondTheDateRangeInsteadOfCastingOutOfIt) {
  const struct {
    const char* name;
    Variant input;
  } cases[] = {
      {"ten billion days", Variant(1e10)},
      {"1e300", Variant(1e300)},
      {"far before year 100", Variant(-1e10)},
      {"the day after 9999-12-31", Variant(2958466.0)},
      {"the day before 100-01-01", Variant(-657435.0)},
      {"a five-digit year", Variant("99999-01-01")},
      {"a year with many digits", Variant("99999999999-01-01")},
      {"a number as text", Variant("1e10")},
      {"a Currency beyond the range", Variant(Currency{INT64_MAX})},
  };
  // 2958465 is 9999-12-31 and -657434 is 100-01-01, so each input lies beyond one end and ToDate
  // raises overflow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorNumberOf([&] { c.input.ToDate(); }), err::kOverflow);
  }
  EXPECT_EQ(ErrorNumberOf([] { Date::FromParts(10000, 1, 1); }), err::kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { FormatDate(Date{1e300}, "yyyy"); }), err::kOverflow);
}

TEST(CDate, AcceptsBothEndsOfTheRange) {
  // Both end days convert and print, including the time on the last day.
  EXPECT_EQ(Variant(Variant(2958465.5).ToDate()).ToString(), "9999-12-31 12:00:00");
  EXPECT_EQ(Variant(Variant(-657434.0).ToDate()).ToString(), "0100-01-01");
  EXPECT_EQ(Variant(Variant("9999-12-31 23:59:59").ToDate()).ToString(), "9999-12-31 23:59:59");
  EXPECT_EQ(Variant(Variant("100-01-01").ToDate()).ToString(), "0100-01-01");
}

TEST(CDate, ReadsATwoDigitYearInTheUsualWindow) {
  const struct {
    const char* text;
    const char* date;
  } cases[] = {
      {"03-07-09", "2003-07-09"},   {"3/7/9", "2003-07-09"},
      {"00-01-01", "2000-01-01"},   {"29-12-31", "2029-12-31"},
      {"30-01-01", "1930-01-01"},   {"99/12/31 08:15", "1999-12-31 08:15:00"},
      {"2003-07-09", "2003-07-09"},
  };
  // Two-digit years 00 to 29 read as 2000 to 2029 and 30 to 99 as 1930 to 1999; single-digit parts
  // are accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Variant(Variant(c.text).ToDate()).ToString(), c.date);
  }
  // Not dates at all stay type mismatches.
  for (const char* text : {"2003-07", "2003-07/09", "2003-07-09x", "2003-07-09 24:00", "-3-1-1"}) {
    SCOPED_TRACE(text);
    // Mixed separators, a missing day, trailing text, hour 24 and a leading minus all fail.
    EXPECT_EQ(ErrorNumberOf([text] { Variant(text).ToDate(); }), err::kTypeMismatch);
  }
}

TEST(CCur, ReadsTextExactlyAndRoundsHalfToEvenAtFourDecimals) {
  const struct {
    const char* text;
    int64_t scaled;
  } cases[] = {
      {"0.00015", 2},
      {"0.00025", 2},
      {"0.00035", 4},
      {"-0.00015", -2},
      {"0.000150000000000000001", 2},
      {"0.00004999999999999", 0},
      {"123456789012345.67895", 1234567890123456790},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
      {" 12.34 ", 123400},
      {"1.5E3", 15000000},
      {"25E-5", 2},
      {"1e-999999999999", 0},
      {"0", 0},
      {".5", 5000},
      {"&H10", 160000},
  };
  // Text is read exactly, not through a double, then rounded half to even at the fourth decimal:
  // 0.00015 is 1.5 ten-thousandths and gives 2, 0.00025 gives 2, 0.00035 gives 4, and
  // 123456789012345.67895 ends in 789.5 and goes to 790. &H10 is 16, or 160000, and a huge
  // negative exponent gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Variant(c.text).ToCurrency(), Currency{c.scaled});
  }
  for (const char* text :
       {"922337203685477.5808", "-922337203685477.5809", "1e15", "1e999999999"}) {
    // One past either end of the range overflows, as does 1e15, which is 1e19 ten-thousandths, and
    // a huge exponent.
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorNumberOf([text] { Variant(text).ToCurrency(); }), err::kOverflow);
  }
  EXPECT_EQ(ErrorNumberOf([] { Variant("12abc").ToCurrency(); }), err::kTypeMismatch);
  EXPECT_EQ(Variant(Currency{INT64_MAX}).ToString(), "922337203685477.5807");
}

TEST(VariantArrays, HoldVariantsAndConvertToNothingElse) {
  // An empty array still has type Array; arrays compare element by element and convert to no
  // scalar type.
  const Variant unfilled(VariantArray{});
  EXPECT_EQ(unfilled.type(), VarType::Array);
  EXPECT_TRUE(unfilled.ToArray().empty());
  const Variant two(VariantArray{Variant(1), Variant("二")});
  EXPECT_EQ(two, Variant(VariantArray{Variant(1), Variant("二")}));
  EXPECT_NE(two, unfilled);
  EXPECT_EQ(two.Describe(), "Array(Long 1, String \"二\")");
  EXPECT_EQ(ErrorNumberOf([&] { two.ToString(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([&] { two.ToLong(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { Variant(1).ToArray(); }), err::kTypeMismatch);
}

TEST(VariantTypes, KeepWhatTheyHold) {
  EXPECT_EQ(Variant(int16_t{1}).type(), VarType::Integer);
  EXPECT_EQ(Variant(1).type(), VarType::Long);
  EXPECT_EQ(Variant::Missing().type(), VarType::Missing);
  // Integer and Long stay distinct, so equal numbers held in them are unequal Variants.
  EXPECT_NE(Variant(int16_t{1}), Variant(1));
  EXPECT_TRUE(Variant("12").IsNumeric());
  EXPECT_FALSE(Variant("12abc").IsNumeric());
  EXPECT_EQ(ErrorNumberOf([] { Variant(5).ToObject(); }), err::kObjectRequired);
  // A non-object raises object-required, while an empty ObjectRef gives a null pointer.
  EXPECT_EQ(Variant(ObjectRef()).ToObject(), nullptr);
}

TEST(DateNow, ReadsTheFixedTimeUntilTheSystemClockIsBack) {
  const Date fixed = Date::FromParts(2024, 5, 6, 14, 5, 9);
  SetFixedNow(fixed);
  EXPECT_EQ(Date::Now(), fixed);
  // Passing nullopt returns Now to the system clock.
  SetFixedNow(std::nullopt);
  // The system clock: some time after the fixed one, this year or later.
  EXPECT_GT(Date::Now().serial, fixed.serial);
}

}  // namespace
}  // namespace platform
