// Makes one system call fail in the calling process as the kernel would
// answer it, through a seccomp filter: for the failures a test cannot
// provoke in the file system (fchmod of one's own new file, the fcntl that
// fdopen makes). The filter cannot be removed: install it in a child
// (velo_test::run_in_child).
#pragma once

#include <optional>

namespace velo_test {

// From now on every call of system call nr fails with err; with arg1, only
// the calls whose second argument is arg1. False when no filter could be
// installed (an architecture the filter does not know, or no seccomp).
bool fail_syscall(long nr, int err, std::optional<unsigned long> arg1 = std::nullopt);

}  // namespace velo_test
