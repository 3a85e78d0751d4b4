// KT_TDynamic: the growable array under every collection and table bucket.
// Items live by value in one block used as a ring; the block grows and
// shrinks in whole chunks. Every slot always holds a constructed item, and
// items move between slots by assignment only.
//
// An operation whose allocation or item copy throws leaves the array as it
// was, provided a failing item assignment leaves its target as it was. New
// storage is filled before the old goes. An insertion or removal in the
// middle shifts items in place only where no step of the shift can throw
// (a failure half-way would leave one item twice): items whose copy
// assignment cannot throw shift by copies, so a slot an item leaves keeps
// its value; others whose move assignment cannot throw (a text that owns
// its bytes) shift by moves, and a slot an item leaves holds what the move
// left there; the rest go into a new block filled with the item among
// them. A shrink that finds no memory is left undone: the larger block
// stays, and the removal goes on in place where that needs no new block.
#ifndef KT_TDYNAMIC_H
#define KT_TDYNAMIC_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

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

  // The new block is filled before the old one goes, under this array's
  // own chunk size.
  KT_TDynamic& operator=(const KT_TDynamic& other) {
    if (&other == this) return *this;
    const unsigned int m = other.Length();
    if (m == 0) {
      Clear();
      return *this;
    }
    unsigned int chunks;
    const unsigned int room = Room(m, chunks);
    Block b;
    Fill(b, other, m, room, chunks, kNone, nullptr, kNone);
    Adopt(b);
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
    const unsigned int n = Length();
    // A full array takes the item as its larger block is filled: the item
    // in the block's last slot, the others from its first.
    if (n == capacity) {
      Grown(item, n ? kLastSlot : 0);
      return;
    }
    // With a free slot nothing moves, and the index moves only once the
    // item is in: a failed copy adds nothing.
    const unsigned int f = n == 0 ? 1 : firstIndex == 1 ? capacity : firstIndex - 1;
    storage[f - 1] = item;
    firstIndex = f;
    if (n == 0) lastIndex = 1;
  }

  void Insert(const T& item, unsigned int index) {
    const unsigned int n0 = Length();
    // On an empty array the index is ignored.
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
    const unsigned int n = Length();
    if (n == capacity) {
      Grown(item, n);
      return;
    }
    // The common case of a listing: room after the last item.
    const unsigned int l = n == 0 ? 1 : lastIndex == capacity ? 1 : lastIndex + 1;
    storage[l - 1] = item;
    lastIndex = l;
    if (n == 0) firstIndex = 1;
  }

  void Append(const T& item, unsigned int index) {
    const unsigned int n0 = Length();
    if (!KT_TGUARD(n0 == 0 || index < n0, "Range_Error", "KT_TDynamic::Append", KT_kInvalidIndex))
      return;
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
    // One item shifted in place is one assignment, which fails with
    // nothing changed.
    Block b;
    const bool built = ReadyRemoval(index, 1, b);
    CarryRemoval(index, built, b);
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
    unsigned int chunks;
    const unsigned int room = Room(needed, chunks);
    if (room == capacity) {
      chunkCount = chunks;
      return;
    }
    Block b;
    Fill(b, *this, keep ? (count < room ? count : room) : 0, room, chunks, kNone, nullptr, kNone);
    Adopt(b);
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
      if (p != 0) Shift(capacity - 1, 0);
      s = 1;
    } else {
      s = firstIndex;
    }
    for (unsigned int k = s; k < p; ++k) Shift(k - 1, k);
    return p ? p - 1 : capacity - 1;
  }

  // Opens position p by moving the items from p up to the last one up.
  unsigned int ExpandRight(unsigned int p) {
    unsigned int t;
    if (lastIndex == capacity) {
      lastIndex = 1;
      if (p != 0) Shift(0, capacity - 1);
      t = capacity - 1;
    } else {
      t = lastIndex++;
    }
    for (unsigned int k = t; k > p; --k) Shift(k, k - 1);
    return p < capacity ? p : 0;
  }

  // Closes position p from the front.
  void ShrinkLeft(unsigned int p) {
    for (unsigned int k = p; k >= firstIndex; --k) Shift(k, k - 1);
    firstIndex = firstIndex == capacity ? 1 : firstIndex + 1;
  }

  // Closes position p from the back.
  void ShrinkRight(unsigned int p) {
    for (unsigned int k = p; k + 2 <= lastIndex; ++k) Shift(k, k + 1);
    lastIndex = lastIndex == 1 ? capacity : lastIndex - 1;
  }

 private:
  template <class, class>
  friend class KT_TDynamicInspector;
  template <class, class, unsigned int, class, class>
  friend class KT_TTable;
  template <class, class>
  friend class KT_TDynamicCollection;

  // Items shift in place only where no assignment can fail half-way
  // through a shift: by copies where a copy cannot throw, else by moves
  // where a move cannot; others go into a new block, taken whole.
  // Functions, so that an array of a type still incomplete where it is
  // declared compiles.
  static constexpr bool CopyShift() { return std::is_nothrow_copy_assignable<T>::value; }
  static constexpr bool MoveShift() {
    return !CopyShift() && std::is_nothrow_move_assignable<T>::value;
  }
  static constexpr bool SafeShift() { return CopyShift() || MoveShift(); }
  // One step of a shift: the item at `from` to the slot `to`. A removal
  // that shifts one item whose copy may throw copies it (a failure leaves
  // both slots as they were).
  void Shift(unsigned int to, unsigned int from) {
    if constexpr (MoveShift())
      storage[to] = std::move(storage[from]);
    else
      storage[to] = storage[from];
  }
  static constexpr unsigned int kNone = 0xFFFFFFFFu;
  static constexpr unsigned int kLastSlot = 0xFFFFFFFEu;

  // Storage filled aside; freed unless an array adopts it.
  struct Block {
    Block() : slots(nullptr), room(0), chunks(0), first(0), last(0) {}
    ~Block() { delete[] slots; }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    T* slots;
    unsigned int room, chunks, first, last;
  };

  // The slots and chunks that hold `needed` items: whole chunks, a zero
  // chunk counting as one slot.
  unsigned int Room(unsigned int needed, unsigned int& chunks) const {
    KT_TRECORD("Storage_Error", "KT_TDynamic::Resize", KT_kNull);
    static_cast<void>(KT_HOLDS(chunkSize != 0 || needed == 0, "KT_TDynamic::Resize", KT_kTooSmall));
    const std::uint64_t chunk = chunkSize ? chunkSize : 1;
    const std::uint64_t whole = needed == 0 ? 0 : (needed - 1) / chunk + 1;
    const std::uint64_t wanted = whole * chunk;
    if (wanted > 0xFFFFFFFFu) throw std::bad_array_new_length();
    chunks = static_cast<unsigned int>(whole);
    return static_cast<unsigned int>(wanted);
  }

  // Fills b with `room` slots holding the first `count` items of `from` in
  // order, less the one with index `drop`, and *item in front of the one
  // with index `put` (or in the block's last slot, as the first item, for
  // kLastSlot); kNone for neither. Nothing but b changes.
  static void Fill(Block& b, const KT_TDynamic& from, unsigned int count, unsigned int room,
                   unsigned int chunks, unsigned int drop, const T* item, unsigned int put) {
    b.slots = room ? new T[room] : nullptr;
    b.room = room;
    b.chunks = chunks;
    unsigned int at = 0;
    for (unsigned int i = 0; i <= count; ++i) {
      if (item && i == put) b.slots[at++] = *item;
      if (i < count && i != drop) b.slots[at++] = from.storage[from.Position(i)];
    }
    b.first = at ? 1 : 0;
    b.last = at;
    if (item && put == kLastSlot) {
      b.slots[room - 1] = *item;
      b.first = room;
    }
  }

  // Takes b's storage in place of its own; throws nothing.
  void Adopt(Block& b) {
    delete[] storage;
    storage = b.slots;
    b.slots = nullptr;
    capacity = b.room;
    chunkCount = b.chunks;
    firstIndex = b.first;
    lastIndex = b.last;
  }

  // Trades everything, the chunk size too; throws nothing.
  void Swap(KT_TDynamic& other) noexcept {
    std::swap(storage, other.storage);
    std::swap(capacity, other.capacity);
    std::swap(chunkCount, other.chunkCount);
    std::swap(chunkSize, other.chunkSize);
    std::swap(firstIndex, other.firstIndex);
    std::swap(lastIndex, other.lastIndex);
  }

  // An insertion into a full array: one chunk more, filled with the items
  // and the new one at `put`, then taken whole.
  void Grown(const T& item, unsigned int put) {
    const unsigned int n = Length();
    unsigned int chunks;
    const unsigned int room = Room(n + 1, chunks);
    Block b;
    Fill(b, *this, n, room, chunks, kNone, &item, put);
    Adopt(b);
  }

  // Whether closing the slot of `index` takes the front part (the items in
  // front of it move up) rather than the back part.
  bool FrontCloses(unsigned int index) const {
    return firstIndex <= lastIndex ? index <= Length() - index : index <= capacity - firstIndex;
  }

  // Readies the removal of the item with the given index without changing
  // the array: fills b with the other items when the removal shrinks the
  // storage, or would shift more than `inPlace` items whose assignment may
  // fail; answers whether it did. A shrink that finds no memory is left
  // undone (it only saves room): the removal then goes on in place.
  bool ReadyRemoval(unsigned int index, unsigned int inPlace, Block& b) const {
    const unsigned int n = Length();
    const unsigned int moved = FrontCloses(index) ? index : n - 1 - index;
    const bool mustBuild = !SafeShift() && moved > inPlace;
    unsigned int chunks;
    const unsigned int room = Room(n - 1, chunks);
    if (room == capacity && !mustBuild) return false;
    try {
      if (room == capacity)
        Fill(b, *this, n, capacity, chunkCount, index, nullptr, kNone);
      else
        Fill(b, *this, n, room, chunks, index, nullptr, kNone);
    } catch (const std::bad_alloc&) {
      if (mustBuild) throw;
      delete[] b.slots;
      b.slots = nullptr;
      return false;
    }
    return true;
  }

  // Carries out a readied removal: takes b, or closes the slot in place.
  void CarryRemoval(unsigned int index, bool built, Block& b) {
    if (built) {
      Adopt(b);
      return;
    }
    const unsigned int n = Length();
    if (n == 1) {
      firstIndex = lastIndex = 0;
      return;
    }
    const unsigned int p = firstIndex + index - 1;
    const bool front = FrontCloses(index);
    if (firstIndex <= lastIndex || front)
      front ? ShrinkLeft(p) : ShrinkRight(p);
    else
      ShrinkRight(p - capacity);
  }

  // Takes back an item just put first (front) or last, in place: throws
  // nothing, for the table to undo half a pair.
  void TakeBack(bool front) {
    if (Length() == 1)
      firstIndex = lastIndex = 0;
    else if (front)
      firstIndex = firstIndex == capacity ? 1 : firstIndex + 1;
    else
      lastIndex = lastIndex == 1 ? capacity : lastIndex - 1;
  }

  // The slot an index names, for the table, which keeps its own count of a
  // bucket's keys: inside the block always (every slot holds a constructed
  // item), and the item at that index when the index is below Length().
  const T* Slot(unsigned int index) const {
    unsigned int p = firstIndex - 1 + index;
    if (p >= capacity) p -= capacity;
    return p < capacity ? storage + p : nullptr;
  }

  // Puts an item in front of (after = 0) or after (after = 1) the item with
  // the given index. A full array, or items that cannot shift in place,
  // take a new block with the item among them. Else the item is copied
  // first (it may live in a slot the shift overwrites, and its copy is the
  // one step that may fail), then unwrapped, the smaller side moves (a tie
  // moves the front part); wrapped, the run that holds that item moves.
  void Place(const T& item, unsigned int index, unsigned int after) {
    const unsigned int n = Length();
    if (n == capacity) {
      Grown(item, index + after);
      return;
    }
    if (!SafeShift()) {
      Block b;
      Fill(b, *this, n, capacity, chunkCount, kNone, &item, index + after);
      Adopt(b);
      return;
    }
    T copy;
    copy = item;
    const unsigned int f = firstIndex, c = capacity;
    const unsigned int p = f + index + after - 1;
    unsigned int at;
    if (f <= lastIndex) {
      const unsigned int ahead = index + after;  // items in front of the new one
      at = ahead <= n - ahead ? ExpandLeft(p) : ExpandRight(p);
    } else {
      at = index <= c - f ? ExpandLeft(p) : ExpandRight(p - c);
    }
    if constexpr (MoveShift())
      storage[at] = std::move(copy);
    else
      storage[at] = copy;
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
