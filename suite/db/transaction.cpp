#include "suite/db/transaction.h"

#include "suite/db/soci.h"

namespace suite::db {

WriteTransaction::WriteTransaction(soci::session& sql)
    : sql_(sql), sqlite_(sql.get_backend_name() == "sqlite3") {
  if (sqlite_) {
    sql_ << "BEGIN IMMEDIATE";
  } else {
    sql_.begin();
  }
}

WriteTransaction::~WriteTransaction() {
  if (!open_) return;
  try {
    if (sqlite_) {
      sql_ << "ROLLBACK";
    } else {
      sql_.rollback();
    }
  } catch (const std::exception&) {
    // The failure that brought us here is the one to report.
  }
}

void WriteTransaction::Commit() {
  if (sqlite_) {
    sql_ << "COMMIT";
  } else {
    sql_.commit();
  }
  open_ = false;
}

}  // namespace suite::db
