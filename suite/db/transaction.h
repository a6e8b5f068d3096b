#pragma once

namespace soci {
class session;
}

namespace suite::db {

// A write transaction, the one way the suite starts one. On SQLite it begins
// with BEGIN IMMEDIATE, taking the write lock before the first read: a writer
// that reads first (delete, set default) then waits for another writer under
// the busy timeout, instead of failing at once with "database is locked" when
// it tries to turn its read lock into a write lock. A server locks rows as
// they are written (see dialect.h). Rolled back unless committed. A session
// bound to the database it opened first checks that it still reaches that
// one (identity.h), and writes nothing into another.
class WriteTransaction {
 public:
  explicit WriteTransaction(soci::session& sql);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  void Commit();

 private:
  void RollBack() noexcept;

  soci::session& sql_;
  bool open_ = true;
};

}  // namespace suite::db
