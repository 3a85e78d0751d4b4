// Text lists: growth by 100 behind a moving handle, joining with a
// separator, copies owned by the list, and nothing left after freeing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stg.h"
#include "sim_test.h"
#include "tlist.h"

namespace {

// Checks the tlist functions on a null-terminated array of strings that the caller holds through a
// char ** variable. tlist_add takes the address of that variable because growth may move the
// array, so the variable must be used afresh after each add. Joined copies the joined text into a
// std::string and frees the original with stg_free.
std::string Joined(char **list, char separator) {
  char *text = tlist_to_buff(list, separator);
  std::string out = text;
  stg_free(text);
  return out;
}

TEST(Tlist, GrowsByHundredAndKeepsEveryString) {
  // The count is taken before the list exists, so equality after tlist_free covers the array, its
  // copies and the block left behind by growth.
  size_t live = sim_test::live_blocks(0);
  char **list = tlist_create();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(tlist_count(list), 0);
  EXPECT_EQ(tlist_capacity(list), 100);
  // Exactly 100 strings fit without growth; the next one takes the capacity to 200.
  for (int i = 0; i < 100; ++i) tlist_add(&list, std::to_string(i).c_str());
  EXPECT_EQ(tlist_capacity(list), 100);
  char *copy = tlist_add(&list, "100");  // the handle follows the block
  EXPECT_EQ(tlist_count(list), 101);
  EXPECT_EQ(tlist_capacity(list), 200);
  EXPECT_STREQ(list[100], "100");
  EXPECT_EQ(list[100], copy);
  for (int i = 0; i < 101; ++i) ASSERT_EQ(list[i], std::to_string(i)) << i;
  tlist_free(list);
  EXPECT_EQ(sim_test::live_blocks(0), live);
}

TEST(Tlist, JoinsWithSeparatorBetweenNeighbours) {
  struct Case {
    std::vector<const char *> items;
    char separator;
    const char *joined;
  } cases[] = {
      {{}, ' ', ""},
      {{"one"}, ' ', "one"},
      {{"a", "b", "c"}, ' ', "a b c"},
      {{"a", "", "c"}, ',', "a,,c"},
  };
  for (const Case &c : cases) {
    char **list = tlist_create();
    for (const char *item : c.items) tlist_add(&list, item);
    EXPECT_EQ(Joined(list, c.separator), c.joined);
    tlist_free(list);
  }
}

TEST(Tlist, StoresCopies) {
  char text[] = "orig";
  char **list = tlist_create();
  char *copy = tlist_add(&list, text);
  text[0] = 'X';
  EXPECT_NE(copy, text);
  EXPECT_STREQ(list[0], "orig");
  tlist_free(list);
}

TEST(Tlist, FailedGrowthLeavesListAsItWas) {
  char **list = tlist_create();
  for (int i = 0; i < 100; ++i) tlist_add(&list, "x");
  sim_test::fail("stg_*", 2);  // the copy succeeds, the growth fails
  char **before = list;
  EXPECT_EQ(tlist_add(&list, "y"), nullptr);
  // A failed add must leave the caller's handle usable.
  EXPECT_EQ(list, before);
  EXPECT_EQ(tlist_count(list), 100);
  EXPECT_EQ(tlist_capacity(list), 100);
  // The failure was armed for one call, so the same add now succeeds and grows the list.
  EXPECT_NE(tlist_add(&list, "y"), nullptr);
  EXPECT_EQ(tlist_capacity(list), 200);
  tlist_free(list);
}

}  // namespace
