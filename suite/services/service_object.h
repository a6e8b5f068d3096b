#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/object.h"

namespace suite::services {

// A middle-tier service reached by ProgID. Its operations never let anything
// but a ComError out: database failures become kDatabaseError, anything else
// unexpected kInternal, and every error leaves with the ProgID as its source.
class ServiceObject : public platform::DispatchObject {
 public:
  using Operation = std::function<platform::Variant(platform::Args&)>;

 protected:
  explicit ServiceObject(std::string progId);

  // Adds a method taking between minArgs and maxArgs arguments.
  void AddOperation(const std::string& name, std::size_t minArgs, std::size_t maxArgs,
                    Operation op);

  const std::string& progId() const { return progId_; }

 private:
  std::string progId_;
};

}  // namespace suite::services
