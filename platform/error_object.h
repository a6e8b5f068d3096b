#pragma once

#include "platform/error.h"
#include "platform/object.h"

namespace platform {

// An error as an object with Number, Description and Source, the form in
// which an error is handed to a report box or to the suite's error handler.
ObjectRef MakeErrorObject(const ComError& error);

// Reads Number, Description and Source back from any object that has them.
ComError ErrorFromObject(const ObjectRef& obj);

}  // namespace platform
