// Variant's conversions of text (CCur, CDate, CDbl, CLng, CInt, CBool, Val):
// each gives a value or raises its error, never undefined behaviour; a
// Currency reads back from its own text, a Date lies in years 100 to 9999.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/error.h"
#include "platform/variant.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& input) {
  std::fprintf(stderr, "%s\ninput: \"%s\"\n", what, input.c_str());
  std::abort();
}

// Runs one conversion; its own error is an answer, not a failure.
void Try(const std::function<void()>& conversion) {
  try {
    conversion();
  } catch (const platform::ComError&) {
  }
}

void CheckDate(platform::Date d, const std::string& text) {
  const platform::Date::Parts p = d.Split();
  if (p.year < 100 || p.year > 9999) Fail("a date outside years 100 to 9999", text);
  platform::FormatDate(d, "yyyy-mm-dd hh:nn:ss");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::Variant v(text);
  Try([&] {
    const platform::Currency c = v.ToCurrency();
    if (platform::Variant(platform::Variant(c).ToString()).ToCurrency() != c) {
      Fail("a Currency does not read back from its text", text);
    }
  });
  Try([&] { CheckDate(v.ToDate(), text); });
  Try([&] {
    const double d = v.ToDouble();
    Try([&] { platform::Variant(d).ToCurrency(); });
    Try([&] { CheckDate(platform::Variant(d).ToDate(), text); });
  });
  Try([&] { v.ToLong(); });
  Try([&] { v.ToInteger(); });
  Try([&] { v.ToBool(); });
  Try([&] { platform::Val(text); });
  return 0;
}
