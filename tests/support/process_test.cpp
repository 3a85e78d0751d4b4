// Guards the children tests start: whatever signals the test program
// ignores or blocks (a test command started in the background ignores
// SIGINT and SIGQUIT), a program under test starts with their default
// actions, as from a terminal, so that a test that interrupts it sees what
// a person would; and a child given up leaves nothing of its own running.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "support/proc_state.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/tempdir.h"

namespace {

// A signal mask /proc/<pid>/status shows, from its line `field` (SigIgn,
// SigBlk).
unsigned long long Mask(const std::string &status, const std::string &field) {
  size_t at = status.find(field + ":\t");
  return at == std::string::npos ? ~0ULL
                                 : std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
}

TEST(Children, StartWithTheSignalsDefaultActions) {
  const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};
  struct sigaction ignore = {}, before[5];
  ignore.sa_handler = SIG_IGN;
  sigset_t blocked, mask_before;
  sigemptyset(&blocked);
  for (int i = 0; i < 5; ++i) {
    sigaction(kSignals[i], &ignore, &before[i]);
    sigaddset(&blocked, kSignals[i]);
  }
  pthread_sigmask(SIG_BLOCK, &blocked, &mask_before);
  velo_test::RunResult piped = velo_test::run_program("/bin/cat", {"/proc/self/status"});
  velo_test::PtyProcess terminal("/bin/cat", {"/proc/self/status"});
  const bool started = terminal.started(), ended = started && terminal.wait() == 0;
  pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  for (int i = 0; i < 5; ++i) sigaction(kSignals[i], &before[i], nullptr);

  ASSERT_EQ(piped.status, 0) << piped.err;
  ASSERT_TRUE(started);
  ASSERT_TRUE(ended) << terminal.output();
  for (int sig : kSignals) {
    const unsigned long long bit = 1ULL << (sig - 1);
    for (const char *field : {"SigIgn", "SigBlk"}) {
      EXPECT_EQ(Mask(piped.out, field) & bit, 0u) << "run_program: " << field << " " << strsignal(sig);
      EXPECT_EQ(Mask(terminal.output(), field) & bit, 0u)
          << "PtyProcess: " << field << " " << strsignal(sig);
    }
  }
}

// A child that started one of its own in its session (a shell that runs
// `sleep`, its pid in a file, deaf to the hangup a closed terminal sends)
// and is then given up: timed out, or its
// terminal closed before it ended. Each way returns once the pid is there.
struct GivenUp {
  const char *name;
  std::function<void(const std::string &script)> give_up;
};

void PrintTo(const GivenUp &way, std::ostream *out) { *out << way.name; }

class ChildrenGivenUp : public testing::TestWithParam<GivenUp> {};

TEST_P(ChildrenGivenUp, LeaveNothingOfTheirsRunning) {
  velo_test::TempDir dir;
  const std::string pidfile = dir.file("pid");
  GetParam().give_up("trap '' HUP; sleep 1000 & echo $! > '" + pidfile + ".new'; mv '" + pidfile + ".new' '" +
                     pidfile + "'; echo started; wait");
  const std::string pid = velo_test::TempDir::read(pidfile);
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(velo_test::WaitUntilGone(pid_t(std::stoi(pid)), 30000)) << "sleep " << std::stoi(pid) << " left";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChildrenGivenUp,
    testing::Values(
        GivenUp{"timed_out",
                [](const std::string &script) {
                  // A timeout that came before the shell got as far as its
                  // sleep proves nothing: longer each time, until it did.
                  velo_test::RunOptions options;
                  for (options.timeout_ms = 250; options.timeout_ms <= 64000; options.timeout_ms *= 2) {
                    velo_test::RunResult run = velo_test::run_program("/bin/sh", {"-c", script}, options);
                    EXPECT_TRUE(run.timed_out);
                    if (run.out.find("started") != std::string::npos) return;
                  }
                }},
        GivenUp{"terminal_closed",
                [](const std::string &script) {
                  velo_test::PtyProcess terminal("/bin/sh", {"-c", script});
                  EXPECT_TRUE(terminal.expect("started", 60000)) << terminal.output();
                }}),
    [](const testing::TestParamInfo<GivenUp> &info) { return std::string(info.param.name); });

}  // namespace
