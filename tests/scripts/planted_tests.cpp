// A test program planted in the test command's tests (planted_tree.h): its
// tests pass, unless the environment plants a failure or a skip
// (PLANTED_FAIL, PLANTED_SKIP; PLANTED_FAIL_SKIP, a failure whose output
// holds a skipped sub-case; PLANTED_EXIT_FAIL, a skip and then a failure as
// the program exits), a pair that fails only when one runs after the other
// in one process (PLANTED_PAIR), a finding of the sanitizers
// (PLANTED_SANITIZER, as HasASanitizerFinding says), a program that ends
// early in a test, a fixture, an environment or a static destructor
// (PLANTED_EXIT, as LeavesEarly says) or a slow run (PLANTED_SLOW=child, a
// child in a session of its own, beside a folder of the test's in TMPDIR;
// grandchild, that child's own child). Built beside them; not a test of
// its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/process.h"
#include "support/skip.h"
#include "support/tempdir.h"

namespace {

bool planted(const char *name, const char *value = nullptr) {
  const char *set = std::getenv(name);
  return set != nullptr && (value == nullptr || std::string(set) == value);
}

TEST(Planted, Passes) {}

TEST(Planted, Fails) {
  if (planted("PLANTED_FAIL")) ADD_FAILURE() << "the planted failure";
}

TEST(Planted, Skips) {
  if (planted("PLANTED_SKIP")) VELO_SKIP(mount) << "the planted skip";
}

TEST(Planted, FailsPrintingASkip) {
  if (!planted("PLANTED_FAIL_SKIP")) return;
  std::printf("[  SKIPPED ] a sub-case of the planted failure\n");
  ADD_FAILURE() << "the planted failure beside a skipped sub-case";
}

TEST(Planted, SkipsThenFailsOnExit) {
  if (!planted("PLANTED_EXIT_FAIL")) return;
  // As a leak that the sanitizer finds at exit would.
  std::atexit([] { std::_Exit(1); });
  GTEST_SKIP() << "the planted skip before a failure at exit";
}

// A finding of the sanitizers in this test's body (PLANTED_SANITIZER): a
// read past a block's end, a leak or an overflowing int. As shipped it
// goes unseen (the read stays inside what the allocator gave).
char *volatile g_kept;
volatile char g_read;

TEST(Planted, HasASanitizerFinding) {
  const char *what = std::getenv("PLANTED_SANITIZER");
  if (what == nullptr) return;
  const std::string how = what;
  char *volatile bytes = static_cast<char *>(std::malloc(8));
  if (how == "overflow") g_read = bytes[8];
  if (how == "leak") {
    g_kept = bytes;
    g_kept = nullptr;
    return;
  }
  if (how == "ub") {
    volatile int big = INT_MAX;
    EXPECT_NE(big + 1, 0);
  }
  std::free(bytes);
}

// Disabled, as the body that a test runs in a child is: ctest lists it as
// such, not as a skip.
TEST(Planted, DISABLED_Body) {}

// The pair: the first leaves a mark in the process that fails the second.
bool g_mark = false;

TEST(Planted, PairLeavesAMark) { g_mark = planted("PLANTED_PAIR"); }

TEST(Planted, PairFindsTheMark) { EXPECT_FALSE(g_mark) << "the planted pair met"; }

// How the program ends early (PLANTED_EXIT), LeavesEarly failing first:
// exit, _exit, quick_exit, exit77 (a skip's status) or abort in its body;
// fixture or teardown, exit in a fixture's SetUp or TearDown; environment
// or environment_teardown, exit in a test environment's; destructor, a
// static destructor's _exit(0) once the tests have run (and failed).
bool leaves(const char *how) { return planted("PLANTED_EXIT", how); }

struct ExitOnTheWayOut {
  ~ExitOnTheWayOut() {
    if (leaves("destructor")) _exit(0);
  }
} g_exit_on_the_way_out;

TEST(Planted, LeavesEarly) {
  if (!planted("PLANTED_EXIT")) return;
  ADD_FAILURE() << "the planted failure before the early end";
  if (leaves("destructor")) return;
  std::fflush(stdout);
  if (leaves("exit")) std::exit(0);
  if (leaves("_exit")) _exit(0);
  if (leaves("quick_exit")) std::quick_exit(0);
  if (leaves("exit77")) std::exit(77);
  if (leaves("abort")) std::abort();
}

class PlantedFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (leaves("fixture")) std::exit(0);
  }
  void TearDown() override {
    if (leaves("teardown")) std::exit(0);
  }
};

// An environment that ends the program as it sets up or tears down.
class LeavingEnvironment : public ::testing::Environment {
  void SetUp() override {
    if (leaves("environment")) std::exit(0);
  }
  void TearDown() override {
    if (leaves("environment_teardown")) std::exit(0);
  }
};
const ::testing::Environment *const g_leaving =
    ::testing::AddGlobalTestEnvironment(new LeavingEnvironment);

TEST_F(PlantedFixture, LeavesInSetUpOrTearDown) {}

TEST(Planted, StartsAChild) {
  const bool grandchild = planted("PLANTED_SLOW", "grandchild");
  if (!planted("PLANTED_SLOW", "child") && !grandchild) return;
  // A folder that stays when the test is stopped.
  velo_test::TempDir dir;
  velo_test::RunOptions options;
  options.timeout_ms = 600000;
  // The child's own child, as a script's: no parent's death ends it.
  velo_test::run_program(
      "/bin/sh",
      {"-c", grandchild ? "sleep 600 & echo $! >\"$PLANTED_PIDS/$!\"; wait"
                        : "echo $$ >\"$PLANTED_PIDS/$$\"; exec sleep 600"},
      options);
}

}  // namespace
