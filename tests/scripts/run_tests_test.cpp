// scripts/run-tests.sh over a planted project (planted_tree.h): it names its
// phases first; a failing test fails the command at the end while the later
// passes still run; a selection that matches no test fails its passes; each
// ctest pass counts its skips by why, those inside whole-program runs too,
// and under CI a skip fails its pass. A failed step or an interrupt stops
// it, and its summary names the phases it did not run.
#include <gtest/gtest.h>
#include <signal.h>

#include <iterator>
#include <string>
#include <vector>

#include "planted_tree.h"

namespace {

using velo_test::PlantedTree;
using velo_test::RunResult;

const char *const kPhases[] = {
    "setup",
    "sanitizer build: configure+build",
    "sanitizer build: each test alone",
    "sanitizer build: programs whole",
    "sanitizer build: fuzz",
    "optimised build: configure+build",
    "optimised build: programs whole",
};
const char kCtestPasses[] =
    "sanitizer build: each test alone sanitizer build: programs whole "
    "optimised build: programs whole";

RunResult run_tests(const std::vector<std::string> &args, const std::vector<std::string> &env,
                    PlantedTree::Signal signal = {0, false}, std::vector<int> *strays = nullptr) {
  PlantedTree tree;
  tree.add_fuzz_target("calm", {{"seed", "x"}});
  RunResult r = tree.run("run-tests.sh", args, env, signal);
  if (strays) *strays = tree.stray_runs();
  return r;
}

// Whether the command started the phase.
bool started(const std::string &err, const std::string &phase) {
  return err.find("\n== " + phase + "\n") != std::string::npos;
}

// The phase's line in the summary at the end ("" when it is missing).
std::string summary_line(const std::string &err, const std::string &phase) {
  size_t at = err.find("\n== phases (jobs: ");
  if (at == std::string::npos) return "";
  at = err.find("\n   " + phase + " ", at);
  if (at == std::string::npos) return "";
  return err.substr(at + 4, err.find('\n', at + 1) - at - 4);
}

// The command's last line when it failed.
std::string failed_line(const std::string &err) {
  size_t at = err.rfind("\n== failed: ");
  return at == std::string::npos ? "" : err.substr(at + 12, err.find('\n', at + 1) - at - 12);
}

TEST(RunTests, NamesItsPhasesFirstAndRunsEach) {
  RunResult r = run_tests({}, {});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::string plan = "== the phases (jobs: 2):\n";
  for (const char *phase : kPhases) plan += std::string("   ") + phase + "\n";
  EXPECT_EQ(r.err.rfind(plan, 0), 0u) << r.err;
  for (const char *phase : kPhases) {
    SCOPED_TRACE(phase);
    std::string line = summary_line(r.err, phase);
    EXPECT_NE(line, "") << r.err;
    EXPECT_EQ(line.find("FAILED"), std::string::npos) << line;
  }
  for (const char *phase : {kPhases[2], kPhases[3], kPhases[6]})
    EXPECT_NE(summary_line(r.err, phase).find("  0 skipped"), std::string::npos) << r.err;
}

TEST(RunTests, AFailingTestFailsTheCommandAtTheEndAfterEveryPass) {
  RunResult r = run_tests({}, {"PLANTED_FAIL=1"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  EXPECT_NE(r.out.find("the planted failure"), std::string::npos) << r.out;
  for (const char *phase : kPhases) EXPECT_TRUE(started(r.err, phase)) << phase << r.err;
}

TEST(RunTests, AFailedStepOrAnInterruptStopsItAndItSaysWhatDidNotRun) {
  struct Case {
    const char *what;
    std::vector<std::string> env;
    PlantedTree::Signal signal;
    int status;
    size_t stops_at;  // the phase
    const char *stop, *last_line;
  } const cases[] = {
      {"the set-up fails", {"PLANTED_BREAK=setup"}, {0, false}, 1, 0, "  FAILED (1)", "== failed: setup"},
      {"the optimised build fails", {"PLANTED_BREAK=build-test-release"}, {0, false}, 1, 5, "  FAILED (1)",
       "== failed: optimised build: configure+build"},
      {"Ctrl+C while a test runs", {"PLANTED_SLOW=1"}, {SIGINT, true}, 130, 2,
       "  INTERRUPTED (SIGINT)", "== interrupted by SIGINT in: sanitizer build: each test alone"},
      {"SIGTERM to its process group", {"PLANTED_SLOW=1"}, {SIGTERM, true}, 143, 2,
       "  INTERRUPTED (SIGTERM)", "== interrupted by SIGTERM in: sanitizer build: each test alone"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> strays;
    RunResult r = run_tests({}, c.env, c.signal, &strays);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (size_t i = 0; i < std::size(kPhases); ++i) {
      SCOPED_TRACE(kPhases[i]);
      const std::string line = summary_line(r.err, kPhases[i]);
      if (i < c.stops_at) {
        EXPECT_NE(line, "") << r.err;
        EXPECT_EQ(line.find("  FAILED"), std::string::npos) << line;
      } else if (i == c.stops_at) {
        const std::string stop = c.stop;
        EXPECT_TRUE(line.size() > stop.size() && line.rfind(stop) == line.size() - stop.size())
            << r.err;
      } else {
        EXPECT_FALSE(started(r.err, kPhases[i])) << r.err;
        EXPECT_NE(line.find(" not run"), std::string::npos) << r.err;
      }
    }
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1), c.last_line + std::string("\n"))
        << r.err;
    EXPECT_EQ(strays, std::vector<int>{});
  }
}

TEST(RunTests, ASelectionThatMatchesNoTestFailsItsPasses) {
  RunResult r = run_tests({"-R", "^NoSuchTest$"}, {});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  EXPECT_NE(r.err.find("No tests were found"), std::string::npos) << r.err;
}

TEST(RunTests, SkipsAreCountedByWhyAndFailTheirPassUnderCi) {
  for (const char *ci : {"false", "true"}) {
    SCOPED_TRACE(std::string("CI=") + ci);
    RunResult r = run_tests({}, {"PLANTED_SKIP=1", std::string("CI=") + ci});
    const bool in_ci = std::string(ci) == "true";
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
}

}  // namespace
