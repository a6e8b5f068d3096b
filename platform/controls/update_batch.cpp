#include "platform/controls/update_batch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::controls {
namespace {

struct BatchState {
  int depth = 0;
  std::vector<BatchClient*> pending;  // in the order they asked
};

BatchState& State() {
  static BatchState state;
  return state;
}

}  // namespace

UpdateBatch::UpdateBatch() {
  ++State().depth;
}

UpdateBatch::~UpdateBatch() {
  if (--State().depth > 0) return;
  try {
    FlushPending();
  } catch (...) {
    // A renderer that cannot draw leaves its widget as it was.
  }
}

bool UpdateBatch::IsOpen() {
  return State().depth > 0;
}

void UpdateBatch::Defer(BatchClient& client) {
  BatchState& state = State();
  if (state.depth == 0) {
    client.FlushBatch();
    return;
  }
  if (client.deferred_) return;
  client.deferred_ = true;
  state.pending.push_back(&client);
}

void UpdateBatch::Forget(BatchClient& client) {
  if (!client.deferred_) return;
  client.deferred_ = false;
  auto& pending = State().pending;
  pending.erase(std::remove(pending.begin(), pending.end(), &client), pending.end());
}

void UpdateBatch::FlushPending() {
  BatchState& state = State();
  // Drawing may make a client ask again (a window built while drawing): loop
  // until nobody waits.
  while (!state.pending.empty()) {
    std::vector<BatchClient*> now = std::move(state.pending);
    state.pending.clear();
    for (BatchClient* client : now) client->deferred_ = false;
    for (std::size_t i = 0; i < now.size(); ++i) {
      try {
        now[i]->FlushBatch();
      } catch (...) {
        // Those after it wait for the next flush; the failure goes on to the caller.
        for (std::size_t j = i + 1; j < now.size(); ++j) {
          if (now[j]->deferred_) continue;
          now[j]->deferred_ = true;
          state.pending.push_back(now[j]);
        }
        throw;
      }
    }
  }
}

int UpdateBatch::PendingCount() {
  return static_cast<int>(State().pending.size());
}

SuspendedBatch::SuspendedBatch() : depth_(State().depth) {
  try {
    UpdateBatch::FlushPending();
  } catch (...) {
    // A renderer that cannot draw leaves its widget as it was.
  }
  State().depth = 0;
}

SuspendedBatch::~SuspendedBatch() {
  // What the nested window left undrawn is drawn before its parent's batch goes on.
  try {
    UpdateBatch::FlushPending();
  } catch (...) {
  }
  State().depth = depth_;
}

}  // namespace platform::controls
