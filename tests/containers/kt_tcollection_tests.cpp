// Guards the collections: the generic equality and assignment across
// concrete types, their hooks on every way out, the iterator across
// mutation, the chunk size kept by an assignment target, and a seeded
// random run through the abstract interface against std::vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kt_tinspect.h"

using kt_items::Handle;
using kt_items::Str;
// Runs the dynamic collection both directly and through references to its abstract base. The casts
// to KT_TCollection matter: they make overload resolution pick the generic comparison and
// assignment instead of the concrete ones. VectorCollection supplies a second concrete type for
// those generic forms, and HookedCollection counts the lock calls they make. Make and Items turn
// vectors into collections and back, so that contents compare in one line. The last test repeats
// each change on a std::vector and compares the two after every step.
typedef KT_TDynamicCollection<int, KT_CUnmanaged> IntColl;
typedef KT_TDynamicCollection<Str, KT_CUnmanaged> StrColl;

namespace {

// A second concrete collection, so the generic forms are seen to cross
// concrete types.
template <class T>
class VectorCollection : public KT_TCollection<T> {
 public:
  using KT_TCollection<T>::operator=;
  // Public, so that a test can set or read the items without going through the interface it is
  // checking.
  std::vector<T> v;
  const T& operator[](unsigned int i) const override { return v[i]; }
  T& operator[](unsigned int i) override { return v[i]; }
  void Clear() override { v.clear(); }
  void Insert(const T& x) override { v.insert(v.begin(), x); }
  void Insert(const T& x, unsigned int i) override { v.insert(v.begin() + i, x); }
  void Append(const T& x) override { v.push_back(x); }
  // Appending at i places the item after i, hence the + 1; Insert places it before i.
  void Append(const T& x, unsigned int i) override { v.insert(v.begin() + i + 1, x); }
  void Remove(unsigned int i) override { v.erase(v.begin() + i); }
  void Replace(unsigned int i, const T& x) override { v[i] = x; }
  unsigned int Length() const override { return static_cast<unsigned int>(v.size()); }
  int IsEmpty() const override { return v.empty(); }
  const T& First() const override { return v.front(); }
  T& First() override { return v.front(); }
  const T& Last() const override { return v.back(); }
  T& Last() override { return v.back(); }
  int Location(const T& x) const override {
    for (unsigned int i = 0; i < v.size(); ++i)
      if (v[i] == x) return static_cast<int>(i);
    return -1;
  }
  void Purge() override { v.clear(); }
  void Add(const T& x) override { v.push_back(x); }
  unsigned int Cardinality() const override { return static_cast<unsigned int>(v.size()); }
  // The pointer goes stale once the vector reallocates or shifts its items.
  const T* ItemAt(unsigned int i) const override { return &v[i]; }
};

// Counts its hook calls.
template <class T>
class HookedCollection : public KT_TDynamicCollection<T, KT_CUnmanaged> {
 public:
  using KT_TDynamicCollection<T, KT_CUnmanaged>::operator=;
  HookedCollection() : KT_TDynamicCollection<T, KT_CUnmanaged>(4) {}
  void Lock() const override { ++locks; }
  void Unlock() const override { ++unlocks; }
  // Mutable because the hooks are const and still have to count.
  mutable int locks = 0;
  mutable int unlocks = 0;
};

template <class C>
std::vector<int> Items(const C& c) {
  std::vector<int> v;
  for (unsigned int i = 0; i < c.Length(); ++i) v.push_back(c[i]);
  return v;
}

// The copy constructor takes over the chunk size, so the result has the chunk asked for even if
// the return copies.
IntColl Make(unsigned int chunk, std::vector<int> items) {
  IntColl c(chunk);
  for (int v : items) c.Add(v);
  return c;
}

}  // namespace

class KT_TCollectionTest : public KT_TrackedTest {};

TEST_F(KT_TCollectionTest, ChunkSizeIsZeroUntilSet) {
  IntColl c;
  EXPECT_EQ(c.ChunkSize(), 0u);
  c.SetChunkSize(16);
  EXPECT_EQ(c.ChunkSize(), 16u);
  c.Add(1);
  typedef KT_TDynamicInspector<int, KT_CUnmanaged> In;
  // Looks into the inner array: a single item already takes a whole chunk of 16 slots.
  EXPECT_EQ(In::C(In::Items(c)), 16u);
}

TEST_F(KT_TCollectionTest, SynonymsAndBasicOperations) {
  IntColl a(4), b(4);
  a.Add(1);
  b.Append(1);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Length(), a.Cardinality());
  a.Insert(0);
  EXPECT_EQ(a.First(), 0);
  EXPECT_EQ(a.Last(), 1);
  // Starting from {0, 1}, this gives {0, 5, 1}, the append after index 0 gives {0, 6, 5, 1}, and
  // the replace turns the last item into 9.
  a.Insert(5, 1);
  a.Append(6, 0);
  a.Replace(3, 9);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 6, 5, 9}));
  a.Remove(1);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 5, 9}));
  EXPECT_EQ(*a.ItemAt(2), 9);

  IntColl dup = Make(4, {3, 7, 3});
  EXPECT_EQ(dup.Location(3), 0);
  EXPECT_EQ(dup.Location(8), -1);

  dup.Purge();
  a.Clear();
  EXPECT_TRUE(dup.IsEmpty() && a.IsEmpty());
  EXPECT_EQ(dup.Length() + a.Length(), 0u);
}

TEST_F(KT_TCollectionTest, CopyIsIndependent) {
  IntColl source = Make(8, {1, 2, 3});
  IntColl copy(source);
  EXPECT_EQ(copy.ChunkSize(), 8u);
  // Each side is changed once, so shared storage would show up in one of the two lists.
  copy.Remove(0);
  source.Append(4);
  EXPECT_EQ(Items(copy), (std::vector<int>{2, 3}));
  EXPECT_EQ(Items(source), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(KT_TCollectionTest, IteratorEdges) {
  IntColl empty(4);
  KT_TCollectionActiveIterator<int> none(empty);
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(none.CurrentItem(), nullptr);
  EXPECT_FALSE(none.Next());

  IntColl c = Make(4, {1, 2});
  KT_TCollectionActiveIterator<int> it(c);
  EXPECT_EQ(*it.CurrentItem(), 1);
  EXPECT_TRUE(it.Next());
  // Next tells whether an item is current after the step. With two items the second call runs off
  // the end, and CurrentItem then answers null until Reset.
  EXPECT_FALSE(it.Next());
  EXPECT_EQ(it.CurrentItem(), nullptr);
  it.Reset();
  EXPECT_EQ(*it.CurrentItem(), 1);
  *it.CurrentItem() = 10;  // the non-const form writes through
  EXPECT_EQ(c[0], 10);
}

TEST_F(KT_TCollectionTest, IteratorSeesMutationDuringTheWalk) {
  IntColl c = Make(2, {1, 2, 3});
  std::vector<int> seen;
  // The 4 lands at index 3 and is removed while the walk stands at index 2, so it never reaches
  // the list. CurrentItem is asked again each time instead of being kept in a pointer, because a
  // change to the collection may move its storage.
  for (KT_TCollectionActiveIterator<int> it(c); !it.IsDone(); it.Next()) {
    seen.push_back(*it.CurrentItem());
    if (*it.CurrentItem() == 1) c.Add(4);     // appended: visited
    if (*it.CurrentItem() == 3) c.Remove(3);  // removed ahead: the walk ends
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(KT_TCollectionTest, GenericAssignmentCrossesTypesAndKeepsChunkSize) {
  VectorCollection<int> v;
  v.v = {4, 5, 6};
  IntColl c(3);
  // This item must be gone after the assignment, which replaces the contents and does not add to
  // them.
  c.Add(99);
  KT_TCollection<int>& asBase = c;
  asBase = v;
  EXPECT_EQ(Items(c), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(c.ChunkSize(), 3u);
  const KT_TCollection<int>& same = c;
  // Both names refer to c, so clearing the target before reading the source would lose the three
  // items.
  asBase = same;
  EXPECT_EQ(Items(c), (std::vector<int>{4, 5, 6}));

  VectorCollection<int> back;
  // Compiles because VectorCollection brings in the base's operator=; its implicit one would hide
  // that and accept only another VectorCollection.
  back = c;
  EXPECT_EQ(back.v, (std::vector<int>{4, 5, 6}));

  IntColl target(5);
  target = static_cast<const KT_TCollection<int>&>(c);
  EXPECT_EQ(target.ChunkSize(), 5u);
  target = Make(2, {7});  // the concrete assignment keeps the chunk size too
  EXPECT_EQ(target.ChunkSize(), 5u);
  EXPECT_EQ(Items(target), (std::vector<int>{7}));
}

TEST_F(KT_TCollectionTest, GenericEquality) {
  typedef kt_items::EqNe E;
  KT_TDynamicCollection<E, KT_CUnmanaged> a(4), b(4);
  VectorCollection<E> v;
  const KT_TCollection<E>& av = a;
  EXPECT_TRUE(av == v);  // both empty
  for (int x : {1, 2}) {
    E e;
    e.value = x;
    a.Add(e);
    // Inserting at the front gives v the order 2, 1 while a holds 1, 2.
    v.v.insert(v.v.begin(), e);
  }
  EXPECT_FALSE(av == v);  // reordered
  EXPECT_TRUE(av != v);
  std::reverse(v.v.begin(), v.v.end());
  EXPECT_TRUE(av == v);
  b.Add(v.v[0]);
  // The counters are shared by all items of this type, so they are cleared right before the
  // comparison under test.
  E::EqCalls() = E::NeCalls() = 0;
  EXPECT_FALSE(av == static_cast<const KT_TCollection<E>&>(b));
  EXPECT_EQ(E::EqCalls() + E::NeCalls(), 0) << "lengths differ: no item compared";
  EXPECT_TRUE(av == av);
}

TEST_F(KT_TCollectionTest, HooksOnThisCollectionOnlyOnEveryWayOut) {
  HookedCollection<int> h;
  HookedCollection<int> other;
  other.Add(1);
  // The comparisons run for their hooks; what they return is checked elsewhere.
  (void)(h == static_cast<const KT_TCollection<int>&>(other));  // unequal lengths
  // Leaves h equal to other, so the comparison below has to go through the items instead of
  // stopping at the lengths.
  h = static_cast<const KT_TCollection<int>&>(other);
  (void)(h == static_cast<const KT_TCollection<int>&>(other));  // equal
  // Two comparisons and one assignment make three pairs. The operand on the right gets no hook
  // call, and neither does the Add made on it.
  EXPECT_EQ(h.locks, 3);
  EXPECT_EQ(h.unlocks, 3);
  EXPECT_EQ(other.locks + other.unlocks, 0);
  (void)(h == static_cast<const KT_TCollection<int>&>(h));
  h = static_cast<const KT_TCollection<int>&>(h);
  EXPECT_EQ(h.locks, 3) << "self-operations call no hook";

  typedef kt_items::Throwing X;
  HookedCollection<X> target;
  KT_TDynamicCollection<X, KT_CUnmanaged> source(4);
  source.Add(X(1));
  source.Add(X(2));
  // Makes the very next item assignment throw, so the copy fails on its first item. It is set
  // after the source is filled, or the Add calls would throw.
  X::Countdown() = 0;
  EXPECT_THROW(target = static_cast<const KT_TCollection<X>&>(source), std::runtime_error);
  EXPECT_EQ(target.locks, 1);
  // The lock must be released when the exception leaves the assignment.
  EXPECT_EQ(target.unlocks, 1);
}

TEST_F(KT_TCollectionTest, ChunkChangeAfterPreallocateKeepsEveryItem) {
  StrColl c(4);
  c.Preallocate(4);
  // Four slots exist, but by the new chunk size one chunk would hold all six items; growth has to
  // go by the real room.
  c.SetChunkSize(8);
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) c.Insert(s);
  ASSERT_EQ(c.Length(), 6u);
  std::string all;
  for (unsigned int i = 0; i < c.Length(); ++i) all += c[i].Text();
  EXPECT_EQ(all, "fedcba");
}

TEST_F(KT_TCollectionTest, ClassAllocationAndDeletionThroughTheBase) {
  KT_TCollection<Handle>* p = new KT_TDynamicCollection<Handle, KT_CUnmanaged>(2);
  p->Add(Handle("x"));
  p->Add(Handle("y"));
  // Deletes through a base pointer, which needs a virtual destructor to release the two handles.
  delete p;
  alignas(KT_TDynamicCollection<int, KT_CUnmanaged>) unsigned char
      place[sizeof(KT_TDynamicCollection<int, KT_CUnmanaged>)];
  // A class that declares its own operator new hides the global placement form, so such a class
  // must offer placement itself for this line to compile.
  IntColl* q = new (place) IntColl(2);
  q->Add(1);
  // The storage is a local array, so only the destructor runs; delete would try to free stack
  // memory.
  q->~IntColl();
}

TEST_F(KT_TCollectionTest, RandomRunThroughTheInterfaceAgainstVector) {
  for (unsigned int chunk : {1u, 3u, 32u}) {
    std::mt19937 rng(chunk * 7 + 1);
    KT_TDynamicCollection<Handle, KT_CUnmanaged> concrete(chunk);
    KT_TCollection<Handle>& c = concrete;
    std::vector<Handle> model;
    for (int step = 0; step < 1000; ++step) {
      const unsigned int n = c.Length();
      // Just 40 different texts, so duplicates are common and Location often finds a match.
      const Handle h(std::to_string(rng() % 40));
      switch (rng() % 7) {
        case 0:
          c.Add(h);
          model.push_back(h);
          break;
        case 1:
          c.Insert(h);
          model.insert(model.begin(), h);
          break;
        case 2: {
          // The + 1 allows inserting at the very end and keeps the divisor above zero when the
          // collection is empty.
          const unsigned int b = rng() % (n + 1);
          c.Insert(h, b);
          model.insert(model.begin() + b, h);
          break;
        }
        // Two of seven draws remove and three add, so the collection shrinks often but grows over
        // the run.
        case 3:
        case 4:
          if (n) {
            const unsigned int i = rng() % n;
            c.Remove(i);
            model.erase(model.begin() + i);
          }
          break;
        case 5: {
          int want = -1;
          // The want < 0 condition stops at the first match, the one Location must answer.
          for (unsigned int i = 0; i < model.size() && want < 0; ++i)
            if (model[i] == h) want = static_cast<int>(i);
          ASSERT_EQ(c.Location(h), want);
          break;
        }
        default: {
          KT_TDynamicCollection<Handle, KT_CUnmanaged> copy(1);
          // Here c is a base reference, so this is the generic assignment, into a target with
          // chunk size 1.
          copy = c;
          ASSERT_TRUE(copy == c);
        }
      }
      ASSERT_EQ(c.Length(), model.size());
      unsigned int i = 0;
      for (KT_TCollectionActiveIterator<Handle> it(c); !it.IsDone(); it.Next(), ++i)
        ASSERT_TRUE(*it.CurrentItem() == model[i]) << "step " << step;
      // Catches an iterator that stops early, which the loop above would not notice.
      ASSERT_EQ(i, model.size());
    }
  }
}
