// A tree of the project's shape for the tests of the test command: its
// scripts/run-tests.sh and scripts/run-fuzz.sh as they are, over a tiny CMake
// project of its own. Its set-up installs nothing; both its builds configure
// the project (PLANTED_BREAK=setup, or a build's directory, fails that
// step), whose ctest tests run planted_tests (PLANTED_FAIL and PLANTED_SKIP
// plant a failure and a skip) the way velo_gtest runs a test program, one
// test at a time and whole; its fuzz targets are scripts that play libFuzzer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"

namespace velo_test {

class PlantedTree {
 public:
  PlantedTree();

  const TempDir &dir() const { return dir_; }

  // Adds a fuzz target that plays libFuzzer, by its name:
  // - crash_early: replaying its corpus, dies of SIGSEGV on an input holding
  //   CRASH, which it writes as crash-early, before any coverage line;
  // - crash_late, timeout, oom: while fuzzing, writes crash-late, timeout-late
  //   or oom-late and exits as libFuzzer does (1, 70 and 71, the last after
  //   its final stats);
  // - silent: exits 3 at once, having written nothing;
  // - slow: runs on well past its seconds, a planted slow run;
  // - calm, or any other name: fuzzes for its seconds and exits 0 with its
  //   final stats.
  // Its corpus holds the given files; returns the corpus's path.
  std::string add_fuzz_target(const std::string &name,
                              const std::vector<std::pair<std::string, std::string>> &corpus);

  // A signal that run() sends once a planted slow run has started: to the
  // script's whole process group, as a terminal's Ctrl+C, or to the script
  // alone. (PLANTED_SLOW makes the project's test `slow` such a run.)
  struct Signal {
    int number;  // none when 0
    bool group;
  };

  // Runs scripts/<script> of the tree with args, its environment pinned
  // (two jobs, one second per fuzz target, CI unset) and then changed by env.
  RunResult run(const std::string &script, const std::vector<std::string> &args = {},
                const std::vector<std::string> &env = {}, Signal signal = {0, false}) const;

  // The pids of the planted slow runs still running a few seconds after the
  // script ended; it ends them.
  std::vector<int> stray_runs() const;

 private:
  TempDir dir_;
};

}  // namespace velo_test
