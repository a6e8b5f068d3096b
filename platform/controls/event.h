#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::controls {

using ConnectionId = std::uint64_t;

// A typed event: handlers are called in the order they were connected.
// Handlers may take arguments by reference (a Cancel flag, a key code) and
// write into them; later handlers and the raiser see the change.
//
// Connecting or disconnecting from inside a handler is safe: a raise calls
// the handlers connected when it began, minus those disconnected since.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  ConnectionId Connect(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{++lastId_, std::move(handler), true});
    slots_.push_back(slot);
    return slot->id;
  }

  // Returns false when the id is not connected (any more).
  bool Disconnect(ConnectionId id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->connected = false;
        slots_.erase(it);
        return true;
      }
    }
    return false;
  }

  void DisconnectAll() {
    for (auto& slot : slots_) slot->connected = false;
    slots_.clear();
  }

  std::size_t HandlerCount() const { return slots_.size(); }

  // A handler's exception propagates to the raiser; later handlers are not called.
  void Raise(Args... args) const {
    if (slots_.empty()) return;
    if (slots_.size() == 1) {
      // The common case (a renderer listening) without copying the list.
      const std::shared_ptr<Slot> only = slots_.front();
      if (only->connected) only->handler(args...);
      return;
    }
    const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    for (const auto& slot : snapshot) {
      if (slot->connected) slot->handler(args...);
    }
  }

 private:
  struct Slot {
    ConnectionId id;
    Handler handler;
    bool connected;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  ConnectionId lastId_ = 0;
};

}  // namespace platform::controls
