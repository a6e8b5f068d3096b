#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/text.h"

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

 private:
  Table factories_;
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
  ScopedRegistry() : saved_(ClassRegistry::Global().Save()) {}
  ~ScopedRegistry() { ClassRegistry::Global().Restore(std::move(saved_)); }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  ClassRegistry::Table saved_;
};

}  // namespace platform
