// Storage areas: block ownership, area deletion and the failure hook.
#include <gtest/gtest.h>

#include <cstring>

#include "stg.h"
#include "sim_test.h"

TEST(Stg, AreaOneAlwaysExistsAndAreaZeroIsNone) {
  void *p = stg_alloc(STG_AREA_DEFAULT, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(stg_alloc(STG_AREA_NONE, 16), nullptr);
  stg_area_t one = STG_AREA_DEFAULT;
  // Freed before the area is emptied, because emptying it would release this block too.
  stg_free(p);
  stg_delete_area(&one);  // emptied, not removed
  EXPECT_EQ(one, STG_AREA_NONE);
  // The delete cleared only the caller's variable; the default area itself must go on serving
  // allocations.
  void *again = stg_alloc(STG_AREA_DEFAULT, 8);
  EXPECT_NE(again, nullptr);
  stg_free(again);
}

TEST(Stg, DeleteAreaFreesEveryBlockAndForgetsTheArea) {
  stg_area_t a = stg_create_area(4096);
  ASSERT_NE(a, STG_AREA_NONE);
  char *s = stg_area_strdup(a, "hello");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "hello");
  void *b = stg_alloc(a, 100);
  ASSERT_NE(b, nullptr);
  stg_free(b);  // one block freed alone, the other with the area
  // Only the "hello" copy is left, so freeing one block neither frees its neighbours nor stays
  // counted.
  EXPECT_EQ(sim_test::live_blocks(a), 1u);
  // The delete sets a to STG_AREA_NONE. Without this copy, the allocation below would test the
  // none area instead of a deleted one.
  stg_area_t kept = a;
  stg_delete_area(&a);
  EXPECT_EQ(a, STG_AREA_NONE);
  EXPECT_EQ(stg_alloc(kept, 8), nullptr);
  EXPECT_EQ(stg_area_strdup(STG_AREA_DEFAULT, nullptr), nullptr);
}

TEST(Stg, ReallocKeepsContentsAndFreeAcceptsNull) {
  size_t before = sim_test::live_blocks(0);
  char *p = static_cast<char *>(stg_malloc(4));
  // Four bytes take in the terminator and fill the block exactly, so the string comparison after
  // the realloc relies on all of them being carried over.
  std::memcpy(p, "abc", 4);
  p = static_cast<char *>(stg_realloc(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  stg_free(p);
  stg_free(nullptr);
  EXPECT_EQ(sim_test::live_blocks(0), before);
}

TEST(Stg, NthAllocationFailsOnce) {
  // The three calls below count as 1, 2 and 3 of the family, so only the stg_alloc in the middle
  // fails. This test has no fixture to reset it; both of its rules are used up by the calls it
  // makes.
  sim_test::fail("stg_*", 2);
  void *first = stg_malloc(8);
  void *second = stg_alloc(STG_AREA_DEFAULT, 8);
  void *third = stg_malloc(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  // A failed realloc leaves the old block alone.
  sim_test::fail("stg_*", 1);
  // Counting starts when a rule is planned, so this is call 1 despite the three allocations before
  // it. The test still owns first and must free it.
  EXPECT_EQ(stg_realloc(first, 64), nullptr);
  stg_free(first);
  stg_free(third);
}
