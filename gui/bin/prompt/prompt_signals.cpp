// querant: SIGINT, SIGTERM, SIGHUP and SIGQUIT end querant by that same
// signal, as they end a program that does not catch them, so that a shell
// running it stops its script on Ctrl+C as it does for any such program.
// While the question is asked each ends it at once, before anything is
// written (the terminal put back first, by the message layer that asks
// there); from the accepted answer on they wait until it is in place. A
// signal before these handlers are in ends querant the same way. One the
// caller ignores stays ignored throughout.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "querant.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

struct Owned {
  bool active = false;
  struct sigaction before[kCount];  // the caller's dispositions
  sigset_t mask;                    // the caller's mask
  sigset_t caught;                  // the signals of kSignals not ignored
} owned;

// Nothing has been written: the caller's disposition takes the signal, as
// it would have without querant's handlers (at exec, the default: the end
// by the signal). A caller's own handler that returns (a program running
// common_main itself) leaves the question abandoned.
void end_by(int sig) {
  for (int i = 0; i < kCount; ++i)
    if (kSignals[i] == sig) sigaction(sig, &owned.before[i], nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  raise(sig);
  _exit(PROMPT_EXIT_ABORT);
}

}  // namespace

extern "C" {

void prompt_signals_ask(void) {
  static bool at_exit = false;
  // An exit while the signals wait (a write that failed) lets one that came
  // take effect, as the end of the run does.
  if (!at_exit) at_exit = atexit(prompt_signals_release) == 0;
  prompt_signals_release();  // a caller that asks again (the tests)
  sigemptyset(&owned.caught);
  struct sigaction act = {};
  act.sa_handler = end_by;
  sigemptyset(&act.sa_mask);
  for (int sig : kSignals) sigaddset(&act.sa_mask, sig);
  for (int i = 0; i < kCount; ++i) {
    if (sigaction(kSignals[i], nullptr, &owned.before[i]) != 0) continue;
    if (owned.before[i].sa_handler == SIG_IGN) continue;
    if (sigaction(kSignals[i], &act, nullptr) == 0) sigaddset(&owned.caught, kSignals[i]);
  }
  sigprocmask(SIG_UNBLOCK, &owned.caught, &owned.mask);
  owned.active = true;
}

void prompt_signals_hold(void) {
  if (owned.active) sigprocmask(SIG_BLOCK, &owned.caught, nullptr);
}

int prompt_signals_came(void) {
  if (!owned.active) return 0;
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (int sig : kSignals)
    if (sigismember(&owned.caught, sig) && sigismember(&pending, sig)) return 1;
  return 0;
}

const sigset_t *prompt_signals_ending(void) { return owned.active ? &owned.caught : nullptr; }

void prompt_signals_release(void) {
  if (!owned.active) return;
  owned.active = false;
  // The dispositions first, while the signals still wait: one held is then
  // taken by the caller's disposition, never by end_by().
  sigprocmask(SIG_BLOCK, &owned.caught, nullptr);
  for (int i = 0; i < kCount; ++i)
    if (sigismember(&owned.caught, kSignals[i])) sigaction(kSignals[i], &owned.before[i], nullptr);
  sigprocmask(SIG_SETMASK, &owned.mask, nullptr);
}

}  // extern "C"
