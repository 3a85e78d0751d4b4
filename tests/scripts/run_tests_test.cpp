// scripts/run-tests.sh over a planted project (planted_tree.h): it names its
// phases first; a failing test fails the command at the end while the later
// passes still run, and a test's verdict is its exit status, whatever its
// output holds; a selection that matches no test fails its passes; each
// ctest pass counts its skips by why, those inside whole-program runs too,
// and under CI a skip fails its pass. A failed step stops it; an interrupt
// in any phase stops it and every process it started at once, and its
// summary names the phase cut short and the phases it did not run. The
// tree's shell scripts pass shellcheck.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "planted_tree.h"

namespace {

using velo_test::last_line;
using velo_test::phase_outcomes;
using velo_test::PlantedTree;
using velo_test::summary_line;

const std::vector<std::string> kPhases = {
    "setup",
    "sanitizer build: configure+build",
    "sanitizer build: each test alone",
    "sanitizer build: programs whole",
    "sanitizer build: fuzz",
    "optimised build: configure+build",
    "optimised build: programs whole",
};

// What the summary says of each phase: those before <at> ran, <at> as
// given, those after it did not run.
std::vector<std::string> outcomes(size_t at, const std::string &how) {
  std::vector<std::string> expected(kPhases.size(), "not run");
  std::fill(expected.begin(), expected.begin() + at, "ran");
  expected[at] = how;
  return expected;
}
const char kCtestPasses[] =
    "sanitizer build: each test alone sanitizer build: programs whole "
    "optimised build: programs whole";

PlantedTree::Run run_tests(const std::vector<std::string> &args,
                           const std::vector<std::string> &env,
                           PlantedTree::Signal signal = {0, false, 0},
                           bool slow_target = false,
                           const std::string &command = "scripts/run-tests.sh") {
  PlantedTree tree;
  tree.add_fuzz_target("calm", {{"seed", "x"}});
  if (slow_target) tree.add_fuzz_target("slow", {{"seed", "x"}});
  return tree.run(command, args, env, signal);
}

// Whether the command started the phase.
bool started(const std::string &err, const std::string &phase) {
  return err.find("\n== " + phase + "\n") != std::string::npos;
}

// The command's last line when it failed.
std::string failed_line(const std::string &err) {
  size_t at = err.rfind("\n== failed: ");
  return at == std::string::npos ? "" : err.substr(at + 12, err.find('\n', at + 1) - at - 12);
}

TEST(RunTests, NamesItsPhasesFirstAndRunsEach) {
  PlantedTree::Run r = run_tests({}, {});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::string plan = "== the phases (jobs: 2):\n";
  for (const std::string &phase : kPhases) plan += "   " + phase + "\n";
  EXPECT_EQ(r.err.rfind(plan, 0), 0u) << r.err;
  EXPECT_EQ(phase_outcomes(r.err, kPhases), std::vector<std::string>(kPhases.size(), "ran"))
      << r.err;
  for (const std::string &phase : {kPhases[2], kPhases[3], kPhases[6]})
    EXPECT_NE(summary_line(r.err, phase).find("  0 skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("fuzz calm: 12 edges covered, 1000 inputs in 1s\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.left, std::vector<std::string>{});
}

TEST(RunTests, AFailingTestFailsTheCommandAtTheEndAfterEveryPass) {
  PlantedTree::Run r = run_tests({}, {"PLANTED_FAIL=1"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  EXPECT_NE(r.out.find("the planted failure"), std::string::npos) << r.out;
  for (const std::string &phase : kPhases) EXPECT_TRUE(started(r.err, phase)) << phase << r.err;
}

// A failing test whose output holds gtest's mark of a skipped test, and one
// that skips and then fails as its program exits: both failed, by their exit
// status, in every pass, and neither counts as skipped where it ran alone.
TEST(RunTests, EveryVerdictIsTheTestsOwn) {
  PlantedTree::Run r = run_tests({}, {"PLANTED_FAIL_SKIP=1", "PLANTED_EXIT_FAIL=1"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  for (const char *test : {"Planted.FailsPrintingASkip", "Planted.SkipsThenFailsOnExit"})
    EXPECT_NE(r.out.find(std::string(" - ") + test + " (Failed)\n"), std::string::npos)
        << test << "\n" << r.out;
  EXPECT_NE(summary_line(r.err, kPhases[2]).find("  0 skipped  FAILED"), std::string::npos)
      << r.err;
}

TEST(RunTests, ASelectionThatMatchesNoTestFailsItsPasses) {
  PlantedTree::Run r = run_tests({"-R", "^NoSuchTest$"}, {});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  EXPECT_NE(r.err.find("No tests were found"), std::string::npos) << r.err;
}

// Under CI and not: a row each.
class RunTestsSkips : public ::testing::TestWithParam<bool> {};

TEST_P(RunTestsSkips, AreCountedByWhyAndFailTheirPassUnderCi) {
  const bool in_ci = GetParam();
  PlantedTree::Run r = run_tests({}, {"PLANTED_SKIP=1", in_ci ? "CI=true" : "CI=false"});
  EXPECT_EQ(r.status, in_ci ? 1 : 0) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), in_ci ? kCtestPasses : "") << r.err;
  // One at a time, ctest skips both; whole, the program logs its skip.
  const std::string logged =
      "   no mount (1)\n"
      "     planted_tests Planted.Skips: no mount: the planted skip\n";
  EXPECT_NE(r.err.find("== skipped: 2\n" + logged +
                       "   other reasons (1)\n"
                       "     plain_skip: ctest skipped it, no reason logged\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("== skipped: 1\n" + logged), std::string::npos) << r.err;
  for (auto [phase, skipped] : {std::pair{kPhases[2], "  2 skipped"},
                                std::pair{kPhases[3], "  1 skipped"},
                                std::pair{kPhases[6], "  1 skipped"}})
    EXPECT_NE(summary_line(r.err, phase).find(skipped), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(, RunTestsSkips, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "CI" : "by_hand");
                         });

// A set-up or a build that fails, and the phase where the command stops.
struct Break {
  const char *breaks;  // PLANTED_BREAK
  size_t stops_at;
};

void PrintTo(const Break &b, std::ostream *os) { *os << b.breaks; }

class RunTestsBreak : public ::testing::TestWithParam<Break> {};

TEST_P(RunTestsBreak, AFailedStepStopsItAndItSaysWhatDidNotRun) {
  const Break &c = GetParam();
  PlantedTree::Run r = run_tests({}, {std::string("PLANTED_BREAK=") + c.breaks});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(phase_outcomes(r.err, kPhases), outcomes(c.stops_at, "FAILED")) << r.err;
  EXPECT_EQ(last_line(r.err), "== failed: " + kPhases[c.stops_at] + "\n") << r.err;
}

INSTANTIATE_TEST_SUITE_P(, RunTestsBreak,
                         ::testing::Values(Break{"setup", 0}, Break{"build-test-release", 5}),
                         [](const ::testing::TestParamInfo<Break> &info) {
                           std::string name = info.param.breaks;
                           for (char &ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// An interrupt while a phase runs: a step of it is a slow run, and the
// signal goes out once that has started, as a terminal's Ctrl+C to the
// command's process group or to the command alone: scripts/run-tests.sh,
// or .ci/run, which CI runs and may signal alone.
struct Interrupt {
  size_t phase;
  const char *slow;  // PLANTED_SLOW
  int signal;
  bool group;
  bool ci = false;
};

void PrintTo(const Interrupt &i, std::ostream *os) {
  *os << (i.ci ? ".ci/run " : "") << i.slow << (i.group ? " Ctrl+C" : " SIG")
      << (i.group ? "" : sigabbrev_np(i.signal));
}

class RunTestsInterrupt : public ::testing::TestWithParam<Interrupt> {};

TEST_P(RunTestsInterrupt, StopsEverythingAtOnceAndNamesThePhaseCutShort) {
  const Interrupt &c = GetParam();
  const std::string name = std::string("SIG") + sigabbrev_np(c.signal);
  PlantedTree::Run r =
      run_tests({}, {std::string("PLANTED_SLOW=") + c.slow}, {c.signal, c.group, 0},
                std::string(c.slow) == "fuzz", c.ci ? ".ci/run" : "scripts/run-tests.sh");
  EXPECT_FALSE(r.timed_out);
  EXPECT_GE(r.stopped_in_ms, 0) << "the signal went out";
  EXPECT_LT(r.stopped_in_ms, 30000);
  EXPECT_EQ(r.status, 128 + c.signal) << r.out << r.err;
  EXPECT_EQ(phase_outcomes(r.err, kPhases), outcomes(c.phase, "INTERRUPTED (" + name + ")"))
      << r.err;
  EXPECT_EQ(last_line(r.err), "== interrupted by " + name + " in: " + kPhases[c.phase] + "\n")
      << r.err;
  EXPECT_EQ(r.left, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    , RunTestsInterrupt,
    ::testing::Values(Interrupt{0, "setup", SIGINT, true}, Interrupt{0, "setup", SIGTERM, false},
                      Interrupt{1, "build-build-test", SIGINT, true},
                      Interrupt{1, "build-build-test", SIGINT, false},
                      Interrupt{1, "build-build-test", SIGTERM, false},
                      Interrupt{1, "build-build-test", SIGHUP, false},
                      Interrupt{2, "alone", SIGINT, true}, Interrupt{2, "alone", SIGTERM, false},
                      // A test's child in a session of its own.
                      Interrupt{2, "child", SIGINT, true}, Interrupt{2, "child", SIGTERM, false},
                      Interrupt{3, "whole-build-test", SIGINT, true},
                      Interrupt{3, "whole-build-test", SIGTERM, false},
                      Interrupt{4, "fuzz", SIGINT, true}, Interrupt{4, "fuzz", SIGTERM, false},
                      Interrupt{4, "fuzz", SIGHUP, false},
                      Interrupt{5, "build-build-test-release", SIGINT, true},
                      Interrupt{5, "build-build-test-release", SIGTERM, false},
                      Interrupt{6, "whole-build-test-release", SIGINT, true},
                      Interrupt{6, "whole-build-test-release", SIGTERM, false},
                      Interrupt{2, "alone", SIGINT, true, true},
                      Interrupt{2, "alone", SIGTERM, false, true},
                      Interrupt{3, "whole-build-test", SIGHUP, false, true}),
    [](const ::testing::TestParamInfo<Interrupt> &info) {
      std::string name = std::string(info.param.ci ? "ci_" : "") + info.param.slow;
      for (char &ch : name)
        if (ch == '-') ch = '_';
      return name + (info.param.group ? "_CtrlC" : std::string("_SIG") +
                                                      sigabbrev_np(info.param.signal) + "_alone");
    });

TEST(RunTests, TheScriptsPassShellcheck) {
  const std::string shellcheck = velo_test::FindProgram("shellcheck");
  ASSERT_NE(shellcheck, "") << "no shellcheck (scripts/setup.sh installs it)";
  velo_test::RunOptions options;
  options.cwd = VELO_SOURCE_DIR;
  velo_test::RunResult r = velo_test::run_program(
      "/bin/sh",
      {"-c", "exec \"$0\" -x .ci/run scripts/*.sh tests/install/*.sh tests/scripts/planted/*.sh",
       shellcheck},
      options);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
