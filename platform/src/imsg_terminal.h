// imsg: one question's hold on its terminal (the controlling one, else
// standard input and error), for the terminal prompts. What the question
// knows of the terminal across stops and returns is one state, owned by the
// question's Terminal; its signal handlers reach it while the question asks.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>

namespace velo_imsg {

enum class Got { kLine, kEnd, kInterrupt };

// Where the question stands with its terminal.
enum class Hold {
  kWanted,  // to be taken: the first time, or after a return to the foreground
  kTaken,   // the question's setting is on it and the question shown
  kLost,    // cannot be had (another's, from the background): the question ends
};

// The state of one question's terminal. The signal handlers write only the
// sig_atomic_t flags and read the descriptor, the settings and the caller's
// dispositions; everything else is the question's own.
struct TerminalState {
  // Written by the handlers.
  volatile sig_atomic_t interrupted = 0;  // an interrupt not yet answered by an abort
  volatile sig_atomic_t terminated = 0;   // a signal a caller's handler took and returned from
  volatile sig_atomic_t stopped = 0;      // a stop of ours was continued
  volatile sig_atomic_t continued = 0;    // SIGCONT came (also after a stop we cannot see: SIGSTOP)
  volatile sig_atomic_t quiet_on = 0;     // the quiet setting is on: the caller's is owed
  // Read by the handlers.
  int in = 0;
  struct termios caller_setting;  // as found in the foreground at the first take
  struct termios quiet_setting;   // the caller's without echo
  struct sigaction caller[NSIG];  // the caller's dispositions of what was caught
  // The question's own.
  int out = 2;
  bool controlling = false;  // in and out are our open of the controlling terminal
  bool own_in = false;       // in, out: an open of our own (closed at the end), non-blocking
  bool own_out = false;
  bool have_caller_setting = false;
  sigset_t caught;        // the signals the question took over
  sigset_t held;          // those held back while it looks whether to wait
  sigset_t waiting;       // the mask while it waits: the caller's, but SIGINT
  sigset_t transferring;  // the mask while it reads or writes a descriptor of its own
  Hold hold = Hold::kWanted;
  std::string question;  // shown at each take
  bool quiet = false;    // echo off while the question is asked
  unsigned takes = 0;  // how often the question was shown
  bool asked_again = false;
  bool pass_on = false;         // the interrupt that aborted goes on to the caller's handler
  bool know_taken = false;      // taken_setting holds the setting at the last take
  struct termios taken_setting;
  // Input read in blocks; what follows a line (begin to end) stays for the next.
  std::unique_ptr<char[]> buffer;
  size_t begin = 0, end = 0;
};

// One question's hold on the terminal: opens it, catches the signals and
// puts everything back when it goes out of scope.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal &) = delete;
  Terminal &operator=(const Terminal &) = delete;

  // Starts the question: takes the terminal once the question is in the
  // foreground (with `quiet`, typed characters are not shown until it is
  // restored, nor while a stop has given it back) and shows `question`,
  // which each return to the foreground shows again.
  void start(const std::string &question, bool quiet = false);
  // Reads one line without its newline (a final line without one counts).
  // A line holding a NUL byte is refused and, after `again` is shown, read
  // anew.
  Got get(std::string &line, const std::string &again = "");
  // Reads the answer line (`again` shown after a refused one); false
  // (after ending the screen line) when the input ended or was interrupted.
  bool answer(std::string &line, const std::string &again);
  // Starts the question and reads the answer line, as answer() does.
  bool ask(const std::string &question, std::string &line);
  // Whether the question was shown again since the last call: what was
  // answered before that is not part of the answer.
  bool asked_again();
  // Shows text; a signal that ends the question ends the showing too.
  void put(const std::string &text);
  // Puts the caller's setting back if the question changed it.
  bool restore_echo();

 private:
  enum class Waited { kDone, kAgain, kReturned, kEnding, kLost, kFailed };

  void catch_signal(int sig, void (*handler)(int), bool only_default);
  bool caught(int sig) const;
  bool in_foreground() const;
  bool ending();
  bool take_pending_interrupt() const;
  bool returned();
  Waited wait(short events, char *data = nullptr, size_t size = 0, size_t *moved = nullptr);
  void take();
  void quiet_terminal();
  void drop_typed();
  void put_now(const std::string &text);
  Got read_line(std::string &line);
  Got interrupted();

  TerminalState state_;
};

}  // namespace velo_imsg
