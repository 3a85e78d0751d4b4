// querant's message table holds the rows of its one list, in place.
#include <gtest/gtest.h>

#include "querant.h"
#include "support/msgtable_rows.h"

namespace {

TEST(QuerantMessages, TableHoldsItsRows) {
  EXPECT_STREQ(_prompt_prompt_msg_table.catalogue, "prompt_bin");
  EXPECT_EQ(_prompt_prompt_msg_table.set, 113);
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "prompt_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(_prompt_prompt_msg_table, rows);
}

}  // namespace
