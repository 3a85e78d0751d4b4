// Handle lists and the string list: item bodies counted through copies and
// clears, self-assignment, equality, positional inserts and the const ends,
// the walk reading the length at every step, and the load-time nil list.
#include <gtest/gtest.h>

#include <string>

#include "gcl_counting_body.h"
#include "gcl_handle.h"
#include "gcl_integer_list.h"
#include "gcl_os_group_list.h"
#include "gcl_os_user_list.h"
#include "gcl_string_list.h"
#include "gcl_test_string.h"
#include "rpo_list_base.h"
#include "rpo_list_base_active_iterator.h"

namespace {

struct Counted : GCL_Handle<CountingBody> {
  explicit Counted(int v) : GCL_Handle<CountingBody>(new CountingBody(v)) {}
};

typedef RPO_ListBase<Counted> CountedList;

TEST(GclList, ItemBodiesAreCountedThroughCopiesAndClears) {
  CountingBody::destroyed = 0;
  Counted a(1), b(2);
  {
    CountedList list(4);
    list.Append(a);
    list.Add(b);
    list.Insert(b);
    EXPECT_EQ(2, a.body()->reference_count());
    EXPECT_EQ(3, b.body()->reference_count());
    {
      CountedList copy(list);
      EXPECT_EQ(3, a.body()->reference_count());
      EXPECT_EQ(5, b.body()->reference_count());
      EXPECT_TRUE(copy == list);
    }
    EXPECT_EQ(2, a.body()->reference_count());
    list.Remove(0);
    EXPECT_EQ(a, list.First());
    list.Purge();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(1, a.body()->reference_count());
    list.Add(Counted(3));
    EXPECT_EQ(0, CountingBody::destroyed);
  }
  EXPECT_EQ(1, CountingBody::destroyed);  // the body only the list held
}

TEST(GclList, AssignmentEqualityAndLookups) {
  CountedList list(2), other(8);
  for (int v : {5, 6, 7}) list.Append(Counted(v));
  CountedList& same = list;
  list = same;
  ASSERT_EQ(3u, list.Length());
  EXPECT_TRUE(list == list);
  EXPECT_FALSE(list != list);
  EXPECT_FALSE(other == list);
  other = list;
  EXPECT_TRUE(other == list);
  EXPECT_EQ(2u, other.ChunkSize());  // a copy of the other's collection
  other.Replace(1, Counted(9));
  EXPECT_FALSE(other == list);
  EXPECT_EQ(9, other[1].body()->value);
  EXPECT_EQ(6, list.ItemAt(1).body()->value);
  EXPECT_EQ(5, list.First().body()->value);
  EXPECT_EQ(7, list.Last().body()->value);
  EXPECT_EQ(2, list.Location(Counted(7)));
  EXPECT_EQ(-1, list.Location(Counted(4)));
  EXPECT_EQ(3u, list.Cardinality());
}

std::string values(const CountedList& list) {
  std::string out;
  for (unsigned i = 0; i < list.Length(); ++i) out += char('0' + list.ItemAt(i).body()->value);
  return out;
}

// The positional forms put the item where their index says, whichever way
// the collection's chunk wraps: Insert so that the item gets the index
// (Length() appends), Append right after the item at the index. On an
// empty list the index does not matter.
TEST(GclList, PositionalInsertAndAppendOnEveryLayout) {
  const struct {
    bool append;
    unsigned index;
    const char *after;  // the items 1 2 3 with 9 placed
  } cases[] = {
      {false, 0, "9123"}, {false, 1, "1923"}, {false, 2, "1293"}, {false, 3, "1239"},
      {true, 0, "1923"},  {true, 1, "1293"},  {true, 2, "1239"},
  };
  Counted nine(9);
  for (bool wrapped : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.append ? "Append " : "Insert ") + std::to_string(c.index) +
                   (wrapped ? " wrapped" : ""));
      CountedList list(2);
      GCL_StringList strings(2);  // the instance the library exports
      for (int v : {1, 2, 3}) {
        int at = wrapped ? 4 - v : v;
        if (wrapped) {
          list.Insert(Counted(at));
          strings.Insert(GCL_String(std::to_string(at).c_str()));
        } else {
          list.Append(Counted(at));
          strings.Append(GCL_String(std::to_string(at).c_str()));
        }
      }
      if (c.append) {
        list.Append(nine, c.index);
        strings.Append(GCL_String("9"), c.index);
      } else {
        list.Insert(nine, c.index);
        strings.Insert(GCL_String("9"), c.index);
      }
      EXPECT_EQ(c.after, values(list));
      EXPECT_EQ(c.after, joined(strings));
      EXPECT_EQ(2, nine.body()->reference_count());  // the list holds one
    }
  }
  EXPECT_EQ(1, nine.body()->reference_count());
  CountedList empty(4);
  empty.Insert(nine, 5);
  EXPECT_EQ("9", values(empty));
  CountedList other(4);
  other.Append(nine, 7);
  EXPECT_EQ("9", values(other));
}

// The const ends are the items themselves, as the others are.
TEST(GclList, ConstFirstAndLastAreTheEndItems) {
  CountedList list(2);
  for (int v : {4, 5, 6}) list.Insert(Counted(v));
  const CountedList &same = list;
  EXPECT_EQ(6, same.First().body()->value);
  EXPECT_EQ(4, same.Last().body()->value);
  EXPECT_EQ(&list.First(), &same.First());
  EXPECT_EQ(&list[2], &same.Last());
  const GCL_StringList words = [] {
    GCL_StringList l(2);
    l.Append(GCL_String("only"));
    return l;
  }();
  EXPECT_STREQ("only", words.First().c_str());
  EXPECT_EQ(&words.First(), &words.Last());
}

TEST(GclList, ListWithoutChunkTakesOneBeforeItsFirstItem) {
  CountedList list;
  EXPECT_EQ(0u, list.ChunkSize());
  list.SetChunkSize(16);
  list.Preallocate(40);
  list.Append(Counted(1));
  EXPECT_EQ(16u, list.ChunkSize());
  EXPECT_EQ(1u, list.Length());
}

// An int chunk below 1 counts as 1: -1 must not become a 4-billion-slot
// chunk that the first item would try to allocate.
TEST(GclList, IntChunkSizesBelowOneCountAsOne) {
  const struct {
    int given;
    unsigned used;
  } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {5, 5}};
  for (const auto& c : cases) {
    GCL_StringList strings(c.given);
    GCL_IntegerList integers(c.given);
    GCL_OSUserList users(c.given);
    GCL_OSGroupList groups(c.given);
    EXPECT_EQ(c.used, strings.ChunkSize()) << c.given;
    EXPECT_EQ(c.used, integers.ChunkSize()) << c.given;
    EXPECT_EQ(c.used, users.ChunkSize()) << c.given;
    EXPECT_EQ(c.used, groups.ChunkSize()) << c.given;
    strings.Append(GCL_String("a"));
    integers.Append(7);
    users.Append(GCL_OSUser());
    groups.Append(GCL_OSGroup());
    EXPECT_EQ(1u, strings.Length());
    EXPECT_EQ(1u, integers.Length());
    EXPECT_EQ(1u, users.Length());
    EXPECT_EQ(1u, groups.Length());
  }
}

TEST(GclList, IteratorReadsTheLengthAtEveryStep) {
  GCL_StringList empty(4);
  GCL_StringListIterator none(empty);
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(nullptr, none.CurrentItem());
  EXPECT_FALSE(none.Next());

  GCL_StringList list(4);
  list.Append(GCL_String("a"));
  list.Append(GCL_String("b"));
  std::string seen;
  for (GCL_StringListIterator it(list); !it.IsDone(); it.Next()) {
    seen += it.CurrentItem()->c_str();
    if (seen == "a") list.Append(GCL_String("c"));  // reached
  }
  EXPECT_EQ("abc", seen);

  GCL_StringListIterator it(list);
  it.Next();
  list.Remove(2);
  list.Remove(1);
  EXPECT_TRUE(it.IsDone());  // shortened under the walk
  EXPECT_EQ(nullptr, it.CurrentItem());
  it.Reset();
  EXPECT_FALSE(it.IsDone());
  EXPECT_FALSE(it.Next());  // the last item
  EXPECT_TRUE(it.IsDone());
}

TEST(GclList, StringItemsAreHandedBackAsStrings) {
  GCL_StringList list(3);
  list.Append(GCL_String("x"));
  list.Insert(GCL_String("w"));
  list[1].append("y");
  EXPECT_EQ("wxy", joined(list));
  EXPECT_EQ(0, list.Location(GCL_String("w")));
}

TEST(GclList, NilIsEmptyWithChunk32) {
  EXPECT_TRUE(GCL_StringList::nil.IsEmpty());
  EXPECT_EQ(32u, GCL_StringList::nil.ChunkSize());
}

}  // namespace
