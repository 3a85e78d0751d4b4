// Keyed maps: the abstract KT_TMap with its generic (keys-only) equality and
// generic assignment, the one concrete KT_TDynamicMap over an embedded
// KT_TTable, and the active iterator that walks any map bucket by bucket.
#ifndef KT_TMAP_H
#define KT_TMAP_H

#include <cstddef>

#include "kt_ttable.h"

template <class K, class V>
class KT_TMapActiveIterator;

template <class K, class V>
class KT_TMap {
 public:
  typedef unsigned int (*HashFunction)(const K&);

  KT_TMap() {}
  explicit KT_TMap(HashFunction) {}  // the interface has no place for it
  KT_TMap(const KT_TMap&) {}
  virtual ~KT_TMap() {}

  // Generic assignment: every pair of the other map is attached under this
  // map's own hash function and chunk sizes, so a bucket's order reverses.
  // The abstract class has no table to build aside: a failure leaves the
  // pairs attached until then (KT_TDynamicMap's leaves its own).
  virtual KT_TMap& operator=(const KT_TMap& other) {
    if (&other == this) return *this;
    Lock();
    KT_TScopeExit unlock([this] { Unlock(); });
    Purge();
    for (KT_TMapActiveIterator<K, V> it(other); !it.IsDone(); it.Next())
      Attach(*it.CurrentItem(), *it.CurrentValue());
    return *this;
  }

  // Generic comparison: the same keys, whatever their values.
  virtual int operator==(const KT_TMap& other) const {
    if (&other == this) return 1;
    Lock();
    KT_TScopeExit unlock([this] { Unlock(); });
    if (Cardinality() != other.Cardinality()) return 0;
    for (KT_TMapActiveIterator<K, V> it(*this); !it.IsDone(); it.Next())
      if (!other.Exists(*it.CurrentItem())) return 0;
    return 1;
  }

  virtual void SetHashFunction(HashFunction hash) = 0;
  virtual void Clear() = 0;
  virtual int Bind(const K& key, const V& value) = 0;
  virtual int Rebind(const K& key, const V& value) = 0;
  virtual int Unbind(const K& key) = 0;
  virtual unsigned int Extent() const = 0;
  virtual int IsEmpty() const = 0;
  virtual int IsBound(const K& key) const = 0;
  virtual const V& ValueOf(const K& key) const = 0;
  virtual V& ValueOf(const K& key) = 0;
  virtual void Purge() = 0;
  virtual int Attach(const K& key, const V& value) = 0;
  virtual unsigned int Cardinality() const = 0;
  virtual unsigned int NumberOfBuckets() const = 0;
  virtual unsigned int Length(unsigned int bucket) const = 0;
  virtual int Exists(const K& key) const = 0;
  virtual const K& ItemAt(unsigned int bucket, unsigned int position) const = 0;
  virtual const V& ValueAt(unsigned int bucket, unsigned int position) const = 0;
  virtual void Lock() const {}
  virtual void Unlock() const {}

  int operator!=(const KT_TMap& other) const { return !(*this == other); }
};

template <class K, class V, unsigned int Buckets, class M>
class KT_TDynamicMap : public KT_TMap<K, V> {
 public:
  typedef typename KT_TMap<K, V>::HashFunction HashFunction;
  typedef KT_TDynamic<K, M> KeyArray;
  typedef KT_TDynamic<V, M> ValueArray;
  typedef KT_TTable<K, V, Buckets, KeyArray, ValueArray> Table;

  KT_TDynamicMap() : table() {}
  explicit KT_TDynamicMap(HashFunction hash) : table(hash) {}
  explicit KT_TDynamicMap(unsigned int chunk) : table() { SetChunkSize(chunk); }
  // Takes the other's chunk sizes, array by array, then its bindings and
  // hash function.
  KT_TDynamicMap(const KT_TDynamicMap& other) : KT_TMap<K, V>(), table() {
    for (unsigned int b = 0; b < Buckets; ++b) {
      table.ItemBucket(b)->SetChunkSize(other.table.ItemBucket(b)->ChunkSize());
      table.ValueBucket(b)->SetChunkSize(other.table.ValueBucket(b)->ChunkSize());
    }
    table = other.table;
  }
  ~KT_TDynamicMap() override { table.Clear(); }

  // The generic assignment, built aside under this map's hash function
  // and chunk sizes and then taken whole: a failure leaves the map as it
  // was.
  KT_TDynamicMap& operator=(const KT_TMap<K, V>& other) override {
    if (&other == this) return *this;
    this->Lock();
    KT_TScopeExit unlock([this] { this->Unlock(); });
    Table built(table.hashFunction);
    built.TakeChunkSizes(table);
    for (KT_TMapActiveIterator<K, V> it(other); !it.IsDone(); it.Next())
      built.Bind(*it.CurrentItem(), *it.CurrentValue());
    table.Swap(built);
    return *this;
  }
  int operator==(const KT_TMap<K, V>& other) const override {
    return KT_TMap<K, V>::operator==(other);
  }

  void SetHashFunction(HashFunction hash) override { table.SetHashFunction(hash); }
  void Clear() override { table.Clear(); }
  int Bind(const K& key, const V& value) override { return table.Bind(key, value); }
  int Rebind(const K& key, const V& value) override { return table.Rebind(key, value); }
  int Unbind(const K& key) override { return table.Unbind(key); }
  unsigned int Extent() const override { return table.Extent(); }
  int IsEmpty() const override { return table.Extent() == 0; }
  int IsBound(const K& key) const override { return table.IsBound(key); }
  const V& ValueOf(const K& key) const override { return table.ValueOf(key); }
  V& ValueOf(const K& key) override { return const_cast<V&>(table.ValueOf(key)); }
  void Purge() override { table.Clear(); }
  int Attach(const K& key, const V& value) override { return table.Bind(key, value); }
  unsigned int Cardinality() const override { return table.Extent(); }
  unsigned int NumberOfBuckets() const override { return Buckets; }
  unsigned int Length(unsigned int bucket) const override {
    const KeyArray* keys = table.ItemBucket(bucket);
    return keys ? keys->Length() : 0;
  }
  int Exists(const K& key) const override { return table.IsBound(key); }
  const K& ItemAt(unsigned int bucket, unsigned int position) const override {
    const KeyArray* keys = table.ItemBucket(bucket);
    return keys ? (*keys)[position] : KT_TSentinel<K>();
  }
  const V& ValueAt(unsigned int bucket, unsigned int position) const override {
    const ValueArray* values = table.ValueBucket(bucket);
    return values ? (*values)[position] : KT_TSentinel<V>();
  }

  // The value bound to key, or null: IsBound and ValueOf in one search.
  const V* Lookup(const K& key) const { return table.Lookup(key); }
  V* Lookup(const K& key) { return const_cast<V*>(table.Lookup(key)); }

  virtual KT_TDynamicMap& operator=(const KT_TDynamicMap& other) {
    table = other.table;  // the hash function and bindings; chunk sizes stay
    return *this;
  }
  virtual int operator==(const KT_TDynamicMap& other) const { return table == other.table; }
  // Arrays that already hold storage keep it.
  virtual void SetChunkSize(unsigned int chunk) {
    for (unsigned int b = 0; b < Buckets; ++b) {
      table.ItemBucket(b)->SetChunkSize(chunk);
      table.ValueBucket(b)->SetChunkSize(chunk);
    }
  }
  virtual void Preallocate(unsigned int count) {
    for (unsigned int b = 0; b < Buckets; ++b) {
      table.ItemBucket(b)->Preallocate(count);
      table.ValueBucket(b)->Preallocate(count);
    }
  }
  virtual unsigned int ChunkSize() const { return table.ItemBucket(0)->ChunkSize(); }

  // Trades bindings, hash functions and chunk sizes with another map and
  // throws nothing: contents built aside are taken whole this way.
  void Swap(KT_TDynamicMap& other) noexcept { table.Swap(other.table); }

  using KT_TMap<K, V>::operator!=;
  int operator!=(const KT_TDynamicMap& other) const { return !(*this == other); }

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t, void* where) { return where; }
  static void operator delete(void* p, std::size_t) { ::operator delete(p); }

 private:
  template <class, class, unsigned int, class>
  friend class KT_TMapInspector;

  Table table;
};

template <class K, class V>
class KT_TMapActiveIterator {
 public:
  explicit KT_TMapActiveIterator(const KT_TMap<K, V>& walked)
      : map(&walked), bucket(-1), index(-1) {
    Start();
  }
  ~KT_TMapActiveIterator() {}

  void Reset() { Start(); }

  // Moves past an exhausted bucket, so a map changed during a walk is
  // still read only inside its buckets.
  int IsDone() const {
    if (bucket < 0) return 1;
    if (static_cast<unsigned int>(bucket) >= map->NumberOfBuckets()) return 1;
    if (static_cast<unsigned int>(index) < map->Length(static_cast<unsigned int>(bucket))) return 0;
    index = -1;
    ++bucket;
    return SeekFilledBucket() ? 0 : 1;
  }

  int Next() {
    if (static_cast<unsigned int>(bucket) >= map->NumberOfBuckets()) return 0;
    ++index;
    if (static_cast<unsigned int>(index) < map->Length(static_cast<unsigned int>(bucket)))
      return !IsDone();
    index = -1;
    ++bucket;
    SeekFilledBucket();
    return !IsDone();
  }

  const K* CurrentItem() const {
    if (IsDone()) return nullptr;
    return &map->ItemAt(static_cast<unsigned int>(bucket), static_cast<unsigned int>(index));
  }
  const V* CurrentValue() const {
    if (IsDone()) return nullptr;
    return &map->ValueAt(static_cast<unsigned int>(bucket), static_cast<unsigned int>(index));
  }

 private:
  void Start() {
    bucket = map->Cardinality() != 0 ? 0 : -1;
    index = -1;
    if (bucket == -1) return;
    SeekFilledBucket();
  }

  // From the current bucket on, stands on position 0 of the first bucket
  // that holds a binding; answers whether there was one.
  int SeekFilledBucket() const {
    while (static_cast<unsigned int>(bucket) < map->NumberOfBuckets()) {
      if (map->Length(static_cast<unsigned int>(bucket)) != 0) {
        index = 0;
        return 1;
      }
      index = -1;
      ++bucket;
    }
    return 0;
  }

  const KT_TMap<K, V>* map;
  mutable int bucket;
  mutable int index;
};

#endif
