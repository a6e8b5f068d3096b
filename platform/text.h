#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 everywhere. Where the component counts characters (a key's
// fifth character, a caret position, a length limit) it counts Unicode code
// points, so these helpers never split a Chinese character.
namespace platform::text {

// Number of code points.
std::size_t Length(std::string_view s);

// Basic's Mid: from the 1-based character `start`, at most `count` characters
// (all the rest when count is npos).
std::string Mid(std::string_view s, std::size_t start, std::size_t count = std::string_view::npos);
std::string Left(std::string_view s, std::size_t count);
std::string Right(std::string_view s, std::size_t count);

// Byte offset of the 1-based character position (s.size() past the end).
std::size_t ByteOffset(std::string_view s, std::size_t charPos);

// Trim only the blank U+0020, as Basic's Trim does.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Equality and ordering ignoring the case of ASCII letters (Basic's text compare).
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);

// Split at every occurrence of `sep` (no limit), as Basic's Split does.
// An empty text gives no parts.
std::vector<std::string> Split(std::string_view s, std::string_view sep);

// Replace every occurrence of `from` by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// True when the bytes form valid UTF-8.
bool IsValidUtf8(std::string_view s);

struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace platform::text
