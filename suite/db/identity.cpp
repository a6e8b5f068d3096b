/*
 * Keeps one process-wide map from a session's address to the identity and name that session was
 * bound to, guarded by a single mutex. BindIdentity first drops entries whose session has gone,
 * then records the new binding. CheckIdentity looks its session up under the lock, reads
 * xr_database again without it, and raises kDatabaseReplaced on any difference. A session with no
 * live entry of its own is passed unchecked.
 */
#include "suite/db/identity.h"

#include <iterator>  // std::next
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"
#include "suite/db/soci.h"

namespace suite::db {
namespace {

struct Binding {
  std::weak_ptr<soci::session> session;  // the key's address may be reused once it goes
  std::string identity;
  std::string shownName;
};

// Function-local statics are built on first use.
std::mutex& BindingsMutex() {
  static std::mutex m;
  return m;
}

std::map<const soci::session*, Binding>& Bindings() {
  static std::map<const soci::session*, Binding> bindings;
  return bindings;
}

}  // namespace

std::string StoredIdentity(soci::session& sql) {
  std::string identity;
  sql << "SELECT fidentity FROM xr_database", soci::into(identity);
  // A table with no row leaves got_data false, so the result is "" rather than a stale value.
  return sql.got_data() ? identity : std::string();
}

void BindIdentity(const std::shared_ptr<soci::session>& session, const std::string& identity,
                  const std::string& shownName) {
  std::lock_guard<std::mutex> lock(BindingsMutex());
  auto& bindings = Bindings();
  for (auto it = bindings.begin(); it != bindings.end();) {
    // Pruning on each bind keeps the map from growing with every session the process has closed.
    it = it->second.session.expired() ? bindings.erase(it) : std::next(it);
  }
  bindings[session.get()] = Binding{session, identity, shownName};
}

void CheckIdentity(soci::session& sql) {
  Binding binding;
  {
    std::lock_guard<std::mutex> lock(BindingsMutex());
    const auto found = Bindings().find(&sql);
    // An entry whose session expired, or whose address now belongs to another session, does not
    // count as this session's binding.
    if (found == Bindings().end() || found->second.session.lock().get() != &sql) return;
    // The binding is copied so the database read below runs without holding the lock.
    binding = found->second;
  }
  std::string identity;
  try {
    identity = StoredIdentity(sql);
  } catch (const soci::soci_error&) {
    // No identity to read: whatever is there now is not the database opened.
    identity.clear();
  }
  // A database whose xr_database cannot be read gives "", which differs from any bound identity,
  // so the write is refused.
  if (identity == binding.identity) return;
  platform::Raise(err::kDatabaseReplaced,
                  fmt::format("数据库已被替换: {} 已不是本程序打开的那个数据库, 修改没有保存。"
                              "请关闭程序后重新打开",
                              binding.shownName));
}

}  // namespace suite::db
