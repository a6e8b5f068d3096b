#include "suite/db/transaction.h"

#include "suite/db/dialect.h"

namespace suite::db {

WriteTransaction::WriteTransaction(soci::session& sql) : sql_(sql) {
  BeginWrite(sql_);
}

WriteTransaction::~WriteTransaction() {
  if (!open_) return;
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
