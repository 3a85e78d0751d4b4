// Waiting in a test for something that must happen: the bound every wait
// shares, and the one loop that waits.
#pragma once

#include <functional>
#include <string>

namespace velo_test {

// How long a test waits for something that must happen before it calls
// the wait a hang. A guard, far beyond what a loaded two-core machine
// needs: no verdict may depend on how fast the machine is.
constexpr int kHangMs = 60000;

// Milliseconds of the monotonic clock.
long monotonic_ms();

// A wait for an event: until(done) looks at done() until it holds, with a
// pause between looks, for at most timeout_ms. A timeout fails the test
// with a message that names what was awaited, unless quiet() (a caller
// that copes with a timeout itself, or a forked child that reports by its
// status).
//
//   Wait("the member's ready line").every(10).until([&] { return ...; });
//
// A look may do work of its own (dispatch events, press a key again);
// every(0) suits a look that itself blocks for a while.
class Wait {
 public:
  explicit Wait(std::string what, int timeout_ms = kHangMs);
  // The pause between looks (20 ms unless set).
  Wait &every(int ms);
  // The pause ends as soon as fd turns readable (a member's output, a
  // display's connection).
  Wait &waking_on(int fd);
  // A pause of the caller's own, given at most ms (events it waits on).
  Wait &pausing(std::function<void(int ms)> pause);
  // A timeout is no failure.
  Wait &quiet();
  // True once done() held; false on a timeout.
  bool until(const std::function<bool()> &done) const;

 private:
  std::string what_;
  int timeout_ms_;
  int every_ms_ = 20;
  int fd_ = -1;
  std::function<void(int)> pause_;
  bool quiet_ = false;
};

}  // namespace velo_test
