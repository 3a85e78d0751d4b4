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
    // Never past the deadline, so that the last look comes at it.
    const int step = int(std::min<long>(left, every_ms_));
    if (pause_) {
      pause_(step);
    } else if (fd_ >= 0) {
      pollfd readable = {fd_, POLLIN, 0};
      poll(&readable, 1, step);
    } else if (step > 0) {
      timespec rest = {step / 1000, (step % 1000) * 1000000L};
      while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
      }
    }
  }
  if (!quiet_) ADD_FAILURE() << "waited " << timeout_ms_ << " ms in vain for " << what_;
  return false;
}

}  // namespace velo_test
