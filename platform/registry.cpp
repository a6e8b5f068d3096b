/*
 * A process-wide table maps progIds to factories and type-library names to libraries. CreateObject
 * goes through Global().Create. ScopedFactory swaps a factory in for its lifetime and then
 * restores the previous one, or removes the entry when there was none.
 */
#include "platform/registry.h"

#include "platform/error.h"

namespace platform {

ClassRegistry& ClassRegistry::Global() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::Register(const std::string& progId, Factory factory) {
  // Registering a progId again replaces its factory.
  factories_[progId] = std::move(factory);
}

void ClassRegistry::Unregister(std::string_view progId) {
  const auto it = factories_.find(progId);
  // Unregistering an unknown progId does nothing.
  if (it != factories_.end()) factories_.erase(it);
}

bool ClassRegistry::IsRegistered(std::string_view progId) const {
  return factories_.find(progId) != factories_.end();
}

std::optional<Factory> ClassRegistry::Find(std::string_view progId) const {
  const auto it = factories_.find(progId);
  if (it == factories_.end()) return std::nullopt;
  // Returns a copy of the factory, which ScopedFactory keeps to restore later.
  return it->second;
}

ObjectRef ClassRegistry::Create(std::string_view progId) const {
  const auto it = factories_.find(progId);
  // A registered but empty factory counts as unregistered and also raises 429.
  if (it == factories_.end() || !it->second) {
    Raise(err::kCannotCreateObject,
          StandardDescription(err::kCannotCreateObject) + ": " + std::string(progId));
  }
  ObjectRef obj = it->second();
  // A factory that returns null raises the same 429 as an unknown progId.
  if (!obj) {
    Raise(err::kCannotCreateObject,
          StandardDescription(err::kCannotCreateObject) + ": " + std::string(progId));
  }
  return obj;
}

void ClassRegistry::RegisterTypeLibrary(std::shared_ptr<const TypeLibrary> library) {
  if (!library) Raise(err::kObjectNotSet);
  // A library with a name already registered replaces the earlier one.
  libraries_[library->name] = std::move(library);
}

std::shared_ptr<const TypeLibrary> ClassRegistry::FindTypeLibrary(std::string_view name) const {
  const auto it = libraries_.find(name);
  return it == libraries_.end() ? nullptr : it->second;
}

std::shared_ptr<const TypeLibrary> ClassRegistry::TypeLibraryOf(std::string_view progId) const {
  // Libraries are tried in the map's key order; the first that lists the progId wins.
  for (const auto& entry : libraries_) {
    if (entry.second->FindClassByProgId(progId) != nullptr) return entry.second;
  }
  return nullptr;
}

ObjectRef CreateObject(std::string_view progId) {
  return ClassRegistry::Global().Create(progId);
}

ScopedFactory::ScopedFactory(std::string progId, Factory factory)
    : progId_(std::move(progId)), previous_(ClassRegistry::Global().Find(progId_)) {
  ClassRegistry::Global().Register(progId_, std::move(factory));
}

ScopedFactory::~ScopedFactory() {
  // The destructor puts back the factory seen at construction, or removes the entry when there was
  // none.
  if (previous_) {
    ClassRegistry::Global().Register(progId_, std::move(*previous_));
  } else {
    ClassRegistry::Global().Unregister(progId_);
  }
}

}  // namespace platform
