// KT_TTable: the fixed-bucket hash table under every map. Each bucket is a
// key array and a value array, parallel by position; the table never
// rehashes. Bind puts a new pair first in its bucket and refuses a bound key.
//
// Beside its arrays each bucket keeps the whole hash of every key, parallel
// to the keys (the first three in the table itself, the rest in one plain
// block). A search runs over those numbers and compares a key only where
// its hash is the one looked for, so a long
// chain costs a step per key rather than a key comparison (with the string
// keys' hash, names that end alike share few buckets). This needs equal
// keys to hash alike, as every hash function of the libraries does. A new
// hash function on a filled table leaves the numbers stale: searches then
// compare every key of the bucket, as the arrays alone would, until the
// table is next empty. Change keys only through the table: a key changed
// through ItemBucket keeps the hash it was bound under. A search writes the
// hash it looks for past the bucket's last one, so that its scan needs no
// bound check: one table is not searched from two threads at once, even
// through const calls.
//
// A binding, rebinding, unbinding or assignment whose allocation or item
// copy throws leaves the table as it was (as the arrays do, given an item
// assignment that leaves its target as it was on failure): an unbinding
// readies both arrays (a new block where one must move an item whose
// assignment may throw, or shrinks) before it changes either, and an
// assignment builds the new table aside and takes it whole.
#ifndef KT_TTABLE_H
#define KT_TTABLE_H

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "kt_tdynamic.h"

template <class K, class V, unsigned int Buckets, class KC, class VC>
class KT_TTable {
 public:
  typedef unsigned int (*HashFunction)(const K&);

  KT_TTable()
      : keyBuckets(),
        valueBuckets(),
        bindingCount(0),
        hashFunction(nullptr),
        keyHashes(),
        hashesCurrent(true) {}
  explicit KT_TTable(HashFunction hash)
      : keyBuckets(),
        valueBuckets(),
        bindingCount(0),
        hashFunction(hash),
        keyHashes(),
        hashesCurrent(true) {}
  // The table has no chunk size of its own: each array takes that of the
  // source's array of the same bucket.
  KT_TTable(const KT_TTable& other)
      : keyBuckets(),
        valueBuckets(),
        bindingCount(0),
        hashFunction(other.hashFunction),
        keyHashes(),
        hashesCurrent(true) {
    TakeChunkSizes(other);
    *this = other;
  }
  ~KT_TTable() { Clear(); }

  void SetHashFunction(HashFunction hash) {
    KT_TRECORD("Duplicate", "KT_TTable::SetHashFunction", KT_kDuplicate);
    if (hash != hashFunction && bindingCount != 0) hashesCurrent = false;
    hashFunction = hash;
  }

  int Bind(const K& key, const V& value) {
    KT_TRECORD("Is_Null", "KT_TTable::Bind", KT_kNull);
    unsigned int b, hash;
    if (Find(key, b, hash) != -1) return 0;
    AddPair(b, key, value, hash, true);
    return 1;
  }

  int Rebind(const K& key, const V& value) {
    KT_TRECORD("Is_Null", "KT_TTable::Rebind", KT_kNull);
    unsigned int b, hash;
    const int at = Find(key, b, hash);
    if (at == -1) return 0;
    valueBuckets[b].Replace(static_cast<unsigned int>(at), value);
    return 1;
  }

  int Unbind(const K& key) {
    KT_TRECORD("Is_Null", "KT_TTable::Unbind", KT_kNull);
    unsigned int b, hash;
    const int at = Find(key, b, hash);
    if (at == -1) return 0;
    // Both arrays are readied first (each may need a new block) and then
    // changed together, which throws nothing: a failure leaves the pair.
    const unsigned int i = static_cast<unsigned int>(at);
    KC& keys = keyBuckets[b];
    VC& values = valueBuckets[b];
    typename KC::Block keyBlock;
    typename VC::Block valueBlock;
    const bool keysInRange = i < keys.Length(), valuesInRange = i < values.Length();
    const bool keysBuilt = keysInRange && keys.ReadyRemoval(i, 0, keyBlock);
    const bool valuesBuilt = valuesInRange && values.ReadyRemoval(i, 0, valueBlock);
    if (keysInRange) keys.CarryRemoval(i, keysBuilt, keyBlock);
    if (valuesInRange) values.CarryRemoval(i, valuesBuilt, valueBlock);
    keyHashes[b].Remove(i);
    if (--bindingCount == 0) hashesCurrent = true;
    return 1;
  }

  int IsBound(const K& key) const {
    KT_TRECORD("Is_Null", "KT_TTable::IsBound", KT_kNull);
    unsigned int b, hash;
    return Find(key, b, hash) != -1;
  }

  // An unbound key answers the value type's default, as every
  // out-of-contract read of the templates does.
  const V& ValueOf(const K& key) const {
    KT_TRECORD("Is_Null", "KT_TTable::ValueOf", KT_kNull);
    unsigned int b, hash;
    const int at = Find(key, b, hash);
    return valueBuckets[b][static_cast<unsigned int>(at)];
  }

  // The value bound to key, or null when it is unbound: one search of its
  // bucket where IsBound followed by ValueOf makes two.
  const V* Lookup(const K& key) const {
    unsigned int b, hash;
    const int at = Find(key, b, hash);
    return at == -1 ? nullptr : &valueBuckets[b].ItemAt(static_cast<unsigned int>(at));
  }

  void Clear() {
    for (unsigned int b = 0; b < Buckets; ++b) {
      keyBuckets[b].Clear();
      valueBuckets[b].Clear();
      keyHashes[b].Clear();
    }
    bindingCount = 0;
    hashesCurrent = true;
  }

  unsigned int Extent() const { return bindingCount; }

  const KC* ItemBucket(unsigned int bucket) const {
    return KT_TGUARD(bucket < Buckets, "Range_Error", "KT_TTable::ItemBucket", KT_kInvalidIndex)
               ? &keyBuckets[bucket]
               : nullptr;
  }
  KC* ItemBucket(unsigned int bucket) {
    return const_cast<KC*>(static_cast<const KT_TTable&>(*this).ItemBucket(bucket));
  }
  const VC* ValueBucket(unsigned int bucket) const {
    return KT_TGUARD(bucket < Buckets, "Range_Error", "KT_TTable::ValueBucket", KT_kInvalidIndex)
               ? &valueBuckets[bucket]
               : nullptr;
  }
  VC* ValueBucket(unsigned int bucket) {
    return const_cast<VC*>(static_cast<const KT_TTable&>(*this).ValueBucket(bucket));
  }

  // Equal when both hold the same keys bound to equal values, whatever the
  // order within the buckets; the other table's own hash serves its lookups,
  // one lookup per key.
  int operator==(const KT_TTable& other) const {
    if (&other == this) return 1;
    if (bindingCount != other.bindingCount) return 0;
    for (unsigned int b = 0; b < Buckets; ++b) {
      const KC& keys = keyBuckets[b];
      const VC& values = valueBuckets[b];
      for (unsigned int i = 0; i < keys.Length(); ++i) {
        unsigned int ob, hash;
        const int at = other.Find(keys.ItemAt(i), ob, hash);
        if (at == -1) return 0;
        const V& theirs = other.valueBuckets[ob].ItemAt(static_cast<unsigned int>(at));
        if (KT_TItemCompare<V>::Differ(values.ItemAt(i), theirs)) return 0;
      }
    }
    return 1;
  }
  int operator!=(const KT_TTable& other) const { return !(*this == other); }

  // A copy appends, so every bucket keeps the source's order. It is built
  // aside under this table's chunk sizes and then taken whole: a failure
  // leaves this table as it was.
  KT_TTable& operator=(const KT_TTable& other) {
    if (&other == this) return *this;
    KT_TRECORD("Is_Null", "KT_TTable::operator=", KT_kNull);
    static_cast<void>(KT_HOLDS(other.hashFunction != nullptr || other.bindingCount == 0,
                               "KT_TTable::operator=", KT_kNull));
    KT_TTable built(other.hashFunction);
    built.TakeChunkSizes(*this);
    for (unsigned int b = 0; b < Buckets; ++b) {
      const KC& keys = other.keyBuckets[b];
      const VC& values = other.valueBuckets[b];
      for (unsigned int i = 0; i < keys.Length(); ++i) {
        const unsigned int hash = built.HashOf(keys[i]);
        built.AddPair(hash % Buckets, keys[i], values[i], hash, false);
      }
    }
    Swap(built);
    return *this;
  }

 private:
  template <class, class, unsigned int, class>
  friend class KT_TDynamicMap;

  // The hashes of one bucket's keys, position for position. The first few
  // live in the object itself, so that a short chain allocates nothing;
  // beyond them one block grows by the key array's chunk size and goes with
  // the table's Clear (an unbinding keeps it, so that binding and unbinding
  // one key does not allocate it each time). There is always a slot past
  // the last hash: a search puts the hash it looks for there, so that a step
  // past a differing hash is one comparison.
  class Hashes {
   public:
    Hashes() : at(local), count(0), room(kLocal) {}
    ~Hashes() {
      if (at != local) delete[] at;
    }
    Hashes(const Hashes&) = delete;
    Hashes& operator=(const Hashes&) = delete;

    // The first position from 0 whose hash is `hash` and whose key equals
    // key, or -1. It writes only the slot past the last hash.
    int Search(const KC& keys, const K& key, unsigned int hash) const {
      if (count == 0) return -1;
      unsigned int* const end = at + count;
      *end = hash;
      for (const unsigned int* p = at;; ++p) {
        // Four a step: the hash put at the end stops every run.
        while (p[0] != hash && p[1] != hash && p[2] != hash && p[3] != hash) p += 4;
        while (*p != hash) ++p;
        if (p == end) return -1;
        const unsigned int i = static_cast<unsigned int>(p - at);
        const K* slot = keys.Slot(i);
        if (slot && KT_TItemCompare<K>::Equal(*slot, key)) return static_cast<int>(i);
      }
    }
    // Room for one more and the search's slot, so that Put cannot fail
    // once the arrays took their items.
    void Reserve(unsigned int chunk) {
      if (count + 1 < room) return;
      const std::uint64_t grown = std::uint64_t(room) + (chunk ? chunk : 1);
      if (grown > 0xFFFFFFFFu) throw std::bad_array_new_length();
      unsigned int* fresh = new unsigned int[grown];
      if (count) std::memcpy(fresh, at, count * sizeof *at);
      if (at != local) delete[] at;
      at = fresh;
      room = static_cast<unsigned int>(grown);
    }
    void Put(unsigned int hash, bool front) {
      if (front) {
        if (count) std::memmove(at + 1, at, count * sizeof *at);
        at[0] = hash;
      } else {
        at[count] = hash;
      }
      ++count;
    }
    // A position past the hashes (keys added through ItemBucket) is let be.
    void Remove(unsigned int position) {
      if (position >= count) return;
      if (position + 1 < count)
        std::memmove(at + position, at + position + 1, (count - position - 1) * sizeof *at);
      --count;
    }
    // Trades contents; the hashes kept in the objects change places.
    void Swap(Hashes& other) noexcept {
      unsigned int mine[kLocal];
      std::memcpy(mine, local, sizeof local);
      std::memcpy(local, other.local, sizeof local);
      std::memcpy(other.local, mine, sizeof local);
      unsigned int* const theirs = other.at == other.local ? local : other.at;
      other.at = at == local ? other.local : at;
      at = theirs;
      std::swap(count, other.count);
      std::swap(room, other.room);
    }
    void Clear() {
      count = 0;
      if (at == local) return;
      delete[] at;
      at = local;
      room = kLocal;
    }

   private:
    enum { kLocal = 4 };  // three hashes and the search's slot
    unsigned int* at;
    unsigned int count;
    unsigned int room;
    mutable unsigned int local[kLocal];
  };

  // Without a hash function every key hashes to 0 and goes to bucket 0: a
  // null function is never called.
  unsigned int HashOf(const K& key) const {
    if (!KT_HOLDS(hashFunction != nullptr, "KT_TTable (no hash function)", KT_kNull)) return 0;
    return hashFunction(key);
  }

  // Adds a pair at the front (a binding) or the back (a copy) of bucket b.
  // The arrays add an item only when its copy succeeds, so a failed value
  // takes its key back out (in place, which throws nothing) and the
  // bucket's arrays stay parallel; the hash goes in last, into room made
  // before anything changed.
  void AddPair(unsigned int b, const K& key, const V& value, unsigned int hash, bool front) {
    KC& keys = keyBuckets[b];
    VC& values = valueBuckets[b];
    keyHashes[b].Reserve(keys.ChunkSize());
    front ? keys.Insert(key) : keys.Append(key);
    try {
      front ? values.Insert(value) : values.Append(value);
    } catch (...) {
      keys.TakeBack(front);
      throw;
    }
    keyHashes[b].Put(hash, front);
    ++bindingCount;
  }

  // Each array takes the chunk size of `model`'s array in the same place.
  void TakeChunkSizes(const KT_TTable& model) {
    for (unsigned int b = 0; b < Buckets; ++b) {
      keyBuckets[b].SetChunkSize(model.keyBuckets[b].ChunkSize());
      valueBuckets[b].SetChunkSize(model.valueBuckets[b].ChunkSize());
    }
  }

  // Trades everything with another table; throws nothing.
  void Swap(KT_TTable& other) noexcept {
    for (unsigned int b = 0; b < Buckets; ++b) {
      keyBuckets[b].Swap(other.keyBuckets[b]);
      valueBuckets[b].Swap(other.valueBuckets[b]);
      keyHashes[b].Swap(other.keyHashes[b]);
    }
    std::swap(bindingCount, other.bindingCount);
    std::swap(hashFunction, other.hashFunction);
    std::swap(hashesCurrent, other.hashesCurrent);
  }

  // The position of key in its bucket's key array, or -1; `bucket` and
  // `hash` are set either way. The hash function is called once.
  int Find(const K& key, unsigned int& bucket, unsigned int& hash) const {
    hash = HashOf(key);
    bucket = hash % Buckets;
    const KC& keys = keyBuckets[bucket];
    return hashesCurrent ? keyHashes[bucket].Search(keys, key, hash) : FindStale(keys, key);
  }
  // Out of the searches' line, so that they stay small enough to inline:
  // only a table given a new hash function while filled comes here.
  KT_TOUTOFLINE static int FindStale(const KC& keys, const K& key) {
    return keys.Location(key, 0);
  }

  KC keyBuckets[Buckets];
  VC valueBuckets[Buckets];
  unsigned int bindingCount;
  HashFunction hashFunction;
  Hashes keyHashes[Buckets];
  bool hashesCurrent;  // every key's hash is the current function's
};

#endif
