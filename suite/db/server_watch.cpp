#include "suite/db/server_watch.h"

#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "suite/db/dialect.h"
#include "suite/db/server_backend.h"

namespace suite::db {
namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
  soci::session* sql = nullptr;
  int socket = -1;
  Clock::time_point deadline;
  bool fired = false;
};

// One thread for every watch of the process, started with the first one; it
// sleeps until the earliest deadline. Never destroyed: the thread may still
// wait on it while the process exits.
struct Watches {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::uint64_t, Watched> watched;
  std::map<soci::session*, int> paused;
  std::uint64_t nextId = 1;
  bool running = false;
  std::chrono::milliseconds limit{(kStatementTimeoutSeconds + 10) * 1000};

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      const auto now = Clock::now();
      std::optional<Clock::time_point> next;
      for (auto& [id, w] : watched) {
        if (w.fired || paused.count(w.sql) > 0) continue;
        if (w.deadline <= now) {
          Cut(w);
        } else if (!next || w.deadline < *next) {
          next = w.deadline;
        }
      }
      if (next) {
        changed.wait_until(lock, *next);
      } else {
        changed.wait(lock);
      }
    }
  }

  // Shuts the socket down, which ends libpq's wait with a broken connection.
  // Only while it is still the session's: a socket libpq closed meanwhile
  // may have been given to someone else.
  static void Cut(Watched& w) {
    w.fired = true;
    const ServerBackend* backend = LoadedServerBackend();
    if (backend != nullptr && w.socket >= 0 && backend->socketOf(*w.sql) == w.socket) {
      ::shutdown(w.socket, SHUT_RDWR);
    }
  }
};

Watches& State() {
  static Watches* watches = new Watches;
  return *watches;
}

}  // namespace

ServerWatch::ServerWatch(soci::session& sql) {
  if (BackendOf(sql) == Backend::kSqlite) return;
  const ServerBackend* backend = LoadedServerBackend();
  if (backend == nullptr) return;
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  id_ = s.nextId++;
  s.watched[id_] = Watched{&sql, backend->socketOf(sql), Clock::now() + s.limit, false};
  if (!s.running) {
    s.running = true;
    std::thread([&s] { s.Run(); }).detach();
  }
  s.changed.notify_all();
}

ServerWatch::~ServerWatch() {
  if (id_ == 0) return;
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.watched.erase(id_);
}

bool ServerWatch::Fired() const {
  if (id_ == 0) return false;
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const auto found = s.watched.find(id_);
  return found != s.watched.end() && found->second.fired;
}

ServerWatchPause::ServerWatchPause(soci::session& sql) : sql_(&sql) {
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.paused[sql_];
}

ServerWatchPause::~ServerWatchPause() {
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (--s.paused[sql_] > 0) return;
  s.paused.erase(sql_);
  const auto restart = Clock::now() + s.limit;
  for (auto& [id, w] : s.watched) {
    if (w.sql == sql_) w.deadline = restart;
  }
  s.changed.notify_all();
}

std::chrono::milliseconds ServerAnswerLimit() {
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.limit;
}

void SetServerAnswerLimit(std::chrono::milliseconds limit) {
  Watches& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.limit = limit;
}

}  // namespace suite::db
