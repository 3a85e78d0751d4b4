// Preloaded by the tests of the test command into a script they run
// (planted_tree.h): an interrupt that lands as the script starts a process.
// With PLANTED_FORK_SIGNAL="<n> <signal> group|script", the new process of
// the script's n-th fork sends the signal at once, before it has set
// handlers of its own (it still has the script's), to the script's process
// group or to the script alone, and lingers a moment before it goes on; it
// creates the file PLANTED_FORK_FIRED names. Every other fork, and every
// fork of another process, is left as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_at = 0;  // the fork, counted from 1; none when 0
int g_signal = 0;
bool g_group = false;
int g_forks = 0;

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
    kill(g_group ? -getsid(0) : getppid(), g_signal);
    timespec rest = {0, 300 * 1000 * 1000};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
  }
  return pid;
}
