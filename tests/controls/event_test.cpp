/*
 * Checks Event's rules. Handlers run in connection order and share reference arguments, so a flag
 * set by one is seen by the next and by the caller. A handler disconnected during a Raise is
 * skipped for the rest of it, and one connected during a Raise waits for the next. A handler may
 * also disconnect itself.
 */
#include "platform/controls/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::controls {
namespace {

TEST(Event, CallsHandlersInConnectionOrderAndPassesReferencesThrough) {
  Event<bool&, int> query;
  std::vector<std::string> calls;
  query.Connect([&](bool& cancel, int mode) {
    calls.push_back("first " + std::to_string(mode));
    cancel = true;
  });
  query.Connect(
      [&](bool& cancel, int) { calls.push_back(cancel ? "second sees cancel" : "second"); });

  bool cancel = false;
  query.Raise(cancel, 1);

  EXPECT_TRUE(cancel);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second sees cancel"}));
}

TEST(Event, HandlerDisconnectedDuringRaiseIsNotCalledAndNewOneWaitsForNextRaise) {
  Event<> click;
  std::vector<std::string> calls;
  ConnectionId second = 0;
  click.Connect([&] {
    calls.push_back("a");
    click.Disconnect(second);
    click.Connect([&] { calls.push_back("late"); });
  });
  second = click.Connect([&] { calls.push_back("b"); });

  click.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

  calls.clear();
  click.Raise();
  // On the second Raise, "a" connects another late handler, which again waits, so "late" appears
  // once.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
  // second was already removed, so Disconnect reports false.
  EXPECT_FALSE(click.Disconnect(second));
}

TEST(Event, HandlerMayDisconnectItselfWhileRunning) {
  Event<int> changed;
  int seen = 0;
  ConnectionId self = 0;
  self = changed.Connect([&](int v) {
    seen += v;
    changed.Disconnect(self);
  });
  changed.Raise(5);
  changed.Raise(7);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(changed.HandlerCount(), 0u);
}

}  // namespace
}  // namespace platform::controls
