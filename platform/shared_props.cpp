/*
 * Backs the ShareProps late-bound class with one process-wide store. Every object the registered
 * factory creates forwards GetProperty and addproperty to SharedPropertyStore::Global(), so all
 * instances read and write the same values, keyed by process id and case-insensitive name.
 */
#include "platform/shared_props.h"

#include <memory>

#include "platform/object.h"

namespace platform {
namespace {

class ShareProps : public DispatchObject {
 public:
  ShareProps() : DispatchObject("ShareProps") {
    AddMethod("GetProperty", [](Args& a) {
      ExpectArgs(a, 2, 2);
      return SharedPropertyStore::Global().Get(a[0].ToLong(), a[1].ToString());
    });
    AddMethod("addproperty", [](Args& a) {
      ExpectArgs(a, 3, 3);
      SharedPropertyStore::Global().Set(a[0].ToLong(), a[1].ToString(), a[2]);
      return Variant();
    });
  }
};

}  // namespace

SharedPropertyStore& SharedPropertyStore::Global() {
  static SharedPropertyStore store;
  return store;
}

Variant SharedPropertyStore::Get(int32_t processId, const std::string& name) const {
  const auto it = values_.find({processId, name});
  // A key never set gives an empty Variant rather than an error.
  return it == values_.end() ? Variant() : it->second;
}

void SharedPropertyStore::Set(int32_t processId, const std::string& name, Variant value) {
  // This inserts or overwrites. Setting "Color" after "color" under one process replaces that
  // value but keeps the first key's spelling.
  values_[{processId, name}] = std::move(value);
}

void RegisterSharedProps(ClassRegistry& registry) {
  registry.Register(kSharePropsProgId, [] { return std::make_shared<ShareProps>(); });
}

}  // namespace platform
