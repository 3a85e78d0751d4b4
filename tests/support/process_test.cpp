// Guards the children tests start: whatever signals the test program
// ignores or blocks (a test command started in the background ignores
// SIGINT and SIGQUIT), a program under test starts with their default
// actions, as from a terminal, so that a test that interrupts it sees what
// a person would; and a child given up leaves nothing of its own running.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include "support/proc_state.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/window_manager.h"
#include "support/xvfb.h"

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

// The servers a test starts, ended by SIGTERM and waited for: started while
// the test's thread held that back, they would take it never and their
// destructors wait for ever.
TEST(Children, ServersStartWithNoSignalBlocked) {
  sigset_t ending, mask_before;
  sigemptyset(&ending);
  unsigned long long bits = 0;
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
    sigaddset(&ending, sig);
    bits |= 1ULL << (sig - 1);
  }
  pthread_sigmask(SIG_BLOCK, &ending, &mask_before);
  auto server = std::make_unique<velo_test::Xvfb>();
  std::unique_ptr<velo_test::WindowManager> manager;
  if (server->ok()) manager = std::make_unique<velo_test::WindowManager>(server->display());
  pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  ASSERT_TRUE(server->ok());
  if (!manager->ok()) VELO_SKIP(window_manager) << manager->why_not();
  for (pid_t pid : {server->pid(), velo_test::WaitForDescendant(getpid(), "twm")}) {
    ASSERT_NE(pid, 0);
    const std::string status = velo_test::TempDir::read("/proc/" + std::to_string(pid) + "/status");
    const unsigned long long blocked = Mask(status, "SigBlk") & bits;
    EXPECT_EQ(blocked, 0u) << velo_test::ProcessName(pid);
    if (blocked != 0) kill(pid, SIGKILL);  // else its destructor waits for ever
  }
}

// A child that started two of its own in its session, one in its process
// group and one in a group of its own (a job of a script under set -m, as
// the test command runs its phases), both `sleep`s deaf to the hangup a
// closed terminal sends and holding none of its output; and is then given
// up: timed out with its output open, or closed (it runs on all the same),
// or its terminal closed before it ended.
struct GivenUp {
  const char *name;
  const char *then;  // what the child does once both run
  bool terminal;
};

void PrintTo(const GivenUp &way, std::ostream *out) { *out << way.name; }

class ChildrenGivenUp : public testing::TestWithParam<GivenUp> {};

TEST_P(ChildrenGivenUp, LeaveNothingOfTheirsRunning) {
  velo_test::TempDir dir;
  const std::string pids = dir.file("pids");
  const std::string script =
      "trap '' HUP; sleep 1000 >/dev/null 2>&1 & one=$!; set -m; sleep 1000 >/dev/null 2>&1 & "
      "echo \"$one $!\" > '" + pids + ".new'; mv '" + pids + ".new' '" + pids + "'; echo started; " +
      GetParam().then;
  if (GetParam().terminal) {
    velo_test::PtyProcess terminal("/bin/bash", {"-c", script});
    EXPECT_TRUE(terminal.expect("started", 60000)) << terminal.output();
  } else {
    // A timeout that came before the shell got as far as its sleeps proves
    // nothing: longer each time, until it did.
    velo_test::RunOptions options;
    for (options.timeout_ms = 250; options.timeout_ms <= 64000; options.timeout_ms *= 2) {
      velo_test::RunResult run = velo_test::run_program("/bin/bash", {"-c", script}, options);
      EXPECT_TRUE(run.timed_out);
      if (run.out.find("started") != std::string::npos) break;
    }
  }
  std::istringstream started(velo_test::TempDir::read(pids));
  int count = 0;
  for (pid_t pid; started >> pid; ++count)
    EXPECT_TRUE(velo_test::WaitUntilGone(pid, 30000)) << "sleep " << pid << " left";
  EXPECT_EQ(count, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChildrenGivenUp,
    testing::Values(GivenUp{"timed_out", "wait", false},
                    GivenUp{"timed_out_output_closed", "exec >/dev/null 2>&1; wait", false},
                    GivenUp{"terminal_closed", "wait", true}),
    [](const testing::TestParamInfo<GivenUp> &info) { return std::string(info.param.name); });

}  // namespace
