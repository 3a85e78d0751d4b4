// scripts/run-tests.sh over a planted project (planted_tree.h): it names its
// phases first, in figures for the jobs it runs, and says each step as it
// starts (a VELO_JOBS that is no count refused first); a failing test fails
// the command at the end while the later passes still run, and a test's
// verdict is its exit status, whatever its output holds; a selection that
// matches no test fails its passes; each ctest pass counts its skips by why,
// those inside whole-program runs too, and under CI a skip fails its pass. A
// failed step stops it; an interrupt in any phase stops it and every process
// it started at once, and its summary names the phase cut short and the
// phases it did not run. A phase's CPU is that of every process it started,
// however it ends. The summary says the seed of the whole runs again. The
// tree's shell scripts pass shellcheck.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "planted_tree.h"
#include "support/sanitized.h"

namespace {

using velo_test::last_line;
using velo_test::phase_outcomes;
using velo_test::PlantedTree;
using velo_test::summary_line;

const std::vector<std::string> kTestPhases = {
    "setup",
    "sanitizer build: configure+build",
    "sanitizer build: programs whole",
    "sanitizer build: fuzz",
    "optimised build: configure+build",
    "optimised build: each test alone",
};

// What the summary says of each phase: those before <at> ran, <at> as
// given, those after it did not run.
std::vector<std::string> outcomes(size_t at, const std::string &how) {
  std::vector<std::string> expected(kTestPhases.size(), "not run");
  std::fill(expected.begin(), expected.begin() + at, "ran");
  expected[at] = how;
  return expected;
}
const char kCtestPasses[] = "sanitizer build: programs whole optimised build: each test alone";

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

// The seed a run printed as it started ("" when none).
std::string seed_of(const std::string &err) {
  const std::string said = "== whole runs drawn from VELO_TEST_SEED=";
  const size_t at = err.find(said);
  if (at == std::string::npos) return "";
  const size_t from = at + said.size();
  return err.substr(from, err.find_first_not_of("0123456789", from) - from);
}

// The seed its summary said again ("" when none).
std::string closing_seed(const std::string &err) {
  const size_t summary = err.find("\n== phases (jobs: ");
  return summary == std::string::npos ? "" : seed_of(err.substr(summary));
}

// The lines of the build phases' steps, in their order.
std::string build_steps(const std::string &err) {
  std::string steps;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("== configuring ", 0) == 0 || line.rfind("== building ", 0) == 0)
      steps += line + "\n";
  return steps;
}

// The command's last line when it failed.
std::string failed_line(const std::string &err) {
  size_t at = err.rfind("\n== failed: ");
  return at == std::string::npos ? "" : err.substr(at + 12, err.find('\n', at + 1) - at - 12);
}

TEST(RunTests, NamesItsPhasesFirstAndRunsEach) {
  PlantedTree::Run r = run_tests({}, {});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The plan: each phase named, with what it takes
  // (ThePlanIsInFiguresForItsJobs); then the seed of the whole runs, which
  // the summary says again as its last line.
  std::istringstream err(r.err);
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(line, "== the phases (jobs: 2):") << r.err;
  for (const std::string &phase : kTestPhases) {
    std::getline(err, line);
    EXPECT_EQ(line.rfind("   " + phase + " ", 0), 0u) << phase << "\n" << r.err;
  }
  std::getline(err, line);
  EXPECT_EQ(line.rfind("== whole runs drawn from VELO_TEST_SEED=", 0), 0u) << r.err;
  EXPECT_EQ(last_line(r.err), line + "\n") << r.err;
  EXPECT_EQ(phase_outcomes(r.err, kTestPhases), std::vector<std::string>(kTestPhases.size(), "ran"))
      << r.err;
  // Each build says its configure and its build as each starts.
  EXPECT_EQ(build_steps(r.err),
            "== configuring build-test\n"
            "== building build-test, 2 jobs at a time\n"
            "== configuring build-test-release\n"
            "== building build-test-release, 2 jobs at a time\n")
      << r.err;
  for (size_t build : {1, 4})
    EXPECT_NE(r.err.find("\n== " + kTestPhases[build] + "\n== configuring "), std::string::npos)
        << r.err;
  for (const std::string &phase : {kTestPhases[2], kTestPhases[5]})
    EXPECT_NE(summary_line(r.err, phase).find("  0 skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("fuzz calm: 12 edges covered, 1000 inputs in 1s\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.left, std::vector<std::string>{});
}

// A figure of the plan in minutes: "about 3.5 min", "under 1 min" (0.5).
double minutes(std::string said) {
  if (said == "under 1 min") return 0.5;
  if (said.rfind("about ", 0) == 0) said.erase(0, 6);
  double figure = -1;
  std::sscanf(said.c_str(), "%lf min", &figure);
  return figure;
}

// The plan's figures are for the jobs the command runs: with one job a
// phase takes its CPU on the clock; two jobs share it (as far as there are
// two processors to run them); the fuzz pass takes its budget on the clock
// however many jobs share it, and its CPU that many times over. (A set-up
// that fails stops the command once it has named its plan.)
TEST(RunTests, ThePlanIsInFiguresForItsJobs) {
  // Each phase's clock and CPU, in minutes, as the plan says them.
  auto plan = [](int jobs) {
    PlantedTree::Run r = run_tests(
        {}, {"PLANTED_BREAK=setup", "VELO_JOBS=" + std::to_string(jobs), "VELO_FUZZ_SECONDS="});
    EXPECT_NE(r.err.find("== the phases (jobs: " + std::to_string(jobs) + "):\n"),
              std::string::npos)
        << r.err;
    const std::string named = r.err.substr(0, r.err.find("\n== setup\n"));
    std::map<std::string, std::pair<double, double>> figures;
    for (const std::string &phase : kTestPhases) {
      const size_t at = named.find("\n   " + phase + " ");
      if (at == std::string::npos) continue;
      std::string line = named.substr(at + 4, named.find('\n', at + 1) - at - 4);
      line = line.substr(line.find_first_not_of(' ', phase.size()));
      const size_t cpu = line.find(" (cpu ");
      EXPECT_EQ(line.back(), ')') << line;
      figures[phase] = {minutes(line.substr(0, cpu)),
                        minutes(line.substr(cpu + 6, line.size() - cpu - 7))};
    }
    return figures;
  };
  cpu_set_t cpus;
  ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
  const int two = std::min(2, CPU_COUNT(&cpus));
  const auto one_job = plan(1), two_jobs = plan(2);
  ASSERT_EQ(one_job.size(), kTestPhases.size());
  ASSERT_EQ(two_jobs.size(), kTestPhases.size());
  for (const std::string &phase : kTestPhases) {
    SCOPED_TRACE(phase);
    const auto [clock, cpu] = one_job.at(phase);
    EXPECT_GT(cpu, 0);
    EXPECT_EQ(clock, cpu);
    const auto [clock2, cpu2] = two_jobs.at(phase);
    if (phase == kTestPhases[3]) {
      EXPECT_EQ(clock2, clock);
      EXPECT_EQ(cpu2, cpu * two);
    } else {
      EXPECT_EQ(cpu2, cpu);
      EXPECT_LE(clock2, clock);
    }
  }
  // A build shared by two jobs takes about half as long.
  const auto [clock, cpu] = two_jobs.at(kTestPhases[1]);
  EXPECT_NEAR(clock, cpu / two, 0.5);
}

// A VELO_JOBS that is no count of jobs (0, which the plan divided by; a
// word; a sign; a leading 0, octal to bash) is refused in words before any
// phase, by both commands that share the phases.
TEST(RunTests, AJobsCountThatIsNoneIsRefusedBeforeAnyPhase) {
  const std::pair<const char *, std::string> cases[] = {
      {"scripts/run-tests.sh", "0"},   {"scripts/run-tests.sh", "-2"},
      {"scripts/run-tests.sh", "two"}, {"scripts/run-tests.sh", "2 "},
      {"scripts/run-tests.sh", "08"},  {"scripts/run-fuzz.sh", "0"},
  };
  for (const auto &[command, jobs] : cases) {
    SCOPED_TRACE(std::string(command) + " VELO_JOBS='" + jobs + "'");
    PlantedTree::Run r = run_tests({}, {"VELO_JOBS=" + jobs}, {0, false, 0}, false, command);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "VELO_JOBS must be a number of jobs, 1 or more, not \"" + jobs + "\"\n");
    EXPECT_EQ(r.left, std::vector<std::string>{});
  }
}

TEST(RunTests, AFailingTestFailsTheCommandAtTheEndAfterEveryPass) {
  PlantedTree::Run r = run_tests({}, {"PLANTED_FAIL=1"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  EXPECT_NE(r.out.find("the planted failure"), std::string::npos) << r.out;
  for (const std::string &phase : kTestPhases) EXPECT_TRUE(started(r.err, phase)) << phase << r.err;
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
  // The summary, the end of the log a long run keeps, names them.
  const std::string alone = summary_line(r.err, kTestPhases[5]);
  EXPECT_NE(alone.find("  0 skipped  FAILED (8): "), std::string::npos) << r.err;
  for (const char *test : {"Planted.FailsPrintingASkip", "Planted.SkipsThenFailsOnExit"})
    EXPECT_NE(alone.find(test), std::string::npos) << test << "\n" << r.err;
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
  for (auto [phase, skipped] : {std::pair{kTestPhases[2], "  1 skipped"},
                                std::pair{kTestPhases[5], "  2 skipped"}})
    EXPECT_NE(summary_line(r.err, phase).find(skipped), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(, RunTestsSkips, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "CI" : "by_hand");
                         });

// A set-up or a build that fails, and the phase where the command stops:
// a configure that fails is said as it starts, and the build after it is
// not.
struct Break {
  const char *breaks;  // PLANTED_BREAK
  size_t stops_at;
  const char *steps;  // what the builds said they started
};

void PrintTo(const Break &b, std::ostream *os) { *os << b.breaks; }

class RunTestsBreak : public ::testing::TestWithParam<Break> {};

TEST_P(RunTestsBreak, AFailedStepStopsItAndItSaysWhatDidNotRun) {
  const Break &c = GetParam();
  PlantedTree::Run r = run_tests({}, {std::string("PLANTED_BREAK=") + c.breaks});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(phase_outcomes(r.err, kTestPhases), outcomes(c.stops_at, "FAILED")) << r.err;
  EXPECT_EQ(build_steps(r.err), c.steps) << r.err;
  EXPECT_EQ(last_line(r.err), "== failed: " + kTestPhases[c.stops_at] + "\n") << r.err;
  EXPECT_NE(seed_of(r.err), "") << r.err;
  EXPECT_EQ(closing_seed(r.err), seed_of(r.err)) << r.err;
}

INSTANTIATE_TEST_SUITE_P(, RunTestsBreak,
                         ::testing::Values(Break{"setup", 0, ""},
                                           Break{"build-test-release", 4,
                                                 "== configuring build-test\n"
                                                 "== building build-test, 2 jobs at a time\n"
                                                 "== configuring build-test-release\n"}),
                         [](const ::testing::TestParamInfo<Break> &info) {
                           std::string name = info.param.breaks;
                           for (char &ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// An interrupt while a phase runs: a step of it is a slow run, beside a
// folder it made in TMPDIR, which must go with the command; the signal
// goes out once that has started, as a terminal's Ctrl+C to the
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
  EXPECT_EQ(phase_outcomes(r.err, kTestPhases), outcomes(c.phase, "INTERRUPTED (" + name + ")"))
      << r.err;
  EXPECT_EQ(last_line(r.err), "== interrupted by " + name + " in: " + kTestPhases[c.phase] + "\n")
      << r.err;
  EXPECT_EQ(closing_seed(r.err), seed_of(r.err)) << r.err;
  EXPECT_EQ(r.left, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    , RunTestsInterrupt,
    ::testing::Values(Interrupt{0, "setup", SIGINT, true}, Interrupt{0, "setup", SIGTERM, false},
                      Interrupt{1, "build-build-test", SIGINT, true},
                      Interrupt{1, "build-build-test", SIGINT, false},
                      Interrupt{1, "build-build-test", SIGTERM, false},
                      Interrupt{1, "build-build-test", SIGHUP, false},
                      Interrupt{2, "whole-build-test", SIGINT, true},
                      Interrupt{2, "whole-build-test", SIGTERM, false},
                      Interrupt{2, "whole-build-test", SIGHUP, false},
                      // The export lists, checked in both builds.
                      Interrupt{2, "exports-build-test", SIGINT, true},
                      Interrupt{5, "exports-build-test-release", SIGINT, true},
                      // A test's child in a session of its own.
                      Interrupt{2, "child", SIGINT, true}, Interrupt{2, "child", SIGTERM, false},
                      // Its own child, which no parent's death ends.
                      Interrupt{2, "grandchild", SIGINT, true},
                      Interrupt{2, "grandchild", SIGHUP, false},
                      Interrupt{3, "fuzz", SIGINT, true}, Interrupt{3, "fuzz", SIGTERM, false},
                      Interrupt{3, "fuzz", SIGHUP, false},
                      Interrupt{4, "build-build-test-release", SIGINT, true},
                      Interrupt{4, "build-build-test-release", SIGTERM, false},
                      Interrupt{5, "alone", SIGINT, true}, Interrupt{5, "alone", SIGTERM, false},
                      Interrupt{2, "whole-build-test", SIGINT, true, true},
                      Interrupt{2, "whole-build-test", SIGTERM, false, true},
                      Interrupt{5, "alone", SIGHUP, false, true}),
    [](const ::testing::TestParamInfo<Interrupt> &info) {
      std::string name = std::string(info.param.ci ? "ci_" : "") + info.param.slow;
      for (char &ch : name)
        if (ch == '-') ch = '_';
      return name + (info.param.group ? "_CtrlC" : std::string("_SIG") +
                                                      sigabbrev_np(info.param.signal) + "_alone");
    });

// The CPU seconds a line of the summary gives (-1 when none).
int cpu_seconds(const std::string &line) {
  int m = -1, sec = -1;
  const size_t at = line.find("(cpu ");
  if (at == std::string::npos || std::sscanf(line.c_str() + at, "(cpu %dm%ds)", &m, &sec) != 2)
    return -1;
  return m * 60 + sec;
}

// A phase's CPU is that of every process it started, one whose parent never
// waited for it too, however the phase ends: cut short, with the process in
// the phase's group or in a session of its own (which the command ends as
// it ends), or failing after the process ended on its own. The set-up's
// step leaves one that uses a second of CPU (PLANTED_BUSY).
struct Busy {
  const char *busy;
  int signal;  // once it has used its second; none when 0
  bool group;
  const char *outcome;  // the set-up's
};

void PrintTo(const Busy &b, std::ostream *os) { *os << b.busy; }

class RunTestsBusy : public ::testing::TestWithParam<Busy> {};

TEST_P(RunTestsBusy, APhasesCpuCountsEveryProcessItStarted) {
  const Busy &c = GetParam();
  PlantedTree tree;
  // The set-up fails, once its step is done: the command stops there.
  PlantedTree::Run r = tree.run(
      "scripts/run-tests.sh", {},
      {"PLANTED_SLOW=setup", std::string("PLANTED_BUSY=") + c.busy, "PLANTED_BREAK=setup"},
      {c.signal, c.group, 0});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(phase_outcomes(r.err, kTestPhases), outcomes(0, c.outcome)) << r.err;
  EXPECT_GE(cpu_seconds(summary_line(r.err, kTestPhases[0])), 1) << r.err;
  EXPECT_GE(cpu_seconds(summary_line(r.err, "total")), 1) << r.err;
  EXPECT_EQ(r.left, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, RunTestsBusy,
                         ::testing::Values(Busy{"group", SIGTERM, false, "INTERRUPTED (SIGTERM)"},
                                           Busy{"session", SIGINT, true, "INTERRUPTED (SIGINT)"},
                                           Busy{"ends", 0, false, "FAILED"}),
                         [](const ::testing::TestParamInfo<Busy> &info) {
                           return std::string(info.param.busy);
                         });

// The tests a program's output says it ran, in their order.
std::vector<std::string> ran(const std::string &out) {
  std::vector<std::string> tests;
  std::istringstream lines(out);
  const std::string run = "[ RUN      ] ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(run, 0) == 0) tests.push_back(line.substr(run.size()));
  return tests;
}

// A whole run's shards, as the program deals them from a seed: together
// they run each of its tests once; the same seed deals the same shards in
// the same order; and over seeds every two tests share a shard, in either
// order, and not always.
TEST(RunTests, WholeRunsMeetNewNeighboursAndASeedReplaysThem) {
  auto shards = [](int seed) {
    std::vector<std::vector<std::string>> dealt;
    for (const char *shard : {"1/2", "2/2"}) {
      velo_test::RunOptions options;
      options.set_env = {"VELO_TEST_SEED=" + std::to_string(seed),
                         std::string("VELO_WHOLE_SHARD=") + shard};
      velo_test::RunResult r = velo_test::run_program(PLANTED_TESTS, {"--gtest_shuffle"}, options);
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      dealt.push_back(ran(r.out));
    }
    return dealt;
  };
  const std::vector<std::string> all = ran(velo_test::run_program(PLANTED_TESTS, {}).out);
  ASSERT_GT(all.size(), 4u);
  std::map<std::pair<std::string, std::string>, int> met;  // a before b in one shard
  std::set<std::vector<std::vector<std::string>>> deals;
  const int kSeeds = 16;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const auto dealt = shards(seed);
    std::vector<std::string> each = dealt[0];
    each.insert(each.end(), dealt[1].begin(), dealt[1].end());
    std::sort(each.begin(), each.end());
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(each, sorted) << "seed " << seed;
    for (const auto &shard : dealt)
      for (size_t i = 0; i < shard.size(); ++i)
        for (size_t j = i + 1; j < shard.size(); ++j) ++met[{shard[i], shard[j]}];
    deals.insert(dealt);
    if (seed <= 2) {
      EXPECT_EQ(shards(seed), dealt) << "seed " << seed << " again";
    }
  }
  EXPECT_GT(deals.size(), size_t(kSeeds / 2));
  for (const std::string &a : all)
    for (const std::string &b : all)
      if (a < b) {
        EXPECT_GT(met[std::pair(a, b)] + met[std::pair(b, a)], 0) << a << " never met " << b;
      }
  const auto pair = std::pair<std::string, std::string>{"Planted.PairLeavesAMark",
                                                         "Planted.PairFindsTheMark"};
  EXPECT_GT(met[pair], 0);
  EXPECT_LT(met[pair], kSeeds);
}

// The pair that fails only when one runs after the other in one process:
// the command draws a new seed in each run and prints it; over seeds the
// pair meets within a few runs, and the seed that made it meet makes it
// meet again, in the same order.
TEST(RunTests, APlantedPairMeetsWithinAFewRunsAndItsSeedReplaysIt) {
  auto order = [](const std::string &out) {
    const size_t failed = out.find("the planted pair met");
    const size_t shard = out.rfind("whole run of planted_tests, shard", failed);
    return shard == std::string::npos ? std::vector<std::string>{}
                                      : ran(out.substr(shard, failed - shard));
  };
  PlantedTree tree;
  tree.add_fuzz_target("calm", {{"seed", "x"}});
  // The pair alone, and the whole runs.
  const std::vector<std::string> pair = {"-R", "Pair|whole"};
  const std::string drawn = seed_of(tree.run("scripts/run-tests.sh", pair).err);
  EXPECT_NE(drawn, "");
  EXPECT_NE(seed_of(tree.run("scripts/run-tests.sh", pair).err), drawn);
  int seed = 1;
  PlantedTree::Run r;
  for (; seed <= 12; ++seed) {
    r = tree.run("scripts/run-tests.sh", pair,
                 {"PLANTED_PAIR=1", "VELO_TEST_SEED=" + std::to_string(seed)});
    EXPECT_EQ(seed_of(r.err), std::to_string(seed)) << r.err;
    if (r.status != 0) break;
  }
  ASSERT_LE(seed, 12) << "the pair never met";
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kTestPhases[2]) << r.err;
  const std::vector<std::string> first = order(r.out);
  ASSERT_FALSE(first.empty()) << r.out;
  PlantedTree::Run again = tree.run("scripts/run-tests.sh", pair,
                                    {"PLANTED_PAIR=1", "VELO_TEST_SEED=" + std::to_string(seed)});
  EXPECT_EQ(again.status, 1) << again.out << again.err;
  EXPECT_EQ(order(again.out), first) << again.out;
  // And by ctest over the sanitizer build, as scripts/README.md replays them.
  velo_test::RunOptions options;
  options.cwd = tree.dir().path();
  options.unset_env = {"VELO_TEST_SKIP_LOG"};  // the outer run's
  options.set_env = {"PLANTED_PAIR=1", "VELO_TEST_SEED=" + std::to_string(seed),
                     "TMPDIR=" + tree.dir().file("tmp")};
  velo_test::RunResult by_hand = velo_test::run_program(
      "/bin/sh",
      {"-c", "exec ctest --test-dir build-test -L whole -LE install --output-on-failure"},
      options);
  EXPECT_NE(by_hand.status, 0) << by_hand.out << by_hand.err;
  EXPECT_EQ(order(by_hand.out), first) << by_hand.out;
}

// A test program that ends before its tests have run to their end fails in
// every pass, whatever its status, naming the test it was in and the
// failures recorded before; so does one whose status changes on its way
// out.
struct Early {
  const char *how;  // PLANTED_EXIT
  const char *test;  // the test that ends it, run alone
  const char *said;  // what its verdict says
};

void PrintTo(const Early &e, std::ostream *os) { *os << e.how; }

class RunTestsEarly : public ::testing::TestWithParam<Early> {};

TEST_P(RunTestsEarly, AProgramThatEndsEarlyFailsNamingWhere) {
  const Early &c = GetParam();
  // The tests that end it, alone, and the whole runs.
  PlantedTree::Run r = run_tests({"-R", "Leaves|whole"}, {std::string("PLANTED_EXIT=") + c.how});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  EXPECT_NE(r.out.find(std::string(" - ") + c.test + " (Failed)\n"), std::string::npos) << r.out;
  // In its whole run, and alone.
  const std::string said = std::string("== planted_tests ") + c.said;
  const size_t end = r.out.find(said);
  EXPECT_NE(end, std::string::npos) << said << "\n" << r.out;
  EXPECT_NE(r.out.find(said, end + 1), std::string::npos) << said << "\n" << r.out;
  if (std::string(c.how) == "destructor") return;
  // The failures recorded before the end, in the shard that ended early.
  const size_t shard = r.out.rfind("whole run of planted_tests, shard", end);
  ASSERT_NE(shard, std::string::npos) << r.out;
  const std::vector<std::string> before = ran(r.out.substr(shard, end - shard));
  const bool failed_first =
      std::find(before.begin(), before.end(), "Planted.LeavesEarly") != before.end();
  const size_t listed = r.out.find("== the tests that had failed by then: ", end);
  ASSERT_NE(listed, std::string::npos) << r.out;
  EXPECT_EQ(r.out.compare(listed, r.out.find('\n', listed) - listed,
                          std::string("== the tests that had failed by then: ") +
                              (failed_first ? "Planted.LeavesEarly " : "none")),
            0)
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    , RunTestsEarly,
    ::testing::Values(
        Early{"exit", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 0, in "
              "Planted.LeavesEarly"},
        Early{"_exit", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 0, in "
              "Planted.LeavesEarly"},
        Early{"quick_exit", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 0, in "
              "Planted.LeavesEarly"},
        Early{"exit77", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 77, in "
              "Planted.LeavesEarly"},
        Early{"abort", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 134, in "
              "Planted.LeavesEarly"},
        Early{"fixture", "PlantedFixture.LeavesInSetUpOrTearDown",
              "ended before its tests had run to their end, with exit status 0, in "
              "PlantedFixture.LeavesInSetUpOrTearDown"},
        Early{"teardown", "PlantedFixture.LeavesInSetUpOrTearDown",
              "ended before its tests had run to their end, with exit status 0, in "
              "PlantedFixture.LeavesInSetUpOrTearDown"},
        // Before any test, and after the last.
        Early{"environment", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 0, in the set-up "
              "of the test environments"},
        Early{"environment_teardown", "Planted.LeavesEarly",
              "ended before its tests had run to their end, with exit status 0, in the "
              "tear-down of the test environments"},
        Early{"destructor", "Planted.LeavesEarly",
              "ended with exit status 0 after its tests had given 1"}),
    [](const ::testing::TestParamInfo<Early> &info) {
      std::string name = info.param.how;
      if (name[0] == '_') name = "underscore" + name;
      return name;
    });

// A finding of the sanitizers in one test of a program fails its whole run
// in the sanitizer build and names the test: the run's verdict names the
// test it ended in, and a leak's report, as the program exits, the test
// body that made it. (The planted project's two builds run the same
// program: this one's.) As shipped no sanitizer watches, and it passes.
using velo_test::kSanitized;

struct Finding {
  const char *what;  // PLANTED_SANITIZER
  const char *said;  // what the run's verdict says
  const char *report;  // what the sanitizer's report says before it
};

void PrintTo(const Finding &f, std::ostream *os) { *os << f.what; }

class RunTestsSanitizers : public ::testing::TestWithParam<Finding> {};

TEST_P(RunTestsSanitizers, AFindingInOneTestFailsItsWholeRunNamingIt) {
  const Finding &c = GetParam();
  PlantedTree::Run r =
      run_tests({"-R", "Sanitizer|whole"}, {std::string("PLANTED_SANITIZER=") + c.what});
  if (!kSanitized) {
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return;
  }
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(failed_line(r.err), kCtestPasses) << r.err;
  const size_t shard = r.out.find("whole run of planted_tests, shard");
  ASSERT_NE(shard, std::string::npos) << r.out;
  const size_t said = r.out.find(std::string("== planted_tests ") + c.said, shard);
  EXPECT_NE(said, std::string::npos) << c.said << "\n" << r.out;
  EXPECT_NE(r.out.rfind(c.report, said), std::string::npos) << c.report << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    , RunTestsSanitizers,
    ::testing::Values(
        Finding{"overflow",
                "ended before its tests had run to their end, with exit status 1, in "
                "Planted.HasASanitizerFinding",
                "heap-buffer-overflow"},
        Finding{"ub",
                "ended before its tests had run to their end, with exit status 1, in "
                "Planted.HasASanitizerFinding",
                "runtime error: signed integer overflow"},
        Finding{"leak",
                "ended with exit status 1 after its tests had given 0, in what runs at its exit",
                "Planted_HasASanitizerFinding_Test::TestBody"}),
    [](const ::testing::TestParamInfo<Finding> &info) { return std::string(info.param.what); });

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
