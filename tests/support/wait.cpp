#include "support/wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace velo_test {

long monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

namespace {

void sleep_ms(int ms) {
  if (ms <= 0) return;
  timespec rest = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

}  // namespace

Wait::Wait(std::string what, int timeout_ms) : what_(std::move(what)), timeout_ms_(timeout_ms) {}

Wait &Wait::every(int ms) {
  every_ms_ = ms;
  return *this;
}

Wait &Wait::waking_on(int fd) {
  fd_ = fd;
  return *this;
}

Wait &Wait::pausing(std::function<void(int)> pause) {
  pause_ = std::move(pause);
  return *this;
}

Wait &Wait::quiet() {
  quiet_ = true;
  return *this;
}

bool Wait::until(const std::function<bool()> &done) const {
  const long deadline = monotonic_ms() + timeout_ms_;
  for (;;) {
    if (done()) return true;
    const long left = deadline - monotonic_ms();
    if (left <= 0) break;
    // Never past the deadline, so that the last look comes at it; never
    // negative, which poll takes as no bound at all.
    const int step = int(std::max(0L, std::min<long>(left, every_ms_)));
    if (pause_) {
      pause_(step);
      continue;
    }
    if (fd_ >= 0) {
      pollfd readable = {fd_, POLLIN, 0};
      // A descriptor at its end, or closed, wakes every poll at once: the
      // pause is then slept out, else the wait would spin until its bound.
      if (poll(&readable, 1, step) <= 0 || (readable.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0)
        continue;
    }
    sleep_ms(step);
  }
  if (!quiet_) ADD_FAILURE() << "waited " << timeout_ms_ << " ms in vain for " << what_;
  return false;
}

}  // namespace velo_test
