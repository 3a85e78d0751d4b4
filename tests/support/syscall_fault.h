// Makes one system call fail in the calling process as the kernel would
// answer it, through a seccomp filter: for the failures a test cannot
// provoke in the file system (fchmod of one's own new file, the fcntl that
// fdopen makes, an I/O error in the middle of a read). The filter cannot be removed: install it in a child
// (velo_test::run_in_child).
#pragma once

#include <optional>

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

}  // namespace velo_test
