#include "support/syscall_fault.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/prctl.h>

#include <vector>

namespace velo_test {

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

sock_filter load(unsigned offset) {
  return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}
// Falls through when the loaded word equals value, else jumps to allow,
// which is the program's last instruction.
sock_filter unless_equal(unsigned value, size_t at, size_t allow) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, (unsigned char)(allow - at - 1));
}

}  // namespace

bool fail_syscall(long nr, int err, std::optional<SyscallArg> arg) {
  if (kArch == 0) return false;
  std::vector<sock_filter> code;
  // Jump targets are filled in once the program's length is known.
  std::vector<std::pair<size_t, unsigned>> checks;
  code.push_back(load(offsetof(seccomp_data, arch)));
  checks.push_back({code.size(), kArch});
  code.push_back({});
  code.push_back(load(offsetof(seccomp_data, nr)));
  checks.push_back({code.size(), unsigned(nr)});
  code.push_back({});
  if (arg) {
    if (arg->index < 0 || arg->index > 5) return false;
    // The argument's two halves, low first on these little-endian machines.
    const unsigned at = unsigned(offsetof(seccomp_data, args) + sizeof(uint64_t) * unsigned(arg->index));
    code.push_back(load(at));
    checks.push_back({code.size(), unsigned(arg->value & 0xffffffffu)});
    code.push_back({});
    code.push_back(load(at + 4));
    checks.push_back({code.size(), unsigned(arg->value >> 32)});
    code.push_back({});
  }
  code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(err) & SECCOMP_RET_DATA)));
  const size_t allow = code.size();
  code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  for (const auto& c : checks) code[c.first] = unless_equal(c.second, c.first, allow);

  sock_fprog program = {static_cast<unsigned short>(code.size()), code.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

}  // namespace velo_test
