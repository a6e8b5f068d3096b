#include "suite/db/transaction.h"

#include "suite/db/dialect.h"
#include "suite/db/identity.h"

namespace suite::db {

WriteTransaction::WriteTransaction(soci::session& sql) : sql_(sql) {
  BeginWrite(sql_);
  try {
    CheckIdentity(sql_);
  } catch (...) {
    RollBack();
    throw;
  }
}

WriteTransaction::~WriteTransaction() {
  if (open_) RollBack();
}

void WriteTransaction::RollBack() noexcept {
  open_ = false;
  try {
    RollBackWrite(sql_);
  } catch (const std::exception&) {
    // The failure that brought us here is the one to report.
  }
}

void WriteTransaction::Commit() {
  CommitWrite(sql_);
  open_ = false;
}

}  // namespace suite::db
