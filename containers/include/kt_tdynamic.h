// KT_TDynamic: the growable array under every collection and table bucket.
// Items live by value in one block used as a ring; the block grows and
// shrinks in whole chunks. Every slot always holds a constructed item, and
// items move between slots by assignment only.
#ifndef KT_TDYNAMIC_H
#define KT_TDYNAMIC_H

#include <cstddef>
#include <cstdint>
#include <new>

#include "kt_cunmanaged.h"
#include "kt_tsupport.h"

template <class T, class M>
class KT_TDynamic {
 public:
  KT_TDynamic()
      : storage(nullptr), capacity(0), chunkCount(0), chunkSize(0), firstIndex(0), lastIndex(0) {}
  explicit KT_TDynamic(unsigned int chunk)
      : storage(nullptr),
        capacity(0),
        chunkCount(0),
        chunkSize(chunk),
        firstIndex(0),
        lastIndex(0) {}
  KT_TDynamic(const KT_TDynamic& other) : KT_TDynamic(other.chunkSize) { *this = other; }
  ~KT_TDynamic() { Clear(); }

  KT_TDynamic& operator=(const KT_TDynamic& other) {
    if (&other == this) return *this;
    const unsigned int m = other.Length();
    Resize(Length(), m, 0);
    for (unsigned int i = 0; i < m; ++i) storage[i] = other.ItemAt(i);
    firstIndex = m ? 1 : 0;
    lastIndex = m;
    return *this;
  }

  int operator==(const KT_TDynamic& other) const {
    if (&other == this) return 1;
    const unsigned int n = Length();
    if (n != other.Length()) return 0;
    for (unsigned int i = 0; i < n; ++i)
      if (KT_TItemCompare<T>::Differ(ItemAt(i), other.ItemAt(i))) return 0;
    return 1;
  }
  int operator!=(const KT_TDynamic& other) const { return !(*this == other); }

  void Clear() { Resize(0, 0, 0); }

  void Insert(const T& item) {
    // With a free slot and no growth, nothing moves and no slot is freed:
    // the item goes straight in front of the first one.
    if (firstIndex != 0 && Length() != capacity) {
      const unsigned int f = firstIndex == 1 ? capacity : firstIndex - 1;
      storage[f - 1] = item;
      firstIndex = f;
      return;
    }
    Aliased guard(*this, item);
    const unsigned int n = Grow();
    if (n == 0) {
      StoreOnly(guard.Item());
      return;
    }
    // The item goes in before the index moves: a failed copy adds nothing.
    const unsigned int f = firstIndex == 1 ? capacity : firstIndex - 1;
    storage[f - 1] = guard.Item();
    firstIndex = f;
  }

  void Insert(const T& item, unsigned int index) {
    const unsigned int n0 = Length();
    // On an empty array the index is ignored. At either end the item goes
    // in as it does there, where a failed copy adds nothing.
    if (!KT_TGUARD(n0 == 0 || index <= n0, "Range_Error", "KT_TDynamic::Insert", KT_kInvalidIndex))
      return;
    if (n0 == 0 || index == 0)
      Insert(item);
    else if (index == n0)
      Append(item);
    else
      Place(item, index, 0);
  }

  void Append(const T& item) {
    // The common case of a listing: room after the last item. The item may
    // live in this array, but only growth frees the storage it lives in.
    if (firstIndex != 0 && Length() != capacity) {
      const unsigned int l = lastIndex == capacity ? 1 : lastIndex + 1;
      storage[l - 1] = item;
      lastIndex = l;
      return;
    }
    Aliased guard(*this, item);
    const unsigned int n = Grow();
    if (n == 0) {
      StoreOnly(guard.Item());
      return;
    }
    const unsigned int l = lastIndex == capacity ? 1 : lastIndex + 1;
    storage[l - 1] = guard.Item();
    lastIndex = l;
  }

  void Append(const T& item, unsigned int index) {
    const unsigned int n0 = Length();
    if (!KT_TGUARD(n0 == 0 || index < n0, "Range_Error", "KT_TDynamic::Append", KT_kInvalidIndex))
      return;
    // After the last item it goes in as at that end (see Insert).
    if (n0 == 0 || index == n0 - 1)
      Append(item);
    else
      Place(item, index, 1);
  }

  void Remove(unsigned int index) {
    const unsigned int n = Length();
    const bool inRange =
        KT_TGUARD(index < n, "Range_Error", "KT_TDynamic::Remove", KT_kInvalidIndex);
    const bool filled = KT_TGUARD(n != 0, "Underflow", "KT_TDynamic::Remove", KT_kEmpty);
    if (!inRange || !filled) return;
    if (n == 1) {
      firstIndex = lastIndex = 0;
    } else if (firstIndex <= lastIndex) {
      const unsigned int p = firstIndex + index - 1;
      if (index <= n - index)
        ShrinkLeft(p);
      else
        ShrinkRight(p);
    } else if (index <= capacity - firstIndex) {
      ShrinkLeft(firstIndex + index - 1);
    } else {
      ShrinkRight(firstIndex + index - 1 - capacity);
    }
    Resize(n - 1, n - 1, 1);
  }

  void Replace(unsigned int index, const T& item) {
    if (!KT_TGUARD(index < Length(), "Range_Error", "KT_TDynamic::Replace", KT_kInvalidIndex))
      return;
    storage[Position(index)] = item;
  }

  void SetChunkSize(unsigned int chunk) {
    // Stored even on a filled array: growth never trusts the old capacity.
    static_cast<void>(
        KT_TGUARD(Length() == 0, "Not_Null", "KT_TDynamic<>::SetChunkSize", KT_kNotEmpty));
    chunkSize = chunk;
  }
  unsigned int ChunkSize() const { return chunkSize; }

  void Preallocate(unsigned int count) {
    const unsigned int n = Length();
    if (n < count) Resize(n, count, 1);
  }

  unsigned int Length() const {
    if (firstIndex == 0) return 0;
    if (firstIndex <= lastIndex) return lastIndex - firstIndex + 1;
    return capacity - firstIndex + lastIndex + 1;
  }

  T& First() { return const_cast<T&>(static_cast<const KT_TDynamic&>(*this).First()); }
  const T& First() const {
    if (!KT_HOLDS(firstIndex != 0, "KT_TDynamic::First", KT_kEmpty)) return KT_TSentinel<T>();
    return storage[firstIndex - 1];
  }
  T& Last() { return const_cast<T&>(static_cast<const KT_TDynamic&>(*this).Last()); }
  const T& Last() const {
    if (!KT_HOLDS(firstIndex != 0, "KT_TDynamic::Last", KT_kEmpty)) return KT_TSentinel<T>();
    return storage[lastIndex - 1];
  }

  T& ItemAt(unsigned int index) {
    return const_cast<T&>(static_cast<const KT_TDynamic&>(*this).ItemAt(index));
  }
  const T& ItemAt(unsigned int index) const {
    if (!KT_HOLDS(index < Length(), "KT_TDynamic::ItemAt", KT_kInvalidIndex))
      return KT_TSentinel<T>();
    return storage[Position(index)];
  }
  T& operator[](unsigned int index) {
    KT_TRECORD("Range_Error", "KT_TDynamic<>::operator[]", KT_kInvalidIndex);
    return ItemAt(index);
  }
  const T& operator[](unsigned int index) const {
    KT_TRECORD("Range_Error", "KT_TDynamic<>::operator[]", KT_kInvalidIndex);
    return ItemAt(index);
  }

  int Location(const T& item, unsigned int start) const {
    KT_TRECORD("Range_Error", "KT_TDynamic::Location", KT_kInvalidIndex);  // any start
    if (firstIndex == 0) return -1;
    // The ring is at most two straight runs of slots: from the first item
    // to the block's end (or the last item), then from slot 0 to the last
    // item. Each compared item then costs its comparison and a step.
    const unsigned int head = firstIndex - 1;
    const bool wrapped = firstIndex > lastIndex;
    const unsigned int firstRun = (wrapped ? capacity : lastIndex) - head;
    if (start < firstRun) {
      const int at = Search(storage + head + start, firstRun - start, item);
      if (at != -1) return static_cast<int>(start) + at;
      start = firstRun;
    }
    if (!wrapped || start - firstRun >= lastIndex) return -1;
    const unsigned int from = start - firstRun;
    const int at = Search(storage + from, lastIndex - from, item);
    return at == -1 ? -1 : static_cast<int>(start) + at;
  }

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p, std::size_t) { ::operator delete(p); }

 protected:
  // Makes storage for `needed` items and, when `keep` is set, carries the
  // first `count` items over, straightening the ring. Returns early only
  // when the capacity itself stays the same: a chunk size changed since the
  // storage was made must still give room for every item.
  void Resize(unsigned int count, unsigned int needed, int keep) {
    KT_TRECORD("Storage_Error", "KT_TDynamic::Resize", KT_kNull);
    static_cast<void>(KT_HOLDS(chunkSize != 0 || needed == 0, "KT_TDynamic::Resize", KT_kTooSmall));
    const std::uint64_t chunk = chunkSize ? chunkSize : 1;  // a zero chunk grows by one slot
    const std::uint64_t chunks = needed == 0 ? 0 : (needed - 1) / chunk + 1;
    const std::uint64_t wanted = chunks * chunk;
    if (wanted > 0xFFFFFFFFu) throw std::bad_array_new_length();
    const unsigned int newCapacity = static_cast<unsigned int>(wanted);
    if (newCapacity == capacity) {
      chunkCount = static_cast<unsigned int>(chunks);
      return;
    }
    // Build and fill the new block before any field changes, so a failing
    // allocation or item assignment leaves the array as it was.
    T* fresh = newCapacity ? new T[newCapacity] : nullptr;
    unsigned int kept = 0;
    if (keep) {
      kept = count < newCapacity ? count : newCapacity;
      try {
        for (unsigned int i = 0; i < kept; ++i) fresh[i] = storage[Position(i)];
      } catch (...) {
        delete[] fresh;
        throw;
      }
    }
    delete[] storage;
    storage = fresh;
    capacity = newCapacity;
    chunkCount = static_cast<unsigned int>(chunks);
    firstIndex = kept ? 1 : 0;
    lastIndex = kept;
  }

  // The place of the first of count items from `at` equal to item, or -1.
  static int Search(const T* at, unsigned int count, const T& item) {
    for (unsigned int k = 0; k < count; ++k)
      if (KT_TItemCompare<T>::Equal(at[k], item)) return static_cast<int>(k);
    return -1;
  }

  // Opens a free position just in front of position p by moving the items
  // from the first one up to p - 1 one position down.
  unsigned int ExpandLeft(unsigned int p) {
    unsigned int s;
    if (--firstIndex == 0) {
      firstIndex = capacity;
      if (p != 0) storage[capacity - 1] = storage[0];
      s = 1;
    } else {
      s = firstIndex;
    }
    for (unsigned int k = s; k < p; ++k) storage[k - 1] = storage[k];
    return p ? p - 1 : capacity - 1;
  }

  // Opens position p by moving the items from p up to the last one up.
  unsigned int ExpandRight(unsigned int p) {
    unsigned int t;
    if (lastIndex == capacity) {
      lastIndex = 1;
      if (p != 0) storage[0] = storage[capacity - 1];
      t = capacity - 1;
    } else {
      t = lastIndex++;
    }
    for (unsigned int k = t; k > p; --k) storage[k] = storage[k - 1];
    return p < capacity ? p : 0;
  }

  // Closes position p from the front.
  void ShrinkLeft(unsigned int p) {
    for (unsigned int k = p; k >= firstIndex; --k) storage[k] = storage[k - 1];
    firstIndex = firstIndex == capacity ? 1 : firstIndex + 1;
  }

  // Closes position p from the back.
  void ShrinkRight(unsigned int p) {
    for (unsigned int k = p; k + 2 <= lastIndex; ++k) storage[k] = storage[k + 1];
    lastIndex = lastIndex == 1 ? capacity : lastIndex - 1;
  }

 private:
  template <class, class>
  friend class KT_TDynamicInspector;
  template <class, class, unsigned int, class, class>
  friend class KT_TTable;

  // The slot an index names, for the table, which keeps its own count of a
  // bucket's keys: inside the block always (every slot holds a constructed
  // item), and the item at that index when the index is below Length().
  const T* Slot(unsigned int index) const {
    unsigned int p = firstIndex - 1 + index;
    if (p >= capacity) p -= capacity;
    return p < capacity ? storage + p : nullptr;
  }

  // Keeps a private copy of an argument that lives inside this array's own
  // storage, since growth frees that storage and shifts overwrite slots.
  // Addresses compare as integers, the order std::less gives pointers here,
  // without <functional> in every collection's includer.
  class Aliased {
   public:
    Aliased(const KT_TDynamic& a, const T& item) : arg(&item), copy(nullptr) {
      const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&item);
      if (a.storage && at >= reinterpret_cast<std::uintptr_t>(a.storage) &&
          at < reinterpret_cast<std::uintptr_t>(a.storage + a.capacity)) {
        copy = new T;
        try {
          *copy = item;
        } catch (...) {
          delete copy;
          throw;
        }
        arg = copy;
      }
    }
    ~Aliased() { delete copy; }
    Aliased(const Aliased&) = delete;
    Aliased& operator=(const Aliased&) = delete;
    const T& Item() const { return *arg; }

   private:
    const T* arg;
    T* copy;
  };

  // Puts an item in front of (after = 0) or after (after = 1) the item with
  // the given index. Unwrapped, the smaller side moves (a tie moves the front
  // part); wrapped, the run that holds that item moves.
  void Place(const T& item, unsigned int index, unsigned int after) {
    Aliased guard(*this, item);
    const unsigned int n = Grow();
    const unsigned int f = firstIndex, c = capacity;
    const unsigned int p = f + index + after - 1;
    unsigned int at;
    if (f <= lastIndex) {
      const unsigned int ahead = index + after;  // items in front of the new one
      at = ahead <= n - ahead ? ExpandLeft(p) : ExpandRight(p);
    } else {
      at = index <= c - f ? ExpandLeft(p) : ExpandRight(p - c);
    }
    storage[at] = guard.Item();
  }

  // Makes room for one more item; answers the length before the insertion.
  unsigned int Grow() {
    const unsigned int n = Length();
    if (n == capacity) Resize(n, n + 1, 1);
    return n;
  }

  void StoreOnly(const T& item) {
    storage[0] = item;
    firstIndex = lastIndex = 1;
  }

  unsigned int Position(unsigned int index) const {
    unsigned int p = firstIndex - 1 + index;
    if (firstIndex > lastIndex && p >= capacity) p -= capacity;
    return p;
  }

  T* storage;
  unsigned int capacity;
  unsigned int chunkCount;
  unsigned int chunkSize;
  unsigned int firstIndex;
  unsigned int lastIndex;
};

#endif
