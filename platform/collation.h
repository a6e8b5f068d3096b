#pragma once

#include <string>
#include <string_view>

// Text in the order a Chinese desktop sorts it, as the user expects a list to
// be sorted: digits, then Latin letters without regard to case, then Han
// characters by their pinyin; numbers as the text they are (no numeric
// ordering), by the Chinese collation of ICU. The same in every host and on every
// database: lists are sorted by our code, never by SQL.
namespace platform::collation {

// A key whose byte order (std::string's comparison) is the texts' order.
// Texts the collation holds equal have equal keys. UTF-8 in; an invalid byte
// stands for U+FFFD.
std::string SortKey(std::string_view text);

// Negative, zero or positive as `a` sorts before, with or after `b`.
int Compare(std::string_view a, std::string_view b);

}  // namespace platform::collation
