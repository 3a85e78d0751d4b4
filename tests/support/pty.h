// A program driven through a pseudo-terminal, as a person at a terminal
// would: wait for text on the screen, type, interrupt, read the echo state.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace velo_test {

class PtyProcess {
 public:
  // Starts path with args on a new pseudo-terminal, which becomes its
  // controlling terminal, with the signals' default actions
  // (StartWithDefaultSignals). Only set_env, unset_env and cwd of options
  // apply.
  PtyProcess(const std::string &path, const std::vector<std::string> &args,
             const RunOptions &options = {});
  ~PtyProcess();
  PtyProcess(const PtyProcess &) = delete;
  PtyProcess &operator=(const PtyProcess &) = delete;

  bool started() const { return pid_ > 0; }
  // The program's process (its /proc entry while it runs).
  pid_t pid() const { return pid_; }

  // Waits until the output after the last match holds text; true when found.
  bool expect(const std::string &text, int timeout_ms = kHangMs);
  // Types text (use "\n" for Enter).
  void type(const std::string &text);
  // Waits until what was typed has reached the terminal's line discipline,
  // where the program's reads find it (typed keys are handed over a moment
  // later): a signal sent next comes after them.
  void wait_typed();
  // Types Return and reads what the terminal then hands its next reader
  // (the shell's next read once the program has ended): the rest of a line
  // typed before and not read, and the newline.
  std::string next_read();
  // The terminal's end-of-file (Ctrl-D), interrupt (Ctrl-C) and stop-output
  // (Ctrl-S: what the program writes waits from then on) characters.
  void send_eof();
  void send_interrupt();
  void send_stop();
  // The suspend character (Ctrl-Z): the foreground job stops.
  void send_suspend();
  void kill_with(int sig);
  // Sends sig only while the program still runs; true when it went.
  bool kill_if_running(int sig);
  // Whether the terminal currently echoes typed characters.
  bool echo_on() const;
  // The terminal's current setting; false when it cannot be read.
  bool setting(struct termios *to) const;
  // Sets it, as `stty` run there would; false when it cannot.
  bool set_setting(const struct termios &to);
  // Waits for the end; the exit status, or -1 (signal() tells which).
  int wait(int timeout_ms = kHangMs);
  int signal() const { return signal_; }

  // Everything the program wrote to the terminal so far (echo included).
  const std::string &output() const { return output_; }
  // Output after the last successful expect().
  std::string unread() const { return output_.substr(mark_); }

 private:
  void pump(int timeout_ms);
  void send_control(int which, char otherwise);
  int open_terminal() const;

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  size_t mark_ = 0;
  int signal_ = 0;
  bool reaped_ = false;
  bool eof_ = false;
};

}  // namespace velo_test
