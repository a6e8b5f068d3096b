#include "platform/collation.h"

#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::collation {
namespace {

struct CollatorClose {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// One collator for the process; ICU's collation functions may be called on
// it from any thread.
const UCollator& Collator() {
  static const std::unique_ptr<UCollator, CollatorClose> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    // "zh" orders Han characters by pinyin; the secondary strength leaves
    // out case (a tertiary difference): "abc" and "ABC" are equal.
    std::unique_ptr<UCollator, CollatorClose> c(ucol_open("zh", &status));
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("ICU collation unavailable: ") + u_errorName(status));
    }
    ucol_setStrength(c.get(), UCOL_SECONDARY);
    // Latin letters before Han characters, as a Chinese desktop lists them.
    const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
    ucol_setReorderCodes(c.get(), order, 2, &status);
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("ICU collation reorder: ") + u_errorName(status));
    }
    return c;
  }();
  return *collator;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

std::string SortKey(std::string_view text) {
  const std::u16string utf16 = ToUtf16(text);
  const UCollator& collator = Collator();
  std::vector<uint8_t> key(utf16.size() * 4 + 16);
  for (;;) {
    const int32_t needed =
        ucol_getSortKey(&collator, utf16.data(), static_cast<int32_t>(utf16.size()), key.data(),
                        static_cast<int32_t>(key.size()));
    if (needed <= static_cast<int32_t>(key.size())) {
      // The key ends with a 0 byte, which orders nothing.
      return std::string(key.begin(), key.begin() + (needed > 0 ? needed - 1 : 0));
    }
    key.resize(static_cast<std::size_t>(needed));
  }
}

int Compare(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(&Collator(), a.data(), static_cast<int32_t>(a.size()),
                                              b.data(), static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace platform::collation
