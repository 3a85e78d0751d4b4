// imsg: the five prompt questions. Installed prompt procedures (a GUI) take
// them; otherwise they are asked on the controlling terminal, or on standard
// input and error when the process has none.
//
// Terminal conventions: the default is shown in brackets and Enter takes it;
// end of input or an interrupt (SIGINT) aborts. An interrupt that aborts
// goes on to a handler of the caller's own once the terminal is put back
// (a program that ends by the signal it was interrupted with), and one that
// comes once the answer was read to the caller's handling of it, whatever
// that is, when the question ends; SIGTERM, SIGHUP and SIGQUIT restore the
// terminal and are then handled as the caller set them up (by default
// ending the process, as they would have). Every other signal that would
// end the process by default (SIGALRM, SIGUSR1, SIGPIPE, SIGXCPU, the
// real-time ones...) restores the terminal too and then ends it by that
// signal; one the caller handles or ignores is left to the caller. The
// terminal is taken only by a question in the foreground: one in the
// background waits there, stopped as any job that reads the terminal is,
// before it reads or changes the setting or shows anything. A stop gives
// echo back until the job is continued, and each return to the foreground
// takes the terminal afresh: echo off again for a password, what was
// typed before dropped, the question shown again. A signal that ends the
// question from the background leaves the setting to the shell there. An
// interrupt ends the question at every moment, the read of a line that is
// ready included. Control characters of the caller's texts are shown
// escaped (ESC as "^["), never sent to the terminal raw, and an answer
// holding a NUL byte is asked again.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imsg.h"
#include "imsg_answer.h"
#include "stg.h"

namespace {

imsg_prompt_procs_t g_prompt_procs = {};
void *g_parent = nullptr;
int g_password = 0;

// State the signal handlers read: only sig_atomic_t flags, the caller's
// dispositions, and a saved terminal setting restored with tcsetattr (all
// async-signal-safe). g_interrupted is an interrupt not yet answered by an
// abort; g_terminated a signal handed to a caller's handler that returned.
volatile sig_atomic_t g_interrupted = 0;
volatile sig_atomic_t g_terminated = 0;
volatile sig_atomic_t g_restore_echo = 0;
// A stop of ours was continued; a SIGCONT came (which may follow a stop we
// cannot see: SIGSTOP).
volatile sig_atomic_t g_was_stopped = 0;
volatile sig_atomic_t g_continued = 0;
int g_restore_fd = -1;
struct termios g_saved_termios;
struct termios g_quiet_termios;  // g_saved_termios without echo
struct sigaction g_caller[NSIG];

void on_interrupt(int) { g_interrupted = 1; }

void on_continue(int) { g_continued = 1; }

// Sets the terminal to `to` while our setting is on it, unless a job
// control shell has put us in the background: it has taken the terminal
// back and owns its setting now, and a write of the setting from there
// would stop the process (SIGTTOU) instead of letting it end. A terminal
// that is not our controlling one has no foreground to ask about.
void set_terminal(const struct termios *to) {
  if (!g_restore_echo) return;
  sigset_t output, before;
  sigemptyset(&output);
  sigaddset(&output, SIGTTOU);
  sigprocmask(SIG_BLOCK, &output, &before);
  const pid_t foreground = tcgetpgrp(g_restore_fd);
  if (foreground < 0 || foreground == getpgrp()) tcsetattr(g_restore_fd, TCSANOW, to);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void on_terminate(int sig) {
  set_terminal(&g_saved_termios);
  sigaction(sig, &g_caller[sig], nullptr);
  raise(sig);  // taken as the caller set it up once this handler returns
  g_terminated = 1;
}

// A stop (Ctrl+Z, or a background job's read or write of the terminal)
// while echo is off: the terminal is given back first, so that the shell
// and what runs while we are stopped are seen, and taken again once we go
// on in the foreground, so that nothing typed after `fg` is shown.
void on_stop(int sig) {
  const int saved_errno = errno;
  set_terminal(&g_saved_termios);
  struct sigaction ours;
  sigaction(sig, &g_caller[sig], &ours);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  raise(sig);  // stopped here until continued
  sigaction(sig, &ours, nullptr);
  g_was_stopped = 1;
  set_terminal(&g_quiet_termios);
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

enum class Got { kLine, kEnd, kInterrupt };

const char kNulRefused[] = "An answer cannot hold a NUL character.\n";

// A caller's text as it may reach the terminal: C0 controls (but line feed
// and tab) and DEL in caret form, C1 controls as \x escapes, so that no
// escape sequence in a prompt, default or item can drive the terminal.
std::string shown(const char *text) {
  std::string out;
  if (!text) return out;
  bool utf8 = MB_CUR_MAX > 1;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
    unsigned c = *p;
    unsigned c1 = 0;
    if (utf8 && c == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f) c1 = p[1];
    else if (!utf8 && c >= 0x80 && c <= 0x9f) c1 = c;
    if (c1) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c1 >> 4];
      out += hex[c1 & 15];
      if (utf8) ++p;
    } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
      out += '^';
      out += char(c == 0x7f ? '?' : c + '@');
    } else {
      out += char(c);
    }
  }
  return out;
}

// One question's hold on the terminal: opens it, catches the signals and
// puts everything back when it goes out of scope.
class Terminal {
 public:
  Terminal() {
    sigemptyset(&caught_);
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      in_ = out_ = fd;
      own_ = true;
      flags_ = fcntl(fd, F_GETFL);
    }
    g_interrupted = 0;
    g_terminated = 0;
    catch_signal(SIGINT, on_interrupt, false);
    catch_signal(SIGTERM, on_terminate, false);
    catch_signal(SIGHUP, on_terminate, false);
    catch_signal(SIGQUIT, on_terminate, false);
    have_int_ = caught(SIGINT);
    // Job control: a stop and the continue after it are seen, so that the
    // question takes the terminal afresh when it is back in the foreground.
    // No SA_RESTART: a read that stopped the job from the background comes
    // back to the wait, which looks for an interrupt held back meanwhile.
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) catch_signal(sig, on_stop, true);
    catch_signal(SIGCONT, on_continue, true);
    // The others only where the default would end the process: a caller's
    // handler (a timer, a profiler) goes on taking them as before.
    for (int sig = 1; sig < NSIG; ++sig)
      if (ends_by_default(sig) && !caught(sig)) catch_signal(sig, on_terminate, true);
  }

  // An interrupt that came after the answer was read, before the caller's
  // handling was back, is raised again for the caller: never lost. So is
  // one that aborted the question, when the caller has a handler for it.
  ~Terminal() {
    restore_echo();
    sigset_t interrupt, outside;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &outside);
    for (int sig = 1; sig < NSIG; ++sig)
      if (caught(sig)) sigaction(sig, &g_caller[sig], nullptr);
    if (have_int_ && (pass_on_ || g_interrupted || take_pending_interrupt())) {
      g_interrupted = 0;
      raise(SIGINT);
    }
    pthread_sigmask(SIG_SETMASK, &outside, nullptr);
    if (own_) close(in_);
  }

  Terminal(const Terminal &) = delete;
  Terminal &operator=(const Terminal &) = delete;

  // Shows text; a signal that ends the question ends the showing too, so
  // that a terminal or pipe that takes no more (output stopped, a reader
  // that does not read) cannot hold the question against it. A question
  // that cannot have the terminal shows nothing more: it is in the
  // background, where a write may stop it (TOSTOP).
  void put(const std::string &text) {
    if (lost_) return;
    size_t done = 0;
    while (done < text.size() && !g_interrupted && !g_terminated) {
      ssize_t n = write(out_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += size_t(n);
    }
  }

  // Shows text only when the output takes it at once: the line ends after
  // an interrupt, which must not wait for the screen either, nor be
  // stopped for it in the background.
  void put_now(const std::string &text) {
    if (!in_foreground()) return;
    struct pollfd ready = {out_, POLLOUT, 0};
    if (poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT)) put(text);
  }

  // Reads one line without its newline (a final line without one counts).
  // SIGINT is held back except while ppoll waits, so an interrupt that comes
  // after the flag was looked at still ends the wait instead of being lost;
  // one held back while input was ready (ppoll then does not take it) is
  // looked for after every block read and once the line is complete, and
  // one that made the terminal drop the line the wait saw is found once the
  // read, which does not wait (read_ready), finds nothing. The question
  // owns SIGINT while it asks: the wait takes it even when the caller had
  // it blocked. A line holding a NUL byte is refused and, after `again` is
  // shown, read anew.
  Got get(std::string &line, const std::string &again = "") {
    for (;;) {
      line.clear();
      sigset_t interrupt, outside;
      sigemptyset(&interrupt);
      sigaddset(&interrupt, SIGINT);
      pthread_sigmask(SIG_BLOCK, &interrupt, &outside);
      sigset_t waiting = outside;
      if (have_int_) sigdelset(&waiting, SIGINT);
      Got got = read_line(line, &waiting);
      if (stopped()) got = Got::kInterrupt;
      pthread_sigmask(SIG_SETMASK, &outside, nullptr);
      if (got == Got::kInterrupt) return interrupted();
      if (got == Got::kLine && line.find('\0') != std::string::npos) {
        std::fill(line.begin(), line.end(), '\0');
        put(kNulRefused);
        put(again);
        continue;
      }
      if (got == Got::kLine && !line.empty() && line.back() == '\r') line.pop_back();
      return got;
    }
  }

  // Starts the question once it is in the foreground: takes the terminal
  // (with `quiet`, typed characters are not shown until it is restored,
  // nor while a stop has given it back) and shows `question`, which each
  // return to the foreground shows again.
  void start(const std::string &question, bool quiet = false) {
    question_ = question;
    quiet_ = quiet;
    if (!take(false)) lost_ = true;
  }

  // Reads the answer line (`again` shown after a refused one); false
  // (after ending the screen line) when the input ended or was interrupted.
  bool answer(std::string &line, const std::string &again) {
    Got got = get(line, again);
    if (got == Got::kEnd) put("\n");
    return got == Got::kLine;
  }

  // Starts the question and reads the answer line, as answer() does.
  bool ask(const std::string &question, std::string &line) {
    start(question);
    return answer(line, question);
  }

  // Whether the question was shown again since the last call: what was
  // answered before that is not part of the answer.
  bool asked_again() {
    bool again = asked_again_;
    asked_again_ = false;
    return again;
  }

  bool restore_echo() {
    if (!g_restore_echo) return false;
    set_terminal(&g_saved_termios);
    g_restore_echo = 0;
    return true;
  }

 private:
  // Takes sig unless the caller ignores it (with only_default, unless the
  // caller has any disposition of its own).
  void catch_signal(int sig, void (*handler)(int), bool only_default) {
    struct sigaction *old = &g_caller[sig];
    if (sigaction(sig, nullptr, old) != 0 || old->sa_handler == SIG_IGN) return;
    if (only_default && ((old->sa_flags & SA_SIGINFO) || old->sa_handler != SIG_DFL)) return;
    struct sigaction act = {};
    act.sa_handler = handler;
    act.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
    sigemptyset(&act.sa_mask);
    if (sigaction(sig, &act, nullptr) == 0) sigaddset(&caught_, sig);
  }

  bool caught(int sig) const { return sigismember(&caught_, sig) == 1; }

  // Whether the question's process group is the terminal's foreground one,
  // or there is no foreground to ask about (not our controlling terminal).
  bool in_foreground() const {
    if (!own_) return true;
    const pid_t foreground = tcgetpgrp(in_);
    return foreground < 0 || foreground == getpgrp();
  }

  // Whether the question may have left the foreground since take() looked:
  // stopped, continued, or another job holding the terminal now.
  bool moved() const { return g_was_stopped || g_continued || !in_foreground(); }

  // Waits until the question's process group is the terminal's foreground
  // one, touching nothing of the terminal: from the background a read
  // stops the job (SIGTTIN), as a shell expects of a job that reads, until
  // `fg` (or `bg`, and it stops again) continues it. The read asks for no
  // byte, so that one made once `fg` has come takes nothing typed. False
  // when the kernel refuses that read instead (SIGTTIN ignored or blocked,
  // a group no shell can continue): the question ends as at the end of its
  // input, as a reader's would. Only our own controlling terminal has a
  // foreground to wait for.
  bool wait_foreground() {
    while (!stopped() && !in_foreground()) {
      char none;
      if (read_ready(&none, 0) < 0 && errno == EIO) return false;
    }
    return true;
  }

  // Takes the terminal in the foreground and shows the question. The
  // caller's setting is read once, at the first take; `again` (a return
  // to the foreground) also drops what was typed before. A stop meanwhile
  // starts the take over. False when the terminal cannot be had.
  bool take(bool again) {
    for (;;) {
      g_was_stopped = 0;
      g_continued = 0;
      if (!wait_foreground()) return false;
      if (stopped()) return true;  // the read that follows ends the question
      if (moved()) continue;
      if (quiet_) echo_off();
      if (again) {
        while (tcflush(in_, TCIFLUSH) != 0 && errno == EINTR && !stopped()) {
        }
        begin_ = end_ = 0;
      }
      taken_ = isatty(in_) && tcgetattr(in_, &taken_termios_) == 0;
      if (moved()) continue;
      put(question_);
      return true;
    }
  }

  // The caller's setting is kept only when read in the foreground with no
  // stop or continue around the read: one that came between the look at
  // the foreground and the read (Ctrl+Z, then `bg`) leaves the shell's line
  // editor's setting there, and the next take reads it again.
  void echo_off() {
    if (!have_saved_) {
      if (!isatty(in_) || tcgetattr(in_, &g_saved_termios) != 0 || moved()) return;
      have_saved_ = true;
      g_quiet_termios = g_saved_termios;
      g_quiet_termios.c_lflag &= ~tcflag_t(ECHO);
      g_restore_fd = in_;
    }
    g_restore_echo = 1;
    while (tcsetattr(in_, TCSANOW, &g_quiet_termios) != 0)
      if (errno != EINTR || stopped()) {
        g_restore_echo = 0;
        return;
      }
  }

  // Whether the question is back in the foreground since it was shown:
  // stopped and continued, or continued where another job holds the
  // terminal or its setting changed under the question (a stop it could
  // not see, SIGSTOP). A SIGCONT that was none of these leaves what was
  // typed.
  bool returned() {
    if (!g_continued && !g_was_stopped) return false;
    g_continued = 0;
    if (g_was_stopped) return true;
    if (!in_foreground()) return true;
    struct termios now;
    return taken_ && tcgetattr(in_, &now) == 0 &&
           (now.c_iflag != taken_termios_.c_iflag || now.c_oflag != taken_termios_.c_oflag ||
            now.c_cflag != taken_termios_.c_cflag || now.c_lflag != taken_termios_.c_lflag);
  }

  // Reads what the terminal holds without waiting for more: Ctrl+C typed
  // after the wait saw a line drops that line, and a read that then slept
  // would hold the interrupt back (SIGINT is blocked here) until another
  // line came. Only a descriptor of our own is made non-blocking, never one
  // shared with the caller.
  ssize_t read_ready(char *into, size_t size) {
    const bool own_flags = own_ && flags_ >= 0 && !(flags_ & O_NONBLOCK);
    if (own_flags) fcntl(in_, F_SETFL, flags_ | O_NONBLOCK);
    ssize_t n = read(in_, into, size);
    if (own_flags) {
      int saved = errno;
      fcntl(in_, F_SETFL, flags_);
      errno = saved;
    }
    return n;
  }

  // Takes an interrupt held back by the mask, if one is: true when there was.
  bool take_pending_interrupt() const {
    sigset_t pending;
    if (!have_int_ || sigpending(&pending) != 0 || !sigismember(&pending, SIGINT)) return false;
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    const struct timespec now = {0, 0};
    return sigtimedwait(&interrupt, nullptr, &now) == SIGINT;
  }

  // Whether the question is to end: an interrupt, or a signal the caller's
  // handler took and returned from; an interrupt held back (SIGINT blocked
  // while a line is read) counts.
  bool stopped() const {
    if (take_pending_interrupt()) g_interrupted = 1;
    return g_interrupted || g_terminated;
  }

  // Input is read in blocks into one buffer kept for the question; what
  // follows the line stays there (from begin_ to end_) for the next read.
  // Each byte is read into that buffer once and copied once, into the line.
  Got read_line(std::string &line, const sigset_t *waiting) {
    for (;;) {
      if (end_ > begin_) {
        const char *from = buffer_.get() + begin_;
        const void *end = std::memchr(from, '\n', end_ - begin_);
        if (end != nullptr) {
          const size_t length = size_t(static_cast<const char *>(end) - from);
          line.append(from, length);
          begin_ += length + 1;
          return Got::kLine;
        }
        line.append(from, end_ - begin_);
      }
      begin_ = end_ = 0;
      if (stopped()) return Got::kInterrupt;
      if (lost_) return Got::kEnd;
      if (returned()) {
        line.clear();
        asked_again_ = true;
        if (!take(true)) lost_ = true;
        continue;
      }
      struct pollfd ready = {in_, POLLIN, 0};
      if (ppoll(&ready, 1, nullptr, waiting) < 0) {
        if (errno == EINTR) continue;
        return Got::kEnd;
      }
      if (!buffer_) buffer_.reset(new char[kBlock]);
      ssize_t n = read_ready(buffer_.get(), kBlock);
      if (n > 0) {
        end_ = size_t(n);
      } else if (n == 0) {
        return line.empty() ? Got::kEnd : Got::kLine;
      } else if (errno != EINTR && errno != EAGAIN) {
        // Refused in the background (a group no shell can continue, its
        // shell gone while it asked): the terminal is another's now.
        if (!in_foreground()) lost_ = true;
        return Got::kEnd;
      }
    }
  }

  Got interrupted() {
    bool interrupt = g_interrupted;  // else a caller's handler took another signal
    g_interrupted = 0;               // answered by the abort
    if (restore_echo()) put_now("\n");
    put_now("\n");
    const struct sigaction &caller = g_caller[SIGINT];
    pass_on_ = interrupt && have_int_ &&
               ((caller.sa_flags & SA_SIGINFO) || caller.sa_handler != SIG_DFL);
    return Got::kInterrupt;
  }

  int in_ = 0;
  int out_ = 2;
  bool own_ = false;
  static const size_t kBlock = 65536;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0, end_ = 0;
  int flags_ = -1;   // of our own descriptor of the terminal
  sigset_t caught_;  // the signals the question took over
  bool have_int_ = false;
  bool pass_on_ = false;  // the interrupt that aborted goes on to the caller's handler
  std::string question_;  // shown at each take
  bool quiet_ = false;    // echo off while the question is asked
  bool have_saved_ = false;  // the caller's setting is in g_saved_termios
  bool lost_ = false;        // the terminal cannot be had: the question ends
  bool asked_again_ = false;
  bool taken_ = false;  // taken_termios_ holds the setting at the last take
  struct termios taken_termios_;
};

// The prompt followed by one blank, unless it already ends in white space.
std::string spaced(const char *prompt) {
  std::string s = shown(prompt);
  if (!s.empty() && !std::isspace(static_cast<unsigned char>(s.back()))) s += ' ';
  return s;
}

char *answer_copy(const std::string &text) {
  auto *p = static_cast<char *>(stg_malloc(text.size() + 1));
  if (p) std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

int ask_password(const char *prompt, char **text_out) {
  Terminal tty;
  std::string ask = spaced(prompt);
  tty.start(ask, true);
  std::string line;
  Got got = tty.get(line, ask);
  if (got == Got::kInterrupt) return IMSG_PROMPT_ABORT;
  if (tty.restore_echo()) tty.put("\n");
  if (got == Got::kEnd) {
    tty.put("\n");
    return IMSG_PROMPT_ABORT;
  }
  *text_out = answer_copy(line);
  std::fill(line.begin(), line.end(), '\0');
  return IMSG_PROMPT_ACCEPT;
}

int ask_text(const char *prompt, const char *def, int multi_line, char **text_out) {
  if (g_password) return ask_password(prompt, text_out);
  Terminal tty;
  std::string line;
  if (!multi_line) {
    std::string ask = spaced(prompt);
    if (def) ask += "[" + shown(def) + "] ";
    if (!tty.ask(ask, line)) return IMSG_PROMPT_ABORT;
    *text_out = answer_copy(line.empty() && def ? std::string(def) : line);
    return IMSG_PROMPT_ACCEPT;
  }
  std::string ask = shown(prompt);
  if (ask.empty() || ask.back() != '\n') ask += '\n';
  if (def) ask += "Default:\n" + shown(def) + "\n";
  ask += def ? "(End with a line holding only \".\"; \".\" alone keeps the default.)\n"
             : "(End with a line holding only \".\".)\n";
  tty.start(ask);
  velo_imsg::MultiLineAnswer answer;
  for (;;) {
    Got got = tty.get(line);
    if (tty.asked_again()) answer = velo_imsg::MultiLineAnswer();
    if (got == Got::kInterrupt) return IMSG_PROMPT_ABORT;
    if (got == Got::kEnd) {
      if (answer.empty()) return IMSG_PROMPT_ABORT;
      break;
    }
    if (!answer.add(line)) break;
  }
  *text_out = answer_copy(answer.text(def));
  return IMSG_PROMPT_ACCEPT;
}

int ask_file(const char *prompt, const char *def, const char *directory, const char *pattern,
             char **text_out) {
  Terminal tty;
  std::string ask = spaced(prompt);
  std::string where;
  if (directory && *directory) where = "in " + shown(directory);
  if (pattern && *pattern) where += (where.empty() ? "" : ", ") + std::string("matching ") + shown(pattern);
  if (!where.empty()) ask += "(" + where + ") ";
  if (def && *def) ask += "[" + shown(def) + "] ";
  std::string line;
  if (!tty.ask(ask, line)) return IMSG_PROMPT_ABORT;
  // Enter takes the default; without one it answers the empty name, as OK
  // does on the dialog's empty field.
  if (line.empty() && def && *def) line = def;
  *text_out = answer_copy(line);
  return IMSG_PROMPT_ACCEPT;
}

int *selection_copy(const std::vector<int> &numbers) {
  if (numbers.empty()) return nullptr;
  auto *p = static_cast<int *>(std::malloc((numbers.size() + 1) * sizeof(int)));
  if (!p) return nullptr;
  std::copy(numbers.begin(), numbers.end(), p);
  p[numbers.size()] = -1;
  return p;
}

int ask_list(const char *prompt, char **items, int *preselect, int choices, int **selected_out) {
  int count = 0;
  while (items && items[count]) ++count;
  std::vector<int> preset;
  for (int i = 0; preselect && preselect[i] != -1; ++i)
    if (preselect[i] >= 1 && preselect[i] <= count) preset.push_back(preselect[i]);
  // In list order, as typed answers are; a single choice keeps the last one
  // named, as selecting one item deselects the one before.
  if (!choices && preset.size() > 1) preset.erase(preset.begin(), preset.end() - 1);
  velo_imsg::in_list_order(preset);

  Terminal tty;
  std::string menu = shown(prompt);
  if (menu.empty() || menu.back() != '\n') menu += '\n';
  int width = int(std::to_string(count).size()) + 2;
  for (int i = 0; i < count; ++i) {
    std::string number = std::to_string(i + 1);
    menu += std::string(size_t(width) - number.size(), ' ') + number + ") ";
    for (char c : shown(items[i])) {
      menu += c;
      if (c == '\n') menu += std::string(size_t(width) + 2, ' ');
    }
    menu += '\n';
  }
  std::string ask = choices ? "Numbers, separated by blanks or commas" : "Number";
  if (!preset.empty()) {
    ask += " [";
    for (size_t i = 0; i < preset.size(); ++i) ask += (i ? " " : "") + std::to_string(preset[i]);
    ask += "]";
  }
  ask += ": ";
  std::string line, msg;
  std::vector<int> numbers;
  tty.start(menu + ask);
  for (;;) {
    if (!tty.answer(line, ask)) return IMSG_PROMPT_ABORT;
    if (!velo_imsg::read_item_numbers(line, count, choices != 0, numbers, msg)) {
      tty.put(msg + ask);
      continue;
    }
    // An empty answer chooses nothing (or the preset), with one choice or
    // several, as OK does in the dialog's list and an empty remote reply.
    if (numbers.empty()) numbers = preset;
    break;
  }
  *selected_out = selection_copy(numbers);
  return IMSG_PROMPT_ACCEPT;
}

using Word = velo_imsg::AnswerWord;

// Proceed and yes/no: the words the mask offers, the default capitalised.
int ask_choice(int type, const char *prompt, int mask, int def, const std::vector<Word> &words) {
  std::vector<Word> offered;
  for (const Word &w : words)
    if (mask & w.code) offered.push_back(w);
  const char *kind = type == IMSG_WARNING ? "Warning: " : type == IMSG_ERROR ? "Error: " : "";
  Terminal tty;
  std::string line;
  if (offered.empty()) {
    // Nothing to choose: only the end of input (or an interrupt) answers.
    tty.start(kind + shown(prompt) + "\n");
    while (tty.get(line) == Got::kLine) {
    }
    return IMSG_PROMPT_ABORT;
  }
  bool def_offered = false;
  std::string ask = kind + spaced(prompt) + "[";
  std::string hint = "Please answer ";
  for (size_t i = 0; i < offered.size(); ++i) {
    std::string name = offered[i].name;
    if (offered[i].code == def) {
      name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
      def_offered = true;
    }
    ask += (i ? "/" : "") + name;
    hint += (i == 0 ? "" : i + 1 == offered.size() ? " or " : ", ") + std::string(offered[i].name);
  }
  ask += "] ";
  hint += ".\n";
  tty.start(ask);
  for (;;) {
    if (!tty.answer(line, ask)) return IMSG_PROMPT_ABORT;
    if (int code = velo_imsg::pick_answer_word(line, offered, def, def_offered)) return code;
    tty.put(hint + ask);
  }
}

}  // namespace

extern "C" {

void imsg_use_prompt_procs(const imsg_prompt_procs_t *table, void *parent) {
  g_prompt_procs = table ? *table : imsg_prompt_procs_t{};
  g_parent = parent;
}

void imsg_set_prompt_password(int flag) { g_password = flag; }

int imsg_read_item_numbers(const char *text, int count, int several, int *numbers) {
  std::vector<int> chosen;
  std::string message;
  if (!text || !velo_imsg::read_item_numbers(text, std::max(count, 0), several != 0, chosen, message))
    return -1;
  std::copy(chosen.begin(), chosen.end(), numbers);
  numbers[chosen.size()] = -1;
  return int(chosen.size());
}

int imsg_prompt_text(const char *prompt, const char *def, int multi_line, char **text_out) {
  if (g_prompt_procs.text) return g_prompt_procs.text(prompt, def, multi_line, text_out, g_parent);
  return ask_text(prompt, def, multi_line, text_out);
}

int imsg_prompt_file(const char *prompt, const char *def, const char *directory,
                     const char *pattern, char **text_out) {
  if (g_prompt_procs.file)
    return g_prompt_procs.file(prompt, def, directory, pattern, text_out, g_parent);
  return ask_file(prompt, def, directory, pattern, text_out);
}

int imsg_prompt_list(const char *prompt, char **items, int *preselect, int choices,
                     int **selected_out) {
  if (g_prompt_procs.list)
    return g_prompt_procs.list(prompt, items, preselect, choices, selected_out, g_parent);
  return ask_list(prompt, items, preselect, choices, selected_out);
}

int imsg_prompt_proceed(int type, const char *prompt, int mask, int def) {
  if (g_prompt_procs.proceed) return g_prompt_procs.proceed(type, prompt, mask, def, g_parent);
  return ask_choice(type, prompt, mask, def,
                    {{"proceed", IMSG_PROMPT_ACCEPT}, {"abort", IMSG_PROMPT_ABORT}});
}

int imsg_prompt_yes_no(int type, const char *prompt, int mask, int def) {
  if (g_prompt_procs.yes_no) return g_prompt_procs.yes_no(type, prompt, mask, def, g_parent);
  return ask_choice(type, prompt, mask, def,
                    {{"yes", IMSG_PROMPT_YES}, {"no", IMSG_PROMPT_NO}, {"abort", IMSG_PROMPT_ABORT}});
}

}  // extern "C"
