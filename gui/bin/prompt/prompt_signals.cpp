// querant: SIGINT, SIGTERM, SIGHUP and SIGQUIT. While the question is asked
// each abandons it with the abort status, before anything is written; from
// the accepted answer on they wait until it is in place and then take
// effect as the caller set them up (by default ending the process by the
// signal), so that the exit status always tells whether the answer went in.
// One the caller ignores stays ignored throughout.
#include <signal.h>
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

// Nothing has been written: the question ends as an abort would end it.
void abandon(int) { _exit(PROMPT_EXIT_ABORT); }

}  // namespace

extern "C" {

void prompt_signals_ask(void) {
  prompt_signals_release();  // a caller that asks again (the tests)
  sigemptyset(&owned.caught);
  struct sigaction act = {};
  act.sa_handler = abandon;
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

void prompt_signals_release(void) {
  if (!owned.active) return;
  owned.active = false;
  // The dispositions first, while the signals still wait: one held is then
  // taken by the caller's disposition, never by abandon().
  sigprocmask(SIG_BLOCK, &owned.caught, nullptr);
  for (int i = 0; i < kCount; ++i)
    if (sigismember(&owned.caught, kSignals[i])) sigaction(kSignals[i], &owned.before[i], nullptr);
  sigprocmask(SIG_SETMASK, &owned.mask, nullptr);
}

}  // extern "C"
