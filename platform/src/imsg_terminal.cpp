// imsg: one question's hold on its terminal.
//
// An interrupt (SIGINT) aborts the question. One that aborts goes on to a
// handler of the caller's own once the terminal is put back (a program
// that ends by the signal it was interrupted with), and one that comes once
// the answer was read to the caller's handling of it, whatever that is,
// when the question ends; SIGTERM, SIGHUP and SIGQUIT restore the terminal
// and are then handled as the caller set them up (by default ending the
// process, as they would have). Every other signal that would end the
// process by default (SIGALRM, SIGUSR1, SIGPIPE, SIGXCPU, the real-time
// ones...) restores the terminal too and then ends it by that signal; one
// the caller handles or ignores is left to the caller.
//
// The terminal is taken only by a question in the foreground: one in the
// background waits there, stopped as any job that reads the terminal is,
// before it reads or changes the setting or shows anything. Each take
// (the first, and each return to the foreground) drops what was typed
// before it, puts echo off for a password and shows the question; the
// answer is only what is typed once it shows. A stop gives echo back until
// the job is continued. Echo given back (the answer read, a signal, a
// stop) drops what was typed unseen: no part of a password is left for the
// shell. A signal that ends the question from the background leaves the
// setting to the shell there.
//
// Waiting: the question waits in one place only, wait(), where the
// signals that end it are let through; so an interrupt ends the question
// at every moment, the showing of a question the terminal takes no more of
// and the read of a line that is ready included.
#include "imsg_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velo_imsg {

namespace {

// The asking question's state, for its signal handlers: set before they
// are installed and cleared once the caller's dispositions are back.
TerminalState *g_asking = nullptr;

void on_interrupt(int) { g_asking->interrupted = 1; }

void on_continue(int) { g_asking->continued = 1; }

bool same_setting(const struct termios &a, const struct termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// Puts our setting on the terminal (`quiet`) or the caller's back, while
// ours is on it. In the background only the caller's, and only while the
// terminal still has ours: a job control shell that has taken the terminal
// back owns its setting now, but one that set none (its job ended by
// Ctrl+C, a question left behind in it) would be left without echo. With
// SIGTTOU held the kernel lets the write through from there instead of
// stopping the process. SIGTSTP is held too: a stop between the look at
// the foreground and the change, followed by `bg`, would otherwise have us
// turn echo off from the background. A terminal that is not our
// controlling one has no foreground to ask about.
void set_terminal(bool quiet) {
  const TerminalState &s = *g_asking;
  if (!s.quiet_on) return;
  sigset_t output, before;
  sigemptyset(&output);
  sigaddset(&output, SIGTTOU);
  sigaddset(&output, SIGTSTP);
  sigprocmask(SIG_BLOCK, &output, &before);
  const pid_t foreground = tcgetpgrp(s.in);
  struct termios now;
  if (foreground < 0 || foreground == getpgrp()) {
    // Giving the caller's setting back drops what was typed unseen under
    // ours, as the system's password readers do: a password half typed
    // when a signal or a stop comes is never left for the shell to show
    // and run. Dropped first, as a flush with the setting does, but
    // without its wait for the output, which may be stopped. What is
    // typed in the background is the foreground job's.
    if (!quiet) tcflush(s.in, TCIFLUSH);
    tcsetattr(s.in, TCSANOW, quiet ? &s.quiet_setting : &s.caller_setting);
  } else if (!quiet && tcgetattr(s.in, &now) == 0 && same_setting(now, s.quiet_setting)) {
    tcsetattr(s.in, TCSANOW, &s.caller_setting);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void on_terminate(int sig) {
  const int saved_errno = errno;
  set_terminal(false);
  sigaction(sig, &g_asking->caller[sig], nullptr);
  raise(sig);  // taken as the caller set it up once this handler returns
  g_asking->terminated = 1;
  errno = saved_errno;
}

// A background stop, taken again as the kernel takes it: a read, or with
// TOSTOP a write, of no bytes stops the job only while it is not the
// foreground one, decided as the stop is taken. A look at the foreground
// and then raise() would stop a job whose `fg` came in between (the shell
// gives the terminal, then continues the job; its SIGCONT discards only a
// stop still pending), shown as stopped while it is the foreground job.
// Once continued, in the foreground or not, the call returns (SIGCONT is
// caught, without SA_RESTART) and has taken nothing typed. (The stops are
// caught only where the caller left them to the default.) False where the
// kernel would not stop it so: a terminal that is not our controlling one
// (raise() then), a SIGTTOU without TOSTOP (true when a look finds us in
// the foreground, else raise()).
bool stop_in_background(const TerminalState &s, int sig) {
  if (sig != SIGTTIN && sig != SIGTTOU) return false;
  if (!s.controlling) return false;
  char none = 0;
  if (sig == SIGTTIN) {
    (void)!read(s.in, &none, 0);  // EINTR once continued (SIGCONT is caught)
    return true;
  }
  struct termios now;
  if (tcgetattr(s.out, &now) != 0 || (now.c_lflag & TOSTOP) == 0)
    return tcgetpgrp(s.in) == getpgrp();
  (void)!write(s.out, &none, 0);
  return true;
}

// A stop (Ctrl+Z, or a background job's read or write of the terminal)
// while echo is off: the terminal is given back first, so that the shell
// and what runs while we are stopped are seen, and taken again once we go
// on in the foreground, so that nothing typed after `fg` is shown.
void on_stop(int sig) {
  const int saved_errno = errno;
  TerminalState &s = *g_asking;
  set_terminal(false);
  struct sigaction ours;
  sigaction(sig, &s.caller[sig], &ours);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  if (!stop_in_background(s, sig)) raise(sig);  // stopped here until continued
  sigaction(sig, &ours, nullptr);
  s.stopped = 1;
  set_terminal(true);
  errno = saved_errno;
}

// Whether a signal's default action ends the process (and it can be
// caught): all but these, and glibc's two reserved below SIGRTMIN.
bool ends_by_default(int sig) {
  switch (sig) {
    case SIGKILL: case SIGSTOP:                             // cannot be caught
    case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:  // ignored or continue
    case SIGTSTP: case SIGTTIN: case SIGTTOU:                // stop
      return false;
    default:
      return sig > 0 && sig < NSIG && (sig < 32 || (sig >= SIGRTMIN && sig <= SIGRTMAX));
  }
}

const size_t kBlock = 65536;

// An open of our own of what `fd` is, that never blocks, where a transfer
// on it can wait (a terminal, a pipe): `fd` itself is shared with others,
// whose flags are not ours to change. -1 where there is none (a regular
// file never waits; a socket, or no /proc, cannot be opened again).
int own_open(int fd, int access) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || (S_ISCHR(st.st_mode) && isatty(fd)))) return -1;
  char path[32];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int own = open(path, access | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  struct stat again;
  if (own >= 0 && (fstat(own, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino)) {
    close(own);
    return -1;
  }
  return own;
}

}  // namespace

Terminal::Terminal() {
  TerminalState &s = state_;
  sigemptyset(&s.caught);
  // Our own descriptors never block: every wait on them is wait()'s, where
  // the signals that end the question are let through.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    s.in = s.out = fd;
    s.controlling = s.own_in = s.own_out = true;
  } else {
    const int in = own_open(STDIN_FILENO, O_RDONLY), out = own_open(STDERR_FILENO, O_WRONLY);
    s.own_in = in >= 0;
    s.own_out = out >= 0;
    if (s.own_in) s.in = in;
    if (s.own_out) s.out = out;
  }
  g_asking = &s;
  catch_signal(SIGINT, on_interrupt, false);
  catch_signal(SIGTERM, on_terminate, false);
  catch_signal(SIGHUP, on_terminate, false);
  catch_signal(SIGQUIT, on_terminate, false);
  // Job control: a stop and the continue after it are seen, so that the
  // question takes the terminal afresh when it is back in the foreground.
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) catch_signal(sig, on_stop, true);
  catch_signal(SIGCONT, on_continue, true);
  // The others only where the default would end the process: a caller's
  // handler (a timer, a profiler) goes on taking them as before.
  for (int sig = 1; sig < NSIG; ++sig)
    if (ends_by_default(sig) && !caught(sig)) catch_signal(sig, on_terminate, true);
  // Held back while the question looks whether to wait: all it caught but
  // the two its own reads and writes raise in the background, which must
  // stop it there (blocked, they would fail those instead). While it reads
  // or writes its own descriptor a stop is let through too: one that comes
  // then stops it there, and what was read before it is dropped on the
  // return. The question owns SIGINT while it waits: the wait takes it
  // even when the caller has it blocked.
  s.held = s.caught;
  sigdelset(&s.held, SIGTTIN);
  sigdelset(&s.held, SIGTTOU);
  pthread_sigmask(SIG_SETMASK, nullptr, &s.waiting);
  s.transferring = s.waiting;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sigismember(&s.held, sig) == 1 && sig != SIGTSTP && sig != SIGCONT)
      sigaddset(&s.transferring, sig);
  if (caught(SIGINT)) sigdelset(&s.waiting, SIGINT);
}

// An interrupt that came after the answer was read, before the caller's
// handling was back, is raised again for the caller: never lost. So is
// one that aborted the question, when the caller has a handler for it.
Terminal::~Terminal() {
  TerminalState &s = state_;
  restore_echo();
  sigset_t interrupt, outside;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &outside);
  for (int sig = 1; sig < NSIG; ++sig)
    if (caught(sig)) sigaction(sig, &s.caller[sig], nullptr);
  if (caught(SIGINT) && (s.pass_on || s.interrupted || take_pending_interrupt())) {
    s.interrupted = 0;
    raise(SIGINT);
  }
  g_asking = nullptr;
  pthread_sigmask(SIG_SETMASK, &outside, nullptr);
  if (s.own_in) close(s.in);
  if (s.own_out && s.out != s.in) close(s.out);
}

void Terminal::start(const std::string &question, bool quiet) {
  state_.question = question;
  state_.quiet = quiet;
  take();
}

Got Terminal::get(std::string &line, const std::string &again) {
  for (;;) {
    line.clear();
    Got got = read_line(line);
    // An interrupt once the line is complete ends the question too.
    if (ending()) got = Got::kInterrupt;
    if (got == Got::kInterrupt) return interrupted();
    if (got == Got::kLine && line.find('\0') != std::string::npos) {
      std::fill(line.begin(), line.end(), '\0');
      put("An answer cannot hold a NUL character.\n");
      put(again);
      continue;
    }
    if (got == Got::kLine && !line.empty() && line.back() == '\r') line.pop_back();
    return got;
  }
}

bool Terminal::answer(std::string &line, const std::string &again) {
  Got got = get(line, again);
  if (got == Got::kEnd) put("\n");
  return got == Got::kLine;
}

bool Terminal::ask(const std::string &question, std::string &line) {
  start(question);
  return answer(line, question);
}

bool Terminal::asked_again() {
  const bool again = state_.asked_again;
  state_.asked_again = false;
  return again;
}

// A question that cannot have the terminal shows nothing more: it is in
// the background, where a write may stop it (TOSTOP). One that left the
// foreground meanwhile stops showing: the return shows the question anew.
void Terminal::put(const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    size_t n = 0;
    const Waited waited = wait(POLLOUT, const_cast<char *>(text.data()) + done, text.size() - done, &n);
    if (waited == Waited::kDone && n > 0) {
      done += n;
    } else if (waited != Waited::kAgain) {
      return;
    }
  }
}

bool Terminal::restore_echo() {
  if (!state_.quiet_on) return false;
  set_terminal(false);
  state_.quiet_on = 0;
  return true;
}

// Takes sig unless the caller ignores it (with only_default, unless the
// caller has any disposition of its own).
void Terminal::catch_signal(int sig, void (*handler)(int), bool only_default) {
  struct sigaction *old = &state_.caller[sig];
  if (sigaction(sig, nullptr, old) != 0 || old->sa_handler == SIG_IGN) return;
  if (only_default && ((old->sa_flags & SA_SIGINFO) || old->sa_handler != SIG_DFL)) return;
  struct sigaction act = {};
  act.sa_handler = handler;
  act.sa_flags = 0;  // no SA_RESTART: a read or write that stops the job returns EINTR
  sigemptyset(&act.sa_mask);
  if (sigaction(sig, &act, nullptr) == 0) sigaddset(&state_.caught, sig);
}

bool Terminal::caught(int sig) const { return sigismember(&state_.caught, sig) == 1; }

// Whether the question's process group is the terminal's foreground one,
// or there is no foreground to ask about (not our controlling terminal).
bool Terminal::in_foreground() const {
  if (!state_.controlling) return true;
  const pid_t foreground = tcgetpgrp(state_.in);
  return foreground < 0 || foreground == getpgrp();
}

// Whether the question is to end: an interrupt, or a signal a caller's
// handler took and returned from. An interrupt held back (while the
// question looks, or by the caller's mask) counts, and is taken.
bool Terminal::ending() {
  if (take_pending_interrupt()) state_.interrupted = 1;
  return state_.interrupted || state_.terminated;
}

// Takes an interrupt held back by the mask, if one is: true when there was.
bool Terminal::take_pending_interrupt() const {
  sigset_t pending;
  if (!caught(SIGINT) || sigpending(&pending) != 0 || !sigismember(&pending, SIGINT)) return false;
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  const struct timespec now = {0, 0};
  return sigtimedwait(&interrupt, nullptr, &now) == SIGINT;
}

// Whether the question is back in the foreground since it took the
// terminal, which it then wants anew: stopped and continued, or continued
// where another job holds the terminal or its setting changed under the
// question (a stop it could not see, SIGSTOP). A SIGCONT that was none of
// these leaves the question as it was, and what was typed.
bool Terminal::returned() {
  TerminalState &s = state_;
  if (!s.continued && !s.stopped) return false;
  s.continued = 0;
  bool back = s.stopped || !in_foreground();
  struct termios now;
  if (!back && s.know_taken && tcgetattr(s.in, &now) == 0) back = !same_setting(now, s.taken_setting);
  if (back) s.hold = Hold::kWanted;
  return back;
}

// The question's one wait: for the foreground (events 0), for input
// (POLLIN, then read into `data`) or for room to show text (POLLOUT, then
// written from `data`); `moved` gets how many bytes went. The signals that
// come from outside at any moment (those that end the question, a stop, a
// continue) are held back while it looks whether to wait at all, and let
// through only while it waits: none comes unseen between the look and the
// wait, and none waits for the terminal. Our own descriptor, which never
// blocks, is read or written while those that end the question are held,
// so that an interrupt that comes meanwhile is found once the bytes are in
// (a line that is ready is then no answer); a shared one (standard input
// or error that could not be opened again: a socket, no /proc) only with
// them let through, so that a reader or writer sharing it cannot hold them
// either; one that comes just before such a call can still find it
// waiting.
//
// The foreground is waited for touching nothing of the terminal: from the
// background a read stops the job (SIGTTIN), as a shell expects of a job
// that reads, until `fg` (or `bg`, and it stops again) continues it. The
// read asks for no byte, so that one made once `fg` has come takes nothing
// typed; one the kernel lets through finds the terminal the question's.
// kLost when the kernel refuses it instead (SIGTTIN ignored or blocked, a
// group no shell can continue): the question ends as at the end of its
// input, as a reader's would. Only our own controlling terminal has a
// foreground to wait for. A signal that comes just before that read finds
// the job stopped, and ends the question once it is continued.
Terminal::Waited Terminal::wait(short events, char *data, size_t size, size_t *moved) {
  TerminalState &s = state_;
  const int fd = events == POLLOUT ? s.out : s.in;
  sigset_t outside;
  pthread_sigmask(SIG_BLOCK, &s.held, &outside);
  Waited waited;
  struct pollfd ready = {fd, events, 0};
  char none;
  if (ending()) {
    waited = Waited::kEnding;
  } else if (s.hold == Hold::kLost) {
    waited = Waited::kLost;
  } else if (events == 0) {
    pthread_sigmask(SIG_SETMASK, &outside, nullptr);
    if (in_foreground() || read(fd, &none, 0) == 0)
      waited = Waited::kDone;
    else
      waited = errno == EIO ? Waited::kLost : Waited::kAgain;
  } else if (returned()) {
    waited = Waited::kReturned;
  } else if (ppoll(&ready, 1, nullptr, &s.waiting) < 0) {
    waited = errno == EINTR ? Waited::kAgain : Waited::kFailed;
  } else {
    const bool own = events == POLLOUT ? s.own_out : s.own_in;
    pthread_sigmask(SIG_SETMASK, own ? &s.transferring : &s.waiting, nullptr);
    const ssize_t n = events == POLLIN ? read(fd, data, size) : write(fd, data, size);
    const int error = errno;
    if (n >= 0) {
      *moved = size_t(n);
      waited = Waited::kDone;
    } else {
      waited = error == EINTR || error == EAGAIN ? Waited::kAgain : Waited::kFailed;
    }
    errno = error;
  }
  pthread_sigmask(SIG_SETMASK, &outside, nullptr);
  return waited;
}

// Takes the terminal in the foreground and shows the question. The
// caller's setting is read once, at the first take. A stop or continue
// meanwhile starts the take over.
void Terminal::take() {
  TerminalState &s = state_;
  for (;;) {
    s.stopped = 0;
    s.continued = 0;
    const Waited waited = wait(0);
    if (waited == Waited::kAgain) continue;
    if (waited == Waited::kLost) s.hold = Hold::kLost;
    if (waited != Waited::kDone) return;  // an end: the read that follows ends the question
    if (s.quiet) quiet_terminal();
    s.know_taken = isatty(s.in) && tcgetattr(s.in, &s.taken_setting) == 0;
    // The job leaves the foreground only stopped, and comes back continued.
    if (s.stopped || s.continued) continue;
    drop_typed();
    if (s.takes++ > 0) s.asked_again = true;
    s.hold = Hold::kTaken;
    put(s.question);
    return;
  }
}

// The caller's setting is kept only when read in the foreground with no
// stop or continue around the read: one that came between the look at the
// foreground and the read (Ctrl+Z, then `bg`) leaves the shell's line
// editor's setting there, and the next take reads it again.
void Terminal::quiet_terminal() {
  TerminalState &s = state_;
  if (!s.have_caller_setting) {
    if (!isatty(s.in) || tcgetattr(s.in, &s.caller_setting) != 0 || s.stopped || s.continued) return;
    s.have_caller_setting = true;
    s.quiet_setting = s.caller_setting;
    s.quiet_setting.c_lflag &= ~tcflag_t(ECHO);
  }
  s.quiet_on = 1;
  while (tcsetattr(s.in, TCSANOW, &s.quiet_setting) != 0)
    if (errno != EINTR || ending()) {
      s.quiet_on = 0;
      return;
    }
}

// What was typed before the question shows is no answer: it is dropped at
// each take, the first and each return to the foreground, as the system's
// password readers drop it when they turn echo off. Else a line typed
// ahead would answer, and the answer typed once the question shows would
// be left for the shell (a password shown and run as a command). Input
// that is no terminal (a pipe, a file) was not typed ahead, and is kept.
// (What was typed unseen is dropped as echo comes back: set_terminal.)
void Terminal::drop_typed() {
  TerminalState &s = state_;
  s.begin = s.end = 0;
  if (!isatty(s.in)) return;
  while (tcflush(s.in, TCIFLUSH) != 0 && errno == EINTR && !ending()) {
  }
}

// Shows text only when the output takes it at once: the line ends after
// an interrupt, which must not wait for the screen either, nor be stopped
// for it in the background.
void Terminal::put_now(const std::string &text) {
  const TerminalState &s = state_;
  if (!in_foreground()) return;
  struct pollfd ready = {s.out, POLLOUT, 0};
  if (poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT)) (void)!write(s.out, text.data(), text.size());
}

// Input is read in blocks into one buffer kept for the question; what
// follows the line stays there (from begin to end) for the next read.
// Each byte is read into that buffer once and copied once, into the line.
Got Terminal::read_line(std::string &line) {
  TerminalState &s = state_;
  for (;;) {
    if (ending()) return Got::kInterrupt;
    if (s.hold == Hold::kLost) return Got::kEnd;
    // A return drops what was read before it with the rest typed ahead.
    if (s.hold == Hold::kWanted || returned()) {
      line.clear();  // what was answered before the question shows again is none of the answer
      take();
      continue;
    }
    if (s.end > s.begin) {
      const char *from = s.buffer.get() + s.begin;
      const void *end = std::memchr(from, '\n', s.end - s.begin);
      if (end != nullptr) {
        const size_t length = size_t(static_cast<const char *>(end) - from);
        line.append(from, length);
        s.begin += length + 1;
        return Got::kLine;
      }
      line.append(from, s.end - s.begin);
    }
    s.begin = s.end = 0;
    if (!s.buffer) s.buffer.reset(new char[kBlock]);
    size_t n = 0;
    switch (wait(POLLIN, s.buffer.get(), kBlock, &n)) {
      case Waited::kDone:
        if (n == 0) return line.empty() ? Got::kEnd : Got::kLine;
        s.end = n;
        break;
      case Waited::kAgain:
      case Waited::kReturned:
        break;
      case Waited::kEnding:
        return Got::kInterrupt;
      case Waited::kLost:
        return Got::kEnd;
      case Waited::kFailed:
        // Refused in the background (a group no shell can continue, its
        // shell gone while it asked): the terminal is another's now.
        if (!in_foreground()) s.hold = Hold::kLost;
        return Got::kEnd;
    }
  }
}

Got Terminal::interrupted() {
  TerminalState &s = state_;
  const bool interrupt = s.interrupted;  // else a caller's handler took another signal
  s.interrupted = 0;                     // answered by the abort
  if (restore_echo()) put_now("\n");
  put_now("\n");
  const struct sigaction &caller = s.caller[SIGINT];
  s.pass_on = interrupt && caught(SIGINT) &&
              ((caller.sa_flags & SA_SIGINFO) || caller.sa_handler != SIG_DFL);
  return Got::kInterrupt;
}

}  // namespace velo_imsg
