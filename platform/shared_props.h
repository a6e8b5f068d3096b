#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/class_ids.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace platform {

inline constexpr const char* kSharePropsProgId = class_id::kShareProps;

// The values behind "PropHub.ShareProps": per process id and property name
// (names compared without regard to case). Every object of the class sees the
// same values.
class SharedPropertyStore {
 public:
  static SharedPropertyStore& Global();

  // Empty when nothing is stored under that process and name.
  Variant Get(int32_t processId, const std::string& name) const;
  void Set(int32_t processId, const std::string& name, Variant value);
  void Clear() { values_.clear(); }
  std::size_t Count() const { return values_.size(); }

 private:
  struct KeyLess {
    bool operator()(const std::pair<int32_t, std::string>& a,
                    const std::pair<int32_t, std::string>& b) const {
      if (a.first != b.first) return a.first < b.first;
      return text::NoCaseLess{}(a.second, b.second);
    }
  };
  std::map<std::pair<int32_t, std::string>, Variant, KeyLess> values_;
};

// Registers "PropHub.ShareProps": GetProperty(process id, name) and
// addproperty(process id, name, value).
void RegisterSharedProps(ClassRegistry& registry);

}  // namespace platform
