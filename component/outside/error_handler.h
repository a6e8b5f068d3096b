#pragma once

#include "platform/error.h"
#include "platform/object.h"

namespace component {

// Hands an error over to the suite's global ErrorHandler:
// HandleError(error object, unfilled array of Variants by reference). The
// handler is created at its first use and kept for the process. The caller
// does nothing more with the error; a failure of the handler goes to it.
void HandOverError(const platform::ObjectRef& errorObject);
void HandOverError(const platform::ComError& error);

}  // namespace component
