// A test program planted in the test command's tests (planted_tree.h): its
// tests pass, unless the environment plants a failure or a skip
// (PLANTED_FAIL, PLANTED_SKIP; PLANTED_FAIL_SKIP, a failure whose output
// holds a skipped sub-case; PLANTED_EXIT_FAIL, a skip and then a failure as
// the program exits) or a slow run (PLANTED_SLOW=child, a child in a
// session of its own). Built beside them; not a test of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/process.h"
#include "support/skip.h"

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

// Disabled, as the body that a test runs in a child is: ctest lists it as
// such, not as a skip.
TEST(Planted, DISABLED_Body) {}

TEST(Planted, StartsAChild) {
  if (!planted("PLANTED_SLOW", "child")) return;
  velo_test::RunOptions options;
  options.timeout_ms = 600000;
  velo_test::run_program("/bin/sh", {"-c", "echo $$ >\"$PLANTED_PIDS/$$\"; exec sleep 600"},
                         options);
}

}  // namespace
