// tsthread: the fork wrapper.
#include "tsthread.h"

#include <unistd.h>

#include <cstdio>

extern "C" int tsthread_fork(int flags) {
  (void)flags;
  // Text still buffered would otherwise be written by parent and child alike.
  std::fflush(nullptr);
  return static_cast<int>(fork());
}
