#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/proc_state.h"

extern char **environ;

namespace velo_test {

namespace {


std::vector<char *> pointers(std::vector<std::string> &strings) {
  std::vector<char *> p;
  for (auto &s : strings) p.push_back(&s[0]);
  p.push_back(nullptr);
  return p;
}

// Sends options.signal: true when it reached a child that still ran.
bool send_signal(pid_t pid, const RunOptions &options) {
  if (!options.signal_live_only) {
    kill(options.signal_group ? -pid : pid, options.signal);
    return true;
  }
  return signal_running(pid, options.signal, options.signal_group);
}

// SIGKILL to a process of the session, through a handle on it: never to
// another that took its pid once it had gone.
void kill_member(pid_t pid, pid_t session) {
  const int handle = int(syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) {
    if (errno == ENOSYS) kill(pid, SIGKILL);
    return;
  }
  if (SessionOf(pid) == session) syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
  close(handle);
}

}  // namespace

void StartWithDefaultSignals() {
  for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) signal(sig, SIG_DFL);
  // Nor what the starting thread held back.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void KillSession(pid_t leader) {
  // The leader first, which then starts nothing more (killed before it
  // made its session, it started nothing); then, until none runs, every
  // other process of its session, whatever its group (a script's job under
  // set -m). No other session takes the id meanwhile: the leader, not
  // reaped yet, holds it.
  kill(leader, SIGKILL);
  Wait("session " + std::to_string(leader) + " to end", 10000).every(1).quiet().until([&] {
    std::vector<pid_t> left = SessionMembers(leader, true);
    left.erase(std::remove(left.begin(), left.end(), leader), left.end());
    for (pid_t pid : left) kill_member(pid, leader);
    return left.empty();
  });
}

bool signal_running(pid_t pid, int sig, bool group) {
  if (kill(pid, SIGSTOP) != 0) return false;
  siginfo_t info = {};
  bool stopped = waitid(P_PID, id_t(pid), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 &&
                 info.si_code == CLD_STOPPED;
  if (stopped) kill(group ? -pid : pid, sig);
  kill(pid, SIGCONT);
  return stopped;
}

std::string FindProgram(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t colon = dirs.find(':', at);
    if (colon == std::string::npos) colon = dirs.size();
    std::string candidate = dirs.substr(at, colon - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return "";
}

std::vector<std::string> child_environment(const RunOptions &options) {
  std::vector<std::string> env;
  auto name_of = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
  for (char **e = environ; *e; ++e) {
    std::string entry(*e), name = name_of(entry);
    bool drop = std::count(options.unset_env.begin(), options.unset_env.end(), name) > 0;
    for (const auto &s : options.set_env) drop = drop || name_of(s) == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), options.set_env.begin(), options.set_env.end());
  return env;
}

RunResult run_program(const std::string &path, const std::vector<std::string> &args,
                      const RunOptions &options) {
  RunResult result;
  std::vector<std::string> argv_s{path};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s = child_environment(options);
  std::vector<char *> argv = pointers(argv_s), envp = pointers(env_s);

  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0) return result;
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    setsid();
    // Ended with its parent, which may have ended before the call.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    StartWithDefaultSignals();
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  result.pid = pid;
  if (options.started) options.started(pid);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A child that ends without reading all its input must not end this
  // process: SIGPIPE is held back while feeding it (the write then fails with
  // EPIPE) and one it raised is taken before the mask is put back.
  sigset_t pipe_signal, mask_before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &mask_before);
  sigset_t pending;
  bool was_pending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  if (options.input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  long deadline = monotonic_ms() + options.timeout_ms;
  long signal_at = -1;  // when the signal is due, once it is armed
  // Else by the descriptor, polled below, or by the text on standard error.
  bool armed = options.signal_armed_by < 0 && options.signal_armed_by_text.empty();
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    // Negative descriptors (input written, trigger seen) are not polled.
    pollfd fds[4] = {{out[0], POLLIN, 0},
                     {err[0], POLLIN, 0},
                     {in[1], POLLOUT, 0},
                     {armed ? -1 : options.signal_armed_by, POLLIN, 0}};
    long now = monotonic_ms();
    long left = deadline - now;
    if (left <= 0) {
      KillSession(pid);
      result.timed_out = true;
      break;
    }
    bool input_done =
        in[1] < 0 || options.signal_armed_by >= 0 || !options.signal_armed_by_text.empty();
    if (options.signal != 0 && armed && input_done && signal_at < 0)
      signal_at = now + options.signal_after_ms;
    if (signal_at >= 0 && !result.signal_sent) {
      if (now >= signal_at) {
        result.signal_sent = send_signal(pid, options);
        if (options.after_signal) options.after_signal();
      } else {
        left = std::min(left, signal_at - now);
      }
    }
    int n = poll(fds, 4, int(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (fds[3].revents != 0) armed = true;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      bool &open_flag = i == 0 ? out_open : err_open;
      if (!open_flag || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) (i == 0 ? result.out : result.err).append(buf, size_t(got));
      else if (got == 0 || errno != EINTR) open_flag = false;
    }
    const std::string &text = options.signal_armed_by_text;
    if (!armed && !text.empty() && result.err.size() >= text.size() &&
        result.err.find(text, result.err.size() - std::min(result.err.size(), text.size() + sizeof buf)) !=
            std::string::npos)
      armed = true;
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in[1], options.input.data() + written, options.input.size() - written);
      if (put > 0) written += size_t(put);
      if (put < 0 && errno != EAGAIN && errno != EINTR) written = options.input.size();
      if (written >= options.input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  const timespec now = {0, 0};
  if (!was_pending) sigtimedwait(&pipe_signal, nullptr, &now);
  pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  // One that closed its output may run on: the deadline holds for it too.
  if (!result.timed_out && !WaitUntilGone(pid, int(std::max(0L, deadline - monotonic_ms())))) {
    KillSession(pid);
    result.timed_out = true;
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  return result;
}

}  // namespace velo_test
