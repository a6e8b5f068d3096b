#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace suite {

// A forward-only record set as the services return it: EOF, MoveNext and
// fields by name (the default member, or Fields(name)). Reading a field at
// the end, or one the set does not have, raises 3265.
//
// A list of a thousand rows is read with several calls per row, so the set
// answers its reading members itself instead of through the member table,
// and keeps its values row after row in one array.
class RecordSet : public platform::DispatchObject {
 public:
  // `values` holds the rows one after the other, each with a value per column.
  RecordSet(std::vector<std::string> columns, std::vector<platform::Variant> values);
  // The same from rows made one by one; each row has a value per column.
  RecordSet(std::vector<std::string> columns,
            const std::vector<std::vector<platform::Variant>>& rows);

  platform::Variant Invoke(std::string_view member, platform::CallType type,
                           platform::Args& args) override;

  bool eof() const { return position_ >= rowCount_; }
  void moveNext();
  const platform::Variant& field(const std::string& name) const;

 private:
  std::vector<std::string> columns_;
  std::vector<platform::Variant> values_;
  std::size_t rowCount_ = 0;
  std::size_t position_ = 0;
};

}  // namespace suite
