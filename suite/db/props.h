#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/props_string.h"

namespace suite::db {

// One "key=value;" pair of a props string (written by platform::BuildPropsString).
using PropsPair = platform::PropsPair;

// Reads the pairs of a props string from the left, the way the host writes it:
// the key is the text before "=" without blanks around it; the value is the
// trimmed remainder up to the first ";", or, when it starts with "{", the text
// up to the first "}" (the text after the "}" up to and including the next ";"
// is dropped). A missing closing character gives the rest of the text. The walk
// stops at the first empty key (also the end of the text). Never fails.
std::vector<PropsPair> ReadPropsPairs(std::string_view text);

// A props string as the services read it: keys without regard to case.
class Props {
 public:
  // Raises kBadPropsString when a key occurs twice (ignoring case): the
  // services cannot tell which of the two values the caller meant.
  explicit Props(std::string_view text);

  std::optional<std::string> Find(std::string_view key) const;
  const std::vector<PropsPair>& pairs() const { return pairs_; }

  // The value of "Database": a plain path names an SQLite file; a value with
  // "://" is a connection string of another backend. Raises kBadPropsString
  // when it is absent or empty.
  std::string Database() const;

  // The value of "UserID" as a number. Raises kBadPropsString when it is
  // absent or not a whole number.
  int32_t UserId() const;

 private:
  std::vector<PropsPair> pairs_;
};

}  // namespace suite::db
