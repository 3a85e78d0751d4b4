// Test-only views into the container templates' private layout: the ring
// fields of an array, the table of a map, the cache of a list.
#pragma once

#include <gtest/gtest.h>

#include "support/kt_items.h"
#include "kt_tcollection.h"
#include "kt_tmap.h"
#include "kt_tunbounded.h"

template <class T, class M>
class KT_TDynamicInspector {
 public:
  typedef KT_TDynamic<T, M> Array;
  static unsigned int F(const Array& a) { return a.firstIndex; }
  static unsigned int L(const Array& a) { return a.lastIndex; }
  static unsigned int C(const Array& a) { return a.capacity; }
  static unsigned int Chunks(const Array& a) { return a.chunkCount; }
  static const T& Slot(const Array& a, unsigned int position) { return a.storage[position]; }
  static const Array& Items(const KT_TDynamicCollection<T, M>& c) { return c.items; }
};

template <class K, class V, unsigned int B, class M>
class KT_TMapInspector {
 public:
  static const typename KT_TDynamicMap<K, V, B, M>::Table& TableOf(
      const KT_TDynamicMap<K, V, B, M>& m) {
    return m.table;
  }
};

template <class T, class M>
class KT_TUnboundedInspector {
 public:
  typedef KT_TUnbounded<T, M> List;
  static const T* CachedItem(const List& l) {
    return l.cachedNode ? &l.cachedNode->item : nullptr;
  }
  static unsigned int CachedIndex(const List& l) { return l.cachedIndex; }
  // The cache, when set, must be the node at the cached index; the links
  // must agree with the count in both directions.
  static ::testing::AssertionResult Consistent(const List& l) {
    unsigned int n = 0;
    const typename List::Node* prev = nullptr;
    for (const typename List::Node* p = l.first; p; prev = p, p = p->next, ++n) {
      if (p->previous != prev) return ::testing::AssertionFailure() << "bad back link at " << n;
      if (p == l.cachedNode && n != l.cachedIndex)
        return ::testing::AssertionFailure() << "cache says " << l.cachedIndex << ", node is " << n;
    }
    if (prev != l.last) return ::testing::AssertionFailure() << "last is not the tail";
    if (n != l.count) return ::testing::AssertionFailure() << n << " nodes, count " << l.count;
    if (l.cachedNode && l.cachedIndex >= n) return ::testing::AssertionFailure() << "stale cache";
    return ::testing::AssertionSuccess();
  }
  static const List& ListOf(const KT_TUnboundedStack<T, M>& s) { return s.list; }
};

// Fails a test that leaves a tracked handle body or object alive.
class KT_TrackedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KT_TSentinel<kt_items::Handle>();  // built once, outside the counts
    KT_TSentinel<kt_items::Str>();
    bodies = kt_items::Count().liveBodies;
    objects = kt_items::Count().liveObjects;
  }
  void TearDown() override {
    EXPECT_EQ(kt_items::Count().liveBodies, bodies) << "handle bodies leaked or freed twice";
    EXPECT_EQ(kt_items::Count().liveObjects, objects) << "tracked objects leaked or destroyed twice";
  }
  long bodies = 0;
  long objects = 0;
};
