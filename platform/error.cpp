/*
 * Builds the ComError that Raise throws, filling in Basic's standard description when the caller
 * gives none.
 */
#include "platform/error.h"

#include <utility>

namespace platform {

// what() keeps the description given here; set_description later changes description() but not
// what().
ComError::ComError(int32_t number, std::string description, std::string source)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

// Any number not listed, including object-defined ones above kObjectErrorBase, gets the generic
// application-defined text.
std::string StandardDescription(int32_t number) {
  switch (number) {
    case err::kInvalidCall:
      return "Invalid procedure call or argument";
    case err::kOverflow:
      return "Overflow";
    case err::kSubscriptOutOfRange:
      return "Subscript out of range";
    case err::kTypeMismatch:
      return "Type mismatch";
    case err::kObjectNotSet:
      return "Object variable or With block variable not set";
    case err::kInvalidUseOfNull:
      return "Invalid use of Null";
    case err::kObjectRequired:
      return "Object required";
    case err::kCannotCreateObject:
      return "ActiveX component can't create object";
    case err::kNoSuchMember:
      return "Object doesn't support this property or method";
    case err::kWrongArgumentCount:
      return "Wrong number of arguments or invalid property assignment";
    case err::kKeyAlreadyAssociated:
      return "This key is already associated with an element of this collection";
    default:
      return "Application-defined or object-defined error";
  }
}

void Raise(int32_t number, std::string description, std::string source) {
  // Raise(6) throws "Overflow"; Raise(6, "x") keeps "x". The source passes through unchanged.
  if (description.empty()) description = StandardDescription(number);
  throw ComError(number, std::move(description), std::move(source));
}

}  // namespace platform
