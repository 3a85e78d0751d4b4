// Preloaded by the tests of the test command into a script they run
// (planted_tree.h): an interrupt that lands as the script starts a process.
// With PLANTED_FORK_SIGNAL="<n> <signal> group|script", the new process of
// the script's n-th fork sends the signal at once, before it has set
// handlers of its own (it still has the script's), to the script's process
// group or to the script alone, and goes on once the script has taken the
// signal and is asleep again (its trap run, or deferred while it waits for
// this process), or has gone; it creates the file PLANTED_FORK_FIRED names.
// Every other fork, and every fork of another process, is left as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_at = 0;  // the fork, counted from 1; none when 0
int g_signal = 0;
bool g_group = false;
int g_forks = 0;

// Whether the process has taken the signal (none of it pending) and sleeps,
// or has gone; read from /proc/<pid>/status with libc alone.
bool taken_and_asleep(pid_t pid, int signal) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE *status = std::fopen(path, "re");
  if (status == nullptr) return true;
  const uint64_t bit = uint64_t{1} << (signal - 1);
  bool pending = false, asleep = false, gone = false;
  char line[256];
  unsigned long long mask;
  char state;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "State: %c", &state) == 1) {
      asleep = state == 'S';
      gone = state == 'Z' || state == 'X';
    } else if (std::sscanf(line, "SigPnd: %llx", &mask) == 1 ||
               std::sscanf(line, "ShdPnd: %llx", &mask) == 1) {
      pending = pending || (mask & bit) != 0;
    }
  }
  std::fclose(status);
  return gone || (asleep && !pending);
}

__attribute__((constructor)) void read_plan() {
  const char *plan = std::getenv("PLANTED_FORK_SIGNAL");
  char whom[8] = "";
  if (plan == nullptr || std::sscanf(plan, "%d %d %7s", &g_at, &g_signal, whom) != 3) g_at = 0;
  g_group = std::strcmp(whom, "group") == 0;
}

}  // namespace

extern "C" pid_t fork() {
  using Fork = pid_t (*)();
  static const Fork real = reinterpret_cast<Fork>(dlsym(RTLD_NEXT, "fork"));
  // The script is the session's leader (run_program starts it in a session
  // of its own).
  const bool fire = g_at > 0 && getpid() == getsid(0) && ++g_forks == g_at;
  const pid_t pid = real();
  if (pid == 0 && fire) {
    if (const char *fired = std::getenv("PLANTED_FORK_FIRED"))
      close(open(fired, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const pid_t script = getppid();
    kill(g_group ? -getsid(0) : script, g_signal);
    // Polled every millisecond, for 20 s at most.
    for (int i = 0; i < 20000 && !taken_and_asleep(script, g_signal); ++i) {
      timespec rest = {0, 1000 * 1000};
      while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
      }
    }
  }
  return pid;
}
