// The uiUtl message table holds the rows of its one list, in place.
#include <gtest/gtest.h>

#include "support/msgtable_rows.h"
#include "ui_util_msg.h"

namespace {

TEST(UiUtlMessages, TableHoldsItsRows) {
  EXPECT_STREQ(_uiUtl_ui_msg_table.catalogue, "ui_lib");
  EXPECT_STREQ(_uiUtl_ui_msg_table.component, "ui/uiUtl");
  EXPECT_EQ(_uiUtl_ui_msg_table.set, 112);
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "ui_util_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(_uiUtl_ui_msg_table, rows);
}

}  // namespace
