/*
 * Holds a query result as one flat array of values, row after row, with a cursor that only moves
 * forward. The member table built in the constructor and the Invoke override both lead to eof,
 * moveNext and field. Callers read a row's fields, then call MoveNext until EOF is True; reading
 * or moving past the end raises.
 */
#include "suite/objects/record_set.h"

#include <stdexcept>

#include "platform/error.h"
#include "platform/text.h"
#include "suite/objects/brl.h"

namespace suite {

using platform::Args;
using platform::Variant;

RecordSet::RecordSet(std::vector<std::string> columns, std::vector<Variant> values)
    : DispatchObject("RecordSet"),
      columns_(std::move(columns)),
      values_(std::move(values)),
      rowCount_(columns_.empty() ? 0 : values_.size() / columns_.size()) {
  // The row count is the value count divided by the column count, so a ragged array is caught
  // here. For example, 3 columns and 7 values give 2 rows, and 2 × 3 = 6 is not 7. With no columns
  // there are no rows, so any value at all fails.
  if (rowCount_ * columns_.size() != values_.size()) {
    throw std::invalid_argument("a record set needs a value per column in every row");
  }
  AddGet("EOF", [this](Args&) { return Variant(eof()); });
  AddMethod("MoveNext", [this](Args&) {
    moveNext();
    return Variant();
  });
  AddGet("Fields", [this](Args& a) {
    platform::ExpectArgs(a, 1, 1);
    return field(a[0].ToString());
  });
  AddGet("RecordCount", [this](Args&) { return Variant(static_cast<int32_t>(rowCount_)); });
  AddMethod("Close", [](Args&) { return Variant(); });
  SetDefaultMember("Fields");
}

Variant RecordSet::Invoke(std::string_view member, platform::CallType type, Args& args) {
  using platform::text::EqualsNoCase;
  // Only calls and property reads are answered here. Close, RecordCount and every other call type
  // go through the base class's member table.
  if (type == platform::CallType::Method || type == platform::CallType::PropertyGet) {
    // An empty member name is treated as Fields, so a read through the default member finds a
    // field as Fields(name) does.
    if (member.empty() || member == "Fields" || EqualsNoCase(member, "Fields")) {
      platform::ExpectArgs(args, 1, 1);
      const std::string* name = args[0].StringIf();
      return name != nullptr ? field(*name) : field(args[0].ToString());
    }
    if (EqualsNoCase(member, "EOF")) return Variant(eof());
    if (EqualsNoCase(member, "MoveNext")) {
      moveNext();
      return {};
    }
  }
  return DispatchObject::Invoke(member, type, args);
}

namespace {

std::vector<Variant> Flatten(std::size_t width, const std::vector<std::vector<Variant>>& rows) {
  std::vector<Variant> values;
  values.reserve(rows.size() * width);
  for (const std::vector<Variant>& row : rows) {
    if (row.size() != width) {
      throw std::invalid_argument("a record set needs a value per column in every row");
    }
    values.insert(values.end(), row.begin(), row.end());
  }
  return values;
}

}  // namespace

RecordSet::RecordSet(std::vector<std::string> columns,
                     const std::vector<std::vector<Variant>>& rows)
    : RecordSet(columns, Flatten(columns.size(), rows)) {}

void RecordSet::moveNext() {
  if (eof()) platform::Raise(kErrFieldNotFound, "记录集已到末尾", "RecordSet");
  ++position_;
}

const Variant& RecordSet::field(const std::string& name) const {
  if (eof()) platform::Raise(kErrFieldNotFound, "记录集已到末尾", "RecordSet");
  // Callers name fields as the columns are spelled, nearly always: that is
  // looked for first, and case is ignored only when it finds nothing.
  const Variant* row = &values_[position_ * columns_.size()];
  // The current row starts at position × column count. With 3 columns, position 1 starts at index
  // 3. eof was checked first, so this index always lies inside the array.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i] == name) return row[i];
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (platform::text::EqualsNoCase(columns_[i], name)) return row[i];
  }
  platform::Raise(kErrFieldNotFound, "记录集中没有字段“" + name + "”", "RecordSet");
}

}  // namespace suite
