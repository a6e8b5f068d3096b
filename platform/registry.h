#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/text.h"
#include "platform/type_library.h"

namespace platform {

// Creates a new object of a class; may raise a ComError.
using Factory = std::function<ObjectRef()>;

// Creation of objects by ProgID. Modules register their classes when they are
// loaded; tests replace a ProgID's factory and restore it afterwards.
class ClassRegistry {
 public:
  static ClassRegistry& Global();

  // Registers or replaces the factory of a ProgID (compared without regard to case).
  void Register(const std::string& progId, Factory factory);
  void Unregister(std::string_view progId);
  bool IsRegistered(std::string_view progId) const;
  // The current factory, if any.
  std::optional<Factory> Find(std::string_view progId) const;

  // Raises 429 when the ProgID is unknown or its factory gives no object.
  ObjectRef Create(std::string_view progId) const;

  // The whole table, to restore later (a test's fresh registry).
  using Table = std::map<std::string, Factory, text::NoCaseLess>;
  Table Save() const { return factories_; }
  void Restore(Table table) { factories_ = std::move(table); }

  // Type libraries by name (without regard to case): a module states its
  // public types when it registers its classes. Registering a library of the
  // same name replaces it.
  void RegisterTypeLibrary(std::shared_ptr<const TypeLibrary> library);
  std::shared_ptr<const TypeLibrary> FindTypeLibrary(std::string_view name) const;
  // The library that lists a class of this ProgID (creatable or not), if any.
  std::shared_ptr<const TypeLibrary> TypeLibraryOf(std::string_view progId) const;

  using Libraries = std::map<std::string, std::shared_ptr<const TypeLibrary>, text::NoCaseLess>;
  Libraries SaveLibraries() const { return libraries_; }
  void RestoreLibraries(Libraries libraries) { libraries_ = std::move(libraries); }

 private:
  Table factories_;
  Libraries libraries_;
};

// CreateObject(ProgID) on the global registry.
ObjectRef CreateObject(std::string_view progId);

// Replaces one ProgID's factory for the life of the guard.
class ScopedFactory {
 public:
  ScopedFactory(std::string progId, Factory factory);
  ~ScopedFactory();
  ScopedFactory(const ScopedFactory&) = delete;
  ScopedFactory& operator=(const ScopedFactory&) = delete;

 private:
  std::string progId_;
  std::optional<Factory> previous_;
};

// Restores the whole registry when it goes out of scope.
class ScopedRegistry {
 public:
  ScopedRegistry()
      : saved_(ClassRegistry::Global().Save()),
        savedLibraries_(ClassRegistry::Global().SaveLibraries()) {}
  ~ScopedRegistry() {
    ClassRegistry::Global().Restore(std::move(saved_));
    ClassRegistry::Global().RestoreLibraries(std::move(savedLibraries_));
  }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  ClassRegistry::Table saved_;
  ClassRegistry::Libraries savedLibraries_;
};

}  // namespace platform
