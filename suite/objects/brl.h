#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace suite {

// Error raised when a record has no value under the asked name.
inline constexpr int32_t kErrFieldNotFound = 3265;

// The suite's record: named values read and written through Value, names
// compared without regard to case, kept in the order they were first set.
//
// Records come by the thousand (a list of 2,000 types), so a record answers
// its members (Value, the default; Count; Name(i)) itself, with no member
// table of its own: it holds its values and little else.
class BrlRecord : public platform::Object {
 public:
  platform::Variant Invoke(std::string_view member, platform::CallType type,
                           platform::Args& args) override;
  std::string TypeName() const override { return "BrlRecord"; }

  // Raises 3265 when there is no value under the name.
  const platform::Variant& value(const std::string& name) const;
  void set(const std::string& name, platform::Variant v);
  // Adds a value under a name the record does not hold yet, as the suite
  // fills a record it has just made.
  void reserve(std::size_t n) { fields_.reserve(n); }
  void append(std::string name, platform::Variant v) {
    fields_.emplace_back(std::move(name), std::move(v));
  }
  bool has(const std::string& name) const;
  const std::vector<std::pair<std::string, platform::Variant>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, platform::Variant>> fields_;
};

// The suite's list: records by 1-based position (the default member), Size,
// Add to append, and _NewEnum giving every record in order (For Each).
class BrlCollection : public platform::DispatchObject {
 public:
  BrlCollection();

  std::size_t size() const { return items_.size(); }
  // Raises Subscript out of range (9) outside 1..size.
  const platform::Variant& item(int32_t position) const;
  void add(platform::Variant item) { items_.push_back(std::move(item)); }
  const std::vector<platform::Variant>& items() const { return items_; }

 private:
  std::vector<platform::Variant> items_;
};

std::shared_ptr<BrlRecord> NewRecord();
std::shared_ptr<BrlCollection> NewCollection();

}  // namespace suite
