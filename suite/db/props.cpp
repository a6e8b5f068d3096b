/*
 * Turns props strings into ordered key/value pairs and wraps them for lookup without regard to
 * case. ReadPropsPairs walks the text left to right with TakeUntil, taking each key up to "=" and
 * each value up to ";" or inside braces. Props refuses a key that repeats, so Find, Database and
 * UserId each answer from the single matching pair. The last two raise kBadPropsString instead of
 * giving an empty or unreadable value.
 */
#include "suite/db/props.h"

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/variant.h"
#include "suite/db/errors.h"

namespace suite::db {
namespace {

// Splits at the first `sep`: returns the text before it and leaves the text
// after it in `rest`; without a separator returns everything and leaves nothing.
std::string TakeUntil(std::string_view& rest, char sep) {
  const std::size_t at = rest.find(sep);
  if (at == std::string_view::npos) {
    std::string all(rest);
    rest = {};
    return all;
  }
  std::string piece(rest.substr(0, at));
  rest.remove_prefix(at + 1);
  return piece;
}

// Trims spaces only, not tabs or other blanks.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<PropsPair> ReadPropsPairs(std::string_view text) {
  std::vector<PropsPair> pairs;
  std::string_view rest = text;
  for (;;) {
    std::string key = platform::text::Trim(TakeUntil(rest, '='));
    // For example, "a=1;" leaves an empty rest after its pair, so the next key is "" and the walk
    // ends.
    if (key.empty()) break;
    // Leading spaces are dropped so that " {x}" is still read as a braced value.
    rest = TrimView(rest);
    std::string value;
    // For example, "Database={a;b} ;UserID=7" gives "a;b": the ";" inside the braces stays, and "
    // ;" after them is dropped.
    if (!rest.empty() && rest.front() == '{') {
      rest.remove_prefix(1);
      value = TakeUntil(rest, '}');
      TakeUntil(rest, ';');
    } else {
      value = TakeUntil(rest, ';');
    }
    pairs.push_back({std::move(key), platform::text::Trim(value)});
  }
  return pairs;
}

Props::Props(std::string_view text) : pairs_(ReadPropsPairs(text)) {
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    // Each key is compared with every key before it, so the message names the later of the two.
    for (std::size_t j = 0; j < i; ++j) {
      if (platform::text::EqualsNoCase(pairs_[i].key, pairs_[j].key)) {
        platform::Raise(err::kBadPropsString,
                        fmt::format("登录信息中的关键字重复: {}", pairs_[i].key));
      }
    }
  }
}

std::optional<std::string> Props::Find(std::string_view key) const {
  for (const auto& pair : pairs_) {
    if (platform::text::EqualsNoCase(pair.key, key)) return pair.value;
  }
  return std::nullopt;
}

std::string Props::Database() const {
  const auto database = Find("Database");
  if (!database || database->empty()) {
    platform::Raise(err::kBadPropsString, "登录信息中没有指定数据库 (缺少 Database)");
  }
  return *database;
}

int32_t Props::UserId() const {
  const auto text = Find("UserID");
  if (!text || text->empty()) {
    platform::Raise(err::kBadPropsString, "登录信息中没有用户 (缺少 UserID)");
  }
  // IsNumeric rejects text such as "abc" before any conversion is tried.
  const platform::Variant v(*text);
  if (!v.IsNumeric()) {
    platform::Raise(err::kBadPropsString, fmt::format("登录信息中的 UserID 不是数字: {}", *text));
  }
  // Rounded as the component rounds it (16.5 gives 16), so both name the same user.
  try {
    return v.ToLong();
  } catch (const platform::ComError&) {
    platform::Raise(err::kBadPropsString, fmt::format("登录信息中的 UserID 超出范围: {}", *text));
  }
}

}  // namespace suite::db
