// The container templates against the standard containers, with the same
// item types and the sizes the libraries use: lists of tens to thousands of
// items, batches of 32, caches of 100 to 10,000 entries. Every benchmark
// reports allocations per iteration next to its time; ratios.py pairs each
// "kt" benchmark with its "std" counterpart.
//
// Names: <operation>/<side>/<item>/<size>[/<shape>], side kt or std.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "kt_tcollection.h"
#include "kt_tmap.h"
#include "kt_tunbounded.h"

// Counted by the global allocator of kt_counting_alloc.cpp.
extern std::uint64_t kt_bench_allocations;

namespace {

// Item types. Handle is a counted body shared by copies, as the libraries'
// handles are (whose assignment, like this one's, throws nothing, so that
// the arrays shift them in place); Str is a text compared by bytes; Uuid a
// 16-byte id.
class Handle {
 public:
  Handle() : body(nullptr) {}
  explicit Handle(int v) : body(new Body{1, v}) {}
  Handle(const Handle& o) : body(o.body) {
    if (body) ++body->refs;
  }
  // The new body gains its reference before the old one is released, so assigning a handle to
  // itself keeps the body: a count of 1 goes to 2 and back to 1 instead of reaching 0 and deleting
  // it.
  Handle& operator=(const Handle& o) noexcept {
    if (o.body) ++o.body->refs;
    Release();
    body = o.body;
    return *this;
  }
  ~Handle() { Release(); }
  // Two handles are equal if they share a body or their bodies hold equal values; a handle without
  // a body equals only another without one.
  bool operator==(const Handle& o) const {
    return body == o.body || (body && o.body && body->value == o.body->value);
  }
  bool operator!=(const Handle& o) const { return !(*this == o); }

 private:
  struct Body {
    // Starts at 1 for the handle that creates the body. The count is a plain int, so handles
    // sharing a body must stay on one thread.
    int refs;
    int value;
  };
  // Drops this handle's reference and deletes the body at the last one. The pointer is left as it
  // was, so the caller must overwrite it, as assignment does, or be at its end, as the destructor
  // is.
  void Release() {
    if (body && --body->refs == 0) delete body;
  }
  Body* body;
};

struct Uuid {
  unsigned char b[16] = {};
  bool operator==(const Uuid& o) const { return std::memcmp(b, o.b, 16) == 0; }
  bool operator!=(const Uuid& o) const { return !(*this == o); }
};

// Multiplies by 31 and adds each byte, wrapping at 32 bits: "ab" gives 97 * 31 + 98 = 3105, and an
// empty string gives 0. Reading bytes as unsigned char keeps the result the same whether or not
// plain char is signed.
unsigned int StringHash(const std::string& s) {
  std::uint32_t h = 0;
  for (unsigned char c : s) h = h * 31u + c;
  return h;
}
// Takes in all 16 bytes, each by xor and then a multiplication that wraps at 32 bits, so the few
// low bytes that differ between ids spread into higher bits.
unsigned int UuidHash(const Uuid& u) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : u.b) h = (h ^ c) * 16777619u;
  return h;
}
// Wraps the function the kt maps are given, so both sides hash keys alike and the times compare
// the containers, not the hashes.
struct StringHasher {
  size_t operator()(const std::string& s) const { return StringHash(s); }
};
struct UuidHasher {
  size_t operator()(const Uuid& u) const { return UuidHash(u); }
};

int observers[64];

// Declared without a body, so an item type lacking a specialization below fails at build time.
// Each specialization depends on i alone, which gives both sides of a pair the same items.
template <class T>
T Make(int i);
template <>
int Make<int>(int i) {
  return i;
}
template <>
const int* Make<const int*>(int i) {
  // The mask wraps the index into the 64 elements, so pointers repeat: items 0 and 64 are the
  // same, and item 1000 points at element 40.
  return &observers[i & 63];
}
template <>
Handle Make<Handle>(int i) {
  return Handle(i);
}
template <>
std::string Make<std::string>(int i) {
  // The common 21-character prefix makes a comparison of two equally long names read through it
  // before it can find a difference. The product fits an int up to i = 271,181; the largest index
  // used here is 19,999.
  return "/vobs/project/src/tag" + std::to_string(i * 7919);
}
template <>
Uuid Make<Uuid>(int i) {
  Uuid u;
  // Time-based ids: the low bytes change slowly, the rest is fixed.
  std::uint64_t t = 0x1d2c3b4a00000000ull + static_cast<std::uint64_t>(i) * 10000u;
  // Lowest byte first: i = 1 adds 10000, or 0x2710, so b[0] is 0x10 and b[1] is 0x27. For the
  // indexes used here only b[0] to b[3] vary.
  for (int k = 0; k < 8; ++k) u.b[k] = static_cast<unsigned char>(t >> (8 * k));
  u.b[8] = 0x80;
  u.b[15] = 0x42;
  return u;
}

template <class T>
std::vector<T> Items(int n) {
  std::vector<T> v;
  v.reserve(n);
  for (int i = 0; i < n; ++i) v.push_back(Make<T>(i));
  return v;
}

// Allocations per iteration, measured around the timed loop.
class AllocCounter {
 public:
  // Takes the counter's reading at construction, so each benchmark declares this after its setup
  // and just before its loop.
  explicit AllocCounter(benchmark::State& s) : state(s), start(kt_bench_allocations) {}
  // Runs when the benchmark function returns. The library divides the difference by the
  // iterations: 3000 allocations over 1000 iterations show as 3. Frees are not counted, so cleanup
  // between the loop and this point does not change the figure.
  ~AllocCounter() {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(kt_bench_allocations - start),
                                                  benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state;
  std::uint64_t start;
};

// ---- sequences --------------------------------------------------------

template <class T>
void AppendKT(benchmark::State& state, unsigned int chunk) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    // A new array each iteration, so growth from empty and the final release are both timed.
    KT_TDynamic<T, KT_CUnmanaged> a(chunk);
    for (const T& x : items) a.Append(x);
    benchmark::DoNotOptimize(a.Length());
  }
}
template <class T>
void AppendStd(benchmark::State& state) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    std::vector<T> v;
    for (const T& x : items) v.push_back(x);
    benchmark::DoNotOptimize(v.size());
  }
}

template <class T>
void FrontKT(benchmark::State& state, unsigned int chunk) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    KT_TDynamic<T, KT_CUnmanaged> a(chunk);
    for (const T& x : items) a.Insert(x);
    benchmark::DoNotOptimize(a.Length());
  }
}
template <class T>
void FrontStd(benchmark::State& state) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    // A deque, since a vector has no push_front and would shift its items at each insertion.
    std::deque<T> d;
    for (const T& x : items) d.push_front(x);
    benchmark::DoNotOptimize(d.size());
  }
}

// A queue: append at the back, take from the front, length stays n.
template <class T>
void QueueKT(benchmark::State& state, unsigned int chunk) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  KT_TDynamic<T, KT_CUnmanaged> a(chunk);
  for (const T& x : items) a.Append(x);
  AllocCounter count(state);
  size_t i = 0;
  for (auto _ : state) {
    // The append comes first, so the array reaches n + 1 items before the removal. With n = 32
    // that passes the end of a full chunk for chunk sizes 4 and 32 alike. The index wraps, so the
    // items are reused in turn.
    a.Append(items[i++ % items.size()]);
    a.Remove(0);
  }
}
template <class T>
void QueueStd(benchmark::State& state) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  std::deque<T> d(items.begin(), items.end());
  AllocCounter count(state);
  size_t i = 0;
  for (auto _ : state) {
    d.push_back(items[i++ % items.size()]);
    d.pop_front();
  }
}

// An edit in the middle: insert an item at the middle of n, then remove the
// one at the middle again (a list's item inserted by position and dropped,
// as the object library's lists of handles are edited).
template <class T>
void MiddleKT(benchmark::State& state, unsigned int chunk) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  KT_TDynamic<T, KT_CUnmanaged> a(chunk);
  for (const T& x : items) a.Append(x);
  // 31 items give position 15 and 1000 give 500. With chunks of 32 the extra item never calls for
  // another chunk: 31 + 1 fills the first one, and 1001 items still fit in the 32 chunks that hold
  // 1000.
  const unsigned int middle = static_cast<unsigned int>(items.size() / 2);
  AllocCounter count(state);
  for (auto _ : state) {
    a.Insert(items[0], middle);
    a.Remove(middle);
  }
}
template <class T>
void MiddleStd(benchmark::State& state) {
  auto v = Items<T>(static_cast<int>(state.range(0)));
  // Room for the extra item keeps insert from reallocating, so the loop times the copy and the
  // shifting of items. Reserving leaves the size unchanged, so the middle computed next is that of
  // n.
  v.reserve(v.size() + 1);
  const size_t middle = v.size() / 2;
  AllocCounter count(state);
  for (auto _ : state) {
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(middle), v[0]);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(middle));
  }
}

// Append then remove the last item of an array holding a whole number of
// chunks: every removal gives back a chunk, every append takes it again.
template <class T>
void EdgeKT(benchmark::State& state, unsigned int chunk) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  KT_TDynamic<T, KT_CUnmanaged> a(chunk);
  for (const T& x : items) a.Append(x);
  AllocCounter count(state);
  for (auto _ : state) {
    a.Append(items[0]);
    // After the append the last index is n, so this removes the item just added and the next
    // iteration starts from the same full chunks.
    a.Remove(a.Length() - 1);
  }
}
template <class T>
void EdgeStd(benchmark::State& state) {
  auto v = Items<T>(static_cast<int>(state.range(0)));
  // Asks for a capacity of n, so that the first push_back has to regrow. The vector keeps the
  // larger capacity after pop_back, so later iterations allocate no storage for it.
  v.shrink_to_fit();
  AllocCounter count(state);
  for (auto _ : state) {
    v.push_back(v[0]);
    v.pop_back();
  }
}

// A full walk: the collection through its active iterator (virtual calls
// at every step, as every list of the libraries is walked).
template <class T>
void WalkKT(benchmark::State& state) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  KT_TDynamicCollection<T, KT_CUnmanaged> c(32);
  for (const T& x : items) c.Add(x);
  // The iterator takes the base class, so the walk goes through the interface rather than the
  // concrete type.
  const KT_TCollection<T>& walked = c;
  AllocCounter count(state);
  for (auto _ : state) {
    for (KT_TCollectionActiveIterator<T> it(walked); !it.IsDone(); it.Next())
      benchmark::DoNotOptimize(it.CurrentItem());
  }
}
template <class T>
void WalkStd(benchmark::State& state) {
  const auto v = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state)
    for (const T& x : v) benchmark::DoNotOptimize(&x);
}

// Indexed reads: the array's operator[] builds its precondition record.
void IndexKT(benchmark::State& state) {
  const auto items = Items<int>(static_cast<int>(state.range(0)));
  KT_TDynamic<int, KT_CUnmanaged> a(32);
  for (int x : items) a.Append(x);
  AllocCounter count(state);
  for (auto _ : state) {
    long sum = 0;
    for (unsigned int i = 0; i < a.Length(); ++i) sum += a[i];
    benchmark::DoNotOptimize(sum);
  }
}
void IndexStd(benchmark::State& state) {
  const auto v = Items<int>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    long sum = 0;
    for (size_t i = 0; i < v.size(); ++i) sum += v[i];
    benchmark::DoNotOptimize(sum);
  }
}

// ---- maps ---------------------------------------------------------------

template <class K, unsigned int B>
using Map = KT_TDynamicMap<K, Handle, B, KT_CUnmanaged>;
template <class K, class H>
using StdMap = std::unordered_map<K, Handle, H>;

// Sets chunk size and hash while the map is empty, so all keys are bound under them. Value i goes
// with key i, each in a new Handle body, which adds one allocation per key on both sides. Callers
// spell out Fill<K, B> or Fill<K, H>; a number or a type as second argument picks the overload.
template <class K, unsigned int B>
void Fill(Map<K, B>& m, unsigned int chunk, unsigned int (*hash)(const K&), const std::vector<K>& keys) {
  m.SetChunkSize(chunk);
  m.SetHashFunction(hash);
  int i = 0;
  for (const K& k : keys) m.Bind(k, Handle(i++));
}
template <class K, class H>
void Fill(StdMap<K, H>& m, bool pinned, unsigned int buckets, const std::vector<K>& keys) {
  // Pinned imitates a fixed bucket array: the huge load factor stops the map from growing, and
  // rehash then sets at least the given number of buckets. In 256 buckets, 10,000 keys average
  // about 39 to a bucket. Unpinned, the buckets argument has no effect.
  if (pinned) {
    m.max_load_factor(1e9f);
    m.rehash(buckets);
  }
  int i = 0;
  for (const K& k : keys) m.emplace(k, Handle(i++));
}

template <class K, unsigned int B>
void BindKT(benchmark::State& state, unsigned int chunk, unsigned int (*hash)(const K&)) {
  const auto keys = Items<K>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    // Creation, filling and deletion all fall within the iteration, so the figure is the cost of a
    // map's whole life.
    auto* m = new Map<K, B>();
    Fill<K, B>(*m, chunk, hash, keys);
    delete m;
  }
}
template <class K, class H>
void BindStd(benchmark::State& state, bool pinned, unsigned int buckets) {
  const auto keys = Items<K>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    StdMap<K, H> m;
    Fill<K, H>(m, pinned, buckets, keys);
    benchmark::DoNotOptimize(m.size());
  }
}

// Lookups of bound keys (hit) or of keys never bound (miss), as the caches
// do: IsBound, then ValueOf.
template <class K, unsigned int B>
void LookupKT(benchmark::State& state, unsigned int chunk, unsigned int (*hash)(const K&), bool hit) {
  const int n = static_cast<int>(state.range(0));
  // Twice n keys, of which the first n are bound. The second half serves the misses; it comes from
  // the same Make, so missing keys have the same form as bound ones.
  const auto keys = Items<K>(2 * n);
  auto* m = new Map<K, B>();
  Fill<K, B>(*m, chunk, hash, std::vector<K>(keys.begin(), keys.begin() + n));
  AllocCounter count(state);
  int i = 0;
  for (auto _ : state) {
    // Cycles through one half of the keys: with n = 100, hits use 0 to 99 and misses 100 to 199.
    const K& k = keys[(hit ? 0 : n) + i++ % n];
    // A hit makes two calls that each take the key, where the std side makes one find; a miss ends
    // after IsBound.
    if (m->IsBound(k)) benchmark::DoNotOptimize(&m->ValueOf(k));
  }
  delete m;
}
template <class K, class H>
void LookupStd(benchmark::State& state, bool pinned, unsigned int buckets, bool hit) {
  const int n = static_cast<int>(state.range(0));
  const auto keys = Items<K>(2 * n);
  StdMap<K, H> m;
  Fill<K, H>(m, pinned, buckets, std::vector<K>(keys.begin(), keys.begin() + n));
  AllocCounter count(state);
  int i = 0;
  for (auto _ : state) {
    auto it = m.find(keys[(hit ? 0 : n) + i++ % n]);
    if (it != m.end()) benchmark::DoNotOptimize(&it->second);
  }
}

// Bind and unbind one more key on a filled map.
template <class K, unsigned int B>
void BindUnbindKT(benchmark::State& state, unsigned int chunk, unsigned int (*hash)(const K&)) {
  const int n = static_cast<int>(state.range(0));
  // 64 spare keys beyond the n bound ones; with n = 100 the loop takes 100 to 163 in turn, so one
  // key's bucket does not decide the result.
  const auto keys = Items<K>(n + 64);
  auto* m = new Map<K, B>();
  Fill<K, B>(*m, chunk, hash, std::vector<K>(keys.begin(), keys.begin() + n));
  // Made once, before counting: copies of it share the body, so the value adds no body allocation
  // to the loop.
  const Handle value(1);
  AllocCounter count(state);
  int i = 0;
  for (auto _ : state) {
    const K& k = keys[n + i++ % 64];
    m->Bind(k, value);
    m->Unbind(k);
  }
  delete m;
}
template <class K, class H>
void BindUnbindStd(benchmark::State& state, bool pinned, unsigned int buckets) {
  const int n = static_cast<int>(state.range(0));
  const auto keys = Items<K>(n + 64);
  StdMap<K, H> m;
  Fill<K, H>(m, pinned, buckets, std::vector<K>(keys.begin(), keys.begin() + n));
  const Handle value(1);
  AllocCounter count(state);
  int i = 0;
  for (auto _ : state) {
    const K& k = keys[n + i++ % 64];
    // The key is absent at this point, having been erased in its last turn, so emplace inserts.
    m.emplace(k, value);
    m.erase(k);
  }
}

template <class K, unsigned int B>
void MapWalkKT(benchmark::State& state, unsigned int chunk, unsigned int (*hash)(const K&)) {
  const auto keys = Items<K>(static_cast<int>(state.range(0)));
  auto* m = new Map<K, B>();
  Fill<K, B>(*m, chunk, hash, keys);
  AllocCounter count(state);
  // The map was filled before counting began, so the figures cover the walk and not the binding.
  for (auto _ : state)
    for (KT_TMapActiveIterator<K, Handle> it(*m); !it.IsDone(); it.Next())
      benchmark::DoNotOptimize(it.CurrentValue());
  delete m;
}
template <class K, class H>
void MapWalkStd(benchmark::State& state, bool pinned, unsigned int buckets) {
  const auto keys = Items<K>(static_cast<int>(state.range(0)));
  StdMap<K, H> m;
  Fill<K, H>(m, pinned, buckets, keys);
  AllocCounter count(state);
  for (auto _ : state)
    for (const auto& kv : m) benchmark::DoNotOptimize(&kv.second);
}

// ---- stacks -------------------------------------------------------------

template <class T>
void StackKT(benchmark::State& state) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    // One iteration takes a stack through its life: n pushes, a walk that leaves it full, then
    // pops until it is empty.
    KT_TUnboundedStack<T, KT_CUnmanaged> s;
    for (const T& x : items) s.Push(x);
    for (KT_TStackActiveIterator<T> it(s); !it.IsDone(); it.Next())
      benchmark::DoNotOptimize(it.CurrentItem());
    while (!s.IsEmpty()) {
      benchmark::DoNotOptimize(&s.Top());
      s.Pop();
    }
  }
}
template <class T, class S>
void StackStd(benchmark::State& state) {
  const auto items = Items<T>(static_cast<int>(state.range(0)));
  AllocCounter count(state);
  for (auto _ : state) {
    S s;
    // The front serves as the top, so the range-for below visits the items from the last pushed to
    // the first, and S needs push_front and pop_front.
    for (const T& x : items) s.push_front(x);
    for (const T& x : s) benchmark::DoNotOptimize(&x);
    while (!s.empty()) {
      benchmark::DoNotOptimize(&s.front());
      s.pop_front();
    }
  }
}

// ---- registration -------------------------------------------------------

template <class F>
void Add(const std::string& name, F f, std::initializer_list<int64_t> sizes) {
  auto* b = benchmark::RegisterBenchmark(name.c_str(), f);
  for (int64_t n : sizes) b->Arg(n);
}

// Edits in the middle of one chunk's worth and of many chunks.
template <class T>
void Middle(const std::string& item) {
  Add("middle/kt/" + item + "/chunk32", [](benchmark::State& s) { MiddleKT<T>(s, 32); },
      {31, 1000});
  Add("middle/std/" + item, MiddleStd<T>, {31, 1000});
}

template <class T>
void Sequences(const std::string& item) {
  for (unsigned int chunk : {8u, 32u, 128u}) {
    const std::string c = "/chunk" + std::to_string(chunk);
    // The chunk is captured by value, because the lambda runs after this loop variable is gone. A
    // name comes out as append/kt/int/chunk8.
    Add("append/kt/" + item + c, [chunk](benchmark::State& s) { AppendKT<T>(s, chunk); },
        {32, 1000, 10000});
  }
  Add("append/std/" + item, AppendStd<T>, {32, 1000, 10000});
  for (unsigned int chunk : {4u, 32u}) {
    const std::string c = "/chunk" + std::to_string(chunk);
    Add("front/kt/" + item + c, [chunk](benchmark::State& s) { FrontKT<T>(s, chunk); }, {32, 1000});
    Add("queue/kt/" + item + c, [chunk](benchmark::State& s) { QueueKT<T>(s, chunk); }, {32, 1000});
  }
  Middle<T>(item);
  Add("front/std/" + item, FrontStd<T>, {32, 1000});
  Add("queue/std/" + item, QueueStd<T>, {32, 1000});
  // Both sizes are whole multiples of the chunk of 128, 1 and 8 chunks, which the edge case
  // depends on.
  Add("edge/kt/" + item + "/chunk128", [](benchmark::State& s) { EdgeKT<T>(s, 128); }, {128, 1024});
  Add("edge/std/" + item, EdgeStd<T>, {128, 1024});
  Add("walk/kt/" + item, WalkKT<T>, {32, 1000});
  Add("walk/std/" + item, WalkStd<T>, {32, 1000});
  Add("stack/kt/" + item, StackKT<T>, {8, 100});
  Add("stack/std/" + item + "/deque", StackStd<T, std::deque<T>>, {8, 100});
  Add("stack/std/" + item + "/list", StackStd<T, std::list<T>>, {8, 100});
}

// One map shape of the libraries: key type, buckets, chunk, sizes.
template <class K, class H, unsigned int B>
void Maps(const std::string& key, unsigned int chunk, unsigned int (*hash)(const K&),
          std::initializer_list<int64_t> sizes) {
  // With 256 buckets and chunks of 128 this gives /b256c128. The std names carry no chunk size,
  // since those maps have none.
  const std::string shape = "/b" + std::to_string(B) + "c" + std::to_string(chunk);
  const std::string kt = "/kt/" + key, st = "/std/" + key;
  Add("bind" + kt + shape, [=](benchmark::State& s) { BindKT<K, B>(s, chunk, hash); }, sizes);
  Add("hit" + kt + shape, [=](benchmark::State& s) { LookupKT<K, B>(s, chunk, hash, true); }, sizes);
  Add("miss" + kt + shape, [=](benchmark::State& s) { LookupKT<K, B>(s, chunk, hash, false); },
      sizes);
  Add("bindunbind" + kt + shape, [=](benchmark::State& s) { BindUnbindKT<K, B>(s, chunk, hash); },
      sizes);
  Add("mapwalk" + kt + shape, [=](benchmark::State& s) { MapWalkKT<K, B>(s, chunk, hash); }, sizes);
  // Each kt run gets two std counterparts. In the default one B is just a label in the name, as
  // the map picks its own bucket count.
  for (bool pinned : {false, true}) {
    const std::string how = "/b" + std::to_string(B) + (pinned ? "/pinned" : "/default");
    Add("bind" + st + how, [=](benchmark::State& s) { BindStd<K, H>(s, pinned, B); }, sizes);
    Add("hit" + st + how, [=](benchmark::State& s) { LookupStd<K, H>(s, pinned, B, true); }, sizes);
    Add("miss" + st + how, [=](benchmark::State& s) { LookupStd<K, H>(s, pinned, B, false); },
        sizes);
    Add("bindunbind" + st + how, [=](benchmark::State& s) { BindUnbindStd<K, H>(s, pinned, B); },
        sizes);
    Add("mapwalk" + st + how, [=](benchmark::State& s) { MapWalkStd<K, H>(s, pinned, B); }, sizes);
  }
}

// The initializer registers everything while the program's globals are set up, so the benchmarks
// are known before they are run. The value itself is not used.
[[maybe_unused]] const int registered = [] {
  Sequences<int>("int");
  Sequences<const int*>("ptr");
  Sequences<Handle>("handle");
  // A text whose copy allocates and may throw, but whose move cannot.
  Middle<std::string>("string");
  Add("index/kt/int", IndexKT, {1000});
  Add("index/std/int", IndexStd, {1000});
  // The tag and object caches, the region caches, the registry and pool maps.
  Maps<std::string, StringHasher, 256>("string", 128, StringHash, {100, 1000, 10000});
  Maps<Uuid, UuidHasher, 256>("uuid", 128, UuidHash, {100, 1000, 10000});
  // Average keys per bucket at the largest size: 1000 / 32 is about 31 here, and 100 / 8 is 12.5
  // below.
  Maps<std::string, StringHasher, 32>("string", 32, StringHash, {100, 1000});
  Maps<std::string, StringHasher, 8>("string", 8, StringHash, {10, 100});
  return 0;
}();

}  // namespace
