/*
 * Dispatches calls on a recording fake. Invoke logs each call, and then a handler set by On
 * answers it (Returns and Raises also set handlers). Otherwise a put fills a case-insensitive
 * property map and a get reads it back. Anything else raises kNoSuchMember with the type name as
 * its source. CallsTo and Property let a test read back what happened.
 */
#include "tests/support/fake_object.h"

#include "platform/error.h"

namespace testing_support {

using platform::Args;
using platform::CallType;
using platform::Variant;

FakeObject& FakeObject::On(const std::string& member, Handler handler) {
  handlers_[member] = std::move(handler);
  return *this;
}

FakeObject& FakeObject::Returns(const std::string& member, Variant value) {
  return On(member, [value](Args&) { return value; });
}

FakeObject& FakeObject::Raises(const std::string& member, int32_t number, std::string description,
                               std::string source) {
  return On(member, [=](Args&) -> Variant { platform::Raise(number, description, source); });
}

Variant FakeObject::Invoke(std::string_view member, CallType type, Args& args) {
  // The call is logged before dispatch, so calls that end up raising are recorded too.
  calls_.push_back(Call{std::string(member), type, args});
  const auto it = handlers_.find(member);
  // A handler outranks the property store, for puts as well.
  if (it != handlers_.end()) return it->second(args);
  if (type == CallType::PropertyPut || type == CallType::PropertyPutRef) {
    // The value is the last argument; a put with no arguments stores Empty.
    properties_[std::string(member)] = args.empty() ? Variant() : args.back();
    return {};
  }
  if (type == CallType::PropertyGet) {
    const auto p = properties_.find(member);
    if (p != properties_.end()) return p->second;
  }
  // A get of a property that was never put also ends here.
  platform::Raise(platform::err::kNoSuchMember, {}, typeName_);
}

std::vector<FakeObject::Call> FakeObject::CallsTo(const std::string& member) const {
  std::vector<Call> out;
  for (const auto& c : calls_) {
    // The match ignores case, as the maps do: "makevoucher" finds calls to "MakeVoucher".
    if (platform::text::EqualsNoCase(c.member, member)) out.push_back(c);
  }
  return out;
}

Variant FakeObject::Property(const std::string& name) const {
  const auto p = properties_.find(name);
  return p == properties_.end() ? Variant() : p->second;
}

platform::Factory FailingFactory(int32_t number, std::string description) {
  return [=]() -> platform::ObjectRef { platform::Raise(number, description); };
}

std::string DescribeArgs(const Args& args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += ", ";
    out += a.Describe();
  }
  return out;
}

}  // namespace testing_support
