#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writing the props string, the text of "key=value;" pairs that names the user
// and the database of a login context. Every props string the program, the
// scenario driver and the component compose goes through here, so that a value
// can never end early or start a pair of its own.
namespace platform {

struct PropsPair {
  std::string key;
  std::string value;
  friend bool operator==(const PropsPair& a, const PropsPair& b) {
    return a.key == b.key && a.value == b.value;
  }
  friend bool operator!=(const PropsPair& a, const PropsPair& b) { return !(a == b); }
};

// "key=value;" for one pair, the value in braces when it holds ";" or "=" or
// starts with "{". Readers take a key up to the first "=" and drop blanks
// around keys and values, and a braced value ends at its first "}", so some
// pairs cannot be written at all; those raise Invalid procedure call (5)
// naming the key:
// - a key that is empty, holds "=" or ";", or starts or ends with a blank;
// - a value that holds "}" or starts or ends with a blank.
std::string PropsPairText(std::string_view key, std::string_view value);

// The pairs in their order, each written as PropsPairText does. A key given
// twice (ignoring the case of ASCII letters, as the readers compare keys) also
// raises 5.
std::string BuildPropsString(const std::vector<PropsPair>& pairs);

}  // namespace platform
