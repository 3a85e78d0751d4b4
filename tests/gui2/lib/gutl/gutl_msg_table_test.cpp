// _gutl_gutl_msg_table is built from its row list: every row in its place,
// catalogue numbers one past the position; and the version stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_support.h"

namespace {

struct Row {
  int number;
  const char *text;
};

class GutlMsgTable : public GutlTest {};

TEST_F(GutlMsgTable, TableMatchesItsRowList) {
  const std::vector<Row> rows = {
#define GUTL_MSG_ROW(name, number, text) {number, text},
#include "gutl_msg_table.def"
#undef GUTL_MSG_ROW
  };
  ASSERT_EQ(_gutl_gutl_msg_table.count, rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STREQ(_gutl_gutl_msg_table.texts[i], rows[i].text) << i;
    EXPECT_EQ(_gutl_gutl_msg_table.numbers[i], rows[i].number) << i;
    EXPECT_EQ(_gutl_gutl_msg_table.numbers[i], i + 1) << i;
  }
}

TEST_F(GutlMsgTable, VersionStampNamesTheLibrary) {
  char buf[256];
  libvelogutl_sprintf_verid(buf);
  EXPECT_EQ(std::string(buf).rfind("libvelogutl ", 0), 0u) << buf;
  ASSERT_NE(libvelogutl_copyright_array(), nullptr);
}

}  // namespace
