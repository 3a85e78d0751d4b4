// The message tables are built from their row lists: every row in its
// place, catalogue numbers one past the position, the counts right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gu.h"
#include "gu_test.h"

namespace {

// Expands each .def row list once more, as pairs of number and text, and compares them through
// expect_table with the tables the library exports.
struct Row {
  int number;
  const char *text;
};

void expect_table(const MessageTableRecord &table, const std::vector<Row> &rows) {
  // A fatal check, so the loop does not read past the end of a shorter table.
  ASSERT_EQ(table.count, rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STREQ(table.texts[i], rows[i].text) << i;
    EXPECT_EQ(table.numbers[i], rows[i].number) << i;
    // Numbers follow positions without a gap: the row at position 5 is number 6.
    EXPECT_EQ(table.numbers[i], i + 1) << i;
  }
}

class GuMsgTables : public GuTest {};

TEST_F(GuMsgTables, TablesMatchTheirRowLists) {
  expect_table(_gu_gu_msg_table, {
#define GU_MSG_ROW(name, number, text) {number, text},
#include "gu_gu_msg_table.def"
#undef GU_MSG_ROW
                                 });
  expect_table(_gu_msg_gu_msg_table, {
#define GU_MSG_ROW(name, number, text) {number, text},
#include "gu_msg_gu_msg_table.def"
#undef GU_MSG_ROW
                                     });
  EXPECT_EQ(std::string(_gu_msg_gu_msg_table.texts[0]).substr(0, 3), "/\\-");
}

TEST_F(GuMsgTables, VersionStampNamesTheLibrary) {
  char buf[256];
  libvelogu_sprintf_verid(buf);
  // With a start of 0, rfind can match only at the beginning of the text, so this tests the
  // prefix.
  EXPECT_EQ(std::string(buf).rfind("libvelogu ", 0), 0u) << buf;
  ASSERT_NE(libvelogu_copyright_array(), nullptr);
}

}  // namespace
