#include "suite/objects/record_set.h"

#include "platform/error.h"
#include "platform/text.h"
#include "suite/objects/brl.h"

namespace suite {

using platform::Args;
using platform::Variant;

RecordSet::RecordSet(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows)
    : DispatchObject("RecordSet"), columns_(std::move(columns)), rows_(std::move(rows)) {
  AddGet("EOF", [this](Args&) { return Variant(eof()); });
  AddMethod("MoveNext", [this](Args&) {
    moveNext();
    return Variant();
  });
  AddGet("Fields", [this](Args& a) {
    platform::ExpectArgs(a, 1, 1);
    return field(a[0].ToString());
  });
  AddGet("RecordCount", [this](Args&) { return Variant(static_cast<int32_t>(rows_.size())); });
  AddMethod("Close", [](Args&) { return Variant(); });
  SetDefaultMember("Fields");
}

void RecordSet::moveNext() {
  if (eof()) platform::Raise(kErrFieldNotFound, "记录集已到末尾", "RecordSet");
  ++position_;
}

const Variant& RecordSet::field(const std::string& name) const {
  if (eof()) platform::Raise(kErrFieldNotFound, "记录集已到末尾", "RecordSet");
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (platform::text::EqualsNoCase(columns_[i], name)) return rows_[position_][i];
  }
  platform::Raise(kErrFieldNotFound, "记录集中没有字段“" + name + "”", "RecordSet");
}

}  // namespace suite
