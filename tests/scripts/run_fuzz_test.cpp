// scripts/run-fuzz.sh over planted targets (planted_tree.h), each a ctest
// test that scripts/fuzz-target.sh runs: a target that exits other than
// with 0 fails the pass whatever its log holds (a crash on a corpus input
// before any coverage line, a crash while fuzzing, a timeout, running out of
// memory after its final stats, no log at all), and its test names it with
// its exit status and the last lines of its log and keeps its input: in the
// corpus by hand, outside the checkout under CI. New inputs never go into
// the corpus; a target without a corpus fuzzes from nothing; the time is
// shared among the targets; no target at all fails the pass. An interrupt
// in either phase (the targets' build, the fuzzing), also one that lands as
// the script starts a process, stops every process at once and names the
// phase cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "planted_tree.h"

namespace {

namespace fs = std::filesystem;
using velo_test::last_line;
using velo_test::phase_outcomes;
using velo_test::PlantedTree;
using velo_test::summary_line;
using velo_test::TempDir;

// A corpus input crashes crash_early as it is replayed.
const std::vector<std::pair<std::string, std::string>> kCorpus = {{"hello", "hello"},
                                                                  {"regression-x", "CRASH"}};
const std::map<std::string, std::string> kCorpusFiles(kCorpus.begin(), kCorpus.end());

const char kBuild[] = "sanitizer build: configure+build";
const char kFuzz[] = "sanitizer build: fuzz";
const std::vector<std::string> kFuzzPhases = {kBuild, kFuzz};

std::map<std::string, std::string> files_in(const std::string &dir) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(dir))
    files[entry.path().filename()] = TempDir::read(entry.path());
  return files;
}

// What a failed target's test says of it: its FAILED line and its lines
// after it (the log's tail, the input in base64, where it is kept).
std::string report_of(const std::string &out, const std::string &name) {
  std::istringstream lines(out);
  std::string line, report;
  const std::string own = "fuzz " + name + ": ";
  bool in = false, base64 = false;
  while (std::getline(lines, line)) {
    if (line.rfind(own + "FAILED", 0) == 0) in = true;
    else if (in && !base64 && line.rfind(own, 0) != 0 && line.rfind("  | ", 0) != 0) in = false;
    base64 = in && line == own + "the input in base64:";
    if (in) report += line + "\n";
  }
  return report;
}

TEST(RunFuzz, EveryTargetThatExitsOtherThanWith0FailsThePass) {
  struct Failing {
    const char *name, *how, *in_log, *input, *content;
  } const failing[] = {
      {"crash_early", "exit status 139 (signal SEGV)", "AddressSanitizer: SEGV", "crash-early",
       "CRASH"},
      {"crash_late", "exit status 1", "libFuzzer: deadly signal", "crash-late", "crash-late"},
      {"timeout", "exit status 70", "ALARM: working on the last Unit", "timeout-late",
       "timeout-late"},
      {"oom", "exit status 71", "stat::number_of_executed_units: 512", "oom-late", "oom-late"},
      {"silent", "exit status 3", "", nullptr, nullptr},
  };
  PlantedTree tree;
  std::map<std::string, std::string> corpus;
  for (const char *name : {"crash_early", "calm", "crash_late", "timeout", "oom", "silent"})
    corpus[name] = tree.add_fuzz_target(name, kCorpus);
  PlantedTree::Run r = tree.run("scripts/run-fuzz.sh", {}, {"VELO_JOBS=3"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(summary_line(r.err, kFuzz).find("  FAILED"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("fuzz calm: 12 edges covered, 1000 inputs in 1s\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(report_of(r.out, "calm"), "");
  EXPECT_EQ(r.out.find(" - calm (Failed)"), std::string::npos) << r.out;
  EXPECT_EQ(files_in(corpus["calm"]), kCorpusFiles) << "new inputs stay out of the corpus";
  for (const Failing &f : failing) {
    SCOPED_TRACE(f.name);
    EXPECT_NE(r.out.find(std::string(" - ") + f.name + " (Failed)\n"), std::string::npos) << r.out;
    const std::string report = report_of(r.out, f.name);
    EXPECT_EQ(report.rfind(std::string("fuzz ") + f.name + ": FAILED, " + f.how + ";", 0), 0u)
        << r.out;
    EXPECT_NE(report.find(f.in_log), std::string::npos) << report;
    std::map<std::string, std::string> expected = kCorpusFiles;
    if (f.input) {
      const std::string kept = "regression-" + std::string(f.input);
      expected[kept] = f.content;
      EXPECT_NE(report.find("input kept as " + corpus[f.name] + "/" + kept + "\n"),
                std::string::npos)
          << report;
    } else {
      EXPECT_NE(report.find("it wrote no input"), std::string::npos) << report;
    }
    EXPECT_EQ(files_in(corpus[f.name]), expected);
  }
}

// Two targets, one declared without a corpus, share a budget of a second
// for each of two jobs: each fuzzes its least, 5 s.
TEST(RunFuzz, ATargetWithoutACorpusFuzzesFromNothing) {
  PlantedTree tree;
  const std::string corpus = tree.add_fuzz_target("calm", kCorpus);
  tree.add_fuzz_target("bare");
  PlantedTree::Run r =
      tree.run("scripts/run-fuzz.sh", {}, {"VELO_FUZZ_SECONDS=", "VELO_FUZZ_BUDGET=1"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("fuzz: 2 targets, 2 at a time, 5s each\n"), std::string::npos) << r.out;
  for (const char *name : {"calm", "bare"})
    EXPECT_NE(r.out.find(std::string("fuzz ") + name + ": 12 edges covered, 1000 inputs in 5s\n"),
              std::string::npos)
        << r.out;
  EXPECT_EQ(files_in(corpus), kCorpusFiles);
}

TEST(RunFuzz, UnderCiTheInputIsKeptOutsideTheCheckout) {
  PlantedTree tree;
  TempDir tmp;
  const std::string corpus = tree.add_fuzz_target("crash_early", kCorpus);
  PlantedTree::Run r = tree.run("scripts/run-fuzz.sh", {}, {"CI=true", "TMPDIR=" + tmp.path()});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(files_in(corpus), kCorpusFiles);
  const std::string report = report_of(r.out, "crash_early");
  EXPECT_NE(report.find("fuzz crash_early: the input in base64:\nQ1JBU0g=\n"), std::string::npos)
      << report;
  std::vector<std::string> kept;
  for (const auto &entry : fs::directory_iterator(tmp.path()))
    if (entry.path().filename().string().rfind("velo-fuzz-crash_early.", 0) == 0)
      kept.push_back(entry.path() / "crash-early");
  ASSERT_EQ(kept.size(), 1u) << report;
  EXPECT_EQ(TempDir::read(kept[0]), "CRASH");
  EXPECT_NE(report.find("input kept as " + kept[0] + "\n"), std::string::npos) << report;
}

TEST(RunFuzz, NoTargetFailsThePass) {
  PlantedTree tree;
  PlantedTree::Run r = tree.run("scripts/run-fuzz.sh");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("No tests were found"), std::string::npos) << r.err;
  EXPECT_NE(summary_line(r.err, kFuzz).find("  FAILED"), std::string::npos) << r.err;
}

// An interrupt while the targets build (a slow build step) or while they
// run (two slow targets, then a calm one that must not start), as Ctrl+C to
// the script's process group or as a signal to the script alone.
struct FuzzInterrupt {
  bool building;
  int signal;
  bool group;
};

void PrintTo(const FuzzInterrupt &i, std::ostream *os) {
  *os << (i.building ? "build " : "fuzz ") << (i.group ? "Ctrl+C" : "SIG")
      << (i.group ? "" : sigabbrev_np(i.signal));
}

class RunFuzzInterrupt : public ::testing::TestWithParam<FuzzInterrupt> {};

TEST_P(RunFuzzInterrupt, StopsEverythingAtOnceAndNamesThePhaseCutShort) {
  const FuzzInterrupt &c = GetParam();
  const std::string name = std::string("SIG") + sigabbrev_np(c.signal);
  PlantedTree tree;
  for (const char *target : {"slow", "slow_too", "calm"}) tree.add_fuzz_target(target, kCorpus);
  std::vector<std::string> env;
  if (c.building) env.push_back("PLANTED_SLOW=build-build-test");
  PlantedTree::Run r = tree.run("scripts/run-fuzz.sh", {}, env, {c.signal, c.group, 0});
  EXPECT_FALSE(r.timed_out);
  EXPECT_GE(r.stopped_in_ms, 0) << "the signal went out";
  EXPECT_LT(r.stopped_in_ms, 30000);
  EXPECT_EQ(r.status, 128 + c.signal) << r.out << r.err;
  const std::string cut = c.building ? kBuild : kFuzz;
  const std::string interrupted = "INTERRUPTED (" + name + ")";
  EXPECT_EQ(phase_outcomes(r.err, kFuzzPhases),
            (c.building ? std::vector<std::string>{interrupted, "not run"}
                        : std::vector<std::string>{"ran", interrupted}))
      << r.err;
  EXPECT_EQ(last_line(r.err), "== interrupted by " + name + " in: " + cut + "\n") << r.err;
  EXPECT_EQ((r.out + r.err).find("FAILED"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.out.find("fuzz calm"), std::string::npos) << r.out;
  EXPECT_EQ(r.left, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, RunFuzzInterrupt,
                         ::testing::Values(FuzzInterrupt{true, SIGINT, true},
                                           FuzzInterrupt{true, SIGINT, false},
                                           FuzzInterrupt{true, SIGTERM, false},
                                           FuzzInterrupt{true, SIGHUP, false},
                                           FuzzInterrupt{false, SIGINT, true},
                                           FuzzInterrupt{false, SIGTERM, false},
                                           FuzzInterrupt{false, SIGHUP, false}),
                         [](const ::testing::TestParamInfo<FuzzInterrupt> &info) {
                           return std::string(info.param.building ? "build" : "fuzz") +
                                  (info.param.group ? "_CtrlC"
                                                    : std::string("_SIG") +
                                                          sigabbrev_np(info.param.signal) +
                                                          "_alone");
                         });

// An interrupt that lands as the script starts a process (its n-th fork),
// before the new process has handlers of its own: the script still ends as
// any interrupt ends it, once, its summary naming each phase once (run, cut
// short or not run, in that order), and nothing is left behind. A signal
// that lands once the summary has begun changes nothing.
struct AtFork {
  int fork;
  int signal;
  bool group;
};

void PrintTo(const AtFork &a, std::ostream *os) {
  *os << "fork " << a.fork << " SIG" << sigabbrev_np(a.signal) << (a.group ? " group" : " alone");
}

class RunFuzzAtFork : public ::testing::TestWithParam<AtFork> {};

TEST_P(RunFuzzAtFork, EndsAsAnyInterruptEndsIt) {
  const AtFork &c = GetParam();
  const std::string name = std::string("SIG") + sigabbrev_np(c.signal);
  PlantedTree tree;
  const std::string corpus = tree.add_fuzz_target("calm", kCorpus);
  PlantedTree::Run r = tree.run("scripts/run-fuzz.sh", {}, {}, {c.signal, c.group, c.fork});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.left, std::vector<std::string>{});
  EXPECT_EQ(files_in(corpus), kCorpusFiles);
  EXPECT_EQ((r.out + r.err).find("FAILED"), std::string::npos) << r.out << r.err;
  const size_t summary = r.err.find("== phases (jobs: ");
  if (summary == std::string::npos) {
    // Before the script has its handlers: the signal ends it, as it ends
    // any program, before any phase began.
    EXPECT_EQ(r.signal, c.signal) << r.out << r.err;
    EXPECT_EQ(r.err.find("\n== sanitizer build"), std::string::npos) << r.err;
    return;
  }
  EXPECT_EQ(r.err.find("== phases (jobs: ", summary + 1), std::string::npos) << "one summary\n"
                                                                              << r.err;
  // Each phase ran, then at most one was cut short, then none ran.
  const std::vector<std::string> said = phase_outcomes(r.err, kFuzzPhases);
  const std::string interrupted = "INTERRUPTED (" + name + ")";
  const std::vector<std::vector<std::string>> coherent = {
      {"ran", "ran"}, {"ran", interrupted}, {interrupted, "not run"}, {"ran", "not run"},
      {"not run", "not run"}};
  EXPECT_NE(std::find(coherent.begin(), coherent.end(), said), coherent.end()) << r.err;
  if (r.status == 0) {
    EXPECT_EQ(said, (std::vector<std::string>{"ran", "ran"})) << r.err;
  } else {
    EXPECT_TRUE(r.fork_signalled);
    EXPECT_EQ(r.status, 128 + c.signal) << r.out << r.err;
    const size_t cut = std::find(said.begin(), said.end(), interrupted) - said.begin();
    EXPECT_EQ(last_line(r.err), "== interrupted by " + name +
                                    (cut < said.size() ? " in: " + kFuzzPhases[cut] : "") + "\n")
        << r.err;
  }
}

std::vector<AtFork> every_fork() {
  std::vector<AtFork> rows;
  // Past the script's last fork too, which no signal reaches.
  for (int fork = 1; fork <= 9; ++fork)
    for (bool group : {true, false}) rows.push_back({fork, SIGTERM, group});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(, RunFuzzAtFork, ::testing::ValuesIn(every_fork()),
                         [](const ::testing::TestParamInfo<AtFork> &info) {
                           return "fork" + std::to_string(info.param.fork) + "_SIG" +
                                  sigabbrev_np(info.param.signal) +
                                  (info.param.group ? "_group" : "_alone");
                         });

}  // namespace
