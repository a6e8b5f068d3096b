#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "platform/variant.h"

namespace platform {

// How a member is reached, as IDispatch::Invoke distinguishes it.
enum class CallType { Method, PropertyGet, PropertyPut, PropertyPutRef };

std::string_view CallTypeName(CallType t);

// Arguments in order. A callee may write back into an element: that is how a
// by-reference argument returns a value to its caller.
using Args = std::vector<Variant>;

// Every object the component creates or receives is called late-bound, by
// member name, like an automation object.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  // Calls `member` (compared without regard to case; "" is the default member).
  // For property puts the new value is the last argument.
  // Raises 438 when the object has no such member.
  virtual Variant Invoke(std::string_view member, CallType type, Args& args) = 0;

  // The class name shown in transcripts and messages.
  virtual std::string TypeName() const = 0;
};

// One entry of a dispatch interface, in slot order.
struct Slot {
  std::string name;
  CallType type;
  friend bool operator==(const Slot& a, const Slot& b) {
    return a.name == b.name && a.type == b.type;
  }
};

// An object whose members are entries of a table, added in slot order by the
// constructor of the derived class.
class DispatchObject : public Object {
 public:
  using Handler = std::function<Variant(Args&)>;
  using Setter = std::function<void(const Variant&, Args&)>;

  Variant Invoke(std::string_view member, CallType type, Args& args) override;
  std::string TypeName() const override { return typeName_; }

  // The interface's members in slot order.
  const std::vector<Slot>& Slots() const { return slots_; }

 protected:
  explicit DispatchObject(std::string typeName) : typeName_(std::move(typeName)) {}

  void AddMethod(const std::string& name, Handler handler);
  void AddGet(const std::string& name, Handler handler);
  // The setter receives the new value and the index arguments before it.
  void AddPut(const std::string& name, Setter setter);
  void AddPutRef(const std::string& name, Setter setter);
  // Routes the default member ("") to `name`.
  void SetDefaultMember(std::string name) { defaultMember_ = std::move(name); }

 private:
  struct Entry {
    Handler method, get;
    Setter put, putRef;
  };
  Entry& EntryFor(const std::string& name, CallType type);

  std::string typeName_;
  std::string defaultMember_;
  std::map<std::string, Entry, text::NoCaseLess> members_;
  std::vector<Slot> slots_;
};

// Argument helpers for member implementations.
// The i-th argument (0-based), or Missing when it was not passed.
const Variant& Arg(const Args& args, std::size_t i);
// Raises 450 unless min <= args.size() <= max.
void ExpectArgs(const Args& args, std::size_t min, std::size_t max);

// Late-bound calls; each raises 91 for an unset reference. A Variant holding
// an object gives it with ToObject() (424 when it holds none).
Variant Call(const ObjectRef& obj, std::string_view member, Args args = {});
Variant CallByRef(const ObjectRef& obj, std::string_view member, Args& args);
Variant Get(const ObjectRef& obj, std::string_view member, Args index = {});
// The same with an index list the caller keeps, for a property read many
// times over (a record set's fields, row after row).
Variant GetByRef(const ObjectRef& obj, std::string_view member, Args& index);
void Put(const ObjectRef& obj, std::string_view member, Variant value, Args index = {});
void PutRef(const ObjectRef& obj, std::string_view member, Variant value);

// Downcast to a concrete class held behind an ObjectRef (nullptr when it is another class).
template <typename T>
std::shared_ptr<T> As(const ObjectRef& obj) {
  return std::dynamic_pointer_cast<T>(obj);
}

}  // namespace platform
