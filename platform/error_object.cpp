/*
 * Turns a ComError into a late-bound object with readable and writable Number, Description and
 * Source, and reads those three back from any object into a ComError.
 */
#include "platform/error_object.h"

#include <memory>

namespace platform {
namespace {

class ErrObject : public DispatchObject {
 public:
  // The fields are copied here, so puts change only this object and never the ComError. The
  // lambdas capture this, and the object's own member table holds them.
  explicit ErrObject(const ComError& e)
      : DispatchObject("ErrObject"),
        number_(e.number()),
        description_(e.description()),
        source_(e.source()) {
    AddGet("Number", [this](Args&) { return Variant(number_); });
    // The value goes through ToLong before it is stored.
    AddPut("Number", [this](const Variant& v, Args&) { number_ = v.ToLong(); });
    AddGet("Description", [this](Args&) { return Variant(description_); });
    AddPut("Description", [this](const Variant& v, Args&) { description_ = v.ToString(); });
    AddGet("Source", [this](Args&) { return Variant(source_); });
    AddPut("Source", [this](const Variant& v, Args&) { source_ = v.ToString(); });
  }

 private:
  int32_t number_;
  std::string description_;
  std::string source_;
};

}  // namespace

ObjectRef MakeErrorObject(const ComError& error) {
  return std::make_shared<ErrObject>(error);
}

ComError ErrorFromObject(const ObjectRef& obj) {
  // Works with any object answering these three gets; a missing member raises 438 from Get.
  return ComError(Get(obj, "Number").ToLong(), Get(obj, "Description").ToText(),
                  Get(obj, "Source").ToText());
}

}  // namespace platform
