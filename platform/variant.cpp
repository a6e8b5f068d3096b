#include "platform/variant.h"

#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/error.h"
#include "platform/object.h"
#include "platform/text.h"

namespace platform {
namespace {

// Turns a time of day into a fraction of a day and back, in FromParts and Split.
constexpr double kSecondsPerDay = 86400.0;

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months 13 and 14 of the previous year, so a leap day falls at
  // the end of the counted year.
  y -= m <= 2;
  // Floor division for negative years: subtracting 399 first makes truncation round down, so y =
  // -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Month index from March (March 0 to February 11). The term (153 * mp + 2) / 5 sums the 31/30
  // pattern of month lengths, so March 1 gives doy 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in a 400-year Gregorian cycle. The final subtraction makes
  // 1970-01-01 give 0: era 4, doe 135080, and 4 * 146097 + 135080 = 719468.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. It takes days since 1970-01-01 and writes the year, month and day
// through the references.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Same floor division as in DaysFromCivil, so that negative day counts fall into the earlier
  // era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Removes the leap days of the era so that dividing by 365 gives a year of era from 0 to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Adds back the year that DaysFromCivil took off for January and February.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// The Date epoch as a count from 1970. A serial is DaysFromCivil minus this value, and Split adds
// it back.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// Gregorian rule: 1900 is not a leap year, but 2000 is.
bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Precondition: m must be in 1..12, or kDays is read out of bounds. ParseDateText and FromParts
// check the month before they call this.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

// The dates a Date holds: 100-01-01 to 9999-12-31 23:59:59. Serials outside
// them raise Overflow (6), as CDate does, instead of reaching the calendar
// arithmetic with numbers it cannot hold.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr double kFirstSerial = -657434.0;  // 100-01-01
constexpr double kLastSerial = 2958465.0;   // 9999-12-31

// Both bounds are exclusive and lie one day past the ends, so any time on the last day
// (2958465.75) passes and 2958466 fails. NaN and infinities fail through isfinite.
bool SerialInRange(double serial) {
  // Before the epoch the fraction counts forward, so -657434.5 is still 100-01-01.
  return std::isfinite(serial) && serial > kFirstSerial - 1 && serial < kLastSerial + 1;
}

// Used by ToDate for numeric serials, so that an out-of-range number raises Overflow instead of
// producing a Date that Split would reject later.
Date CheckedDate(double serial) {
  if (!SerialInRange(serial)) Raise(err::kOverflow);
  return Date{serial};
}

// Saves and restores the caller's rounding mode, so the mode is never left changed: 2.5 gives 2,
// 3.5 gives 4, -2.5 gives -2.
double RoundHalfEven(double v) {
  // nearbyint honours the current rounding mode, which is to-nearest-even by default.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  std::fesetround(saved);
  return r;
}

// Strict reading of numeric text as CDbl does: blanks around, a sign, digits
// with an optional fraction and exponent, or &H / &O integers. Anything else
// is a type mismatch.
bool ParseNumber(std::string_view s, double& out) {
  // Returns false for text that is not a number. It raises Overflow for well-formed text too large
  // for a double, which is why IsNumeric catches ComError.
  std::size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  s = s.substr(b, e - b);
  if (s.empty()) return false;
  // Needs at least one character after the prefix, so "&H" alone falls through to the decimal
  // reading and fails there.
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    int64_t v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
      const char c = s[i];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return false;
      // Rejects 8 and 9 in octal text, since those digits pass the '0'..'9' test above.
      if (digit >= base) return false;
      v = v * base + digit;
      // Stops as soon as the value passes 32 bits, so "&H100000000" fails and v cannot overflow.
      if (v > 0xFFFFFFFFLL) return false;
    }
    // &HFFFF and &HFFFFFFFF read as negative 16- and 32-bit numbers, as in Basic.
    if (s.size() <= 6 && v > 0x7FFF && v <= 0xFFFF)
      v -= 0x10000;
    else if (v > 0x7FFFFFFF)
      v -= 0x100000000LL;
    out = static_cast<double>(v);
    return true;
  }
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  // Counts digits on both sides of the point, so ".5" and "5." are accepted but "." and "-" are
  // not.
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  // 'D' is accepted as an exponent marker like 'E'. It is replaced with 'e' before strtod reads
  // the text.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
    // An exponent marker with no digits ("1e", "1e+") makes the whole text a mismatch.
    if (expDigits == 0) return false;
    i = j;
  }
  // Any trailing character rejects the text: "12abc" fails here, while Val reads it as 12.
  if (i != s.size()) return false;
  std::string copy(s);
  for (char& c : copy) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  out = std::strtod(copy.c_str(), nullptr);
  // "1e400" raises Overflow rather than returning false. A result that underflows to 0 is
  // accepted.
  if (!std::isfinite(out)) Raise(err::kOverflow);
  return true;
}

// Reads a run of digits at `i` as a number, saturating far above any date
// part; `count` is how many digits there were (0: none).
int ReadDigits(std::string_view s, std::size_t& i, std::size_t& count) {
  // Growth stops once v reaches 1000000, so a long run of digits cannot overflow int. The result
  // is still large enough to fail every later range check.
  int v = 0;
  count = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (v < 1000000) v = v * 10 + (s[i] - '0');
    ++i;
    ++count;
  }
  return v;
}

// Reads "yyyy-mm-dd", "yyyy/mm/dd", optionally followed by "hh:mm[:ss]". A year
// of one or two digits reads in the window of Basic: 00-29 are 2000-2029,
// 30-99 are 1930-1999. False when the text is not such a date (or names a day
// that does not exist); a year outside 100-9999 raises Overflow (6).
bool ParseDateText(std::string_view s, Date& out) {
  // Trims the input first, so blanks around the date are allowed. Blanks inside the date are
  // allowed only between the day and the time.
  const std::string t = text::Trim(s);
  const std::string_view v(t);
  std::size_t i = 0, digits = 0;
  int y = ReadDigits(v, i, digits);
  // The year must be followed by '-' or '/'. The separator chosen here must then also appear
  // between the month and the day, so "2003-07/09" fails.
  if (digits == 0 || i >= v.size() || (v[i] != '-' && v[i] != '/')) return false;
  const std::size_t yearDigits = digits;
  const char separator = v[i++];
  const int mo = ReadDigits(v, i, digits);
  if (digits == 0 || i >= v.size() || v[i] != separator) return false;
  ++i;
  const int d = ReadDigits(v, i, digits);
  if (digits == 0) return false;
  int h = 0, mi = 0, sec = 0;
  // Anything after the day must start with a space and a time.
  if (i < v.size()) {
    if (v[i] != ' ') return false;
    while (i < v.size() && v[i] == ' ') ++i;
    h = ReadDigits(v, i, digits);
    if (digits == 0 || i >= v.size() || v[i] != ':') return false;
    ++i;
    mi = ReadDigits(v, i, digits);
    if (digits == 0) return false;
    if (i < v.size()) {
      if (v[i] != ':') return false;
      ++i;
      sec = ReadDigits(v, i, digits);
      // The seconds must end the text.
      if (digits == 0 || i != v.size()) return false;
    }
    // Hour 24 or minute 60 makes the text not a date (false) rather than raising.
    if (h > 23 || mi > 59 || sec > 59) return false;
  }
  // The window is decided by the number of digits, not by the value: "03" becomes 2003, but "0003"
  // stays year 3 and raises Overflow below.
  if (yearDigits <= 2) y += y < 30 ? 2000 : 1900;
  // A bad year raises, while a bad month or day returns false. The month test must come before
  // DaysInMonth, which needs a month in 1..12.
  if (y < kFirstYear || y > kLastYear) Raise(err::kOverflow);
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return false;
  out = Date::FromParts(y, mo, d, h, mi, sec);
  return true;
}

// Decimal text with up to four decimals and trailing zeros dropped: scaled 125000 gives "12.5",
// scaled -5 gives "-0.0005", and 120000 gives "12".
std::string CurrencyText(Currency c) {
  const bool negative = c.scaled < 0;
  // Work in unsigned to keep INT64_MIN safe.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(c.scaled) : static_cast<uint64_t>(c.scaled);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / Currency::kScale);
  uint64_t frac = magnitude % Currency::kScale;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    // Pads the fraction to four digits first, so frac 5 becomes "0005" before the zeros are
    // trimmed.
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

double CurrencyToDouble(Currency c) {
  return static_cast<double>(c.scaled) / static_cast<double>(Currency::kScale);
}

Currency DoubleToCurrency(double v) {
  // Scales first and then rounds to the nearest ten-thousandth, with halves going to even.
  const double scaled = RoundHalfEven(v * static_cast<double>(Currency::kScale));
  // The bounds are 2^63 as a double. The upper bound is exclusive because 2^63 does not fit int64;
  // the lower bound is INT64_MIN itself.
  if (!std::isfinite(scaled) || scaled < -9.2233720368547758e18 ||
      scaled >= 9.2233720368547758e18) {
    Raise(err::kOverflow);
  }
  return Currency{static_cast<int64_t>(scaled)};
}

// Reads decimal text ("12.5", "-0.00015", "1.5E3") exactly, rounding half to
// even at the fourth decimal as CCur does. Nullopt when the text is not plain
// decimal (the caller then reads it as CDbl would); Overflow (6) beyond the
// range of Currency, whose ends are accepted.
std::optional<Currency> ExactCurrency(std::string_view s) {
  // Works on the digit string instead of a double, so no binary rounding gets in: "0.1" gives
  // exactly 1000 ten-thousandths.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;  // significant digits, leading zeros dropped
  std::size_t seen = 0;
  int64_t exponent = 0;  // value = digits x 10^exponent
  // Accepts only one point. A second '.' ends the loop and then fails the end-of-text check.
  for (bool fraction = false; i < s.size(); ++i) {
    if (s[i] == '.' && !fraction) {
      fraction = true;
      continue;
    }
    if (s[i] < '0' || s[i] > '9') break;
    ++seen;
    // Leading zeros are dropped, but zeros after the first significant digit are kept: "0.0500"
    // gives digits "500" with exponent -4.
    if (!(digits.empty() && s[i] == '0')) digits += s[i];
    if (fraction) --exponent;
  }
  // No digits at all ("-", ".", "e5") means the text is not plain decimal.
  if (seen == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    std::size_t expDigits = 0;
    int64_t e = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) {
      // Caps the exponent near a million so it cannot overflow. Any exponent that large already
      // overflows or rounds to zero below.
      if (e < 1000000) e = e * 10 + (s[i] - '0');
    }
    if (expDigits == 0) return std::nullopt;
    exponent += negativeExponent ? -e : e;
  }
  if (i != s.size()) return std::nullopt;
  // Any all-zero text gives 0, whatever its sign or exponent: "-0.000E9" is 0.
  if (digits.empty()) return Currency{0};

  // Ten-thousandths: keep the digits down to the fourth decimal, round on the rest.
  const int64_t shift = exponent + 4;
  const int64_t kept = static_cast<int64_t>(digits.size()) + shift;
  // Twenty digits always exceed int64. Nineteen digits may still fit and are checked against the
  // limit at the end.
  if (kept > 19) Raise(err::kOverflow);
  uint64_t magnitude = 0;
  for (int64_t k = 0; k < kept; ++k) {
    const char c =
        k < static_cast<int64_t>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
        __builtin_add_overflow(magnitude, static_cast<uint64_t>(c - '0'), &magnitude)) {
      Raise(err::kOverflow);
    }
  }
  if (kept < static_cast<int64_t>(digits.size())) {
    // The dropped digits decide: above a half up, below down, a half to even.
    const std::size_t first = kept < 0 ? std::string::npos : static_cast<std::size_t>(kept);
    const char lead = first == std::string::npos ? '0' : digits[first];
    const bool restZero =
        first == std::string::npos || digits.find_first_not_of('0', first + 1) == std::string::npos;
    // For "-0.00015", kept is 1 and magnitude is 1. The dropped '5' is followed only by zeros and
    // 1 is odd, so it rounds up to 2, giving -0.0002.
    const bool up = lead > '5' || (lead == '5' && (!restZero || (magnitude % 2) == 1));
    if (up && __builtin_add_overflow(magnitude, 1u, &magnitude)) Raise(err::kOverflow);
  }
  // The negative side allows one more unit, so INT64_MIN (-922337203685477.5808) is accepted.
  const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1u : 0u);
  if (magnitude > limit) Raise(err::kOverflow);
  return Currency{negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude)};
}

// A serial with no day part gives only the time (0.5 gives "12:00:00"). A whole serial gives only
// the date, so serial 0 gives "1899-12-30".
std::string DateText(Date d) {
  const double whole = std::trunc(d.serial);
  const bool hasTime = d.serial != whole;
  if (whole == 0 && hasTime) return FormatDate(d, "hh:mm:ss");
  if (!hasTime) return FormatDate(d, "yyyy-mm-dd");
  return FormatDate(d, "yyyy-mm-dd hh:mm:ss");
}

}  // namespace

// Adds the scaled counts with an overflow check; the result is exact within range.
Currency operator+(Currency a, Currency b) {
  int64_t r;
  if (__builtin_add_overflow(a.scaled, b.scaled, &r)) Raise(err::kOverflow);
  return Currency{r};
}

Currency operator-(Currency a, Currency b) {
  int64_t r;
  if (__builtin_sub_overflow(a.scaled, b.scaled, &r)) Raise(err::kOverflow);
  return Currency{r};
}

// Rounds the magnitude to cents with halves going up, so the negative side rounds away from zero:
// 0.0050 gives "0.01". The sign is dropped when the cents round to 0, so -0.0049 gives "0.00".
std::string FormatMoney(Currency amount, bool groupThousands) {
  const bool negative = amount.scaled < 0;
  // Unsigned, so that the most negative amount is safe.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(amount.scaled) : static_cast<uint64_t>(amount.scaled);
  constexpr uint64_t kPerCent = Currency::kScale / 100;
  const uint64_t cents = magnitude / kPerCent + (magnitude % kPerCent >= kPerCent / 2 ? 1 : 0);
  const std::string whole = std::to_string(cents / 100);
  std::string out = negative && cents != 0 ? "-" : "";
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Puts a comma before each digit whose remaining count is a multiple of three: "1234567"
    // becomes "1,234,567".
    if (groupThousands && i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  const uint64_t fraction = cents % 100;
  // Pads the cents to two digits: 5 cents gives ".05".
  out += fraction < 10 ? ".0" : ".";
  out += std::to_string(fraction);
  return out;
}

// The year is checked first and raises Overflow. The remaining parts raise Invalid procedure call,
// and the month is tested before DaysInMonth uses it.
Date Date::FromParts(int year, int month, int day, int hour, int minute, int second) {
  if (year < kFirstYear || year > kLastYear) Raise(err::kOverflow);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    Raise(err::kInvalidCall);
  }
  const auto days = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset);
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
  // Before the epoch the fraction still counts forward from midnight.
  return Date{days < 0 ? days - fraction : days + fraction};
}

namespace {
// A function-local static shared by SetFixedNow and Date::Now. When it is set, Now returns it
// unchanged.
std::optional<Date>& FixedNow() {
  static std::optional<Date> fixed;
  return fixed;
}
}  // namespace

void SetFixedNow(std::optional<Date> now) {
  FixedNow() = now;
}

// Converts the system clock to local time with localtime_r. A leap second (tm_sec 60) is clamped
// to 59 because FromParts would reject it.
Date Date::Now() {
  if (FixedNow()) return *FixedNow();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, std::min(local.tm_sec, 59));
}

// Rounds the fraction's magnitude to the nearest second. A full day after rounding carries into
// the day, away from zero: 0.9999999 gives 1899-12-31 00:00:00.
Date::Parts Date::Split() const {
  if (!SerialInRange(serial)) Raise(err::kOverflow);
  double whole = std::trunc(serial);
  auto seconds = static_cast<int64_t>(std::llround(std::fabs(serial - whole) * kSecondsPerDay));
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += serial < 0 ? -1 : 1;
  }
  Parts p;
  // Converts the Date day count back to days since 1970 for CivilFromDays. For -1.25, whole -1
  // with 21600 seconds gives 1899-12-29 06:00:00.
  CivilFromDays(static_cast<int64_t>(whole) + kEpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds / 60 % 60);
  p.second = static_cast<int>(seconds % 60);
  return p;
}

std::string FormatDate(Date d, std::string_view pattern) {
  const Date::Parts p = d.Split();
  std::string out;
  out.reserve(pattern.size() + 2);
  // Lets "mm" right after "hh" mean minutes. The flag is cleared by mm or nn, so "hh:mm dd/mm"
  // gives the minute and then the month.
  bool afterHour = false;
  // Two digits, zero-padded (values here are below 100).
  auto two = [&out](int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  };
  for (std::size_t i = 0; i < pattern.size();) {
    // Only these letters start a token; anything else is copied at once.
    const char c =
        pattern[i] >= 'A' && pattern[i] <= 'Z' ? static_cast<char>(pattern[i] + 32) : pattern[i];
    if (c != 'y' && c != 'm' && c != 'd' && c != 'h' && c != 'n' && c != 's') {
      out += pattern[i];
      ++i;
      continue;
    }
    // A token is its letter repeated, in either case: `c` then n - 1 more.
    auto starts = [&](std::size_t n) {
      // A token too close to the end of the pattern does not match, so its letter is copied as
      // text.
      if (pattern.size() - i < n) return false;
      for (std::size_t k = 1; k < n; ++k) {
        const char next = pattern[i + k];
        if (next != c && next != static_cast<char>(c - 32)) return false;
      }
      return true;
    };
    // Two two-digit halves give four digits: 2003 becomes "20" and then "03".
    if (c == 'y' && starts(4)) {
      if (p.year >= 0 && p.year <= 9999) {
        two(p.year / 100);
        two(p.year % 100);
      } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", p.year);
        out += buf;
      }
      i += 4;
    } else if (c == 'm' && starts(2)) {
      two(afterHour ? p.minute : p.month);
      afterHour = false;
      i += 2;
    } else if (c == 'd' && starts(2)) {
      two(p.day);
      i += 2;
    } else if (c == 'h' && starts(2)) {
      two(p.hour);
      afterHour = true;
      i += 2;
    } else if (c == 'n' && starts(2)) {
      two(p.minute);
      afterHour = false;
      i += 2;
    } else if (c == 's' && starts(2)) {
      two(p.second);
      i += 2;
    } else {
      // A letter that does not begin a full token is copied on its own: "d" stays "d", and "ddd"
      // gives the day followed by "d".
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

std::string_view TypeName(VarType t) {
  switch (t) {
    case VarType::Empty:
      return "Empty";
    case VarType::Null:
      return "Null";
    case VarType::Missing:
      return "Missing";
    case VarType::Boolean:
      return "Boolean";
    case VarType::Integer:
      return "Integer";
    case VarType::Long:
      return "Long";
    case VarType::Double:
      return "Double";
    case VarType::Currency:
      return "Currency";
    case VarType::Date:
      return "Date";
    case VarType::String:
      return "String";
    case VarType::Object:
      return "Object";
    case VarType::Array:
      return "Array";
  }
  // Reached only for a value outside the named enumerators.
  return "?";
}

Variant Variant::Null() {
  Variant v;
  v.value_ = NullTag{};
  return v;
}

Variant Variant::Missing() {
  Variant v;
  v.value_ = MissingTag{};
  return v;
}

// The enumerators must stay in the same order as the alternatives of value_: the index of the held
// alternative is read directly as the VarType.
VarType Variant::type() const {
  return static_cast<VarType>(value_.index());
}

// Empty counts as numeric. Numeric text too large for a double ("1e400") raises Overflow inside
// ParseNumber, which is caught here so the answer is false.
bool Variant::IsNumeric() const {
  switch (type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
      return true;
    case VarType::String: {
      double ignored;
      try {
        return ParseNumber(std::get<std::string>(value_), ignored);
      } catch (const ComError&) {
        return false;
      }
    }
    default:
      return false;
  }
}

double Variant::ToDouble() const {
  switch (type()) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      Raise(err::kInvalidUseOfNull);
    case VarType::Missing:
      Raise(err::kTypeMismatch);
    case VarType::Boolean:
      // Basic's True is -1.
      return std::get<bool>(value_) ? -1 : 0;
    case VarType::Integer:
      return std::get<int16_t>(value_);
    case VarType::Long:
      return std::get<int32_t>(value_);
    case VarType::Double:
      return std::get<double>(value_);
    case VarType::Currency:
      return CurrencyToDouble(std::get<Currency>(value_));
    case VarType::Date:
      return std::get<Date>(value_).serial;
    case VarType::String: {
      double v;
      if (!ParseNumber(std::get<std::string>(value_), v)) Raise(err::kTypeMismatch);
      return v;
    }
    case VarType::Object:
    case VarType::Array:
      Raise(err::kTypeMismatch);
  }
  Raise(err::kTypeMismatch);
}

int16_t RoundToInteger(double v) {
  const double r = RoundHalfEven(v);
  // The negated test also rejects NaN. 32767.5 rounds to 32768 and overflows, while 2.5 gives 2.
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(err::kOverflow);
  return static_cast<int16_t>(r);
}

int32_t RoundToLong(double v) {
  const double r = RoundHalfEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(err::kOverflow);
  return static_cast<int32_t>(r);
}

int16_t Variant::ToInteger() const {
  switch (type()) {
    case VarType::Integer:
      return std::get<int16_t>(value_);
    case VarType::Long: {
      const int32_t v = std::get<int32_t>(value_);
      // A Long is range-checked without rounding, since it is already whole.
      if (v < -32768 || v > 32767) Raise(err::kOverflow);
      return static_cast<int16_t>(v);
    }
    case VarType::Currency: {
      const Currency c = std::get<Currency>(value_);
      // Round the exact value: halves are exact in ten-thousandths.
      return RoundToInteger(CurrencyToDouble(c));
    }
    default:
      return RoundToInteger(ToDouble());
  }
}

int32_t Variant::ToLong() const {
  switch (type()) {
    case VarType::Integer:
      return std::get<int16_t>(value_);
    case VarType::Long:
      return std::get<int32_t>(value_);
    default:
      return RoundToLong(ToDouble());
  }
}

bool Variant::ToBool() const {
  switch (type()) {
    case VarType::Boolean:
      return std::get<bool>(value_);
    case VarType::String: {
      const std::string t = text::Trim(std::get<std::string>(value_));
      // "True" and "False" match case-insensitively after trimming. Other text must be numeric:
      // "0" is false and "abc" raises Type mismatch.
      if (text::EqualsNoCase(t, "True")) return true;
      if (text::EqualsNoCase(t, "False")) return false;
      return ToDouble() != 0;
    }
    default:
      return ToDouble() != 0;
  }
}

Currency Variant::ToCurrency() const {
  switch (type()) {
    case VarType::Currency:
      return std::get<Currency>(value_);
    case VarType::Integer:
      // The int16_t is promoted to int64 before it is multiplied, so this product cannot overflow.
      return Currency{std::get<int16_t>(value_) * Currency::kScale};
    case VarType::Long:
      return Currency{static_cast<int64_t>(std::get<int32_t>(value_)) * Currency::kScale};
    case VarType::String: {
      // Exactly from the text, so that 0.1 stays 0.1000 and the largest value fits.
      if (const auto exact = ExactCurrency(std::get<std::string>(value_))) return *exact;
      return DoubleToCurrency(ToDouble());
    }
    default:
      return DoubleToCurrency(ToDouble());
  }
}

Date Variant::ToDate() const {
  switch (type()) {
    case VarType::Date:
      return std::get<Date>(value_);
    case VarType::String: {
      Date d;
      // Text is read as a date first and only then as a serial: "2003-07-09" is a date and "37811"
      // is a day count.
      if (ParseDateText(std::get<std::string>(value_), d)) return d;
      double serial;
      if (ParseNumber(std::get<std::string>(value_), serial)) return CheckedDate(serial);
      Raise(err::kTypeMismatch);
    }
    case VarType::Boolean:
    case VarType::Object:
    case VarType::Array:
    case VarType::Missing:
      Raise(err::kTypeMismatch);
    default:
      return CheckedDate(ToDouble());
  }
}

std::string NumberText(double v) {
  // Also catches -0.0, which would otherwise print as "-0".
  if (v == 0) return "0";
  char buf[40];
  // %G keeps up to 15 significant digits and drops trailing zeros: 16.5 gives "16.5" and 1e20
  // gives "1E+20".
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return buf;
}

std::string Variant::ToString() const {
  switch (type()) {
    case VarType::Empty:
      return {};
    case VarType::Null:
      Raise(err::kInvalidUseOfNull);
    case VarType::Missing:
      Raise(err::kTypeMismatch);
    case VarType::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case VarType::Integer:
      return std::to_string(std::get<int16_t>(value_));
    case VarType::Long:
      return std::to_string(std::get<int32_t>(value_));
    case VarType::Double:
      return NumberText(std::get<double>(value_));
    case VarType::Currency:
      return CurrencyText(std::get<Currency>(value_));
    case VarType::Date:
      return DateText(std::get<Date>(value_));
    case VarType::String:
      return std::get<std::string>(value_);
    case VarType::Object:
    case VarType::Array:
      Raise(err::kTypeMismatch);
  }
  Raise(err::kTypeMismatch);
}

std::string Variant::ToText() const {
  // Only Null is mapped to ""; every other type, including Missing, still goes through ToString.
  return IsNull() ? std::string() : ToString();
}

std::string Variant::TakeText() {
  // Types other than String fall through to ToText, so Null gives "" here too.
  if (auto* text = std::get_if<std::string>(&value_)) return std::move(*text);
  return ToText();
}

ObjectRef Variant::ToObject() const {
  if (type() != VarType::Object) Raise(err::kObjectRequired);
  // Returns a shared reference, which is empty for Nothing. Callers must check it before use.
  return std::get<ObjectRef>(value_);
}

const VariantArray& Variant::ToArray() const {
  if (type() != VarType::Array) Raise(err::kTypeMismatch);
  // The reference points into the shared array and stays valid as long as some Variant holding
  // that array lives.
  return *std::get<std::shared_ptr<const VariantArray>>(value_);
}

bool operator==(const Variant& a, const Variant& b) {
  // Arrays are equal when their elements are; everything else by value.
  if (a.IsArray() && b.IsArray()) return a.ToArray() == b.ToArray();
  // std::variant compares the held alternative first, so Integer 1 and Long 1 are unequal. Objects
  // are equal only when they are the same reference.
  return a.value_ == b.value_;
}

std::string Variant::Describe() const {
  std::string name(TypeName(type()));
  switch (type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Missing:
      return name;
    case VarType::String:
      // The text is inserted as it stands, with no escaping of quotes inside it.
      return name + " \"" + std::get<std::string>(value_) + "\"";
    case VarType::Object: {
      const ObjectRef& o = std::get<ObjectRef>(value_);
      return o ? name + " " + o->TypeName() : name + " Nothing";
    }
    case VarType::Array: {
      std::string out = name + "(";
      const VariantArray& items = ToArray();
      // Recurses into elements: an array of Long 1 and String a gives Array(Long 1, String "a").
      for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i].Describe();
      return out + ")";
    }
    default:
      // Uses ToString, so a Double shows as "Double 16.5" and a Date as "Date 2003-07-09".
      return name + " " + ToString();
  }
}

double Val(std::string_view s) {
  std::string digits;
  std::size_t i = 0;
  auto skippable = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  // Skips blanks before every character, not only at the start, so "1 2 3" reads as 123. A '\r' is
  // not skipped and ends the number.
  auto next = [&]() -> int {
    while (i < s.size() && skippable(s[i])) ++i;
    return i < s.size() ? static_cast<unsigned char>(s[i]) : -1;
  };
  int c = next();
  // Collects only valid digits, with no blanks between them, and reuses ParseNumber for the
  // wrapping rules: "&HFFzz" gives 255, "&HFFFF" gives -1, and more than 32 bits gives 0.
  if (c == '&' && i + 1 < s.size() &&
      (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
    const bool hex = s[i + 1] == 'H' || s[i + 1] == 'h';
    std::string body = "&";
    body += hex ? 'H' : 'O';
    for (i += 2; i < s.size(); ++i) {
      const char d = s[i];
      const bool ok =
          hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0 : (d >= '0' && d <= '7');
      if (!ok) break;
      body += d;
    }
    double v = 0;
    if (body.size() > 2 && ParseNumber(body, v)) return v;
    return 0;
  }
  if (c == '+' || c == '-') {
    digits += static_cast<char>(c);
    ++i;
    c = next();
  }
  bool any = false, point = false;
  // Takes one decimal point at most; a second point ends the number, so "1.2.3" gives 1.2.
  while (c != -1) {
    if (std::isdigit(c)) {
      digits += static_cast<char>(c);
      any = true;
    } else if (c == '.' && !point) {
      digits += '.';
      point = true;
    } else {
      break;
    }
    ++i;
    c = next();
  }
  // An exponent is read only after a digit. Without exponent digits, the position is restored and
  // the marker ignored: "1e" gives 1 and "1e5" gives 100000.
  if (any && (c == 'e' || c == 'E' || c == 'd' || c == 'D')) {
    std::string exp = "e";
    std::size_t save = i;
    ++i;
    int e = next();
    if (e == '+' || e == '-') {
      exp += static_cast<char>(e);
      ++i;
      e = next();
    }
    bool expDigits = false;
    while (e != -1 && std::isdigit(e)) {
      exp += static_cast<char>(e);
      expDigits = true;
      ++i;
      e = next();
    }
    if (expDigits)
      digits += exp;
    else
      i = save;
  }
  // Text with no digits ("", ".", "-") gives 0 instead of raising.
  if (!any) return 0;
  const double v = std::strtod(digits.c_str(), nullptr);
  // "1e999" raises Overflow. Unlike ParseNumber's failure, this error is not turned into 0.
  if (!std::isfinite(v)) Raise(err::kOverflow);
  return v;
}

}  // namespace platform
