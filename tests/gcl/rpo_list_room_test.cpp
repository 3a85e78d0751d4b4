// RPO_ListRoom: a listing that asks for room before each append copies each
// item a bounded number of times, where the list alone grows one chunk at a
// time and copies everything it holds at each growth; the items and their
// order are the same either way.
#include <gtest/gtest.h>

#include <string>

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_list_room.h"
#include "support/kt_items.h"

namespace {

typedef KT_TDynamicCollection<kt_items::Handle, KT_CUnmanaged> List;

// Appends n numbered items; answers the item assignments it took.
long append_numbered(List& list, int n, bool room_first) {
  RPO_ListRoom<List> room(list);
  const long before = kt_items::Count().assignments;
  for (int i = 0; i < n; ++i) {
    const kt_items::Handle item(std::to_string(i));
    if (room_first) room.ahead(1);
    list.Append(item);
  }
  return kt_items::Count().assignments - before;
}

TEST(RPO_ListRoomTest, AppendingStaysLinearWithTheSameItems) {
  const long bodies = kt_items::Count().liveBodies;
  {
    const int n = 4000;
    List chunked(4), sized(4);
    const long by_chunk = append_numbered(chunked, n, false);
    const long with_room = append_numbered(sized, n, true);
    EXPECT_GT(by_chunk, long(n) * n / 16);  // about n * n / 8
    EXPECT_LE(with_room, 3L * n);
    ASSERT_EQ(sized.Length(), unsigned(n));
    EXPECT_TRUE(sized == chunked);
  }
  EXPECT_EQ(kt_items::Count().liveBodies, bodies);
}

// Room asked for once covers that many appends after what the list held.
TEST(RPO_ListRoomTest, CountsFromWhatTheListHolds) {
  List list(2);
  for (const char* text : {"a", "b", "c"}) list.Append(kt_items::Handle(text));
  RPO_ListRoom<List> room(list);
  room.ahead(5);  // the three items are carried over once here
  const long before = kt_items::Count().assignments;
  for (int i = 0; i < 5; ++i) {
    room.ahead(1);
    list.Append(kt_items::Handle(std::to_string(i)));
  }
  EXPECT_EQ(kt_items::Count().assignments - before, 5);
  std::string items;
  for (unsigned i = 0; i < list.Length(); ++i) items += list[i].Text();
  EXPECT_EQ(items, "abc01234");
}

}  // namespace
