/*
 * BrlRecord answers its members in Invoke. An empty member name or "Value" is the default: a read
 * takes one name, and a put takes a name and a value. Count and Name(i) are reads. Fields are
 * searched one by one, with names compared without regard to case, in the order they were first
 * set. BrlCollection instead registers Size, Item (the default), Add and _NewEnum in its
 * DispatchObject member table, and positions start at 1.
 */
#include "suite/objects/brl.h"

#include "platform/error.h"
#include "platform/text.h"

namespace suite {

using platform::Args;
using platform::ExpectArgs;
using platform::Variant;

Variant BrlRecord::Invoke(std::string_view member, platform::CallType type, Args& args) {
  using platform::CallType;
  using platform::text::EqualsNoCase;
  // Any call type other than Method or PropertyGet is treated as a put. Such a call only works on
  // Value; Count and Name then fall through to kNoSuchMember.
  const bool read = type == CallType::Method || type == CallType::PropertyGet;
  if (member.empty() || EqualsNoCase(member, "Value")) {
    if (read) {
      ExpectArgs(args, 1, 1);
      return value(args[0].ToString());
    }
    // A put (Set or Let) gets the index and then the value.
    if (args.empty()) platform::Raise(platform::err::kWrongArgumentCount, {}, "BrlRecord");
    ExpectArgs(args, 2, 2);
    set(args[0].ToString(), args[1]);
    return {};
  }
  if (read && EqualsNoCase(member, "Count")) {
    return Variant(static_cast<int32_t>(fields_.size()));
  }
  // Name(i): the name of the i-th value (1-based), for walking a record.
  if (read && EqualsNoCase(member, "Name")) {
    ExpectArgs(args, 1, 1);
    const int32_t i = args[0].ToLong();
    // With three fields, Name(1) to Name(3) are valid, and Name(0) or Name(4) raise Subscript out
    // of range.
    if (i < 1 || static_cast<std::size_t>(i) > fields_.size()) {
      platform::Raise(platform::err::kSubscriptOutOfRange, {}, "BrlRecord");
    }
    return Variant(fields_[static_cast<std::size_t>(i - 1)].first);
  }
  platform::Raise(
      platform::err::kNoSuchMember,
      platform::StandardDescription(platform::err::kNoSuchMember) + ": " + std::string(member),
      "BrlRecord");
}

const Variant& BrlRecord::value(const std::string& name) const {
  // The first case-blind match wins, so a name given twice through append reads its earlier value.
  for (const auto& [key, v] : fields_) {
    if (platform::text::EqualsNoCase(key, name)) return v;
  }
  platform::Raise(kErrFieldNotFound, "记录中没有字段“" + name + "”", "BrlRecord");
}

bool BrlRecord::has(const std::string& name) const {
  for (const auto& field : fields_) {
    if (platform::text::EqualsNoCase(field.first, name)) return true;
  }
  return false;
}

void BrlRecord::set(const std::string& name, Variant v) {
  // Setting an existing name replaces only the value. The field keeps its position and the case
  // its name was first set with.
  for (auto& [key, old] : fields_) {
    if (platform::text::EqualsNoCase(key, name)) {
      old = std::move(v);
      return;
    }
  }
  // Room for four is made on the first set.
  if (fields_.empty()) fields_.reserve(4);  // a record holds a few values, seldom one
  fields_.emplace_back(name, std::move(v));
}

BrlCollection::BrlCollection() : DispatchObject("BrlCollection") {
  AddGet("Size", [this](Args&) { return Variant(static_cast<int32_t>(items_.size())); });
  AddGet("Item", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    return item(a[0].ToLong());
  });
  AddMethod("Add", [this](Args& a) {
    ExpectArgs(a, 1, 1);
    add(a[0]);
    return Variant();
  });
  // For Each: every record, in order.
  AddGet("_NewEnum", [this](Args&) { return Variant(platform::VariantArray(items_)); });
  SetDefaultMember("Item");
}

const Variant& BrlCollection::item(int32_t position) const {
  // Position 1 is items_[0], and anything outside 1..size raises.
  if (position < 1 || static_cast<std::size_t>(position) > items_.size()) {
    platform::Raise(platform::err::kSubscriptOutOfRange, {}, "BrlCollection");
  }
  return items_[static_cast<std::size_t>(position - 1)];
}

std::shared_ptr<BrlRecord> NewRecord() {
  return std::make_shared<BrlRecord>();
}
std::shared_ptr<BrlCollection> NewCollection() {
  return std::make_shared<BrlCollection>();
}

}  // namespace suite
