#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace component {

// The props string: the host's text of key/value pairs describing the user and
// the database, "UserID=12;UserName=张三;DSN={a=1;b=2};". Pairs are read from
// the left; blanks (U+0020 only) around keys and values are dropped; a value in
// braces may hold ";" and "="; the first empty key ends the walk.

// Splits `text` at the first `separator`: returns the piece before it and leaves
// the piece after it in `text`. Without the separator the whole text is
// returned and nothing is left; an empty text gives an empty piece.
std::string TakeUntil(std::string& text, const std::string& separator);

// The next key: the text before the next "=", trimmed; the "=" is consumed.
std::string TakeKey(std::string& text);

// The next value, after TakeKey. The rest is trimmed; "{...}" yields the text
// up to the first "}" (no nesting) and drops what follows up to and including
// the next ";"; otherwise the value ends at the next ";", which is consumed. A
// missing closing character makes the value take the whole rest. The value is
// returned trimmed.
std::string TakeValue(std::string& text);

// Pairs of one props string, keys compared without regard to case, kept in
// text order.
class LoginPairs {
 public:
  // Raises 457 when the key is already present.
  void Add(const std::string& key, std::string value);
  // Nullptr when absent.
  const std::string* Find(const std::string& key) const;
  std::size_t size() const { return pairs_.size(); }
  // In text order.
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, std::size_t, platform::text::NoCaseLess> index_;
};

// The pairs of the props string read at the last VcherTemplate.Show.
extern LoginPairs gLoginPairs;

// Replaces gLoginPairs by the pairs of `props`. A key given twice (in any case)
// raises 457; the pairs before it stay in gLoginPairs. Returns true.
bool ParsePropsString(const std::string& props);

// The value stored in gLoginPairs under `key` (any case). Raises Invalid
// procedure call (5) when the key is absent.
std::string LoginValue(const std::string& key);

}  // namespace component
