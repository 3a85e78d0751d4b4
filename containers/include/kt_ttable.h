// KT_TTable: the fixed-bucket hash table under every map. Each bucket is a
// key array and a value array, parallel by position; the table never
// rehashes. Bind puts a new pair first in its bucket and refuses a bound key.
#ifndef KT_TTABLE_H
#define KT_TTABLE_H

#include "kt_tdynamic.h"

template <class K, class V, unsigned int Buckets, class KC, class VC>
class KT_TTable {
 public:
  typedef unsigned int (*HashFunction)(const K&);

  KT_TTable() : keyBuckets(), valueBuckets(), bindingCount(0), hashFunction(nullptr) {}
  explicit KT_TTable(HashFunction hash)
      : keyBuckets(), valueBuckets(), bindingCount(0), hashFunction(hash) {}
  // The table has no chunk size of its own: each array takes that of the
  // source's array of the same bucket.
  KT_TTable(const KT_TTable& other)
      : keyBuckets(), valueBuckets(), bindingCount(0), hashFunction(other.hashFunction) {
    for (unsigned int b = 0; b < Buckets; ++b) {
      keyBuckets[b].SetChunkSize(other.keyBuckets[b].ChunkSize());
      valueBuckets[b].SetChunkSize(other.valueBuckets[b].ChunkSize());
    }
    *this = other;
  }
  ~KT_TTable() { Clear(); }

  void SetHashFunction(HashFunction hash) {
    KT_TRECORD("Duplicate", "KT_TTable::SetHashFunction", KT_kDuplicate);
    hashFunction = hash;
  }

  int Bind(const K& key, const V& value) {
    KT_TRECORD("Is_Null", "KT_TTable::Bind", KT_kNull);
    unsigned int b;
    if (Find(key, b) != -1) return 0;
    AddPair(b, key, value, true);
    return 1;
  }

  int Rebind(const K& key, const V& value) {
    KT_TRECORD("Is_Null", "KT_TTable::Rebind", KT_kNull);
    unsigned int b;
    const int at = Find(key, b);
    if (at == -1) return 0;
    valueBuckets[b].Replace(static_cast<unsigned int>(at), value);
    return 1;
  }

  int Unbind(const K& key) {
    KT_TRECORD("Is_Null", "KT_TTable::Unbind", KT_kNull);
    unsigned int b;
    const int at = Find(key, b);
    if (at == -1) return 0;
    keyBuckets[b].Remove(static_cast<unsigned int>(at));
    valueBuckets[b].Remove(static_cast<unsigned int>(at));
    --bindingCount;
    return 1;
  }

  int IsBound(const K& key) const {
    KT_TRECORD("Is_Null", "KT_TTable::IsBound", KT_kNull);
    unsigned int b;
    return Find(key, b) != -1;
  }

  // An unbound key answers the value type's default, as every
  // out-of-contract read of the templates does.
  const V& ValueOf(const K& key) const {
    KT_TRECORD("Is_Null", "KT_TTable::ValueOf", KT_kNull);
    unsigned int b;
    const int at = Find(key, b);
    return valueBuckets[b][static_cast<unsigned int>(at)];
  }

  // The value bound to key, or null when it is unbound: one search of its
  // bucket where IsBound followed by ValueOf makes two.
  const V* Lookup(const K& key) const {
    unsigned int b;
    const int at = Find(key, b);
    return at == -1 ? nullptr : &valueBuckets[b].ItemAt(static_cast<unsigned int>(at));
  }

  void Clear() {
    for (unsigned int b = 0; b < Buckets; ++b) {
      keyBuckets[b].Clear();
      valueBuckets[b].Clear();
    }
    bindingCount = 0;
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
        unsigned int ob;
        const int at = other.Find(keys.ItemAt(i), ob);
        if (at == -1) return 0;
        const V& theirs = other.valueBuckets[ob].ItemAt(static_cast<unsigned int>(at));
        if (KT_TItemCompare<V>::Differ(values.ItemAt(i), theirs)) return 0;
      }
    }
    return 1;
  }
  int operator!=(const KT_TTable& other) const { return !(*this == other); }

  // A copy appends, so every bucket keeps the source's order.
  KT_TTable& operator=(const KT_TTable& other) {
    if (&other == this) return *this;
    Clear();
    hashFunction = other.hashFunction;
    KT_TRECORD("Is_Null", "KT_TTable::operator=", KT_kNull);
    static_cast<void>(KT_HOLDS(hashFunction != nullptr || other.bindingCount == 0,
                               "KT_TTable::operator=", KT_kNull));
    for (unsigned int b = 0; b < Buckets; ++b) {
      const KC& keys = other.keyBuckets[b];
      const VC& values = other.valueBuckets[b];
      for (unsigned int i = 0; i < keys.Length(); ++i) {
        AddPair(BucketOf(keys[i]), keys[i], values[i], false);
      }
    }
    return *this;
  }

 private:
  // Without a hash function every key goes to bucket 0: a null function is
  // never called.
  unsigned int BucketOf(const K& key) const {
    if (!KT_HOLDS(hashFunction != nullptr, "KT_TTable (no hash function)", KT_kNull)) return 0;
    return hashFunction(key) % Buckets;
  }

  // Adds a pair at the front (a binding) or the back (a copy) of bucket b.
  // The arrays add an item only when its copy succeeds, so a failed value
  // takes its key out again and the bucket's arrays stay parallel.
  void AddPair(unsigned int b, const K& key, const V& value, bool front) {
    KC& keys = keyBuckets[b];
    VC& values = valueBuckets[b];
    front ? keys.Insert(key) : keys.Append(key);
    try {
      front ? values.Insert(value) : values.Append(value);
    } catch (...) {
      keys.Remove(front ? 0 : keys.Length() - 1);
      throw;
    }
    ++bindingCount;
  }

  // The position of key in its bucket's key array, or -1; `bucket` is set
  // either way.
  int Find(const K& key, unsigned int& bucket) const {
    bucket = BucketOf(key);
    return keyBuckets[bucket].Location(key, 0);
  }

  KC keyBuckets[Buckets];
  VC valueBuckets[Buckets];
  unsigned int bindingCount;
  HashFunction hashFunction;
};

#endif
