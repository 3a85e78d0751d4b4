// Running a program as a child process: argv, environment, standard input,
// and the captured status, standard output and standard error.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/wait.h"

namespace velo_test {

struct RunOptions {
  std::vector<std::string> set_env;    // "NAME=value" entries added or replaced
  std::vector<std::string> unset_env;  // names removed
  std::string input;                   // written to standard input, then closed
  std::string cwd;                     // working directory when not empty
  int timeout_ms = kHangMs;            // the child is killed after this
  int signal = 0;                      // sent to the child, when not 0, ...
  int signal_after_ms = 0;             // ... this long after the whole input was written,
  int signal_armed_by = -1;            // or, when a descriptor, after it first turns readable
                                       // (an inotify watch on what the child makes, say),
  std::string signal_armed_by_text = "";  // or, when not empty, once standard error shows it
  bool signal_live_only = false;  // the child is stopped first and signalled only when it
                                  // stopped, not when it had already ended
  bool signal_group = false;  // to the child's whole process group, as a terminal's Ctrl+C
                              // reaches its foreground job
  std::function<void()> after_signal = nullptr;  // run as soon as the signal went out
  std::function<void(pid_t)> started = nullptr;  // told the child's id once it runs, before
                                                 // anything can reap it
};

struct RunResult {
  pid_t pid = -1;   // the child's, which is also its session's id
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
  bool signal_sent = false;  // RunOptions::signal went out before the child ended (with
                             // signal_live_only: reached it while it still ran)
  std::string out;
  std::string err;
};

// Runs path with args (argv[0] is path) in a new session, so that it has no
// controlling terminal and reads the given input; it starts with the
// signals' default actions (StartWithDefaultSignals). The child gets SIGTERM
// when the thread that started it ends (this process killed, say): out of
// its process group, it would not otherwise learn that the test has gone.
RunResult run_program(const std::string &path, const std::vector<std::string> &args,
                      const RunOptions &options = {});

// In a child about to exec: the default action of the signals a person or
// a session sends (SIGINT, SIGQUIT, SIGHUP, SIGTERM) and of SIGPIPE, as
// from a terminal, whatever this process ignores (a test command started
// in the background ignores SIGINT and SIGQUIT, nohup SIGHUP), and no
// signal blocked.
void StartWithDefaultSignals();

// Kills a child that leads a session of its own, and every process of that
// session, whatever its process group: a child timed out or given up
// mid-test leaves nothing running. Only while the child is not reaped.
void KillSession(pid_t leader);

// Sends sig to a child (to its process group with `group`) only while it
// still runs: it is stopped first, so that one already on its way out (a
// zombie still takes a signal) is told apart. True when the signal went.
bool signal_running(pid_t pid, int sig, bool group = false);

// The path of an executable `program` in a directory of PATH, or the
// empty text when there is none.
std::string FindProgram(const std::string &program);

// The current environment with the options' changes applied.
std::vector<std::string> child_environment(const RunOptions &options);

}  // namespace velo_test
