/*
 * Writes "key=value;" pairs after refusing, with error 5 and a Chinese reason, any key or value
 * that a reader would split, trim or cut short.
 */
#include "platform/props_string.h"

#include "platform/error.h"
#include "platform/text.h"

namespace platform {
namespace {

bool HasBlankAtAnEnd(std::string_view s) {
  // An empty text has no blank at either end.
  return !s.empty() && (s.front() == ' ' || s.back() == ' ');
}

[[noreturn]] void Refuse(const std::string& why) {
  Raise(err::kInvalidCall, "登录信息无法写出: " + why);
}

}  // namespace

std::string PropsPairText(std::string_view key, std::string_view value) {
  const std::string k(key);
  if (key.empty()) Refuse("关键字为空");
  if (key.find_first_of("=;") != std::string_view::npos) {
    Refuse("关键字“" + k + "”含有 = 或 ;");
  }
  if (HasBlankAtAnEnd(key)) Refuse("关键字“" + k + "”首尾有空格");
  if (value.find('}') != std::string_view::npos) {
    Refuse(k + " 的值含有 }: " + std::string(value));
  }
  if (HasBlankAtAnEnd(value)) Refuse(k + " 的值首尾有空格: \"" + std::string(value) + "\"");
  // "a;b" is written as key={a;b}; and "{x" as key={{x}; an empty value gives key=;.
  const bool braced =
      value.find_first_of(";=") != std::string_view::npos || (!value.empty() && value[0] == '{');
  std::string out = k + "=";
  if (braced) {
    out.append("{").append(value).append("}");
  } else {
    out.append(value);
  }
  return out + ";";
}

std::string BuildPropsString(const std::vector<PropsPair>& pairs) {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Each key is compared with every earlier one, so the first duplicate raises before any text
    // is returned.
    for (std::size_t j = 0; j < i; ++j) {
      if (text::EqualsNoCase(pairs[i].key, pairs[j].key)) {
        Refuse("关键字重复: " + pairs[i].key);
      }
    }
    out += PropsPairText(pairs[i].key, pairs[i].value);
  }
  return out;
}

}  // namespace platform
