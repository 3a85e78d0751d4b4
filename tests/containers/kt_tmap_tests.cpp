// Guards the hash table and the maps: refused bindings leave everything
// unchanged, bucket order (newest first; copies keep it, generic copies
// reverse it), searches that compare only keys of the same whole hash and
// still find every key after a new hash function, the two meanings of map
// equality, which chunk sizes a copy takes, the bucket-by-bucket iterator
// across mutation, the chunk-size change after Preallocate, and seeded
// random runs against std::unordered_map.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "kt_tinspect.h"

using kt_items::Handle;
using kt_items::Str;
using kt_items::Uuid;

namespace {

// Shared by the tests of this file and advanced only by Identity, so a test that counts sets it to
// 0 right before the calls it measures.
int hashCalls = 0;
unsigned int Identity(const int& k) {
  ++hashCalls;
  return static_cast<unsigned int>(k);
}
// Mirrors the buckets of Identity for keys from 0 up: 5 goes to 7 - 5 = 2, and 3, 11 and 19 go to
// 7 - 3 = 4. Results stay within 0 to 7, so keys of one bucket also share their whole hash here.
unsigned int Reversed(const int& k) { return 7u - static_cast<unsigned int>(k) % 8u; }
// Other whole hashes, the same buckets as Identity.
unsigned int PlusEight(const int& k) { return static_cast<unsigned int>(k) + 8u; }

typedef KT_TDynamic<int, KT_CUnmanaged> IntArray;
// Each of the 8 buckets is a pair of parallel arrays: the value of the key at position i of
// ItemBucket(b) sits at position i of ValueBucket(b).
typedef KT_TTable<int, int, 8, IntArray, IntArray> IntTable;
typedef KT_TDynamicMap<int, int, 8, KT_CUnmanaged> IntMap;

// Pairs are bound in list order, so the last pair of a bucket ends up in front. Bind's answer is
// dropped here: a key listed twice would silently keep its first value.
IntTable Table(std::initializer_list<std::pair<int, int>> pairs) {
  IntTable t(Identity);
  // A bare table takes its chunk sizes array by array, while the maps below are given one size in
  // their constructor.
  for (unsigned int b = 0; b < 8; ++b) {
    t.ItemBucket(b)->SetChunkSize(2);
    t.ValueBucket(b)->SetChunkSize(2);
  }
  for (const auto& p : pairs) t.Bind(p.first, p.second);
  return t;
}

// Storage order, so index 0 is the newest binding of the bucket.
std::vector<int> Keys(const IntArray* a) {
  std::vector<int> v;
  for (unsigned int i = 0; i < a->Length(); ++i) v.push_back(a->ItemAt(i));
  return v;
}

// Keys in walking order.
template <class K, class V>
std::vector<K> Walk(const KT_TMap<K, V>& m) {
  std::vector<K> v;
  // The iterator goes through the buckets from 0 up. CurrentItem is null once the walk is done, so
  // IsDone has to be asked before each dereference.
  for (KT_TMapActiveIterator<K, V> it(m); !it.IsDone(); it.Next()) v.push_back(*it.CurrentItem());
  return v;
}

// Counts the calls of its hooks; the counters are mutable because the map's hooks are const. The
// using declaration is needed for assignment from a KT_TMap, since the assignment operator the
// compiler declares for this class would otherwise hide the inherited ones.
class HookedMap : public IntMap {
 public:
  using IntMap::operator=;
  HookedMap() : IntMap(4u) { SetHashFunction(Identity); }
  void Lock() const override { ++locks; }
  void Unlock() const override { ++unlocks; }
  mutable int locks = 0;
  mutable int unlocks = 0;
};

}  // namespace

class KT_TTableTest : public KT_TrackedTest {};

TEST_F(KT_TTableTest, RefusedOperationsChangeNothing) {
  // Both keys fall in bucket 1, and so does 17, so the refused Unbind has to search a filled
  // bucket and miss. The cases run on this one table in turn, and any change would carry over to
  // the next.
  IntTable t = Table({{1, 10}, {9, 90}});
  struct Case {
    const char* what;
    int (*op)(IntTable&);
  };
  const Case cases[] = {
      {"Bind of a bound key", [](IntTable& x) { return x.Bind(1, 11); }},
      {"Rebind of an unbound key", [](IntTable& x) { return x.Rebind(2, 20); }},
      {"Unbind of an unbound key", [](IntTable& x) { return x.Unbind(17); }},
  };
  for (const Case& c : cases) {
    // A fresh snapshot for each case. Table equality ignores the order within a bucket, which is
    // why the key order is checked on its own below.
    const IntTable before(t);
    EXPECT_EQ(c.op(t), 0) << c.what;
    EXPECT_EQ(t.Extent(), 2u) << c.what;
    EXPECT_TRUE(t == before) << c.what;
    EXPECT_EQ(Keys(t.ItemBucket(1)), (std::vector<int>{9, 1})) << c.what;
  }
  EXPECT_EQ(t.ValueOf(1), 10);  // the first value stays
  EXPECT_EQ(t.Rebind(1, 11), 1);
  EXPECT_EQ(t.ValueOf(1), 11);
  EXPECT_EQ(t.Extent(), 2u);
  EXPECT_EQ(t.Unbind(1), 1);
  EXPECT_FALSE(t.IsBound(1));
  EXPECT_EQ(t.Extent(), 1u);
}

TEST_F(KT_TTableTest, BucketIsTheHashModuloBucketsNewestFirst) {
  // 3 % 8 and 11 % 8 are both 3, so the two bindings share a bucket, and the value array must show
  // the same order as the key array.
  IntTable t = Table({{3, 30}, {11, 110}});
  EXPECT_EQ(Keys(t.ItemBucket(3)), (std::vector<int>{11, 3}));
  EXPECT_EQ(Keys(t.ValueBucket(3)), (std::vector<int>{110, 30}));
  for (unsigned int b = 0; b < 8; ++b) {
    if (b != 3) {
      EXPECT_EQ(t.ItemBucket(b)->Length(), 0u);
    }
  }

  KT_TTable<Str, int, 8, KT_TDynamic<Str, KT_CUnmanaged>, IntArray> s(kt_items::StrHash);
  s.ItemBucket(0)->SetChunkSize(1);
  s.ValueBucket(0)->SetChunkSize(1);
  s.Bind(Str(""), 5);  // an empty key hashes to 0
  EXPECT_EQ(s.ItemBucket(0)->Length(), 1u);
}

// A cached lookup hashes its key and searches the bucket once, where
// IsBound followed by ValueOf does both twice.
TEST_F(KT_TTableTest, LookupAnswersInOneSearch) {
  IntTable t = Table({{3, 30}, {11, 110}, {19, 190}});
  // Reset only now, because binding the three pairs has already called the hash function.
  hashCalls = 0;
  const int* found = t.Lookup(11);
  EXPECT_EQ(hashCalls, 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, 110);
  // Lookup points at the value inside the table, the very object that ValueOf refers to, not at a
  // copy.
  EXPECT_EQ(found, &t.ValueOf(11));
  EXPECT_EQ(t.Lookup(27), nullptr);  // same bucket, unbound
  EXPECT_EQ(t.Lookup(4), nullptr);   // empty bucket
  // 11 is in the middle of the bucket (19, 11, 3). Removing it must close the same gap in both
  // arrays, or 3 or 19 would be paired with another key's value.
  t.Unbind(11);
  EXPECT_EQ(t.Lookup(11), nullptr);
  EXPECT_EQ(*t.Lookup(3), 30);
  EXPECT_EQ(*t.Lookup(19), 190);
}

// A bucket keeps its keys' whole hashes and a search compares only the keys
// whose hash is the one looked for: in a chain of four, a hit compares one
// key and a miss none. A new hash function on a filled table leaves those
// hashes stale; the table then compares every key of the bucket, newest
// first, until it has been empty.
TEST_F(KT_TTableTest, ASearchComparesOnlyKeysOfTheSameWholeHash) {
  typedef kt_items::EqNe E;
  const auto value = [](const E& e) { return static_cast<unsigned int>(e.value); };
  // The hash is the value itself, so different keys never share a whole hash here and every count
  // below can be told exactly.
  KT_TTable<E, int, 8, KT_TDynamic<E, KT_CUnmanaged>, IntArray> t(value);
  for (unsigned int b = 0; b < 8; ++b) {
    t.ItemBucket(b)->SetChunkSize(2);
    t.ValueBucket(b)->SetChunkSize(2);
  }
  const auto bind = [&t] {
    for (int k : {1, 9, 17, 25}) t.Bind(E{k}, k * 10);  // all in bucket 1
  };
  // Zeroes the key type's counter, runs the operation and returns how many == calls on keys it
  // made. The values are plain ints and don't add to it.
  const auto compares = [](const std::function<void()>& op) {
    E::EqCalls() = 0;
    op();
    return E::EqCalls();
  };
  bind();
  EXPECT_EQ(compares([&] { EXPECT_EQ(t.ValueOf(E{1}), 10); }), 1) << "the oldest, last in line";
  // 33 % 8 is 1, the filled bucket, but none of the hashes 1, 9, 17 and 25 stored there is 33, so
  // no key is compared.
  EXPECT_EQ(compares([&] { EXPECT_FALSE(t.IsBound(E{33})); }), 0);

  // Adding 8 leaves each key's bucket alone but changes its whole hash. Key 1 now hashes to 9,
  // which is the hash stored for key 9: a search that still relied on the stored hashes would
  // compare the wrong key and miss 1.
  t.SetHashFunction([](const E& e) { return static_cast<unsigned int>(e.value) + 8u; });
  EXPECT_EQ(compares([&] { EXPECT_EQ(t.ValueOf(E{1}), 10); }), 4) << "stale: every key";
  EXPECT_EQ(compares([&] { EXPECT_FALSE(t.IsBound(E{33})); }), 4);
  // The empty table is the turning point: keys bound from here on are stored with hashes of the
  // new function, and a hit costs one comparison again.
  t.Clear();
  bind();
  EXPECT_EQ(compares([&] { EXPECT_EQ(t.ValueOf(E{1}), 10); }), 1) << "current again";
}

// With stale hashes every operation still finds a key that the new
// function sends to the bucket it was bound in (9 stays in bucket 1).
TEST_F(KT_TTableTest, ANewHashFunctionOnAFilledTableFindsWhatStaysInItsBucket) {
  const struct {
    const char* what;
    bool (*holds)(IntTable&);
  } cases[] = {
      {"IsBound", [](IntTable& t) { return t.IsBound(9) == 1; }},
      {"ValueOf", [](IntTable& t) { return t.ValueOf(9) == 90; }},
      {"Lookup", [](IntTable& t) { return t.Lookup(9) && *t.Lookup(9) == 90; }},
      {"Bind refused", [](IntTable& t) { return t.Bind(9, 0) == 0 && t.ValueOf(9) == 90; }},
      {"Rebind", [](IntTable& t) { return t.Rebind(9, 91) == 1 && t.ValueOf(9) == 91; }},
      {"Unbind", [](IntTable& t) { return t.Unbind(9) == 1 && !t.IsBound(9) && t.IsBound(1); }},
      {"copy", [](IntTable& t) { IntTable c(t); return c.ValueOf(9) == 90 && c == t; }},
  };
  for (const auto& c : cases) {
    // Built anew for each case, since Rebind and Unbind change it. PlusEight sends 9 to 17, still
    // bucket 1, although neither stored hash (1 and 9) is 17.
    IntTable t = Table({{1, 10}, {9, 90}});
    t.SetHashFunction(PlusEight);
    EXPECT_TRUE(c.holds(t)) << c.what;
    // Bucket 1 must hold every binding that is left: two of them, or one after Unbind.
    EXPECT_EQ(Keys(t.ItemBucket(1)).size(), t.Extent()) << c.what << ": nothing moved";
  }
}

TEST_F(KT_TTableTest, CopyKeepsBucketOrderAndEqualityIgnoresIt) {
  IntTable source = Table({{3, 30}, {11, 110}, {19, 190}, {4, 40}});
  IntTable copy(source);
  EXPECT_EQ(Keys(copy.ItemBucket(3)), (std::vector<int>{19, 11, 3}));
  // The copy was never given a chunk size; copy construction brought the 2 along.
  EXPECT_EQ(copy.ItemBucket(3)->ChunkSize(), 2u);
  EXPECT_TRUE(copy == source);

  // The same pairs in another order of binding: bucket 3 reads 3, 11, 19 instead of 19, 11, 3, yet
  // the tables are equal because keys are looked up rather than compared by position.
  IntTable reordered = Table({{19, 190}, {11, 110}, {3, 30}, {4, 40}});
  EXPECT_EQ(Keys(reordered.ItemBucket(3)), (std::vector<int>{3, 11, 19}));
  EXPECT_TRUE(reordered == source);
  reordered.Rebind(11, 0);
  EXPECT_TRUE(reordered != source);

  IntTable fewer = Table({{3, 30}});
  hashCalls = 0;
  EXPECT_FALSE(fewer == source);
  EXPECT_EQ(hashCalls, 0) << "a differing extent needs no lookup";

  const IntTable& same = source;
  // Assigns the table to itself. An assignment that emptied its target before reading the source
  // would lose all four bindings here.
  source = same;
  EXPECT_EQ(source.Extent(), 4u);
  EXPECT_EQ(Keys(source.ItemBucket(3)), (std::vector<int>{19, 11, 3}));
}

TEST_F(KT_TTableTest, TableEqualityComparesValuesWithNotEqual) {
  typedef kt_items::EqNe E;
  KT_TTable<int, E, 8, IntArray, KT_TDynamic<E, KT_CUnmanaged>> a(Identity), b(Identity);
  for (unsigned int k = 0; k < 8; ++k) {
    a.ItemBucket(k)->SetChunkSize(1);
    a.ValueBucket(k)->SetChunkSize(1);
    b.ItemBucket(k)->SetChunkSize(1);
    b.ValueBucket(k)->SetChunkSize(1);
  }
  E e;
  a.Bind(1, e);
  b.Bind(1, e);
  // Reset after the bindings, so only a == b is counted. The keys are ints, which leaves one bound
  // value and therefore exactly one != call.
  E::EqCalls() = E::NeCalls() = 0;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(E::NeCalls(), 1);
  EXPECT_EQ(E::EqCalls(), 0);
}

TEST_F(KT_TTableTest, ClearKeepsHashAndChunkSizes) {
  IntTable t = Table({{1, 1}, {2, 2}});
  t.Clear();
  EXPECT_EQ(t.Extent(), 0u);
  for (unsigned int b = 0; b < 8; ++b) EXPECT_EQ(t.ItemBucket(b)->Length(), 0u);
  EXPECT_EQ(t.ItemBucket(5)->ChunkSize(), 2u);
  // 9 landing in bucket 1 shows that Identity survived Clear; without a hash function it would go
  // to bucket 0.
  EXPECT_EQ(t.Bind(9, 9), 1);
  EXPECT_EQ(Keys(t.ItemBucket(1)), (std::vector<int>{9}));
}

// A value whose copy fails, in a binding or in a table copy, leaves no key
// behind and no stray value: every bucket's arrays stay parallel, and a
// failed copy leaves the target's own bindings.
TEST_F(KT_TTableTest, FailedValueCopyKeepsTheBucketParallel) {
  typedef kt_items::Throwing X;
  typedef KT_TTable<int, X, 8, IntArray, KT_TDynamic<X, KT_CUnmanaged>> XTable;
  // Compares lengths only. One key without its value, or one value without its key, makes the two
  // arrays of that bucket differ.
  const auto parallel = [](const XTable& t) {
    for (unsigned int b = 0; b < 8; ++b)
      if (t.ItemBucket(b)->Length() != t.ValueBucket(b)->Length()) return false;
    return true;
  };
  const auto ready = [](XTable& t) {
    for (unsigned int b = 0; b < 8; ++b) {
      t.ItemBucket(b)->SetChunkSize(2);
      t.ValueBucket(b)->SetChunkSize(2);
    }
  };
  XTable source(Identity), copy(Identity);
  ready(source);
  ready(copy);
  source.Bind(1, X(10));
  // Countdown is the number of value copies that still succeed before one throws: at 0 the very
  // next copy fails. It fires once, so the later Bind of 9 goes through without a reset.
  X::Countdown() = 0;
  EXPECT_THROW(source.Bind(9, X(90)), std::runtime_error);  // same bucket, no growth
  EXPECT_EQ(1u, source.Extent());
  EXPECT_FALSE(source.IsBound(9));
  EXPECT_TRUE(parallel(source));
  EXPECT_EQ(10, source.ValueOf(1).value);

  source.Bind(9, X(90));
  // Gives the target a binding of its own, so that the failed assignment has something to lose.
  copy.Bind(3, X(30));
  // The source holds two values, so the failure comes halfway through its bucket. The target's old
  // contents must therefore not be given up until every value has been copied.
  X::Countdown() = 1;  // the second value copied fails: the copy keeps its own
  EXPECT_THROW(copy = source, std::runtime_error);
  EXPECT_EQ(1u, copy.Extent());
  EXPECT_TRUE(parallel(copy));
  EXPECT_EQ(30, copy.ValueOf(3).value);
  EXPECT_FALSE(copy.IsBound(1));
  EXPECT_FALSE(copy.IsBound(9));
}

TEST_F(KT_TTableTest, OutOfContractUseStaysInBounds) {
  IntTable noHash;
  for (unsigned int b = 0; b < 8; ++b) noHash.ItemBucket(b)->SetChunkSize(1);
  for (unsigned int b = 0; b < 8; ++b) noHash.ValueBucket(b)->SetChunkSize(1);
  EXPECT_EQ(noHash.Bind(5, 50), 1);  // without a hash function: bucket 0
  EXPECT_EQ(Keys(noHash.ItemBucket(0)), (std::vector<int>{5}));
  EXPECT_EQ(noHash.ValueOf(5), 50);
  IntTable copy;
  copy = noHash;
  EXPECT_EQ(copy.Extent(), 1u);

  IntTable t = Table({{1, 10}});
  // A key bound to 0 would give the same answer, so ValueOf alone can't tell whether a key is
  // bound; IsBound or Lookup can.
  EXPECT_EQ(t.ValueOf(2), 0);  // unbound: the default value
  // Valid bucket numbers are 0 to 7. Any other gets a null pointer, which a caller has to check
  // before use.
  EXPECT_EQ(t.ItemBucket(8), nullptr);
  EXPECT_EQ(t.ValueBucket(100), nullptr);
}

class KT_TMapTest : public KT_TrackedTest {};

TEST_F(KT_TMapTest, IteratorEdges) {
  IntMap empty(4u);
  empty.SetHashFunction(Identity);
  KT_TMapActiveIterator<int, int> none(empty);
  EXPECT_TRUE(none.IsDone());
  // Next tells whether there is a current item after the step, so on a finished walk it keeps
  // answering false and the current pointers stay null.
  EXPECT_FALSE(none.Next());
  EXPECT_EQ(none.CurrentItem(), nullptr);
  EXPECT_EQ(none.CurrentValue(), nullptr);
  none.Reset();
  EXPECT_TRUE(none.IsDone());

  IntMap last(4u);
  last.SetHashFunction(Identity);
  // 7 and 15 both fall in bucket 7, the last one, so the walk must end after this bucket instead
  // of stepping on to a bucket 8.
  last.Bind(7, 70);
  last.Bind(15, 150);
  KT_TMapActiveIterator<int, int> it(last);
  ASSERT_FALSE(it.IsDone());
  EXPECT_EQ(*it.CurrentItem(), 15);  // newest first
  EXPECT_EQ(*it.CurrentValue(), 150);
  EXPECT_TRUE(it.Next());
  EXPECT_EQ(*it.CurrentItem(), 7);
  EXPECT_FALSE(it.Next());
  EXPECT_TRUE(it.IsDone());
  EXPECT_FALSE(it.Next());
  EXPECT_EQ(it.CurrentValue(), nullptr);
  it.Reset();
  EXPECT_EQ(*it.CurrentItem(), 15);
}

TEST_F(KT_TMapTest, TheTwoEqualities) {
  IntMap a(4u), b(4u);
  a.SetHashFunction(Identity);
  b.SetHashFunction(Identity);
  a.Bind(1, 10);
  b.Bind(1, 99);
  // The static type of the left operand chooses the operator: through the base reference 10 and 99
  // don't matter, while a == b on the same two objects compares them.
  const KT_TMap<int, int>& asMap = a;
  EXPECT_TRUE(asMap == b) << "through KT_TMap: keys only";
  EXPECT_FALSE(a == b) << "between dynamic maps: keys and values";
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(asMap != b);
  // Now both maps hold one binding with the value 10 but under different keys, so even the
  // keys-only form must tell them apart.
  b.Unbind(1);
  b.Bind(2, 10);
  EXPECT_FALSE(asMap == b);
}

TEST_F(KT_TMapTest, SelfOperationsCallNoHooks) {
  HookedMap h;
  h.Bind(1, 1);
  // The reference to the base type selects the generic operators, which lock. When both sides are
  // the same object they must answer without touching the hooks.
  const KT_TMap<int, int>& self = h;
  EXPECT_TRUE(h == self);
  h = self;
  EXPECT_EQ(h.locks + h.unlocks, 0);
  EXPECT_EQ(h.Extent(), 1u);

  IntMap other(4u);
  other.SetHashFunction(Identity);
  other.Bind(2, 2);
  const KT_TMap<int, int>& otherMap = other;
  EXPECT_FALSE(h == otherMap);
  h = otherMap;
  // One Lock and Unlock pair for the comparison and one for the assignment, both on the left-hand
  // map.
  EXPECT_EQ(h.locks, 2);
  EXPECT_EQ(h.unlocks, 2);
}

TEST_F(KT_TMapTest, GenericAssignmentRebucketsAndReversesBuckets) {
  IntMap source(4u);
  source.SetHashFunction(Identity);
  for (int k : {3, 11, 19, 5}) source.Bind(k, k * 10);
  EXPECT_EQ((Walk<int, int>)(source), (std::vector<int>{19, 11, 3, 5}));

  IntMap same(2u);
  same.SetHashFunction(Identity);
  // The cast selects the generic assignment, which binds the source's items in walking order: 19,
  // then 11, then 3. Each new one goes to the front, so the bucket ends up as 3, 11, 19. The
  // target keeps its own chunk size and hash function.
  same = static_cast<const KT_TMap<int, int>&>(source);
  EXPECT_EQ((Walk<int, int>)(same), (std::vector<int>{3, 11, 19, 5}));
  EXPECT_EQ(same.ChunkSize(), 2u);

  IntMap other(2u);
  other.SetHashFunction(Reversed);
  other = static_cast<const KT_TMap<int, int>&>(source);
  // Under Reversed, 5 moves to bucket 2 and the other three to bucket 4, so 5 is now walked first.
  EXPECT_EQ((Walk<int, int>)(other), (std::vector<int>{5, 3, 11, 19}));
  EXPECT_EQ(other.ValueOf(19), 190);
  EXPECT_EQ(other.Length(2), 1u);  // 5 lands in bucket 7 - 5 = 2
}

TEST_F(KT_TMapTest, CopyTakesChunkSizesAssignmentDoesNot) {
  IntMap source(16u);
  source.SetHashFunction(Identity);
  source.Bind(1, 10);
  IntMap copy(source);
  EXPECT_EQ(copy.ChunkSize(), 16u);
  EXPECT_TRUE(copy == source);
  copy.Bind(2, 20);  // the hash function came along
  EXPECT_EQ(copy.Length(2), 1u);

  IntMap target(4u);
  // Assignment between dynamic maps brings the hash function along, unlike the generic one: target
  // never had one set, yet 9 joins 1 in bucket 1. Only the chunk size stays its own.
  target = source;
  EXPECT_EQ(target.ChunkSize(), 4u);
  EXPECT_TRUE(target == source);
  EXPECT_EQ(target.Bind(9, 90), 1);
  EXPECT_EQ(target.Length(1), 2u);
}

TEST_F(KT_TMapTest, SynonymsClearAndRehashing) {
  IntMap m(4u);
  m.SetHashFunction(Identity);
  EXPECT_EQ(m.Attach(1, 10), 1);
  EXPECT_EQ(m.Attach(1, 11), 0);
  EXPECT_TRUE(m.Exists(1));
  EXPECT_EQ(m.Cardinality(), m.Extent());
  EXPECT_EQ(m.NumberOfBuckets(), 8u);
  // ValueOf gives a reference into the map, so this writes to the bound value. ValueAt and ItemAt
  // take a bucket and a position in it.
  m.ValueOf(1) = 12;
  EXPECT_EQ(m.ValueAt(1, 0), 12);
  EXPECT_EQ(m.ItemAt(1, 0), 1);

  m.SetHashFunction(Reversed);  // moves nothing
  EXPECT_EQ(m.Length(1), 1u);
  EXPECT_FALSE(m.IsBound(1)) << "looked for in bucket 6 now";
  m.Purge();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.ChunkSize(), 4u);
  m.Bind(1, 1);
  EXPECT_EQ(m.Length(6), 1u) << "the new hash function stays";
  m.Clear();
  EXPECT_TRUE(m.IsEmpty());

  // Out-of-range buckets count as empty, and a bad bucket or position reads as the default item or
  // value, here 0.
  EXPECT_EQ(m.Length(8), 0u);
  EXPECT_EQ(m.ItemAt(9, 0), 0);
  EXPECT_EQ(m.ValueAt(0, 5), 0);
}

TEST_F(KT_TMapTest, MutationDuringAWalkStaysInBounds) {
  KT_TDynamicMap<int, Handle, 8, KT_CUnmanaged> m(2u);
  m.SetHashFunction(Identity);
  for (int k = 0; k < 24; ++k) m.Bind(k, Handle(std::to_string(k)));
  int visits = 0;
  // Which keys get visited after a change isn't promised here, only that each stop shows a live
  // item and that the walk ends.
  for (KT_TMapActiveIterator<int, Handle> it(m); !it.IsDone(); it.Next()) {
    // Copied out of the map, because the Unbind below may remove the item that CurrentItem points
    // at.
    const int k = *it.CurrentItem();
    EXPECT_FALSE(it.CurrentValue()->Text().empty());
    if (k % 3 == 0) m.Unbind(k);
    // The bound of 100 keeps added keys from adding more: only 0, 5, 10, 15 and 20 can bring in a
    // new one.
    if (k % 5 == 0 && k < 100) m.Bind(k + 100, Handle("new"));
    ASSERT_LT(++visits, 100);
  }
  EXPECT_GT(visits, 0);
}

// Preallocate gives every bucket one chunk of 4; a larger chunk size set
// afterwards must not let the fifth binding of a bucket overwrite one.
TEST_F(KT_TMapTest, ChunkChangeAfterPreallocateKeepsEveryBinding) {
  KT_TDynamicMap<int, Handle, 8, KT_CUnmanaged> m(4u);
  m.SetHashFunction(Identity);
  m.Preallocate(4);
  m.SetChunkSize(8);
  // The keys 3, 11, up to 67 all fall in bucket 3. Its chunk of 4 is full at length 4, although 4
  // is no multiple of the new size 8, so growth can't be decided from the length and the chunk
  // size alone.
  for (int i = 0; i < 9; ++i) m.Bind(3 + 8 * i, Handle(std::to_string(i)));
  EXPECT_EQ(m.Extent(), 9u);
  EXPECT_EQ(m.Length(3), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.ValueOf(3 + 8 * i).Text(), std::to_string(i));
}

TEST_F(KT_TMapTest, ClassAllocationAndDeletionThroughTheBase) {
  KT_TMap<int, Handle>* p = new KT_TDynamicMap<int, Handle, 32, KT_CUnmanaged>(2u);
  p->SetHashFunction(Identity);
  p->Bind(1, Handle("one"));
  // Deletes a derived map through a base pointer, which needs a virtual destructor in KT_TMap for
  // the buckets and handles to be released.
  delete p;
}

// A seeded random run against std::unordered_map, with the instance
// shapes the libraries use.
template <class K, class V, unsigned int B, class MakeK, class MakeV, class KeyHash>
void RandomRun(unsigned int chunk, unsigned int (*hash)(const K&), MakeK makeK, MakeV makeV,
               unsigned int seed) {
  // A fixed seed repeats the same steps in every run. A failed ASSERT returns from this function
  // only, so the calling test goes on with its next run.
  std::mt19937 rng(seed);
  KT_TDynamicMap<K, V, B, KT_CUnmanaged> m(chunk);
  m.SetHashFunction(hash);
  std::unordered_map<K, V, KeyHash> model;
  for (int step = 0; step < 2000; ++step) {
    // 300 possible keys over 2000 steps make keys recur, so each operation meets both bound and
    // unbound ones.
    const int kn = static_cast<int>(rng() % 300);
    const K key = makeK(kn);
    const V value = makeV(static_cast<int>(rng() % 1000));
    const bool bound = model.count(key) != 0;
    switch (rng() % 6) {
      case 0:
      case 1:
        ASSERT_EQ(m.Bind(key, value), !bound);
        // emplace leaves an existing entry alone, just as Bind refuses a bound key.
        model.emplace(key, value);
        break;
      case 2:
        ASSERT_EQ(m.Rebind(key, value), bound);
        if (bound) model.at(key) = value;
        break;
      case 3:
        ASSERT_EQ(m.Unbind(key), bound);
        model.erase(key);
        break;
      case 4: {
        ASSERT_EQ(m.IsBound(key), bound);
        const V* found = m.Lookup(key);
        ASSERT_EQ(found != nullptr, bound);
        if (bound) {
          ASSERT_TRUE(m.ValueOf(key) == model.at(key));
          ASSERT_EQ(found, &m.ValueOf(key));
        }
        break;
      }
      default:
        if (rng() % 20 == 0) {
          KT_TDynamicMap<K, V, B, KT_CUnmanaged> copy(m);
          ASSERT_TRUE(copy == m);
        }
    }
    ASSERT_EQ(m.Extent(), model.size());
  }
  unsigned int walked = 0, bucket = 0;
  for (KT_TMapActiveIterator<K, V> it(m); !it.IsDone(); it.Next(), ++walked) {
    // The bucket number may repeat or rise during the walk but never fall; bucket holds that of
    // the item before.
    ASSERT_GE(hash(*it.CurrentItem()) % B, bucket) << "buckets in order";
    bucket = hash(*it.CurrentItem()) % B;
    ASSERT_TRUE(model.at(*it.CurrentItem()) == *it.CurrentValue());
  }
  ASSERT_EQ(walked, model.size());
}

// Adapts the hash function for std::unordered_map, which wants a function object type where the
// map under test takes a function pointer.
struct StrKeyHash {
  size_t operator()(const Str& s) const { return kt_items::StrHash(s); }
};
// Twelve whole hashes over eight buckets: distinct keys share a whole hash,
// and buckets hold keys of several.
unsigned int FewHashes(const Str& s) { return kt_items::StrHash(s) % 12u; }
struct UuidKeyHash {
  size_t operator()(const Uuid& u) const { return kt_items::UuidHash(u); }
};

TEST_F(KT_TMapTest, RandomRunAgainstUnorderedMap) {
  auto str = [](int n) { return Str("tag" + std::to_string(n)); };
  auto handle = [](int n) { return Handle(std::to_string(n)); };
  auto uuid = [](int n) { return Uuid::From(static_cast<std::uint64_t>(n) * 977u); };
  RandomRun<Str, Handle, 8, decltype(str), decltype(handle), StrKeyHash>(2, kt_items::StrHash, str,
                                                                         handle, 1);
  RandomRun<Str, Str, 8, decltype(str), decltype(str), StrKeyHash>(8, kt_items::StrHash, str, str,
                                                                   2);
  RandomRun<Str, Handle, 32, decltype(str), decltype(handle), StrKeyHash>(32, kt_items::StrHash,
                                                                          str, handle, 3);
  RandomRun<Uuid, Handle, 256, decltype(uuid), decltype(handle), UuidKeyHash>(
      128, kt_items::UuidHash, uuid, handle, 4);
  // With hashes 0 to 11, buckets 0 to 3 each serve two whole hashes (3 and 11 both go to bucket 3)
  // and buckets 4 to 7 one.
  RandomRun<Str, Handle, 8, decltype(str), decltype(handle), StrKeyHash>(3, FewHashes, str,
                                                                         handle, 5);
}
