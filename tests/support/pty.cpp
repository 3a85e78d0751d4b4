#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace velo_test {

PtyProcess::PtyProcess(const std::string &path, const std::vector<std::string> &args,
                       const RunOptions &options) {
  std::vector<std::string> argv_s{path};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s = child_environment(options);
  std::vector<char *> argv, envp;
  for (auto &s : argv_s) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  for (auto &s : env_s) envp.push_back(&s[0]);
  envp.push_back(nullptr);

  struct winsize ws = {};
  ws.ws_row = 24;
  ws.ws_col = 80;
  const pid_t parent = getpid();
  pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid < 0) {
    master_ = -1;
    return;
  }
  if (pid == 0) {
    // In a session of its own, it is ended with the thread that started it
    // (which may have ended before the call).
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    StartWithDefaultSignals();
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
}

PtyProcess::~PtyProcess() {
  if (pid_ > 0 && !reaped_) {
    KillSession(pid_);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::pump(int timeout_ms) {
  if (master_ < 0 || eof_) return;
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return;
  char buf[4096];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n > 0) output_.append(buf, size_t(n));
  // EIO or 0: the child side is closed. The master stays open so that the
  // terminal's settings can still be read.
  else if (n == 0 || (errno != EINTR && errno != EAGAIN)) eof_ = true;
}

bool PtyProcess::expect(const std::string &text, int timeout_ms) {
  bool found = false;
  // Each pause reads the terminal for as long as is left.
  Wait("\"" + text + "\" at the terminal", timeout_ms)
      .every(timeout_ms)
      .pausing([this](int ms) { pump(ms); })
      .quiet()
      .until([&] {
        size_t at = output_.find(text, mark_);
        if (at != std::string::npos) {
          mark_ = at + text.size();
          return found = true;
        }
        return master_ < 0 || eof_;  // nothing more will come
      });
  return found;
}

void PtyProcess::type(const std::string &text) {
  size_t done = 0;
  while (master_ >= 0 && done < text.size()) {
    ssize_t n = write(master_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

// The terminal's own side, opened as another session's reader would: it
// becomes no one's controlling terminal, and no read from it waits.
int PtyProcess::open_terminal() const {
  char name[64];
  if (master_ < 0 || ptsname_r(master_, name, sizeof name) != 0) return -1;
  return open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// A look for input (poll) hands what was typed to the line discipline
// first: the look waits for that, and takes nothing.
void PtyProcess::wait_typed() {
  const int fd = open_terminal();
  if (fd < 0) return;
  pollfd look = {fd, POLLIN, 0};
  poll(&look, 1, 0);
  close(fd);
}

std::string PtyProcess::next_read() {
  const int fd = open_terminal();
  if (fd < 0) return "(the terminal cannot be opened)";
  type("\n");
  std::string got;
  pollfd look = {fd, POLLIN, 0};
  if (poll(&look, 1, kHangMs) == 1) {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) got.assign(buf, size_t(n));
  }
  close(fd);
  return got;
}

void PtyProcess::send_control(int which, char otherwise) {
  termios t;
  type(std::string(1, master_ >= 0 && tcgetattr(master_, &t) == 0 ? char(t.c_cc[which]) : otherwise));
}

void PtyProcess::send_eof() { send_control(VEOF, '\x04'); }

void PtyProcess::send_interrupt() { send_control(VINTR, '\x03'); }

void PtyProcess::send_stop() { send_control(VSTOP, '\x13'); }

void PtyProcess::send_suspend() { send_control(VSUSP, '\x1a'); }

void PtyProcess::kill_with(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

bool PtyProcess::kill_if_running(int sig) { return pid_ > 0 && !reaped_ && signal_running(pid_, sig); }

bool PtyProcess::echo_on() const {
  termios t;
  return setting(&t) && (t.c_lflag & ECHO);
}

bool PtyProcess::setting(struct termios *to) const { return master_ >= 0 && tcgetattr(master_, to) == 0; }

bool PtyProcess::set_setting(const struct termios &to) {
  return master_ >= 0 && tcsetattr(master_, TCSANOW, &to) == 0;
}

int PtyProcess::wait(int timeout_ms) {
  if (pid_ <= 0) return -1;
  int wstatus = 0;
  // Its output read meanwhile, so that a program that fills the terminal
  // can go on to its end; each pause ends on output or on the end itself
  // (its pidfd turns readable).
  const int end_fd = reaped_ ? -1 : int(syscall(SYS_pidfd_open, pid_, 0));
  const bool ended =
      reaped_ || Wait("the program's end", timeout_ms)
                     .every(50)
                     .pausing([&](int ms) {
                       pollfd fds[2] = {{end_fd, POLLIN, 0},
                                        {master_ >= 0 && !eof_ ? master_ : -1, POLLIN, 0}};
                       if (poll(fds, 2, ms) > 0 && fds[1].revents != 0) pump(0);
                     })
                     .quiet()
                     .until([&] { return waitpid(pid_, &wstatus, WNOHANG) == pid_; });
  if (end_fd >= 0) close(end_fd);
  if (!ended) return -1;
  reaped_ = true;
  for (int i = 0; i < 50 && master_ >= 0 && !eof_; ++i) pump(100);  // the rest of the output
  if (WIFSIGNALED(wstatus)) {
    signal_ = WTERMSIG(wstatus);
    return -1;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

}  // namespace velo_test
