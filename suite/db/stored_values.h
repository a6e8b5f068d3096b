#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/variant.h"

namespace soci {
class session;
}

// What every kind of stored data shares: whole numbers read as 64 bits and
// narrowed with a check, keys taken inside a transaction, dates as text.
namespace suite::db {

// Whole numbers are read as 64 bits and narrowed here, so that a stored
// value that does not fit (a template id of 4294967296) is reported as
// damaged data instead of being shown as another number.
using Stored = long long;

[[noreturn]] void OutOfRange(const char* column, Stored v);
int16_t Narrow16(Stored v, const char* column);
int32_t Narrow32(Stored v, const char* column);

// The next id of a key, taken inside the caller's transaction. Never below an
// id already used, so that rows written by other means do not collide.
int32_t NextKey(soci::session& sql, const std::string& keyName, const char* table,
                const char* idColumn);

// Who makes a change, and when: kept with what was changed (a template, a
// correspondence row, a profile value), so that a user whose write is
// refused reads who changed it since and when.
struct Change {
  int32_t userId = 0;
  platform::Date at = platform::Date::Now();
};

// Versions of what several users change (a template, a correspondence row):
// each change raises the version by one, and the one after 2147483647, the
// largest a Long carries, is 1 again. Code and statements count alike, so a
// version never leaves the 32 bits callers hold it in on either backend; a
// stale write is still told by a version that differs.
inline constexpr int32_t kLastVersion = INT32_MAX;
int32_t NextVersion(int32_t version);
// The same inside a statement: the next version of `column`.
std::string NextVersionOf(const char* column);

// Dates are stored as text "yyyy-mm-dd hh:mm:ss".
std::string DateToText(platform::Date d);
platform::Date DateFromText(std::string_view text);

}  // namespace suite::db
