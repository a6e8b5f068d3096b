#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace suite {

// A forward-only record set as the services return it: EOF, MoveNext and
// fields by name (the default member, or Fields(name)). Reading a field at
// the end, or one the set does not have, raises 3265.
class RecordSet : public platform::DispatchObject {
 public:
  RecordSet(std::vector<std::string> columns, std::vector<std::vector<platform::Variant>> rows);

  bool eof() const { return position_ >= rows_.size(); }
  void moveNext();
  const platform::Variant& field(const std::string& name) const;

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<platform::Variant>> rows_;
  std::size_t position_ = 0;
};

}  // namespace suite
