// Guards the chunked ring array: slot layout through growth, wrap-around
// and shrinking; the chunk-size change after Preallocate that once let an
// insertion overwrite an item; refused out-of-contract calls; which item
// operators are used; and a seeded random run against std::deque.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "kt_tinspect.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define VELO_KT_SYMBOLIZE 1
#endif
#endif

using kt_items::Handle;
using kt_items::Str;
typedef KT_TDynamic<int, KT_CUnmanaged> IntArray;
typedef KT_TDynamic<Str, KT_CUnmanaged> StrArray;
typedef KT_TDynamicInspector<int, KT_CUnmanaged> IntIn;
typedef KT_TDynamicInspector<Str, KT_CUnmanaged> StrIn;

namespace {

std::vector<int> Items(const IntArray& a) {
  std::vector<int> v;
  for (unsigned int i = 0; i < a.Length(); ++i) v.push_back(a[i]);
  return v;
}

std::string Items(const StrArray& a) {
  std::string s;
  for (unsigned int i = 0; i < a.Length(); ++i) s += a[i].Text();
  return s;
}

// Ring fields as "F L C".
std::string Ring(const IntArray& a) {
  return std::to_string(IntIn::F(a)) + " " + std::to_string(IntIn::L(a)) + " " +
         std::to_string(IntIn::C(a));
}
std::string Ring(const StrArray& a) {
  return std::to_string(StrIn::F(a)) + " " + std::to_string(StrIn::L(a)) + " " +
         std::to_string(StrIn::C(a));
}

IntArray Filled(unsigned int chunk, int n) {
  IntArray a(chunk);
  for (int i = 0; i < n; ++i) a.Append(i);
  return a;
}

}  // namespace

class KT_TDynamicTest : public KT_TrackedTest {};

TEST_F(KT_TDynamicTest, DefaultArrayIsEmptyWithChunkZero) {
  IntArray a;
  EXPECT_EQ(a.Length(), 0u);
  EXPECT_EQ(a.ChunkSize(), 0u);
  a.Clear();
  EXPECT_EQ(Ring(a), "0 0 0");
}

TEST_F(KT_TDynamicTest, GrowsByOneChunkWhenFull) {
  IntArray a = Filled(8, 8);
  EXPECT_EQ(Ring(a), "1 8 8");
  a.Append(8);
  EXPECT_EQ(Ring(a), "1 9 16");
  EXPECT_EQ(IntIn::Chunks(a), 2u);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(KT_TDynamicTest, FrontInsertWrapsToTheLastSlot) {
  StrArray a(8);
  a.Append("a");
  a.Append("b");
  a.Insert("z");
  EXPECT_EQ(Ring(a), "8 2 8");
  EXPECT_EQ(Items(a), "zab");
  EXPECT_EQ(StrIn::Slot(a, 7).Text(), "z");
  EXPECT_EQ(a.First().Text(), "z");
  EXPECT_EQ(a.Last().Text(), "b");
}

TEST_F(KT_TDynamicTest, RemovalsShrinkByWholeChunks) {
  IntArray one(8);
  one.Append(1);
  one.Remove(0);
  EXPECT_EQ(Ring(one), "0 0 0");  // the last removal releases the storage

  IntArray nine = Filled(8, 9);
  nine.Remove(4);
  EXPECT_EQ(Ring(nine), "1 8 8");
  EXPECT_EQ(Items(nine), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));

  IntArray two = Filled(8, 2);
  two.Remove(1);  // a tie moves the front part
  EXPECT_EQ(Ring(two), "2 2 8");
  EXPECT_EQ(Items(two), (std::vector<int>{0}));
}

TEST_F(KT_TDynamicTest, IndexedInsertAndAppendPositions) {
  struct Case {
    const char* what;
    int op;  // 0 Insert(x, i), 1 Append(x, i)
    unsigned int index;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"insert at 0", 0, 0, {9, 0, 1, 2}},
      {"insert in the middle", 0, 2, {0, 1, 9, 2}},
      {"insert at Length appends", 0, 3, {0, 1, 2, 9}},
      {"append after 0", 1, 0, {0, 9, 1, 2}},
      {"append after the last", 1, 2, {0, 1, 2, 9}},
  };
  for (const Case& c : cases) {
    IntArray a = Filled(4, 3);
    if (c.op == 0)
      a.Insert(9, c.index);
    else
      a.Append(9, c.index);
    EXPECT_EQ(Items(a), c.want) << c.what;
  }
}

// Every indexed edit of a ring wrapped at each possible point, with the
// item going into either run, against the same edit of a std::deque.
TEST_F(KT_TDynamicTest, IndexedEditsAcrossTheWrap) {
  for (unsigned int front = 0; front <= 6; ++front) {
    for (unsigned int index = 0; index <= 6; ++index) {
      for (int op = 0; op < 3; ++op) {
        IntArray a(8);
        std::deque<int> model;
        for (int v = 10; v < 16 - static_cast<int>(front); ++v) {
          a.Append(v);
          model.push_back(v);
        }
        for (unsigned int k = 0; k < front; ++k) {
          a.Insert(-static_cast<int>(k));
          model.push_front(-static_cast<int>(k));
        }
        ASSERT_EQ(a.Length(), 6u);
        if (op == 0 && index <= 6) {
          a.Insert(99, index);
          model.insert(model.begin() + index, 99);
        } else if (op == 1 && index < 6) {
          a.Append(99, index);
          model.insert(model.begin() + index + 1, 99);
        } else if (op == 2 && index < 6) {
          a.Remove(index);
          model.erase(model.begin() + index);
        }
        EXPECT_EQ(Items(a), std::vector<int>(model.begin(), model.end()))
            << "front " << front << " index " << index << " op " << op;
      }
    }
  }
}

TEST_F(KT_TDynamicTest, LocationSearchesFromTheStart) {
  IntArray a(4);
  for (int v : {5, 7, 5, 7}) a.Append(v);
  EXPECT_EQ(a.Location(7, 0), 1);
  EXPECT_EQ(a.Location(7, 2), 3);
  EXPECT_EQ(a.Location(5, 3), -1);
  EXPECT_EQ(a.Location(5, a.Length()), -1);
  EXPECT_EQ(a.Location(6, 0), -1);
}

TEST_F(KT_TDynamicTest, EqualityIgnoresChunkSizeAndCapacity) {
  IntArray a = Filled(2, 5), b = Filled(32, 5);
  b.Preallocate(100);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.Replace(4, 40);
  EXPECT_TRUE(a != b);
  b.Remove(4);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(IntArray() == IntArray(8));
}

TEST_F(KT_TDynamicTest, AssignmentAndCopyKeepTheirOwnChunkSize) {
  IntArray source = Filled(8, 3);
  source.Insert(-1);  // wrapped source: the copy comes out straight
  IntArray copy(source);
  EXPECT_EQ(copy.ChunkSize(), 8u);
  EXPECT_EQ(Ring(copy), "1 4 8");
  EXPECT_EQ(Items(copy), (std::vector<int>{-1, 0, 1, 2}));

  IntArray target(3);
  target = source;
  EXPECT_EQ(target.ChunkSize(), 3u);
  EXPECT_EQ(Ring(target), "1 4 6");
  EXPECT_EQ(Items(target), Items(source));

  const IntArray& same = target;
  target = same;
  EXPECT_EQ(Items(target), Items(source));

  IntArray emptyWithStorage(4);
  emptyWithStorage.Preallocate(10);
  target = emptyWithStorage;
  EXPECT_EQ(target.Length(), 0u);
  EXPECT_EQ(Ring(target), "0 0 0");
}

TEST_F(KT_TDynamicTest, PreallocateSetsExactlyTheChunksAsked) {
  IntArray a(32);
  a.Preallocate(100);
  EXPECT_EQ(Ring(a), "0 0 128");
  for (int i = 0; i < 10; ++i) a.Append(i);
  a.Preallocate(20);  // fewer chunks than held
  EXPECT_EQ(Ring(a), "1 10 32");
  a.Preallocate(10);  // not above Length: nothing
  a.Preallocate(3);
  EXPECT_EQ(Ring(a), "1 10 32");
  EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Preallocate, then a larger chunk size on the still empty array: the
// storage stays at 8 slots while chunk arithmetic says one chunk of 16
// holds nine items. Growth must still make room.
TEST_F(KT_TDynamicTest, ChunkChangeAfterPreallocateKeepsEveryItem) {
  StrArray a(8);
  a.Preallocate(8);
  a.SetChunkSize(16);
  for (int i = 0; i < 9; ++i) a.Insert(std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(a.Length(), 9u);
  EXPECT_EQ(Items(a), "ihgfedcba");
  EXPECT_EQ(StrIn::C(a), 16u);

  StrArray target(8);
  target.Preallocate(8);
  target.SetChunkSize(16);
  StrArray twelve(4);
  for (int i = 0; i < 12; ++i) twelve.Append(std::string(1, static_cast<char>('A' + i)));
  target = twelve;  // must not write twelve items into eight slots
  EXPECT_EQ(Items(target), "ABCDEFGHIJKL");
  EXPECT_EQ(StrIn::C(target), 16u);
}

// Out-of-contract calls are refused without touching memory outside the
// storage; reads answer a default item that writes cannot change.
TEST_F(KT_TDynamicTest, OutOfContractCallsAreRefused) {
  IntArray a = Filled(4, 3);
  const std::vector<int> before = Items(a);
  a.Remove(3);
  a.Replace(7, 1);
  a.Append(9, 3);
  a.Insert(9, 4);
  EXPECT_EQ(Items(a), before);
  EXPECT_EQ(Ring(a), "1 3 4");

  a.ItemAt(10) = 42;
  EXPECT_EQ(a.ItemAt(10), 0);
  EXPECT_EQ(a[3], 0);

  IntArray empty(4);
  EXPECT_EQ(empty.First(), 0);
  EXPECT_EQ(empty.Last(), 0);
  empty.Remove(0);
  EXPECT_EQ(Ring(empty), "0 0 0");
  empty.Insert(5, 7);  // the index is ignored on an empty array
  IntArray other(4);
  other.Append(6, 9);
  EXPECT_EQ(Items(empty), (std::vector<int>{5}));
  EXPECT_EQ(Items(other), (std::vector<int>{6}));
}

TEST_F(KT_TDynamicTest, ZeroChunkSizeGrowsOneSlotAtATime) {
  IntArray a;
  for (int i = 0; i < 5; ++i) a.Insert(i);
  a.Preallocate(7);
  IntArray b;
  b = a;
  EXPECT_EQ(a.ChunkSize(), 0u);
  EXPECT_EQ(Items(a), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(IntIn::C(a), 7u);
  EXPECT_EQ(Items(b), Items(a));
  a.Remove(0);
  EXPECT_EQ(IntIn::C(a), 4u);
}

// An argument that lives in the array's own storage survives the growth
// that frees it and the shifts that overwrite its slot.
TEST_F(KT_TDynamicTest, ArgumentsFromTheSameArray) {
  StrArray a(2);
  a.Append("p");
  a.Append("q");
  a.Insert(a[1]);  // full: grows
  EXPECT_EQ(Items(a), "qpq");
  a.Insert(a[0], 2);
  EXPECT_EQ(Items(a), "qpqq");
  a.Append(a.First(), 0);
  EXPECT_EQ(Items(a), "qqpqq");
  a.Replace(2, a[2]);
  EXPECT_EQ(Items(a), "qqpqq");
}

// With room left, an append or a front insert assigns the one new item and
// moves nothing, also when that item is one of the array's own.
TEST_F(KT_TDynamicTest, InsertionWithRoomAssignsOnlyTheNewItem) {
  StrArray a(8);
  a.Append("p");
  a.Append("q");
  const long before = kt_items::Count().assignments;
  a.Append(a[0]);
  a.Insert(a.Last());
  EXPECT_EQ(kt_items::Count().assignments - before, 2);
  EXPECT_EQ(Items(a), "ppqp");  // the front item wrapped into the last slot
  EXPECT_EQ(Ring(a), "8 3 8");
}

TEST_F(KT_TDynamicTest, ArrayEqualityUsesNotEqualAndLocationUsesEqual) {
  typedef kt_items::EqNe E;
  KT_TDynamic<E, KT_CUnmanaged> a(4), b(4);
  for (int v : {1, 2, 3}) {
    E e;
    e.value = v;
    a.Append(e);
    b.Append(e);
  }
  E::EqCalls() = E::NeCalls() = 0;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(E::NeCalls(), 3);
  EXPECT_EQ(E::EqCalls(), 0);
  E three;
  three.value = 3;
  E::NeCalls() = 0;
  EXPECT_EQ(a.Location(three, 0), 2);
  EXPECT_EQ(E::EqCalls(), 3);
  EXPECT_EQ(E::NeCalls(), 0);
}

TEST_F(KT_TDynamicTest, FailedGrowthLeavesTheArrayAsItWas) {
  typedef kt_items::Throwing X;
  KT_TDynamic<X, KT_CUnmanaged> a(2);
  a.Append(X(1));
  a.Insert(X(0));  // wrapped and full
  X::Countdown() = 1;  // the second carried item fails
  EXPECT_THROW(a.Append(X(2)), std::runtime_error);
  EXPECT_EQ(a.Length(), 2u);
  EXPECT_EQ(a[0].value, 0);
  EXPECT_EQ(a[1].value, 1);
  EXPECT_EQ((KT_TDynamicInspector<X, KT_CUnmanaged>::C(a)), 2u);
  a.Append(X(2));
  EXPECT_EQ(a[2].value, 2);
}

// Growth fails at each of its assignments in turn (the carried items, the
// new item, an own argument among them), on a straight ring, a wrapped one
// and a zero chunk: each failure leaves the items and the room as they
// were, frees what it made (the fixture counts them), and the array goes
// on working.
TEST_F(KT_TDynamicTest, EveryFailedAssignmentOfAGrowthLeavesTheArrayAsItWas) {
  typedef kt_items::Throwing X;
  typedef KT_TDynamic<X, KT_CUnmanaged> XArray;
  const auto values = [](const XArray& a) {
    std::string s;
    for (unsigned int i = 0; i < a.Length(); ++i) s += std::to_string(a[i].value);
    return s;
  };
  struct Layout {
    const char* name;
    unsigned int chunk;
    bool wrapped;
  };
  const Layout layouts[] = {{"straight", 2, false}, {"wrapped", 2, true}, {"chunk 0", 0, false}};
  const std::function<void(XArray&)> ops[] = {
      [](XArray& a) { a.Append(X(9)); },
      [](XArray& a) { a.Insert(X(9)); },
      [](XArray& a) { a.Append(a.First()); },
      [](XArray& a) { a.Insert(a.Last()); },
      [](XArray& a) { a.Preallocate(5); },
      [](XArray& a) { a.Insert(X(9), 0); },
      [](XArray& a) { a.Insert(X(9), 2); },
      [](XArray& a) { a.Append(X(9), 1); },
      [](XArray& a) { a.Insert(a.Last(), 0); },
      [](XArray& a) { a.Append(a.First(), 1); },
  };
  for (const Layout& l : layouts) {
    for (unsigned int op = 0; op < sizeof ops / sizeof *ops; ++op) {
      for (int k = 0;; ++k) {
        SCOPED_TRACE(std::string(l.name) + ", operation " + std::to_string(op) + ", failing " +
                     std::to_string(k));
        XArray a(l.chunk);
        if (l.wrapped) {
          a.Append(X(2));
          a.Insert(X(1));
        } else {
          a.Append(X(1));
          a.Append(X(2));
        }
        const unsigned int capacity = KT_TDynamicInspector<X, KT_CUnmanaged>::C(a);
        X::Countdown() = k;
        bool threw = false;
        try {
          ops[op](a);
        } catch (const std::runtime_error&) {
          threw = true;
        }
        X::Countdown() = -1;
        if (!threw) break;
        EXPECT_EQ(values(a), "12");
        EXPECT_EQ((KT_TDynamicInspector<X, KT_CUnmanaged>::C(a)), capacity);
        a.Append(X(3));
        EXPECT_EQ(values(a), "123");
      }
    }
  }
}

// At either end, also by index, an item whose copy fails is not added: no
// stale slot becomes an item.
TEST_F(KT_TDynamicTest, FailedCopyAtEitherEndAddsNothing) {
  typedef kt_items::Throwing X;
  KT_TDynamic<X, KT_CUnmanaged> a(4);
  a.Append(X(1));
  a.Append(X(2));
  a.Remove(1);  // slot 2 keeps the value 2
  X::Countdown() = 0;
  EXPECT_THROW(a.Append(X(3)), std::runtime_error);
  X::Countdown() = 0;
  EXPECT_THROW(a.Insert(X(0)), std::runtime_error);
  X::Countdown() = 0;
  EXPECT_THROW(a.Insert(X(0), 0), std::runtime_error);
  X::Countdown() = 0;
  EXPECT_THROW(a.Append(X(3), 0), std::runtime_error);
  ASSERT_EQ(1u, a.Length());
  EXPECT_EQ(1, a.First().value);
  EXPECT_EQ(1, a.Last().value);
}

// An argument from the array's own storage is read before the storage it
// lives in goes: when its copy fails, nothing changes and whatever was
// made for it is freed (the fixture's live count sees it otherwise).
TEST_F(KT_TDynamicTest, FailedCopyOfAnOwnArgumentAddsNothing) {
  typedef kt_items::Throwing X;
  KT_TDynamic<X, KT_CUnmanaged> a(2);
  a.Append(X(1));
  a.Append(X(2));  // full: the next append grows
  X::Countdown() = 0;
  EXPECT_THROW(a.Append(a[0]), std::runtime_error);
  X::Countdown() = 0;
  EXPECT_THROW(a.Insert(a[1], 1), std::runtime_error);
  ASSERT_EQ(2u, a.Length());
  EXPECT_EQ(1, a[0].value);
  EXPECT_EQ(2, a[1].value);
  EXPECT_EQ((KT_TDynamicInspector<X, KT_CUnmanaged>::C(a)), 2u);
}

// Middle edits, the front part moving and the back part, on a straight
// ring and a wrapped one: items whose move cannot throw (as a text that
// owns its bytes) shift in place, others whose copy may throw take a new
// block; the items come out the same either way.
template <class T>
std::string MiddleEdits(bool wrapped, bool& newBlock) {
  typedef KT_TDynamicInspector<T, KT_CUnmanaged> In;
  KT_TDynamic<T, KT_CUnmanaged> a(8);
  for (int v : {3, 4, 5, 6}) a.Append(T(v));
  if (wrapped) {
    a.Insert(T(2));
    a.Insert(T(1));
  } else {
    a.Insert(T(2), 0);
    a.Insert(T(1), 0);
  }
  newBlock = false;
  const std::function<void(KT_TDynamic<T, KT_CUnmanaged>&)> edits[] = {
      [](KT_TDynamic<T, KT_CUnmanaged>& x) { x.Insert(T(7), 1); },
      [](KT_TDynamic<T, KT_CUnmanaged>& x) { x.Append(T(8), 4); },
      [](KT_TDynamic<T, KT_CUnmanaged>& x) { x.Remove(2); },
      [](KT_TDynamic<T, KT_CUnmanaged>& x) { x.Remove(4); },
  };
  for (const auto& edit : edits) {
    const T* block = &In::Slot(a, 0);
    edit(a);
    newBlock = newBlock || &In::Slot(a, 0) != block;
  }
  std::string s;
  for (unsigned int i = 0; i < a.Length(); ++i) s += std::to_string(a[i].value) + " ";
  return s;
}

TEST_F(KT_TDynamicTest, MiddleEditsShiftInPlaceWhereNoStepCanThrow) {
  static_assert(!std::is_nothrow_copy_assignable<kt_items::Sliding>::value, "copies may throw");
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "straight");
    bool moved, copied;
    EXPECT_EQ(MiddleEdits<kt_items::Sliding>(wrapped, moved), "1 7 3 4 5 6 ");
    EXPECT_EQ(MiddleEdits<kt_items::Throwing>(wrapped, copied), "1 7 3 4 5 6 ");
    EXPECT_FALSE(moved);
    EXPECT_TRUE(copied);
  }
}

TEST_F(KT_TDynamicTest, HandleBodiesAreSharedAndReleased) {
  Handle h("body");
  {
    KT_TDynamic<Handle, KT_CUnmanaged> a(4);
    for (int i = 0; i < 6; ++i) a.Append(h);
    EXPECT_EQ(h.Refs(), 7);
    KT_TDynamic<Handle, KT_CUnmanaged> copy(a);
    EXPECT_EQ(h.Refs(), 13);
    a.Clear();
    EXPECT_EQ(h.Refs(), 7);
  }
  EXPECT_EQ(h.Refs(), 1);
}

// A seeded random run of every operation against std::deque, checking the
// items and the ring's bookkeeping after each step.
template <class T, class Make>
void RandomRun(unsigned int chunk, unsigned int seed, Make make) {
  typedef KT_TDynamicInspector<T, KT_CUnmanaged> In;
  std::mt19937 rng(seed);
  KT_TDynamic<T, KT_CUnmanaged> a(chunk);
  std::deque<T> model;
  auto pick = [&](unsigned int bound) { return static_cast<unsigned int>(rng() % bound); };
  for (int step = 0; step < 1500; ++step) {
    const unsigned int n = a.Length();
    const unsigned int op = pick(100);
    const T item = make(static_cast<int>(rng() % 50));
    bool removal = false;
    if (op < 20) {
      a.Append(item);
      model.push_back(item);
    } else if (op < 38) {
      a.Insert(item);
      model.push_front(item);
    } else if (op < 50) {
      const unsigned int b = pick(n + 1);
      a.Insert(item, b);
      model.insert(model.begin() + b, item);
    } else if (op < 60 && n) {
      const unsigned int i = pick(n);
      a.Append(item, i);
      model.insert(model.begin() + i + 1, item);
    } else if (op < 88 && n) {
      const unsigned int i = pick(n);
      a.Remove(i);
      model.erase(model.begin() + i);
      removal = true;
    } else if (op < 93 && n) {
      const unsigned int i = pick(n);
      a.Replace(i, item);
      model[i] = item;
    } else if (op < 96) {
      a.Preallocate(pick(2 * n + 3));
    } else if (op < 97) {
      a.Clear();
      model.clear();
    } else {
      KT_TDynamic<T, KT_CUnmanaged> copy(a);
      KT_TDynamic<T, KT_CUnmanaged> other(chunk + 1);
      other = copy;
      ASSERT_TRUE(other == a);
    }
    const unsigned int len = a.Length();
    ASSERT_EQ(len, model.size()) << "step " << step;
    // A search from any start, wherever the ring wraps.
    const unsigned int start = pick(len + 1);
    int want = -1;
    for (unsigned int i = start; i < len; ++i)
      if (model[i] == item) {
        want = static_cast<int>(i);
        break;
      }
    ASSERT_EQ(a.Location(item, start), want) << "step " << step;
    for (unsigned int i = 0; i < len; ++i) ASSERT_TRUE(a[i] == model[i]) << "step " << step;
    const unsigned int f = In::F(a), l = In::L(a), c = In::C(a);
    ASSERT_EQ(c, In::Chunks(a) * chunk);
    ASSERT_EQ(f == 0, len == 0);
    if (len) {
      ASSERT_TRUE(f >= 1 && f <= c && l >= 1 && l <= c);
      ASSERT_EQ(len, f <= l ? l - f + 1 : c - f + l + 1);
      ASSERT_TRUE(a.First() == model.front());
      ASSERT_TRUE(a.Last() == model.back());
    }
    if (removal) {
      ASSERT_EQ(In::Chunks(a), (len + chunk - 1) / chunk) << "not shrunk";
    }
  }
}

TEST_F(KT_TDynamicTest, RandomRunAgainstDeque) {
  for (unsigned int chunk : {1u, 2u, 3u, 8u, 32u}) {
    SCOPED_TRACE(chunk);
    RandomRun<int>(chunk, 11 + chunk, [](int v) { return v; });
    RandomRun<Handle>(chunk, 23 + chunk, [](int v) { return Handle(std::to_string(v)); });
    RandomRun<Str>(chunk, 37 + chunk, [](int v) { return Str(std::to_string(v)); });
    RandomRun<kt_items::Uuid>(chunk, 41 + chunk,
                              [](int v) { return kt_items::Uuid::From(static_cast<unsigned>(v)); });
    static kt_items::Observer observers[50];
    RandomRun<kt_items::ObserverPtr>(chunk, 53 + chunk,
                                     [](int v) -> kt_items::ObserverPtr { return &observers[v]; });
  }
}

// The shipped build reports nothing, whichever contract a caller breaks.
TEST_F(KT_TDynamicTest, OutOfContractCallsAreSilent) {
  testing::internal::CaptureStderr();
  IntArray a = Filled(4, 2);
  a[5];
  a.Remove(9);
  a.SetChunkSize(2);
  IntArray().Append(1);
  KT_TDynamicMap<int, int, 8, KT_CUnmanaged> m(4u);
  m.Bind(1, 1);  // no hash function yet
  m.ValueOf(2);
  m.ItemAt(8, 0);
  KT_TUnboundedStack<int, KT_CUnmanaged> s;
  s.Pop();
  s.Top();
  KT_TUnbounded<int, KT_CUnmanaged>().Location(0, 5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

#ifdef VELO_KT_SYMBOLIZE
// The templates are compiled in these tests, whose own code has no line
// tables under the sanitizers: a report's frame in a template still names
// its header and line (tests/containers/CMakeLists.txt).
TEST(KT_TDynamicReport, AFrameInATemplateNamesItsLine) {
  void (IntArray::*append)(const int&) = &IntArray::Append;
  uintptr_t pc;  // a non-virtual member's pointer starts with its address
  static_assert(sizeof(append) >= sizeof(pc), "member pointer layout");
  std::memcpy(&pc, &append, sizeof(pc));
  char where[512] = "";
  // The runtime takes a return address: one past the function's start.
  __sanitizer_symbolize_pc(reinterpret_cast<void*>(pc + 1), "%L", where, sizeof(where));
  EXPECT_NE(std::string(where).find("kt_tdynamic.h:"), std::string::npos) << where;
}
#endif
