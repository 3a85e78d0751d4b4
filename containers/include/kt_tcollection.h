// Ordered collections: the abstract KT_TCollection with its generic
// equality and assignment, the one concrete KT_TDynamicCollection over an
// embedded KT_TDynamic, and the active iterator that walks any collection
// through its virtual Cardinality and ItemAt.
#ifndef KT_TCOLLECTION_H
#define KT_TCOLLECTION_H

#include <cstddef>

#include "kt_tdynamic.h"

// Collections are read through an int index that is tested against Cardinality at every step, and
// filled through Purge and Add, so the generic assignment and equality work between collections
// with different storage. Assignment and equality by base reference bracket their work with the
// virtual Lock and Unlock of the left-hand object only. KT_TDynamicCollection forwards to its
// embedded KT_TDynamic and adds overloads for operands of its own type. The static type of the
// operand therefore decides whether the item-by-item walk or KT_TDynamic's own operator runs.
template <class T>
class KT_TCollectionActiveIterator;

template <class T>
class KT_TCollection {
 public:
  KT_TCollection() {}
  KT_TCollection(const KT_TCollection&) {}
  virtual ~KT_TCollection() {}

  // Generic assignment: this collection's items become copies of the
  // other's, in order; this collection keeps its own chunk size. The
  // abstract class has no storage to build aside: a failure leaves the
  // items added until then (KT_TDynamicCollection's leaves its own).
  virtual KT_TCollection& operator=(const KT_TCollection& other) {
    if (&other == this) return *this;
    Lock();
    // Made straight after Lock, so that a return or an exception from Purge or Add still unlocks.
    KT_TScopeExit unlock([this] { Unlock(); });
    Purge();
    for (KT_TCollectionActiveIterator<T> it(other); !it.IsDone(); it.Next()) Add(*it.CurrentItem());
    return *this;
  }

  // Generic equality: the same number of items, pairwise equal in order.
  virtual int operator==(const KT_TCollection& other) const {
    if (&other == this) return 1;
    Lock();
    KT_TScopeExit unlock([this] { Unlock(); });
    if (Cardinality() != other.Cardinality()) return 0;
    // The counts are known to be equal here, so testing mine alone also keeps theirs in range and
    // both pointers non-null. With 3 items against 2, the test above has already answered 0.
    KT_TCollectionActiveIterator<T> mine(*this), theirs(other);
    for (; !mine.IsDone(); mine.Next(), theirs.Next())
      if (KT_TItemCompare<T>::Differ(*mine.CurrentItem(), *theirs.CurrentItem())) return 0;
    return 1;
  }

  virtual const T& operator[](unsigned int index) const = 0;
  virtual T& operator[](unsigned int index) = 0;
  virtual void Clear() = 0;
  virtual void Insert(const T& item) = 0;
  virtual void Insert(const T& item, unsigned int index) = 0;
  virtual void Append(const T& item) = 0;
  virtual void Append(const T& item, unsigned int index) = 0;
  virtual void Remove(unsigned int index) = 0;
  virtual void Replace(unsigned int index, const T& item) = 0;
  virtual unsigned int Length() const = 0;
  virtual int IsEmpty() const = 0;
  virtual const T& First() const = 0;
  virtual T& First() = 0;
  virtual const T& Last() const = 0;
  virtual T& Last() = 0;
  virtual int Location(const T& item) const = 0;
  // The generic operations rest on Purge, Add, Cardinality and ItemAt. Add must put the item at
  // the end, or an assigned collection loses the source's order, and ItemAt must accept each index
  // below Cardinality.
  virtual void Purge() = 0;
  virtual void Add(const T& item) = 0;
  virtual unsigned int Cardinality() const = 0;
  virtual const T* ItemAt(unsigned int index) const = 0;
  // Does nothing unless overridden; const because equality locks too. An override must allow for
  // Purge and Add being called while the lock is held.
  virtual void Lock() const {}
  virtual void Unlock() const {}

  int operator!=(const KT_TCollection& other) const { return !(*this == other); }
};

template <class T, class M>
class KT_TDynamicCollection : public KT_TCollection<T> {
 public:
  KT_TDynamicCollection() : items() {}
  explicit KT_TDynamicCollection(unsigned int chunk) : items(chunk) {}
  KT_TDynamicCollection(const KT_TDynamicCollection& other)
      : KT_TCollection<T>(other), items(other.items) {}
  ~KT_TDynamicCollection() override {}

  // The generic assignment, built aside under this collection's chunk size
  // and then taken whole: a failure leaves the collection as it was.
  KT_TDynamicCollection& operator=(const KT_TCollection<T>& other) override {
    if (&other == this) return *this;
    this->Lock();
    KT_TScopeExit unlock([this] { this->Unlock(); });
    // Swap trades chunk sizes too, so building with this collection's own size is what preserves
    // it: chunk 8 assigned from 5 items of chunk 32 ends as 5 items of chunk 8.
    KT_TDynamic<T, M> built(items.ChunkSize());
    for (KT_TCollectionActiveIterator<T> it(other); !it.IsDone(); it.Next())
      built.Append(*it.CurrentItem());
    // The old items move into built, which is destroyed before the earlier-declared unlock, so
    // they are released while the lock is still held.
    items.Swap(built);
    return *this;
  }
  int operator==(const KT_TCollection<T>& other) const override {
    // The qualified name makes this a non-virtual call; without it the function would call itself
    // without end.
    return KT_TCollection<T>::operator==(other);
  }

  const T& operator[](unsigned int index) const override {
    KT_TRECORD("Range_Error", "KT_TDynamic<>::operator[]", KT_kInvalidIndex);
    return items.ItemAt(index);
  }
  T& operator[](unsigned int index) override {
    KT_TRECORD("Range_Error", "KT_TDynamic<>::operator[]", KT_kInvalidIndex);
    return items.ItemAt(index);
  }
  void Clear() override { items.Clear(); }
  void Insert(const T& item) override { items.Insert(item); }
  void Insert(const T& item, unsigned int index) override { items.Insert(item, index); }
  void Append(const T& item) override { items.Append(item); }
  void Append(const T& item, unsigned int index) override { items.Append(item, index); }
  void Remove(unsigned int index) override { items.Remove(index); }
  void Replace(unsigned int index, const T& item) override { items.Replace(index, item); }
  unsigned int Length() const override { return items.Length(); }
  int IsEmpty() const override { return items.Length() == 0; }
  const T& First() const override { return items.First(); }
  T& First() override { return items.First(); }
  const T& Last() const override { return items.Last(); }
  T& Last() override { return items.Last(); }
  int Location(const T& item) const override { return items.Location(item, 0); }
  void Purge() override { items.Clear(); }
  void Add(const T& item) override { items.Append(item); }
  unsigned int Cardinality() const override { return items.Length(); }
  // The address of a reference, so null does not mark the end; callers compare the index with
  // Cardinality first, as the iterator does.
  const T* ItemAt(unsigned int index) const override { return &items.ItemAt(index); }

  // Chosen when both operands are statically of this type; a source seen as KT_TCollection takes
  // the walking overload above.
  virtual KT_TDynamicCollection& operator=(const KT_TDynamicCollection& other) {
    items = other.items;
    return *this;
  }
  virtual int operator==(const KT_TDynamicCollection& other) const { return items == other.items; }
  virtual void SetChunkSize(unsigned int chunk) {
    KT_TRECORD("Not_Null", "KT_TDynamic<>::SetChunkSize", KT_kNotEmpty);
    items.SetChunkSize(chunk);
  }
  virtual void Preallocate(unsigned int count) { items.Preallocate(count); }
  virtual unsigned int ChunkSize() const { return items.ChunkSize(); }

  // Trades items and chunk sizes with another collection and throws
  // nothing: contents built aside are taken whole this way.
  void Swap(KT_TDynamicCollection& other) noexcept { items.Swap(other.items); }

  using KT_TCollection<T>::operator!=;
  int operator!=(const KT_TDynamicCollection& other) const { return !(*this == other); }

  // A class-level operator new hides the global forms, so the placement form has to be declared
  // beside the ordinary one.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t, void* where) { return where; }
  static void operator delete(void* p, std::size_t) { ::operator delete(p); }

 private:
  template <class, class>
  friend class KT_TDynamicInspector;

  KT_TDynamic<T, M> items;
};

// Keeps a reference, so the collection must outlive the iterator. Changes made during the walk are
// seen, since the count is read afresh, but the index is not adjusted when items shift.
template <class T>
class KT_TCollectionActiveIterator {
 public:
  explicit KT_TCollectionActiveIterator(const KT_TCollection<T>& walked)
      : collection(walked), index(walked.Cardinality() != 0 ? 0 : -1) {}
  ~KT_TCollectionActiveIterator() {}

  // Looks at the count again: an iterator made over an empty collection starts at -1 and stays
  // done after items arrive, until Reset or Next.
  void Reset() { index = collection.Cardinality() != 0 ? 0 : -1; }
  int IsDone() const {
    return index < 0 || static_cast<unsigned int>(index) >= collection.Cardinality();
  }
  int Next() {
    // Advances even when done. Over 3 items the index goes 0, 1, 2, 3 and the calls answer 1, 1,
    // 0; over an empty one it goes from -1 to 0, which is still done.
    ++index;
    return !IsDone();
  }
  const T* CurrentItem() const { return IsDone() ? nullptr : collection.ItemAt(index); }
  T* CurrentItem() {
    // Casts away the const of the walked collection, so writing through the result is valid only
    // if the item itself was not created const.
    return IsDone() ? nullptr : const_cast<T*>(collection.ItemAt(static_cast<unsigned int>(index)));
  }

 private:
  const KT_TCollection<T>& collection;
  int index;
};

#endif
