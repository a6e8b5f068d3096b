#pragma once

#include <chrono>
#include <cstdint>

namespace soci {
class session;
}

// A server that stops answering (its host frozen, its backend process
// stopped) is not waited for forever. libpq waits for an answer without end
// and the server's own statement timeout cannot fire in a process that does
// not run, so the program keeps its own clock: while a watch lives, the
// session's connection is cut (its socket shut down) once the watch is older
// than ServerAnswerLimit(); the statement waiting then fails at once, and the
// server rolls the open transaction back when it runs again, so nothing is
// written half.
namespace suite::db {

class ServerWatch {
 public:
  // Watches a server session; does nothing for an SQLite one.
  explicit ServerWatch(soci::session& sql);
  ~ServerWatch();
  ServerWatch(const ServerWatch&) = delete;
  ServerWatch& operator=(const ServerWatch&) = delete;

  // True when the limit passed and the connection was cut.
  bool Fired() const;

 private:
  std::uint64_t id_ = 0;
};

// While one lives, no watch cuts the session's connection, and their clocks
// start again when it goes: the statements of a migration may rightly run
// for minutes on a large database.
class ServerWatchPause {
 public:
  explicit ServerWatchPause(soci::session& sql);
  ~ServerWatchPause();
  ServerWatchPause(const ServerWatchPause&) = delete;
  ServerWatchPause& operator=(const ServerWatchPause&) = delete;

 private:
  soci::session* sql_ = nullptr;
};

// How long a watch waits: longer than the server's statement timeout, so
// that a server that works answers for itself first.
std::chrono::milliseconds ServerAnswerLimit();
// For tests, which cannot wait that long.
void SetServerAnswerLimit(std::chrono::milliseconds limit);

}  // namespace suite::db
