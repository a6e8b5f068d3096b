/*
 * Reads a props string into gLoginPairs and answers key lookups from it. ParsePropsString walks a
 * working copy of the text with TakeKey and TakeValue, and each of them consumes its part from the
 * front of that copy. LoginPairs keeps the pairs in text order, with a case-blind index of their
 * positions. LoginValue only reads gLoginPairs, so it needs an earlier parse.
 */
#include "component/mparse.h"

#include "platform/error.h"

namespace component {

LoginPairs gLoginPairs;

std::string TakeUntil(std::string& text, const std::string& separator) {
  // find("") would match at 0 and consume nothing, so an empty separator counts as absent and the
  // whole text is taken.
  const std::size_t at = separator.empty() ? std::string::npos : text.find(separator);
  if (at == std::string::npos) return std::exchange(text, std::string());
  std::string piece = text.substr(0, at);
  // Example: text "a=1;b=2" with separator "=" returns "a" and leaves "1;b=2".
  text.erase(0, at + separator.size());
  return piece;
}

std::string TakeKey(std::string& text) {
  return platform::text::Trim(TakeUntil(text, "="));
}

std::string TakeValue(std::string& text) {
  text = platform::text::Trim(text);
  std::string value;
  if (!text.empty() && text.front() == '{') {
    text.erase(0, 1);
    value = TakeUntil(text, "}");
    // Example: "{a=1;b=2} x;c=3" gives "a=1;b=2" and leaves "c=3".
    TakeUntil(text, ";");  // whatever stands between "}" and ";" is dropped
  } else {
    value = TakeUntil(text, ";");
  }
  return platform::text::Trim(value);
}

void LoginPairs::Add(const std::string& key, std::string value) {
  // The check comes before any insert, so a duplicate leaves the pairs already added untouched.
  if (index_.count(key) != 0) {
    platform::Raise(platform::err::kKeyAlreadyAssociated,
                    platform::StandardDescription(platform::err::kKeyAlreadyAssociated) +
                        ": the props string gives \"" + key + "\" twice");
  }
  // The index stores the slot the pair is about to take, so index_ and pairs_ stay in step.
  index_.emplace(key, pairs_.size());
  pairs_.emplace_back(key, std::move(value));
}

const std::string* LoginPairs::Find(const std::string& key) const {
  const auto it = index_.find(key);
  // The pointer lives inside pairs_; a later Add may reallocate the vector and invalidate it.
  return it == index_.end() ? nullptr : &pairs_[it->second].second;
}

bool ParsePropsString(const std::string& props) {
  // The old pairs are dropped first, so after a raise only the pairs before the duplicate remain.
  gLoginPairs = LoginPairs();
  std::string rest = props;
  // "UserID=12;" stops after one pair, because the empty rest yields an empty key.
  for (std::string key = TakeKey(rest); !key.empty(); key = TakeKey(rest)) {
    gLoginPairs.Add(key, TakeValue(rest));
  }
  return true;
}

std::string LoginValue(const std::string& key) {
  const std::string* value = gLoginPairs.Find(key);
  if (value == nullptr) {
    platform::Raise(platform::err::kInvalidCall,
                    platform::StandardDescription(platform::err::kInvalidCall) +
                        ": the props string has no \"" + key + "\"");
  }
  return *value;
}

}  // namespace component
