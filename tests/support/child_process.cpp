/*
 * Forks a child that runs a callback and leaves by _exit with its result, reaps it with waitpid
 * retried on EINTR, and passes one-byte tokens through a pipe so processes can wait on each other.
 * Wait keeps the status and clears pid_, so later calls to Wait, and Kill on a reaped child,
 * return it unchanged.
 */
#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testing_support {

ChildProcess::ChildProcess(const std::function<int()>& work) {
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Stays 98 when work throws.
    int status = 98;
    try {
      status = work();
    } catch (...) {
    }
    ::_exit(status);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Kill();
}

int ChildProcess::Wait() {
  if (pid_ > 0) {
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // An end by signal is stored negative, so SIGKILL gives -9, apart from the exit statuses 0 to
    // 255.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    pid_ = -1;
  }
  return status_;
}

void ChildProcess::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  Wait();
}

Signal::Signal() {
  if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
}

Signal::~Signal() {
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void Signal::Await() {
  char c = 0;
  while (::read(fds_[0], &c, 1) < 0 && errno == EINTR) {
  }
}

void Signal::Give(int waiters) {
  for (int i = 0; i < waiters; ++i) {
    const char c = 'g';
    while (::write(fds_[1], &c, 1) < 0 && errno == EINTR) {
    }
  }
}

void SleepRandomly(std::chrono::microseconds longest, unsigned& seed) {
  // The +1 makes longest itself reachable: 100 µs gives range 101 and sleeps of 0 to 100 µs.
  const auto range = static_cast<unsigned>(longest.count()) + 1;
  std::this_thread::sleep_for(std::chrono::microseconds(::rand_r(&seed) % range));
}

}  // namespace testing_support
