/*
 * Implements the UTF-8 text helpers. Positions and lengths count code points by skipping
 * continuation bytes, so Mid, Left and Right cut only where a character begins. Trimming, case
 * folding and comparison work byte by byte and fold only ASCII letters. Mid locates both of its
 * ends through ByteOffset, and Left and Right are Mid with derived positions.
 */
#include "platform/text.h"

#include <algorithm>
#include <cctype>

namespace platform::text {
namespace {

// A continuation byte has the bit pattern 10xxxxxx; every other byte starts a character.
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Counts the bytes that start a character: "a中" is four bytes but gives 2.
std::size_t Length(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return !IsContinuation(static_cast<unsigned char>(c)); }));
}

// Positions 0 and 1 both map to byte 0. For "a中b", characters start at bytes 0, 1 and 4, so
// charPos 3 returns 4 and charPos 4 returns s.size().
std::size_t ByteOffset(std::string_view s, std::size_t charPos) {
  if (charPos <= 1) return 0;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
      if (seen == charPos - 1) return i;
      ++seen;
    }
  }
  return s.size();
}

std::string Mid(std::string_view s, std::size_t start, std::size_t count) {
  if (start == 0) start = 1;
  const std::size_t begin = ByteOffset(s, start);
  if (begin >= s.size()) return {};
  std::size_t end = s.size();
  if (count != std::string_view::npos) {
    std::string_view rest = s.substr(begin);
    // The end is where character count+1 of the rest begins. For Mid("a中b", 2, 1), begin is 1, the
    // rest is "中b" and its offset for position 2 is 3, so end is 4 and the result is "中". A count
    // of 0 gives an empty result.
    end = begin + ByteOffset(rest, count + 1);
  }
  return std::string(s.substr(begin, end - begin));
}

std::string Left(std::string_view s, std::size_t count) {
  return Mid(s, 1, count);
}

std::string Right(std::string_view s, std::size_t count) {
  const std::size_t len = Length(s);
  if (count >= len) return std::string(s);
  // With a length of 3 and a count of 1, this starts at character 3.
  return Mid(s, len - count + 1);
}

std::string LTrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
  std::size_t from = 0, to = s.size();
  while (from < to && s[from] == ' ') ++from;
  while (to > from && s[to - 1] == ' ') --to;
  return std::string(s.substr(from, to - from));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Bytes are compared as unsigned after folding, so non-ASCII bytes sort after every ASCII one, and
// a prefix sorts before its longer text. Two keys are equivalent exactly when EqualsNoCase holds.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char ca = LowerAscii(a[i]);
    const char cb = LowerAscii(b[i]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
  }
  return a.size() < b.size();
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
  std::vector<std::string> parts;
  // An empty text gives no parts even with a separator; an empty separator gives the whole text as
  // one part.
  if (s.empty()) return parts;
  if (sep.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t at = s.find(sep, from);
    if (at == std::string_view::npos) {
      // A trailing separator leaves a final empty part: "a," gives "a" and "".
      parts.emplace_back(s.substr(from));
      return parts;
    }
    parts.emplace_back(s.substr(from, at - from));
    from = at + sep.size();
  }
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position, so the text comes back unchanged.
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = s.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(s.substr(pos, at - pos)).append(to);
    // The search resumes after the match, so matches never overlap and inserted text is never
    // rescanned: replacing "aa" in "aaa" happens once.
    pos = at + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    // A lead byte sets how many continuation bytes must follow. C0, C1, bytes above F4 and a stray
    // continuation byte are rejected.
    if (c < 0x80)
      extra = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
      extra = 1;
    else if ((c & 0xF0) == 0xE0)
      extra = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
      extra = 3;
    else
      return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      // A sequence cut short by the end of the text fails here.
      if (i + k >= s.size() || !IsContinuation(static_cast<unsigned char>(s[i + k]))) return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace platform::text
