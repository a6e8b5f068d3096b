/*
 * Implements table-driven late binding. DispatchObject's Add* calls fill one Entry per
 * case-insensitive name and record a slot for each call. Invoke finds the entry and falls back
 * between method and get, or between put and put-by-reference. The free Call, Get and Put helpers
 * check the reference, then shape the argument list. Puts carry the new value as the last
 * argument.
 */
#include "platform/object.h"

#include "platform/error.h"

namespace platform {
namespace {

// Arg returns this by reference, so it has to outlive every call.
const Variant kMissing = Variant::Missing();

ObjectRef Require(const ObjectRef& obj) {
  if (!obj) Raise(err::kObjectNotSet);
  return obj;
}

}  // namespace

std::string_view CallTypeName(CallType t) {
  switch (t) {
    case CallType::Method:
      return "method";
    case CallType::PropertyGet:
      return "get";
    case CallType::PropertyPut:
      return "put";
    case CallType::PropertyPutRef:
      return "putref";
  }
  return "?";
}

// Each Add* call appends a slot, even for a name already added. A get and a put of "Value" share
// one Entry but give two slots, and a repeated Add of the same kind overwrites the handler while
// still adding a slot.
DispatchObject::Entry& DispatchObject::EntryFor(const std::string& name, CallType type) {
  slots_.push_back(Slot{name, type});
  return members_[name];
}

void DispatchObject::AddMethod(const std::string& name, Handler handler) {
  EntryFor(name, CallType::Method).method = std::move(handler);
}

void DispatchObject::AddGet(const std::string& name, Handler handler) {
  EntryFor(name, CallType::PropertyGet).get = std::move(handler);
}

void DispatchObject::AddPut(const std::string& name, Setter setter) {
  EntryFor(name, CallType::PropertyPut).put = std::move(setter);
}

void DispatchObject::AddPutRef(const std::string& name, Setter setter) {
  EntryFor(name, CallType::PropertyPutRef).putRef = std::move(setter);
}

Variant DispatchObject::Invoke(std::string_view member, CallType type, Args& args) {
  // "" is redirected only when a default member is set; otherwise it is looked up as it stands.
  if (member.empty() && !defaultMember_.empty()) member = defaultMember_;
  const auto it = members_.find(member);
  if (it == members_.end()) {
    Raise(err::kNoSuchMember, StandardDescription(err::kNoSuchMember) + ": " + std::string(member),
          typeName_);
  }
  const Entry& e = it->second;
  // As with IDispatch, a get may reach a method and a method call a get; a
  // put may reach a put-by-reference and the other way round.
  switch (type) {
    case CallType::Method:
    case CallType::PropertyGet: {
      // A Get on a name added only with AddMethod reaches the method, and a call on a get-only
      // name reaches the get.
      const Handler& first = type == CallType::Method ? e.method : e.get;
      const Handler& second = type == CallType::Method ? e.get : e.method;
      if (first) return first(args);
      if (second) return second(args);
      break;
    }
    case CallType::PropertyPut:
    case CallType::PropertyPutRef: {
      const Setter& first = type == CallType::PropertyPut ? e.put : e.putRef;
      const Setter& second = type == CallType::PropertyPut ? e.putRef : e.put;
      const Setter& setter = first ? first : second;
      if (!setter) break;
      // A put needs at least the new value.
      if (args.empty()) Raise(err::kWrongArgumentCount, {}, typeName_);
      Variant value = args.back();
      // Put(obj, "Value", v, {"x"}) arrives as {"x", v}; the setter gets v and {"x"}. The index is
      // a copy, so a setter's writes to it never reach the caller.
      Args index(args.begin(), args.end() - 1);
      setter(value, index);
      return {};
    }
  }
  // Reached when the name exists but has no handler of a compatible kind, such as a put on a
  // get-only property.
  Raise(err::kNoSuchMember, StandardDescription(err::kNoSuchMember) + ": " + std::string(member),
        typeName_);
}

const Variant& Arg(const Args& args, std::size_t i) {
  // The reference points into args or at the static Missing.
  return i < args.size() ? args[i] : kMissing;
}

void ExpectArgs(const Args& args, std::size_t min, std::size_t max) {
  if (args.size() < min || args.size() > max) Raise(err::kWrongArgumentCount);
}

// args is taken by value, so the callee's write-backs are lost; CallByRef keeps them in the
// caller's vector.
Variant Call(const ObjectRef& obj, std::string_view member, Args args) {
  return Require(obj)->Invoke(member, CallType::Method, args);
}

Variant CallByRef(const ObjectRef& obj, std::string_view member, Args& args) {
  return Require(obj)->Invoke(member, CallType::Method, args);
}

Variant Get(const ObjectRef& obj, std::string_view member, Args index) {
  return Require(obj)->Invoke(member, CallType::PropertyGet, index);
}

Variant GetByRef(const ObjectRef& obj, std::string_view member, Args& index) {
  return Require(obj)->Invoke(member, CallType::PropertyGet, index);
}

void Put(const ObjectRef& obj, std::string_view member, Variant value, Args index) {
  // The value goes last, where Invoke's put branch looks for it.
  index.push_back(std::move(value));
  Require(obj)->Invoke(member, CallType::PropertyPut, index);
}

void PutRef(const ObjectRef& obj, std::string_view member, Variant value) {
  Args args{std::move(value)};
  Require(obj)->Invoke(member, CallType::PropertyPutRef, args);
}

}  // namespace platform
