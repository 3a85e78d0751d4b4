// Every template and every operation that copies or allocates, with each
// item copy and then each allocation (item blocks, list nodes, the table's
// hash blocks) failing in turn: a failed operation leaves its container as
// it was (contents, lengths, lookups), a failure the operation absorbs (a
// shrink that finds no memory) still gives the operation's whole result,
// the container goes on working, and nothing made on the way outlives it.
// The arrays and tables run twice: with items whose every copy may throw,
// and with items that shift in place by moves that cannot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "kt_tinspect.h"
#include "support/alloc_fault.h"
#include "support/failure_sweep.h"

namespace {

typedef kt_items::Throwing X;
typedef kt_items::Sliding Y;
typedef KT_TDynamic<X, KT_CUnmanaged> XArray;
typedef KT_TDynamic<Y, KT_CUnmanaged> YArray;
typedef KT_TDynamicCollection<X, KT_CUnmanaged> XCollection;
typedef KT_TTable<X, X, 3, XArray, XArray> XTable;
typedef KT_TTable<Y, Y, 3, YArray, YArray> YTable;
typedef KT_TDynamicMap<X, X, 3, KT_CUnmanaged> XMap;
typedef KT_TUnbounded<X, KT_CUnmanaged> XList;
typedef KT_TUnboundedStack<X, KT_CUnmanaged> XStack;

template <class T>
unsigned int XHash(const T& x) {
  return static_cast<unsigned int>(x.value);
}

// One row: how the container is filled, and the operation tried on it
// (with a second container, filled before anything is armed, as the source
// of assignments).
template <class C>
struct Row {
  std::string name;
  std::function<void(C&)> make;
  std::function<void(C&, C&)> op;
};

// A container and the source of its assignments.
template <class C>
struct Pair {
  C c, other;
};

// Each item copy and then each allocation failing in turn.
template <class C>
void Sweep(const std::vector<Row<C>>& rows, const std::function<void(C&)>& makeOther,
           std::string (*state)(const C&)) {
  std::vector<velo_test::FailureRow<Pair<C>>> swept;
  for (const Row<C>& row : rows) {
    swept.push_back({row.name,
                     [row, makeOther] {
                       auto p = std::make_unique<Pair<C>>();
                       row.make(p->c);
                       makeOther(p->other);
                       return p;
                     },
                     [row](Pair<C>& p) { row.op(p.c, p.other); }});
  }
  velo_test::sweep_failures<Pair<C>>(
      swept, [state](const Pair<C>& p) { return state(p.c); },
      {{"copy", X::Countdown}, {"allocation", velo_test::allocation_countdown}},
      [] { return kt_items::Count().liveObjects; });
}

template <class T>
std::string Values(const KT_TDynamic<T, KT_CUnmanaged>& a) {
  std::string s;
  for (unsigned int i = 0; i < a.Length(); ++i) s += std::to_string(a[i].value) + " ";
  return s + "(" + std::to_string(a.Length()) + ")";
}

template <class T>
void Fill(KT_TDynamic<T, KT_CUnmanaged>& a, unsigned int chunk, std::vector<int> values) {
  a.SetChunkSize(chunk);
  for (int v : values) a.Append(T(v));
}

// The array's layouts: room left, full, wrapped, and a zero chunk (every
// growth and every removal takes a new block). Items of T.
template <class T>
std::vector<Row<KT_TDynamic<T, KT_CUnmanaged>>> ArrayRows() {
  typedef KT_TDynamic<T, KT_CUnmanaged> A;
  const std::vector<std::pair<std::string, std::function<void(A&)>>> layouts = {
      {"room",
       [](A& a) {
         Fill(a, 4, {1, 2, 3});
       }},
      {"full",
       [](A& a) {
         Fill(a, 3, {1, 2, 3});
       }},
      {"wrapped",
       [](A& a) {
         Fill(a, 4, {2, 3});
         a.Insert(T(1));
       }},
      {"chunk 0",
       [](A& a) {
         Fill(a, 0, {1, 2, 3});
       }},
  };
  const std::vector<std::pair<std::string, std::function<void(A&, A&)>>> ops = {
      {"Insert", [](A& a, A&) { a.Insert(T(9)); }},
      {"Append", [](A& a, A&) { a.Append(T(9)); }},
      {"Insert in the middle", [](A& a, A&) { a.Insert(T(9), 1); }},
      {"Append in the middle", [](A& a, A&) { a.Append(T(9), 1); }},
      {"Insert own item in the middle", [](A& a, A&) { a.Insert(a[2], 1); }},
      {"Append own item in the middle", [](A& a, A&) { a.Append(a.First(), 1); }},
      {"Insert own item", [](A& a, A&) { a.Insert(a.Last()); }},
      {"Remove the first", [](A& a, A&) { a.Remove(0); }},
      {"Remove the middle", [](A& a, A&) { a.Remove(1); }},
      {"Remove the last", [](A& a, A&) { a.Remove(2); }},
      {"Replace", [](A& a, A&) { a.Replace(1, T(9)); }},
      {"Replace by own item", [](A& a, A&) { a.Replace(1, a[2]); }},
      {"Preallocate", [](A& a, A&) { a.Preallocate(9); }},
      {"assignment", [](A& a, A& other) { a = other; }},
      {"copy", [](A& a, A&) { A copy(a); }},
  };
  std::vector<Row<A>> rows;
  for (const auto& l : layouts)
    for (const auto& o : ops) rows.push_back({l.first + ": " + o.first, l.second, o.second});
  return rows;
}

template <class T>
std::string State(const KT_TDynamic<T, KT_CUnmanaged>& a) {
  return Values(a);
}

// The items an active iterator visits, and the length the container says.
template <class Iterator, class C>
std::string Walked(const C& c, unsigned int length) {
  std::string s;
  for (Iterator it(c); !it.IsDone(); it.Next()) s += std::to_string(it.CurrentItem()->value) + " ";
  return s + "(" + std::to_string(length) + ")";
}

std::string State(const XCollection& c) {
  return Walked<KT_TCollectionActiveIterator<X>>(c, c.Length());
}

// Every binding through lookups of the keys used (bound or not), the
// count, and each bucket's keys and values side by side; items of I.
template <class T, class I = X>
std::string TableState(const T& t, unsigned int extent,
                       const KT_TDynamic<I, KT_CUnmanaged>* (*keys)(const T&, unsigned),
                       const KT_TDynamic<I, KT_CUnmanaged>* (*values)(const T&, unsigned)) {
  std::string s = "extent " + std::to_string(extent) + ";";
  for (int k : {1, 2, 4, 5, 7, 10, 13}) {
    const I* v = t.Lookup(I(k));
    s += " " + std::to_string(k) + ":" + (v ? std::to_string(v->value) : "-");
    s += t.IsBound(I(k)) ? "" : "u";
  }
  for (unsigned int b = 0; b < 3; ++b)
    s += "; " + Values(*keys(t, b)) + " = " + Values(*values(t, b));
  return s;
}

std::string State(const XTable& t) {
  return TableState<XTable, X>(
      t, t.Extent(), [](const XTable& x, unsigned b) { return x.ItemBucket(b); },
      [](const XTable& x, unsigned b) { return x.ValueBucket(b); });
}

std::string State(const YTable& t) {
  return TableState<YTable, Y>(
      t, t.Extent(), [](const YTable& x, unsigned b) { return x.ItemBucket(b); },
      [](const YTable& x, unsigned b) { return x.ValueBucket(b); });
}

std::string State(const XMap& m) {
  typedef KT_TMapInspector<X, X, 3, KT_CUnmanaged> In;
  return TableState<XMap, X>(
      m, m.Extent(), [](const XMap& x, unsigned b) { return In::TableOf(x).ItemBucket(b); },
      [](const XMap& x, unsigned b) { return In::TableOf(x).ValueBucket(b); });
}

std::string State(const XList& l) {
  std::string s;
  for (unsigned int i = 0; i < l.Length(); ++i) s += std::to_string(l.ItemAt(i).value) + " ";
  return s + "(" + std::to_string(l.Length()) + ")";
}

std::string State(const XStack& st) { return Walked<KT_TStackActiveIterator<X>>(st, st.Depth()); }

// Keys 1, 4 and 7 share bucket 1, newest first; 2 is alone in bucket 2.
template <class T, class I = X>
void Bindings(T& t, unsigned int chunk) {
  t.SetHashFunction(XHash<I>);
  for (unsigned int b = 0; b < 3; ++b) {
    t.ItemBucket(b)->SetChunkSize(chunk);
    t.ValueBucket(b)->SetChunkSize(chunk);
  }
  for (int k : {7, 4, 1, 2}) t.Bind(I(k), I(100 + k));
}
void Bindings(YTable& t, unsigned int chunk) { Bindings<YTable, Y>(t, chunk); }
void Bindings(XMap& m, unsigned int chunk) {
  m.SetHashFunction(XHash<X>);
  m.SetChunkSize(chunk);
  for (int k : {7, 4, 1, 2}) m.Bind(X(k), X(100 + k));
}

// A key as its bucket holds it, for an argument from the table's own storage.
template <class T>
const auto& KeyAt(const T& t, unsigned int b, unsigned int i) {
  return t.ItemBucket(b)->ItemAt(i);
}
const X& KeyAt(const XMap& m, unsigned int b, unsigned int i) { return m.ItemAt(b, i); }

// The table's and the map's rows: a default-built table's arrays have a
// zero chunk, so that every unbinding takes new blocks. Items of I.
template <class T, class I = X>
std::vector<Row<T>> KeyedRows(
    const std::vector<std::pair<std::string, std::function<void(T&, T&)>>>& extra) {
  const std::vector<std::pair<std::string, std::function<void(T&)>>> layouts = {
      {"chunk 0", [](T& t) { Bindings(t, 0); }},
      {"chunk 2", [](T& t) { Bindings(t, 2); }},
  };
  std::vector<std::pair<std::string, std::function<void(T&, T&)>>> ops = {
      {"Bind into a filled bucket", [](T& t, T&) { t.Bind(I(10), I(110)); }},
      {"Bind an own value", [](T& t, T&) { t.Bind(I(13), *t.Lookup(I(4))); }},
      {"Rebind", [](T& t, T&) { t.Rebind(I(4), I(999)); }},
      {"Rebind to an own value", [](T& t, T&) { t.Rebind(I(4), *t.Lookup(I(7))); }},
      {"Rebind an own key to an own value",
       [](T& t, T&) { t.Rebind(KeyAt(t, 1, 2), *t.Lookup(I(1))); }},
      {"Unbind an own key", [](T& t, T&) { t.Unbind(KeyAt(t, 1, 1)); }},
      {"Unbind the newest of a bucket", [](T& t, T&) { t.Unbind(I(1)); }},
      {"Unbind in the middle of a bucket", [](T& t, T&) { t.Unbind(I(4)); }},
      {"Unbind the oldest of a bucket", [](T& t, T&) { t.Unbind(I(7)); }},
      {"Unbind the only key of a bucket", [](T& t, T&) { t.Unbind(I(2)); }},
      {"assignment", [](T& t, T& other) { t = other; }},
      {"copy", [](T& t, T&) { T copy(t); }},
  };
  ops.insert(ops.end(), extra.begin(), extra.end());
  std::vector<Row<T>> rows;
  for (const auto& l : layouts)
    for (const auto& o : ops) rows.push_back({l.first + ": " + o.first, l.second, o.second});
  return rows;
}

}  // namespace

class KT_TFailureTest : public KT_TrackedTest {};

TEST_F(KT_TFailureTest, EveryFailedArrayOperationLeavesTheArrayAsItWas) {
  Sweep<XArray>(
      ArrayRows<X>(),
      [](XArray& a) {
        Fill(a, 2, {5, 6, 7, 8, 9});
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedArrayOperationOnItemsThatMoveLeavesTheArrayAsItWas) {
  Sweep<YArray>(
      ArrayRows<Y>(),
      [](YArray& a) {
        Fill(a, 2, {5, 6, 7, 8, 9});
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedCollectionOperationLeavesTheCollectionAsItWas) {
  const auto make = [](XCollection& c) {
    c.SetChunkSize(2);
    for (int v : {1, 2, 3}) c.Add(X(v));
  };
  const std::vector<Row<XCollection>> rows = {
      {"Insert in the middle", make, [](XCollection& c, XCollection&) { c.Insert(X(9), 1); }},
      {"Remove the middle", make, [](XCollection& c, XCollection&) { c.Remove(1); }},
      {"generic assignment", make,
       [](XCollection& c, XCollection& other) {
         static_cast<KT_TCollection<X>&>(c) = static_cast<const KT_TCollection<X>&>(other);
       }},
      {"assignment", make, [](XCollection& c, XCollection& other) { c = other; }},
      {"copy", make, [](XCollection& c, XCollection&) { XCollection copy(c); }},
  };
  Sweep<XCollection>(
      rows,
      [](XCollection& c) {
        for (int v : {5, 6, 7, 8, 9}) c.Add(X(v));
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedTableOperationLeavesTheTableAsItWas) {
  Sweep<XTable>(
      KeyedRows<XTable>({}),
      [](XTable& t) {
        t.SetHashFunction(XHash<X>);
        for (int k : {5, 8, 11, 14}) t.Bind(X(k), X(200 + k));
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedTableOperationOnItemsThatMoveLeavesTheTableAsItWas) {
  Sweep<YTable>(
      KeyedRows<YTable, Y>({}),
      [](YTable& t) {
        t.SetHashFunction(XHash<Y>);
        for (int k : {5, 8, 11, 14}) t.Bind(Y(k), Y(200 + k));
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedMapOperationLeavesTheMapAsItWas) {
  const std::vector<std::pair<std::string, std::function<void(XMap&, XMap&)>>> generic = {
      {"generic assignment",
       [](XMap& m, XMap& other) {
         static_cast<KT_TMap<X, X>&>(m) = static_cast<const KT_TMap<X, X>&>(other);
       }},
  };
  Sweep<XMap>(
      KeyedRows<XMap>(generic),
      [](XMap& m) {
        m.SetHashFunction(XHash<X>);
        for (int k : {5, 8, 11, 14}) m.Bind(X(k), X(200 + k));
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedListOperationLeavesTheListAsItWas) {
  const auto make = [](XList& l) {
    for (int v : {1, 2, 3}) l.Append(X(v));
  };
  const std::vector<Row<XList>> rows = {
      {"Insert", make, [](XList& l, XList&) { l.Insert(X(9)); }},
      {"Insert in the middle", make, [](XList& l, XList&) { l.Insert(X(9), 1); }},
      {"Append in the middle", make, [](XList& l, XList&) { l.Append(X(9), 1); }},
      {"Append own item", make, [](XList& l, XList&) { l.Append(l.First()); }},
      {"Insert own item in the middle", make, [](XList& l, XList&) { l.Insert(l.Last(), 1); }},
      {"Remove the middle", make, [](XList& l, XList&) { l.Remove(1); }},
      {"Replace", make, [](XList& l, XList&) { l.Replace(1, X(9)); }},
      {"assignment", make, [](XList& l, XList& other) { l = other; }},
      {"copy", make, [](XList& l, XList&) { XList copy(l); }},
  };
  Sweep<XList>(
      rows,
      [](XList& l) {
        for (int v : {5, 6, 7, 8, 9}) l.Append(X(v));
      },
      State);
}

TEST_F(KT_TFailureTest, EveryFailedStackOperationLeavesTheStackAsItWas) {
  const auto make = [](XStack& s) {
    for (int v : {1, 2, 3}) s.Push(X(v));
  };
  const std::vector<Row<XStack>> rows = {
      {"Push", make, [](XStack& s, XStack&) { s.Push(X(9)); }},
      {"Push own item", make, [](XStack& s, XStack&) { s.Push(s.Top()); }},
      {"Add", make, [](XStack& s, XStack&) { s.Add(X(9)); }},
      {"Pop", make, [](XStack& s, XStack&) { s.Pop(); }},
      {"generic assignment", make,
       [](XStack& s, XStack& other) {
         static_cast<KT_TStack<X>&>(s) = static_cast<const KT_TStack<X>&>(other);
       }},
      {"assignment", make, [](XStack& s, XStack& other) { s = other; }},
      {"copy", make, [](XStack& s, XStack&) { XStack copy(s); }},
  };
  Sweep<XStack>(
      rows,
      [](XStack& s) {
        for (int v : {5, 6, 7, 8, 9}) s.Push(X(v));
      },
      State);
}

// The case that showed a table answering other keys' values: keys 1, 4
// and 7 bound in one default-built bucket (7 first), the next allocation
// failing while 7 is unbound. Unbinding takes the pair whole, or nothing.
TEST_F(KT_TFailureTest, AFailedUnbindingAnswersNoOtherKeysValue) {
  XTable t(XHash<X>);
  for (int k : {1, 4, 7}) t.Bind(X(k), X(100 + k));
  const bool threw = velo_test::fails_for_memory(0, [&] { t.Unbind(X(7)); });
  for (int k : {1, 4}) {
    ASSERT_NE(t.Lookup(X(k)), nullptr) << k;
    EXPECT_EQ(t.Lookup(X(k))->value, 100 + k);
  }
  EXPECT_EQ(t.IsBound(X(7)), threw ? 1 : 0);
  EXPECT_EQ(t.Extent(), threw ? 3u : 2u);
}
