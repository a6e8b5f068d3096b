#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Error numbers of the Basic runtime that the component relies on.
namespace err {
inline constexpr int32_t kInvalidCall = 5;
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kSubscriptOutOfRange = 9;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kObjectNotSet = 91;
inline constexpr int32_t kInvalidUseOfNull = 94;
inline constexpr int32_t kObjectRequired = 424;
inline constexpr int32_t kCannotCreateObject = 429;
inline constexpr int32_t kNoSuchMember = 438;
inline constexpr int32_t kWrongArgumentCount = 450;
inline constexpr int32_t kKeyAlreadyAssociated = 457;
// Base of numbers an object raises for its own errors (vbObjectError).
inline constexpr int32_t kObjectErrorBase = static_cast<int32_t>(0x80040000u);
}  // namespace err

// The runtime's error object: thrown across object boundaries and caught
// where a window reports it.
class ComError : public std::runtime_error {
 public:
  ComError(int32_t number, std::string description, std::string source = {});

  int32_t number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& source() const { return source_; }

  void set_description(std::string text) { description_ = std::move(text); }
  void set_source(std::string text) { source_ = std::move(text); }

 private:
  int32_t number_;
  std::string description_;
  std::string source_;
};

// The standard description Basic gives an error number ("Overflow" for 6).
std::string StandardDescription(int32_t number);

[[noreturn]] void Raise(int32_t number, std::string description = {}, std::string source = {});

}  // namespace platform
