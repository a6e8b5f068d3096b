#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace testing_support {

// A stand-in for any outside object: records every call with its arguments,
// answers members it was told about, stores properties that are put, and
// raises 438 for anything else.
class FakeObject : public platform::Object {
 public:
  struct Call {
    std::string member;
    platform::CallType type;
    platform::Args args;
  };
  using Handler = std::function<platform::Variant(platform::Args&)>;

  explicit FakeObject(std::string typeName = "Fake") : typeName_(std::move(typeName)) {}

  // Answers calls to `member` (method or get) with the handler.
  FakeObject& On(const std::string& member, Handler handler);
  FakeObject& Returns(const std::string& member, platform::Variant value);
  // The handler `member` has (empty when none): a test wraps it to add a failure.
  Handler HandlerOf(const std::string& member) const {
    const auto found = handlers_.find(member);
    return found != handlers_.end() ? found->second : Handler();
  }
  // Calls to `member` raise this error.
  FakeObject& Raises(const std::string& member, int32_t number, std::string description = "",
                     std::string source = "");

  platform::Variant Invoke(std::string_view member, platform::CallType type,
                           platform::Args& args) override;
  std::string TypeName() const override { return typeName_; }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> CallsTo(const std::string& member) const;
  // A property value put earlier (Empty when none).
  platform::Variant Property(const std::string& name) const;

 private:
  std::string typeName_;
  std::map<std::string, Handler, platform::text::NoCaseLess> handlers_;
  std::map<std::string, platform::Variant, platform::text::NoCaseLess> properties_;
  std::vector<Call> calls_;
};

// A factory that hands out one shared fake and counts creations.
struct FakeClass {
  std::shared_ptr<FakeObject> object = std::make_shared<FakeObject>();
  std::shared_ptr<int> created = std::make_shared<int>(0);
  platform::Factory factory() const {
    return [obj = object, count = created] {
      ++*count;
      return std::static_pointer_cast<platform::Object>(obj);
    };
  }
};

// A factory that raises the given error, like a class that cannot be created.
platform::Factory FailingFactory(int32_t number, std::string description = "");

// Renders a call's arguments as "Long 5, String \"x\"".
std::string DescribeArgs(const platform::Args& args);

}  // namespace testing_support
