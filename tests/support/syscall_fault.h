// Makes one system call fail in the calling process as the kernel would
// answer it, or holds a program at one, through a seccomp filter: for the
// failures a test cannot provoke in the file system (fchmod of one's own
// new file, the fcntl that fdopen makes, an I/O error in the middle of a
// read), and for moments inside a program a test must act at exactly. The
// filter cannot be removed: install it in a child (velo_test::run_in_child).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace velo_test {

// One argument of a call: its position (0 the first) and value.
struct SyscallArg {
  int index;
  unsigned long value;
};

// From now on every call of system call nr fails with err; with arg, only
// the calls whose argument at arg->index is arg->value (a read of one
// descriptor, an fcntl of one command). False when no filter could be
// installed (an architecture the filter does not know, or no seccomp).
bool fail_syscall(long nr, int err, std::optional<SyscallArg> arg = std::nullopt);

// A call held by a SyscallHold: who made it, with which arguments.
struct HeldCall {
  pid_t pid;
  unsigned long long args[6];
};

// While it lives, every call of system call nr by this process and the
// processes it starts from now on (with arg, only the calls whose argument
// at arg->index is arg->value: an openat with given flags) waits until
// on_call, run on a thread of the hold's own, has returned; then the call
// is made. A signal sent from on_call thus finds the caller exactly there
// (a file written but not yet renamed into place). Calls made once the
// hold is gone fail with ENOSYS.
class SyscallHold {
 public:
  SyscallHold(long nr, std::function<void(const HeldCall &)> on_call,
              std::optional<SyscallArg> arg = std::nullopt);
  ~SyscallHold();
  SyscallHold(const SyscallHold &) = delete;
  SyscallHold &operator=(const SyscallHold &) = delete;
  bool ok() const { return listener_ >= 0; }
  int held() const { return held_; }  // how many calls were held so far

 private:
  void serve();
  std::function<void(const HeldCall &)> on_call_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<int> held_{0};
  std::thread thread_;
};

}  // namespace velo_test
