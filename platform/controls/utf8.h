#pragma once

#include <string>
#include <string_view>
#include <vector>

// Code-point level helpers the controls need beyond platform/text.h.
namespace platform::controls::utf8 {

// The code points of a UTF-8 text; an invalid byte stands for itself.
std::vector<char32_t> Decode(std::string_view s);

// Appends one code point as UTF-8.
void Append(std::string& out, char32_t cp);

}  // namespace platform::controls::utf8
