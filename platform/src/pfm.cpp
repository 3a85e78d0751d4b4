// pfm: process exit, raise as C++ unwinding, cleanup frames, signals and the
// inhibit counter.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "pfm.h"
#include "sim_probe.h"

namespace {
int g_inhibit = 0;
bool g_exit_trapped = false;
struct PfmHooks {
  // Only the exit trap is cleared on a reset; the inhibit counter keeps its value.
  PfmHooks() { sim_probe::on_reset([] { g_exit_trapped = false; }); }
} pfm_hooks;
}  // namespace

namespace sim_test {
void trap_exit(bool on) { g_exit_trapped = on; }
}  // namespace sim_test

extern "C" {

void pfm_exit(int status) {
  std::fflush(nullptr);
  // With the trap on, the exit becomes an exception carrying the status, so code between here and
  // the test must let it pass.
  if (g_exit_trapped) throw sim_test::Exit{status};
  std::exit(status);
}

void pfm_init(void) {}

void pfm_raise(int status) { throw pfm_unwind(status); }

int pfm_cleanup_start(pfm_cleanup_frame_t *frame, int flags) {
  (void)flags;
  if (frame) {
    frame->active = 1;
    frame->status = 0;
  }
  return 0;
}

void pfm_cleanup_rls(pfm_cleanup_frame_t *frame) {
  if (frame) frame->active = 0;
}

pfm_signal_handler_t pfm_signal(int sig, pfm_signal_handler_t handler) {
  // Zeroed flags mean no SA_RESTART, so a blocking call interrupted by the handler can fail with
  // EINTR.
  struct sigaction act = {}, old = {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  if (sigaction(sig, &act, &old) != 0) return SIG_ERR;
  return old.sa_handler;
}

void pfm_inhibit(void) { ++g_inhibit; }

void pfm_enable(void) {
  // The count stops at zero, so an unmatched enable does not cancel a later inhibit.
  if (g_inhibit > 0) --g_inhibit;
}

int pfm_inhibit_level(void) { return g_inhibit; }

}  // extern "C"
