// Guards the main of every test program: a whole run split in shards
// passes no split on to a child that runs the program again for one test,
// whose filter chooses its test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/process.h"

namespace {

// Run by the test below in a child of its own.
TEST(Shards, DISABLED_ChildBody) {
  const char *total = std::getenv("GTEST_TOTAL_SHARDS");
  const char *index = std::getenv("GTEST_SHARD_INDEX");
  const char *whole = std::getenv("VELO_WHOLE_SHARD");
  std::printf("split: %s %s %s\n", total ? total : "none", index ? index : "none",
              whole ? whole : "none");
}

TEST(Shards, ATestOfASplitRunSeesNoSplit) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  velo_test::RunOptions options;
  // One test chosen: it falls in the first of two shards, and the filter,
  // not the whole run's shard, chooses it.
  options.set_env = {"GTEST_TOTAL_SHARDS=2", "GTEST_SHARD_INDEX=0", "VELO_WHOLE_SHARD=2/2"};
  velo_test::RunResult child = velo_test::run_program(
      self, {"--gtest_filter=Shards.DISABLED_ChildBody", "--gtest_also_run_disabled_tests"},
      options);
  EXPECT_EQ(child.status, 0) << child.out << child.err;
  EXPECT_NE(child.out.find("[       OK ] Shards.DISABLED_ChildBody"), std::string::npos) << child.out;
  EXPECT_NE(child.out.find("split: none none none\n"), std::string::npos) << child.out;
}

}  // namespace
