#include "support/syscall_fault.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdint.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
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

// A filter that answers the calls of nr (with arg, only those whose
// argument matches) with `matched` and lets every other call through;
// false when it cannot be written for this architecture.
bool filter_program(long nr, std::optional<SyscallArg> arg, unsigned matched,
                    std::vector<sock_filter> *code) {
  if (kArch == 0) return false;
  // Jump targets are filled in once the program's length is known.
  std::vector<std::pair<size_t, unsigned>> checks;
  code->push_back(load(offsetof(seccomp_data, arch)));
  checks.push_back({code->size(), kArch});
  code->push_back({});
  code->push_back(load(offsetof(seccomp_data, nr)));
  checks.push_back({code->size(), unsigned(nr)});
  code->push_back({});
  if (arg) {
    if (arg->index < 0 || arg->index > 5) return false;
    // The argument's two halves, low first on these little-endian machines.
    const unsigned at = unsigned(offsetof(seccomp_data, args) + sizeof(uint64_t) * unsigned(arg->index));
    code->push_back(load(at));
    checks.push_back({code->size(), unsigned(arg->value & 0xffffffffu)});
    code->push_back({});
    code->push_back(load(at + 4));
    checks.push_back({code->size(), unsigned(arg->value >> 32)});
    code->push_back({});
  }
  code->push_back(BPF_STMT(BPF_RET | BPF_K, matched));
  const size_t allow = code->size();
  code->push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  for (const auto& c : checks) (*code)[c.first] = unless_equal(c.second, c.first, allow);
  return true;
}

}  // namespace

bool fail_syscall(long nr, int err, std::optional<SyscallArg> arg) {
  std::vector<sock_filter> code;
  if (!filter_program(nr, arg, SECCOMP_RET_ERRNO | (unsigned(err) & SECCOMP_RET_DATA), &code))
    return false;
  sock_fprog program = {static_cast<unsigned short>(code.size()), code.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

SyscallHold::SyscallHold(long nr, std::function<void(const HeldCall &)> on_call,
                         std::optional<SyscallArg> arg)
    : on_call_(std::move(on_call)) {
  std::vector<sock_filter> code;
  if (!filter_program(nr, arg, SECCOMP_RET_USER_NOTIF, &code) || pipe2(stop_, O_CLOEXEC) != 0)
    return;
  sock_fprog program = {static_cast<unsigned short>(code.size()), code.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return;
  listener_ = int(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER,
                          &program));
  if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
}

SyscallHold::~SyscallHold() {
  if (stop_[1] >= 0) (void)!write(stop_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, stop_[0], stop_[1]})
    if (fd >= 0) close(fd);
}

void SyscallHold::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    seccomp_notif call = {};
    if (ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;  // the caller went away meanwhile
      return;
    }
    ++held_;
    HeldCall held = {pid_t(call.pid), {}};
    for (int i = 0; i < 6; ++i) held.args[i] = call.data.args[i];
    on_call_(held);
    seccomp_notif_resp go_on = {};
    go_on.id = call.id;
    go_on.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &go_on);  // ENOENT: the caller has gone
  }
}

}  // namespace velo_test
