/*
 * Shared helpers for stored values: range checks that turn out-of-range 64-bit reads into
 * kDamagedData errors, key taking from xr_key, the wrapping version counter in both C++ and SQL
 * form, and conversion of dates to and from text.
 */
#include "suite/db/stored_values.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"

namespace suite::db {

[[noreturn]] void OutOfRange(const char* column, Stored v) {
  platform::Raise(err::kDamagedData,
                  fmt::format("数据库中的数据已损坏: {} 的值 {} 超出范围", column, v));
}

int16_t Narrow16(Stored v, const char* column) {
  // Example: 40000 is above 32767, so it raises instead of wrapping to a negative number.
  if (v < INT16_MIN || v > INT16_MAX) OutOfRange(column, v);
  return static_cast<int16_t>(v);
}

int32_t Narrow32(Stored v, const char* column) {
  if (v < INT32_MIN || v > INT32_MAX) OutOfRange(column, v);
  return static_cast<int32_t>(v);
}

int32_t NextKey(soci::session& sql, const std::string& keyName, const char* table,
                const char* idColumn) {
  // The update comes before the read, so the value read already includes this caller's increment
  // and the id handed out is that value minus one.
  sql << "UPDATE xr_key SET fnext = fnext + 1 WHERE fname = :n", soci::use(keyName);
  Stored next = 0;
  sql << "SELECT fnext FROM xr_key WHERE fname = :n", soci::use(keyName), soci::into(next);
  Stored maxUsed = 0;
  soci::indicator ind = soci::i_ok;
  sql << fmt::format("SELECT MAX({}) FROM {}", idColumn, table), soci::into(maxUsed, ind);
  Stored id = next - 1;
  // Example: fnext becomes 5, so id is 4; if MAX(finterid) is 7, id becomes 8 and fnext is set to
  // 9. On an empty table MAX is NULL, the indicator is not i_ok, and id stays 4.
  if (ind == soci::i_ok && maxUsed >= id) {
    id = maxUsed + 1;
    const Stored following = id + 1;
    sql << "UPDATE xr_key SET fnext = :f WHERE fname = :n", soci::use(following),
        soci::use(keyName);
  }
  // Ids must be positive and below INT32_MAX so that they fit the callers' 32-bit fields.
  if (id < 1 || id >= INT32_MAX) OutOfRange("xr_key.fnext", id);
  return static_cast<int32_t>(id);
}

int32_t NextVersion(int32_t version) {
  // Example: 5 gives 6; INT32_MAX gives 1, and a stored 0 or a negative value also restarts at 1.
  return version >= kLastVersion || version < 1 ? 1 : version + 1;
}

std::string NextVersionOf(const char* column) {
  return fmt::format("CASE WHEN {0} >= {1} OR {0} < 1 THEN 1 ELSE {0} + 1 END", column,
                     kLastVersion);
}

std::string DateToText(platform::Date d) {
  return platform::FormatDate(d, "yyyy-mm-dd hh:mm:ss");
}

platform::Date DateFromText(std::string_view text) {
  // "yyyy-mm-dd hh:mm:ss" (the time may be left out), each part read with a
  // bound, so that a year of 2147483647 is damaged data, not another date.
  int parts[6] = {0, 0, 0, 0, 0, 0};
  // i walks the text and count counts the parts read; a part with no digits ends the loop.
  std::size_t i = 0;
  int count = 0;
  const char separators[] = {'-', '-', ' ', ':', ':'};
  for (; count < 6; ++count) {
    std::size_t digits = 0;
    int v = 0;
    // At most six digits per part, so v cannot overflow an int. A seventh digit ends the part, is
    // not a separator, and is left unread, which fails the check below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6) {
      v = v * 10 + (text[i++] - '0');
      ++digits;
    }
    if (digits == 0) break;
    parts[count] = v;
    if (count == 5 || i >= text.size() || text[i] != separators[count]) {
      ++count;
      break;
    }
    ++i;
  }
  // Only a date alone (three parts) or a date with a full time (six parts) is accepted, with
  // nothing left over. A time with hours and minutes only stops at five parts and raises.
  if (i != text.size() || (count != 3 && count != 6)) {
    platform::Raise(err::kDamagedData, fmt::format("数据库中的日期已损坏: {}", text));
  }
  try {
    return platform::Date::FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  } catch (const platform::ComError&) {
    platform::Raise(err::kDamagedData, fmt::format("数据库中的日期已损坏: {}", text));
  }
}

}  // namespace suite::db
