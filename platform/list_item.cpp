/*
 * Packs a display name and an id into one drop-down item text and splits them apart again at the
 * last separator.
 */
#include "platform/list_item.h"

namespace platform::list_item {

// Name "a\tb" with id "7" gives "a b", the separator, then "7".
std::string Make(std::string_view name, std::string_view id) {
  std::string out;
  out.reserve(name.size() + id.size() + 1);
  for (const char c : name) out += (c == '\t' || c == kIdSeparator) ? ' ' : c;
  out += kIdSeparator;
  out += id;
  return out;
}

std::string Shown(std::string_view item) {
  const std::size_t at = item.rfind(kIdSeparator);
  return std::string(at == std::string_view::npos ? item : item.substr(0, at));
}

std::string Id(std::string_view item) {
  const std::size_t at = item.rfind(kIdSeparator);
  // An item with no separator, such as "1", has an empty id.
  return at == std::string_view::npos ? std::string() : std::string(item.substr(at + 1));
}

}  // namespace platform::list_item
