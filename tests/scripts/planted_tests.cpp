// A test program planted in the test command's tests (planted_tree.h): its
// tests pass, unless PLANTED_FAIL makes one fail and PLANTED_SKIP makes one
// skip. Built beside them; not a test of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/skip.h"

TEST(Planted, Passes) {}

TEST(Planted, Fails) {
  if (std::getenv("PLANTED_FAIL")) ADD_FAILURE() << "the planted failure";
}

TEST(Planted, Skips) {
  if (std::getenv("PLANTED_SKIP")) VELO_SKIP(mount) << "the planted skip";
}
