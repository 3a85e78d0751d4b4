// A tree of the project's shape for the tests of the test command: its
// scripts (.ci/run, scripts/*.sh but setup.sh and builds.sh) and
// cmake/TestCommand.cmake and TestDiscovery.cmake as they are, over a tiny project of its own
// (tests/scripts/planted/). Its set-up installs nothing; both its builds
// configure the project (PLANTED_BREAK=setup, or a build's directory, fails
// that step); its ctest tests run planted_tests (PLANTED_FAIL, PLANTED_SKIP,
// PLANTED_FAIL_SKIP and PLANTED_EXIT_FAIL plant a failure or a skip) the way
// velo_gtest runs a test program, one test at a time and whole; its fuzz
// targets are scripts that play libFuzzer, in a directory whose name holds
// a space. PLANTED_SLOW makes a step of a phase a slow run (`sleep 600`,
// with its pid in a file): setup, build-<build directory>, alone (a test of
// the pass of each test alone), whole-<build directory>, exports-<build
// directory> (a check labelled exports), child (a test's
// child in a session of its own), grandchild (that child's own child); a
// fuzz target named slow is one. PLANTED_BUSY makes the slow step leave a
// process that uses a second of CPU, whose parent never waits for it, and
// names it by its pid once it has (planted/slow.sh): group, one in the
// step's process group that spins on; session, one in a session of its own
// that spins on; ends, one that then ends, the step waiting for it to go.
#pragma once

#include <sys/types.h>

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
  // - slow, or any name that starts so: a planted slow run;
  // - calm, or any other name: fuzzes for its seconds, writes an input into
  //   its first directory and exits 0 with its final stats.
  // Like libFuzzer it fails on a directory argument that is none.
  // Its corpus holds the given files; returns the corpus's path.
  std::string add_fuzz_target(const std::string &name,
                              const std::vector<std::pair<std::string, std::string>> &corpus);
  // The same, declared without a corpus.
  void add_fuzz_target(const std::string &name);

  // A signal that run() sends: to the script's whole process group, as a
  // terminal's Ctrl+C, or to the script alone; once a planted slow run has
  // started, or, with at_fork, from the new process of the script's n-th
  // fork before it has set handlers of its own (fork_signal.cpp).
  struct Signal {
    int number;  // none when 0
    bool group;
    int at_fork;
  };

  struct Run : RunResult {
    long stopped_in_ms = -1;  // from the signal to the end of the script's output
    bool fork_signalled = false;  // the signal at_fork asked for went out
    // What it left behind: planted slow runs, busy processes and any
    // process of the script's session still there seconds after it ended
    // (ended here), as "<pid> <command>", and the files in its TMPDIR (the
    // tree's tmp/ unless env sets another), as "file <name>".
    std::vector<std::string> left;
  };

  // Runs the tree's script <command> (its path from the tree's root:
  // scripts/run-tests.sh, .ci/run) with args, in a session of its own, its
  // environment pinned (two jobs, one second per fuzz target, CI unset,
  // TMPDIR the tree's tmp/) and then changed by env.
  Run run(const std::string &command, const std::vector<std::string> &args = {},
          const std::vector<std::string> &env = {}, Signal signal = {0, false, 0}) const;

 private:
  // Copies planted/fuzzer.sh as the target's program and declares it, with
  // more arguments of velo_fuzz_register.
  void declare_fuzz_target(const std::string &name, const std::string &more);
  std::vector<std::string> left_behind(pid_t session) const;

  TempDir dir_;
};

// The phase's line in the summary at the end of the command's standard
// error, less its indent ("" when it has none).
std::string summary_line(const std::string &err, const std::string &phase);

// How that summary names each phase: "ran", "FAILED", "INTERRUPTED (SIG...)",
// "not run" ("not run, but started" when the command said it started it),
// or "missing".
std::vector<std::string> phase_outcomes(const std::string &err,
                                        const std::vector<std::string> &phases);

// The last line of an output, with its newline.
std::string last_line(const std::string &output);

}  // namespace velo_test
