// Guards the linked list and the stacks: the cached position after every
// edit (it must always be the node at the cached index), the cached match
// that Location may answer, top-down stack order through the generic forms
// with their hooks on the other stack, refused out-of-contract calls, and a
// seeded random run against std::list.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <random>
#include <string>

#include "kt_tinspect.h"

using kt_items::Handle;
using kt_items::Str;
typedef KT_TUnbounded<Str, KT_CUnmanaged> StrList;
typedef KT_TUnboundedStack<Str, KT_CUnmanaged> StrStack;
typedef KT_TUnboundedInspector<Str, KT_CUnmanaged> In;

namespace {

StrList List(const std::string& items) {
  StrList l;
  for (char c : items) l.Append(std::string(1, c));
  return l;
}

std::string Items(const StrList& l) {
  std::string s;
  for (unsigned int i = 0; i < l.Length(); ++i) s += l[i].Text();
  return s;
}

std::string TopDown(const KT_TStack<Str>& s) {
  std::string out;
  for (KT_TStackActiveIterator<Str> it(s); !it.IsDone(); it.Next()) out += it.CurrentItem()->Text();
  return out;
}

// The last character pushed is the top: Stack("abc") has c on top and walks as "cba".
StrStack Stack(const std::string& pushed) {
  StrStack s;
  for (char c : pushed) s.Push(std::string(1, c));
  return s;
}

// Counts its hooks; they are not const.
class HookedStack : public StrStack {
 public:
  using StrStack::operator=;
  void Lock() override { ++locks; }
  void Unlock() override { ++unlocks; }
  int locks = 0;
  int unlocks = 0;
};

// Equal by path only, like a check-in record.
struct ByPath {
  Str path;
  int dbid = 0;
  bool operator==(const ByPath& o) const { return path == o.path; }
};

}  // namespace

class KT_TUnboundedTest : public KT_TrackedTest {};

TEST_F(KT_TUnboundedTest, PushPopTopAndTopDownWalk) {
  StrStack s = Stack("abc");
  EXPECT_EQ(s.Top().Text(), "c");
  EXPECT_EQ(s.ItemAt(0).Text(), "c");
  EXPECT_EQ(s.ItemAt(2).Text(), "a");
  EXPECT_EQ(s.Depth(), 3u);
  EXPECT_EQ(TopDown(s), "cba");
  s.Pop();
  EXPECT_EQ(s.Top().Text(), "b");
  // Add goes to the end away from the top, so z comes out last, where Push would have made it the
  // top.
  s.Add("z");  // to the bottom
  EXPECT_EQ(TopDown(s), "baz");

  StrStack one = Stack("a");
  // Taking the only item must leave a stack that can be filled again, which the Push of q below
  // checks.
  one.Pop();
  EXPECT_TRUE(one.IsEmpty());
  KT_TStackActiveIterator<Str> none(one);
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(none.CurrentItem(), nullptr);
  EXPECT_FALSE(none.Next());
  one.Push("q");
  EXPECT_EQ(TopDown(one), "q");
}

TEST_F(KT_TUnboundedTest, GenericFormsKeepOrderAndHookTheOtherStack) {
  HookedStack source;
  for (const char* x : {"a", "b", "c"}) source.Push(x);
  StrStack target = Stack("xy");
  KT_TStack<Str>& asBase = target;
  // Both sides are taken as KT_TStack, which selects the generic assignment. Simply pushing the
  // source's items in walking order would turn the stack over and give "abc".
  asBase = source;
  EXPECT_EQ(TopDown(target), "cba");
  EXPECT_TRUE(asBase == source);
  EXPECT_EQ(source.locks, 2);
  EXPECT_EQ(source.unlocks, 2);

  target.Pop();
  EXPECT_FALSE(asBase == source);  // counts differ
  target.Push("x");
  EXPECT_FALSE(asBase == source);  // same count, other item
  EXPECT_TRUE(asBase != source);
  // Three more comparisons make three more pairs. The one settled by differing counts locks as
  // well, so every early answer has to pass through Unlock.
  EXPECT_EQ(source.locks, 5);
  EXPECT_EQ(source.unlocks, 5);

  HookedStack self;
  const KT_TStack<Str>& selfRef = self;
  self = selfRef;
  EXPECT_TRUE(self == selfRef);
  EXPECT_EQ(self.locks + self.unlocks, 0);
}

TEST_F(KT_TUnboundedTest, ConcreteEqualityAndCopies) {
  // c holds the same items in another order and is unequal: stacks compare position by position,
  // unlike tables.
  StrStack a = Stack("abc"), b = Stack("abc"), c = Stack("acb");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(a != Stack("ab"));
  StrStack copy(a);
  // The copy has its own nodes, so popping a must not show in it.
  a.Pop();
  EXPECT_EQ(TopDown(copy), "cba");
  copy = a;
  EXPECT_EQ(TopDown(copy), "ba");

  KT_TUnboundedStack<ByPath, KT_CUnmanaged> x, y;
  ByPath p;
  p.path = "/vob/f";
  p.dbid = 1;
  x.Push(p);
  p.dbid = 2;
  y.Push(p);
  EXPECT_TRUE(x == y) << "compared by path only";
}

TEST_F(KT_TUnboundedTest, IndexedEdits) {
  struct Case {
    const char* want;
    void (*edit)(StrList&);
  };
  // Insert puts the item before the given position and Append after it: at 1 they give axbc and
  // abxc. Append also takes 3, the length, as the end of the list.
  const Case cases[] = {
      {"axbc", [](StrList& l) { l.Insert("x", 1); }},
      {"abxc", [](StrList& l) { l.Append("x", 1); }},
      {"abcx", [](StrList& l) { l.Append("x", 3); }},
      {"xabc", [](StrList& l) { l.Insert("x", 0); }},
      {"xbc", [](StrList& l) { l.Replace(0, "x"); }},
      {"abx", [](StrList& l) { l.Replace(2, "x"); }},
  };
  for (const Case& c : cases) {
    StrList l = List("abc");
    c.edit(l);
    EXPECT_EQ(Items(l), c.want);
    EXPECT_TRUE(In::Consistent(l)) << c.want;
  }
}

TEST_F(KT_TUnboundedTest, RemovalLeavesTheCacheNextToTheGap) {
  StrList l = List("abc");
  // The cache moves to the node that slid into the gap: c, now at index 1. It is inspected before
  // ItemAt, which moves the cached position itself.
  l.Remove(1);
  ASSERT_NE(In::CachedItem(l), nullptr);
  EXPECT_EQ(In::CachedItem(l)->Text(), "c");
  EXPECT_EQ(In::CachedIndex(l), 1u);
  EXPECT_EQ(l.ItemAt(1).Text(), "c");
  EXPECT_EQ(Items(l), "ac");

  StrList m = List("abc");
  // Nothing follows the removed tail, so the cache steps back to b at index 1.
  m.Remove(2);
  EXPECT_EQ(In::CachedItem(m)->Text(), "b");
  EXPECT_EQ(In::CachedIndex(m), 1u);
  EXPECT_TRUE(In::Consistent(m));

  StrList one = List("a");
  one.Remove(7);  // a one-item list is cleared whatever the position
  EXPECT_EQ(one.Length(), 0u);
}

TEST_F(KT_TUnboundedTest, LocationMayAnswerTheCachedMatch) {
  StrList l = List("aba");
  StrList fresh(l);
  EXPECT_EQ(In::CachedItem(fresh), nullptr) << "a copy's cache is empty";
  EXPECT_EQ(fresh.Length(), 3u);
  // Parks the cache on the second a. Location from 0 then answers 2 although index 0 matches too:
  // callers get some match at or after the start, not necessarily the first. The copy, with its
  // empty cache, answers 0.
  l.ItemAt(2);
  EXPECT_EQ(l.Location("a", 0), 2);
  EXPECT_EQ(fresh.Location("a", 0), 0);
  EXPECT_EQ(fresh.Location("a", 1), 2);
  EXPECT_EQ(fresh.Location("z", 0), -1);
  EXPECT_EQ(fresh.Location("a", 3), -1);
  EXPECT_EQ(Items(fresh), "aba");
}

TEST_F(KT_TUnboundedTest, OutOfContractCallsAreRefused) {
  StrStack empty;
  EXPECT_EQ(empty.Top().Text(), "");
  empty.Top() = "scribble";
  EXPECT_EQ(empty.Top().Text(), "") << "writes to the sentinel do not stick";
  empty.Pop();
  EXPECT_TRUE(empty.IsEmpty());

  StrList l = List("abc");
  // The limits differ by one: Insert already refuses the length, 3, while Append accepts it and
  // refuses 4.
  l.Insert("x", 3);
  l.Append("x", 4);
  l.Remove(3);
  l.Replace(5, "x");
  EXPECT_EQ(Items(l), "abc");
  EXPECT_EQ(l.ItemAt(3).Text(), "");
  EXPECT_EQ(l[9].Text(), "");
  EXPECT_EQ(l.Location("a", 4), -1);
  EXPECT_TRUE(In::Consistent(l));

  StrList e;
  EXPECT_EQ(e.Last().Text(), "");
  e.Insert("p", 5);  // the position is ignored on an empty list
  StrList f;
  f.Append("q", 5);
  EXPECT_EQ(Items(e) + Items(f), "pq");
}

TEST_F(KT_TUnboundedTest, ClassAllocationAndDeletionThroughTheBase) {
  // Deleted through the base pointer, so KT_TStack needs a virtual destructor for the two nodes to
  // be freed.
  KT_TStack<Handle>* s = new KT_TUnboundedStack<Handle, KT_CUnmanaged>;
  s->Push(Handle("a"));
  s->Push(Handle("b"));
  delete s;
  KT_TUnbounded<Handle, KT_CUnmanaged>* l = new KT_TUnbounded<Handle, KT_CUnmanaged>;
  l->Append(Handle("c"));
  delete l;
}

TEST_F(KT_TUnboundedTest, RandomRunAgainstStdList) {
  typedef KT_TUnboundedInspector<Handle, KT_CUnmanaged> HIn;
  std::mt19937 rng(5);
  KT_TUnbounded<Handle, KT_CUnmanaged> l;
  std::list<Handle> model;
  auto at = [&model](unsigned int i) { return std::next(model.begin(), i); };
  for (int step = 0; step < 3000; ++step) {
    const unsigned int n = l.Length();
    const Handle h(std::to_string(rng() % 30));
    // Runs from 0 to n inclusive, so the position one past the end is drawn too; each case below
    // decides whether it may be used.
    const unsigned int i = static_cast<unsigned int>(rng() % (n + 1));
    switch (rng() % 9) {
      case 0:
        l.Insert(h);
        model.push_front(h);
        break;
      case 1:
        l.Append(h);
        model.push_back(h);
        break;
      case 2:
        // Insert refuses i == n on a filled list but ignores the position on an empty one, so the
        // model inserts under just these conditions.
        if (i < n || n == 0) {
          l.Insert(h, i);
          model.insert(n ? at(i) : model.end(), h);
        }
        break;
      case 3:
        l.Append(h, i);
        model.insert(i == n ? model.end() : std::next(at(i)), h);
        break;
      case 4:
      case 5:
        // The guard matters most at length 1: Remove clears a one-item list whatever the position,
        // and the model would then differ.
        if (i < n) {
          l.Remove(i);
          model.erase(at(i));
        }
        break;
      case 6:
        if (i < n) {
          l.Replace(i, h);
          *at(i) = h;
        }
        break;
      case 7: {
        // Walk down or up from a random point: the cache serves each step.
        const unsigned int start = n ? i % n : 0;
        for (unsigned int k = start; k < n && k < start + 5; ++k)
          ASSERT_TRUE(l.ItemAt(k) == *at(k));
        // The condition tests k before lowering it, so the unsigned index stops at 0 without
        // wrapping. Writing k + 5 > start avoids start - 5, which would wrap for small starts.
        // From 10 the loop visits 9, 8, 7 and 6.
        for (unsigned int k = start; n && k-- > 0 && k + 5 > start;)
          ASSERT_TRUE(l.ItemAt(k) == *at(k));
        break;
      }
      default: {
        const int found = l.Location(h, 0);
        if (found < 0) {
          ASSERT_EQ(std::find(model.begin(), model.end(), h), model.end());
        } else {
          // The cached match may lie behind the first one, so the index is not compared with the
          // model's; only the item found there is.
          ASSERT_TRUE(*at(static_cast<unsigned int>(found)) == h);
        }
        KT_TUnbounded<Handle, KT_CUnmanaged> copy(l);
        ASSERT_TRUE(copy == l);
      }
    }
    // Checked before the indexed reads below, which move the cache and could hide what the edit
    // left behind.
    ASSERT_TRUE(HIn::Consistent(l)) << "step " << step;
    ASSERT_EQ(l.Length(), model.size());
    unsigned int k = 0;
    for (const Handle& m : model) ASSERT_TRUE(l[k++] == m) << "step " << step;
  }
}
