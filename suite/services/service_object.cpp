/*
 * Registers a service's operations so that each call first checks its argument count and then lets
 * only a ComError escape, with the ProgID as its source: a ComError gets the source and is
 * rethrown, a soci error is mapped by db::RaiseDatabaseError, and any other std::exception becomes
 * kInternal carrying its message.
 */
#include "suite/services/service_object.h"

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/database.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"
#include "suite/services/arguments.h"

namespace suite::services {

ServiceObject::ServiceObject(std::string progId)
    : DispatchObject(progId), progId_(std::move(progId)) {}

void ServiceObject::AddOperation(const std::string& name, std::size_t minArgs, std::size_t maxArgs,
                                 Operation op) {
  AddMethod(name, [this, minArgs, maxArgs, op = std::move(op)](platform::Args& args) {
    const std::string& source = progId_;
    try {
      // The count check sits inside the try, so a wrong argument count also leaves with the source
      // set.
      ExpectArgCount(args, minArgs, maxArgs);
      return op(args);
    } catch (platform::ComError& e) {
      e.set_source(source);
      throw;
    } catch (const soci::soci_error& e) {
      // A failure outside WithDatabase: the user's words, without the database's name.
      try {
        db::RaiseDatabaseError(e, "");
      } catch (platform::ComError& mapped) {
        mapped.set_source(source);
        throw;
      }
    } catch (const std::exception& e) {
      platform::Raise(err::kInternal, fmt::format("服务内部错误: {}", e.what()), source);
    }
  });
}

}  // namespace suite::services
