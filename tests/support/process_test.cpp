// Guards the children tests start: whatever signals the test program
// ignores (a test command started in the background ignores SIGINT and
// SIGQUIT), a program under test starts with their default actions, as
// from a terminal, so that a test that interrupts it sees what a person
// would.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/process.h"
#include "support/pty.h"

namespace {

// The signals /proc/<pid>/status shows as ignored, from its SigIgn line.
unsigned long long IgnoredMask(const std::string &status) {
  size_t at = status.find("SigIgn:\t");
  return at == std::string::npos ? ~0ULL : std::stoull(status.substr(at + 8, 16), nullptr, 16);
}

TEST(Children, StartWithTheSignalsDefaultActions) {
  const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};
  struct sigaction ignore = {}, before[5];
  ignore.sa_handler = SIG_IGN;
  for (int i = 0; i < 5; ++i) sigaction(kSignals[i], &ignore, &before[i]);
  velo_test::RunResult piped = velo_test::run_program("/bin/cat", {"/proc/self/status"});
  velo_test::PtyProcess terminal("/bin/cat", {"/proc/self/status"});
  const bool started = terminal.started(), ended = started && terminal.wait() == 0;
  for (int i = 0; i < 5; ++i) sigaction(kSignals[i], &before[i], nullptr);

  ASSERT_EQ(piped.status, 0) << piped.err;
  ASSERT_TRUE(started);
  ASSERT_TRUE(ended) << terminal.output();
  for (int sig : kSignals) {
    const unsigned long long bit = 1ULL << (sig - 1);
    EXPECT_EQ(IgnoredMask(piped.out) & bit, 0u) << "run_program: " << strsignal(sig);
    EXPECT_EQ(IgnoredMask(terminal.output()) & bit, 0u) << "PtyProcess: " << strsignal(sig);
  }
}

}  // namespace
