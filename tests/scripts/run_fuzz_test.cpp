// scripts/run-fuzz.sh over planted targets (planted_tree.h): a target that
// exits other than with 0 fails the pass whatever its log holds (a crash on a
// corpus input before any coverage line, a crash while fuzzing, a timeout,
// running out of memory after its final stats, no log at all); the pass
// names it with its exit status and the last lines of its log, and keeps its
// input: in the corpus by hand, outside the checkout under CI. It runs every
// target its list names, and a list that names none fails it; an interrupt
// stops every run and starts no other.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "planted_tree.h"

namespace {

namespace fs = std::filesystem;
using velo_test::PlantedTree;
using velo_test::RunResult;
using velo_test::TempDir;

// A corpus input crashes crash_early as it is replayed.
const std::vector<std::pair<std::string, std::string>> kCorpus = {{"hello", "hello"},
                                                                  {"regression-x", "CRASH"}};

std::map<std::string, std::string> files_in(const std::string &dir) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(dir))
    files[entry.path().filename()] = TempDir::read(entry.path());
  return files;
}

// What the pass says of one failed target: its FAILED line and the lines
// after it, up to another target's.
std::string report_of(const std::string &err, const std::string &name) {
  std::istringstream lines(err);
  std::string line, report;
  bool in = false;
  while (std::getline(lines, line)) {
    if (line.rfind("fuzz " + name + ": FAILED", 0) == 0)
      in = true;
    else if (line.rfind("fuzz ", 0) == 0 && line.rfind("fuzz " + name + ": ", 0) != 0)
      in = false;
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
  RunResult r = tree.run("run-fuzz.sh", {}, {"VELO_JOBS=3"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("fuzz: failed: crash_early crash_late timeout oom silent\n"),
            std::string::npos)
      << r.out << r.err;
  EXPECT_NE(r.out.find("fuzz calm: 12 edges covered, 1000 inputs in 1s\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(report_of(r.err, "calm"), "");
  for (const Failing &f : failing) {
    SCOPED_TRACE(f.name);
    const std::string report = report_of(r.err, f.name);
    EXPECT_EQ(report.rfind(std::string("fuzz ") + f.name + ": FAILED, " + f.how + ";", 0), 0u)
        << r.err;
    EXPECT_NE(report.find(f.in_log), std::string::npos) << report;
    std::map<std::string, std::string> expected(kCorpus.begin(), kCorpus.end());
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

TEST(RunFuzz, PassesOnACalmTargetAlone) {
  PlantedTree tree;
  tree.add_fuzz_target("calm", kCorpus);
  RunResult r = tree.run("run-fuzz.sh");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("fuzz: 1 targets, 2 at a time, 1s each\n"
                       "fuzz calm: 12 edges covered, 1000 inputs in 1s\n"),
            std::string::npos)
      << r.out;
}

TEST(RunFuzz, UnderCiTheInputIsKeptOutsideTheCheckout) {
  PlantedTree tree;
  TempDir tmp;
  const std::string corpus = tree.add_fuzz_target("crash_early", kCorpus);
  RunResult r = tree.run("run-fuzz.sh", {}, {"CI=true", "TMPDIR=" + tmp.path()});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(files_in(corpus), (std::map<std::string, std::string>(kCorpus.begin(), kCorpus.end())));
  const std::string report = report_of(r.err, "crash_early");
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

}  // namespace

namespace {

TEST(RunFuzz, RunsEveryTargetItsListNamesAndFailsOnNone) {
  struct Case {
    const char *what;
    std::vector<std::string> targets;
    const char *blank_lines;  // before the targets
    bool last_newline;
    int status;
    const char *says;
  } const cases[] = {
      {"an empty list", {}, "", true, 1, "fuzz: no targets in "},
      {"blank lines alone", {}, "\n \t\n", true, 1, "fuzz: no targets in "},
      {"blank lines, then a last line without its newline", {"calm", "silent"}, "\n \n", false, 1,
       "fuzz: failed: silent\n"},
      {"a path with a space", {"calm two"}, "", true, 0,
       "fuzz calm two: 12 edges covered, 1000 inputs in 1s\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PlantedTree tree;
    for (const std::string &name : c.targets) tree.add_fuzz_target(name, {{"seed", "x"}});
    std::string list = c.blank_lines + TempDir::read(tree.dir().file("fuzz_targets.txt"));
    if (!c.last_newline && !list.empty()) list.pop_back();
    tree.dir().write("fuzz_targets.txt", list);
    RunResult r = tree.run("run-fuzz.sh");
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
}

// Ctrl+C reaches the pass's whole process group; a signal sent to the
// script alone must reach its runs through it.
TEST(RunFuzz, AnInterruptStopsEveryRunAndStartsNoOther) {
  for (auto [signal, group] : {std::pair{SIGINT, true}, std::pair{SIGTERM, false},
                               std::pair{SIGHUP, false}}) {
    const std::string name = std::string("SIG") + sigabbrev_np(signal);
    SCOPED_TRACE(name + (group ? " to the group" : " to the script"));
    PlantedTree tree;
    for (const char *target : {"slow", "slow", "calm"}) tree.add_fuzz_target(target, kCorpus);
    RunResult r = tree.run("run-fuzz.sh", {}, {}, {signal, group});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 128 + signal) << r.out << r.err;
    EXPECT_NE(r.err.find("fuzz: interrupted by " + name + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("FAILED"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("fuzz calm"), std::string::npos) << r.out;
    EXPECT_EQ(tree.stray_runs(), std::vector<int>{});
  }
}

}  // namespace
