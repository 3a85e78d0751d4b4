// A job-control shell for tests, run on its controlling terminal (a
// pseudo-terminal's session leader): it runs one program as a job of its
// own process group in the foreground and, while the job does not hold the
// terminal, reads commands typed there, as an interactive shell does.
//
//   job_shell [-stopped] PROGRAM ARGS...
//
// -stopped: the job stops (SIGTSTP) before it starts the program, as after
// a Ctrl+Z at its very start. Once the job stops the shell takes the
// terminal back and sets its line editor's setting (-icanon -echo -icrnl,
// as an interactive shell's line editor does); each command ends with
// Return (CR). "bg" continues the job where it is (as `kill -CONT` does);
// "fg" puts the setting back as the job found it (the line editor ends its
// line first), gives the terminal to the job, says so and continues it.
// The shell reports each step on the terminal: "[stopped]", "[bg]", "[fg]"
// (once the terminal is the job's), and at the job's end "[exit N]" or
// "[signal N]"; it then ends too, the terminal's setting as the job left
// it.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const std::string &text) {
  std::string line = text + "\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(125);
}

}  // namespace

int main(int argc, char **argv) {
  int first = 1;
  const bool stopped = argc > 1 && std::strcmp(argv[1], "-stopped") == 0;
  if (stopped) ++first;
  if (first >= argc) return 125;
  const int tty = STDIN_FILENO;
  struct termios normal;
  if (tcgetattr(tty, &normal) != 0) return 125;
  struct termios editor = normal;
  editor.c_lflag &= ~tcflag_t(ICANON | ECHO);
  editor.c_iflag &= ~tcflag_t(ICRNL);
  editor.c_cc[VMIN] = 1;
  editor.c_cc[VTIME] = 0;

  // A shell is not stopped by its terminal, nor by its own Ctrl+C or Ctrl+Z.
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_IGN);
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  sigprocmask(SIG_BLOCK, &child, nullptr);
  const int ended = signalfd(-1, &child, SFD_CLOEXEC);
  if (ended < 0) return 125;

  const pid_t job = fork();
  if (job < 0) return 125;
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(tty, getpid());
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (stopped) raise(SIGTSTP);
    execv(argv[first], argv + first);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(tty, job);
  bool foreground = true;
  std::string command;
  for (;;) {
    struct pollfd fds[2] = {{ended, POLLIN, 0}, {tty, POLLIN, 0}};
    if (poll(fds, foreground ? 1 : 2, -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      struct signalfd_siginfo info;
      if (read(ended, &info, sizeof info) < 0) return 125;
      int status;
      while (waitpid(job, &status, WUNTRACED | WNOHANG) == job) {
        if (WIFEXITED(status)) {
          say("[exit " + std::to_string(WEXITSTATUS(status)) + "]");
          return 0;
        }
        if (WIFSIGNALED(status)) {
          say("[signal " + std::to_string(WTERMSIG(status)) + "]");
          return 0;
        }
        if (foreground) {
          tcsetpgrp(tty, getpgrp());
          tcsetattr(tty, TCSANOW, &editor);
          foreground = false;
        }
        say("[stopped]");
      }
    }
    if (!foreground && (fds[1].revents & POLLIN)) {
      char c;
      if (read(tty, &c, 1) != 1) return 125;
      if (c != '\r' && c != '\n') {
        command += c;
        continue;
      }
      if (command == "bg") {
        kill(-job, SIGCONT);
        say("[bg]");
      } else if (command == "fg") {
        tcsetattr(tty, TCSANOW, &normal);
        tcsetpgrp(tty, job);
        say("[fg]");  // the terminal is the job's from here on
        foreground = true;
        kill(-job, SIGCONT);
      }
      command.clear();
    }
  }
}
