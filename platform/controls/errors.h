#pragma once

#include <cstdint>

namespace platform::controls {

// Error numbers the controls raise, with the texts of the controls they stand for.
namespace err {
inline constexpr int32_t kInvalidCall = 5;             // "Invalid procedure call or argument"
inline constexpr int32_t kInvalidPropertyValue = 380;  // "Invalid property value"
inline constexpr int32_t kFormAlreadyDisplayed =
    400;                                             // "Form already displayed; can't show modally"
inline constexpr int32_t kIndexOutOfBounds = 35600;  // "Index out of bounds"
inline constexpr int32_t kElementNotFound = 35601;   // "Element not found"
inline constexpr int32_t kKeyNotUnique = 35602;      // "Key is not unique in collection"
}  // namespace err

[[noreturn]] void RaiseInvalidPropertyValue();
[[noreturn]] void RaiseIndexOutOfBounds();
[[noreturn]] void RaiseElementNotFound();
[[noreturn]] void RaiseKeyNotUnique();

}  // namespace platform::controls
