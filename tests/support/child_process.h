#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace testing_support {

// A second program working on the same files as the test: `work` runs in a
// forked child process, which ends with work's result as its exit status (98
// when it throws) without running the test's exit handlers. Fork with no
// database session open: a child must open its own.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<int()>& work);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the end: the exit status, or minus the signal that ended it.
  int Wait();
  // Ends the child at once (SIGKILL), as a crash or a power cut would.
  void Kill();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

// A signal between processes (a pipe): one side waits at Await() until the
// other calls Give(), once for each waiter. Made before the fork.
class Signal {
 public:
  Signal();
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Await();
  void Give(int waiters = 1);

 private:
  int fds_[2] = {-1, -1};
};

// Sleeps a random time of at most `longest`.
void SleepRandomly(std::chrono::microseconds longest, unsigned& seed);

}  // namespace testing_support
