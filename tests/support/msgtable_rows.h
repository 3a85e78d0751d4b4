// A message table's rows read back from its definition file, so that tests
// compare a table with its one list instead of with a copy of the texts:
//   const velo_test::MsgRow rows[] = {
//   #define MSG VELO_TEST_MSG_ROW
//   #include "gcl_msg.def"
//   #undef MSG
//   };
//   velo_test::ExpectRows(_gcl_gcl_msg_table, rows);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "msgtable.h"

namespace velo_test {

struct MsgRow {
  int position;      // the position constant's value
  const char *name;  // the position constant's name
  int number;        // catalogue number
  const char *text;
};

#define VELO_TEST_MSG_ROW(position, number, text) {position, #position, number, text},

// Each position holds its row's number and text, the constants count up
// from 0 in row order, and the table has no other rows.
template <std::size_t N>
void ExpectRows(const MessageTableRecord &table, const MsgRow (&rows)[N]) {
  ASSERT_EQ(table.count, N);
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_EQ(rows[i].position, int(i)) << rows[i].name;
    EXPECT_EQ(table.numbers[i], rows[i].number) << rows[i].name;
    EXPECT_STREQ(table.texts[i], rows[i].text) << rows[i].name;
  }
}

}  // namespace velo_test
