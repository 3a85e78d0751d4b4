// RPO_ListBase<T>: a list of handles of one class over a chunked collection
// of untyped handles. Every list of handles in both class libraries is one
// of these; it lives here because the generic class library's string list
// is the first.
#ifndef VELO_RPO_LIST_BASE_H
#define VELO_RPO_LIST_BASE_H

#include <cassert>
#include <type_traits>
#include <utility>

#include "gcl_handle_base.h"
#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "tmpl_gcl_collections.h"  // the handle list instance lives in the library

template <class T>
class RPO_ListBase {
  // Stored GCL_HandleBase items are handed back as T: T must be a handle
  // with no field of its own.
  static_assert(std::is_base_of<GCL_HandleBase, T>::value, "items are handles");
  static_assert(sizeof(T) == sizeof(GCL_HandleBase), "a handle class adds no field");
  // An edit in the middle of the list shifts handles in place; one that
  // might throw would take a new block of the whole list each time.
  static_assert(std::is_nothrow_copy_assignable<GCL_HandleBase>::value, "handles assign in place");

 public:
  typedef KT_TDynamicCollection<GCL_HandleBase, KT_CUnmanaged> Collection;

  explicit RPO_ListBase(int chunk) : m_items(new Collection(KT_TChunkFromInt(chunk))) {}
  // Chunk size 0: set one with SetChunkSize before the first item.
  RPO_ListBase() : m_items(new Collection()) {}
  RPO_ListBase(const RPO_ListBase& other) : m_items(new Collection(*other.m_items)) {}
  ~RPO_ListBase() { delete m_items; }

  RPO_ListBase& operator=(const RPO_ListBase& other) {
    if (this != &other) {
      Collection* copy = new Collection(*other.m_items);
      delete m_items;
      m_items = copy;
    }
    return *this;
  }
  // Trades items with another list; throws nothing.
  void Swap(RPO_ListBase& other) noexcept { std::swap(m_items, other.m_items); }

  bool operator==(const RPO_ListBase& other) const {
    return m_items == other.m_items || *m_items == *other.m_items;
  }
  bool operator!=(const RPO_ListBase& other) const { return !(*this == other); }

  // Indexes are the caller's to keep in range.
  T& operator[](unsigned index) { return item(at(index)); }
  const T& operator[](unsigned index) const { return item(at(index)); }
  const T& ItemAt(unsigned index) const { return item(at(index)); }

  void SetChunkSize(unsigned n) { m_items->SetChunkSize(n); }
  void Preallocate(unsigned n) { m_items->Preallocate(n); }
  unsigned ChunkSize() const { return m_items->ChunkSize(); }
  void Clear() { m_items->Clear(); }
  void Purge() { m_items->Clear(); }
  void Insert(const T& x) { m_items->Insert(x); }
  void Insert(const T& x, unsigned index) { m_items->Insert(x, index); }
  // m_items is always a Collection itself: the calls need no dispatch.
  void Append(const T& x) { m_items->Collection::Append(x); }
  void Append(const T& x, unsigned index) { m_items->Append(x, index); }
  void Add(const T& x) { m_items->Collection::Append(x); }
  void Remove(unsigned index) {
    assert(index < Length());
    m_items->Remove(index);
  }
  void Replace(unsigned index, const T& x) {
    assert(index < Length());
    m_items->Replace(index, x);
  }
  unsigned Length() const { return m_items->Length(); }
  unsigned Cardinality() const { return m_items->Length(); }
  bool IsEmpty() const { return m_items->IsEmpty() != 0; }
  T& First() { return item(nonempty().First()); }
  const T& First() const { return item(nonempty().First()); }
  T& Last() { return item(nonempty().Last()); }
  const T& Last() const { return item(nonempty().Last()); }
  // The index of the first equal item, or -1.
  int Location(const T& x) const { return m_items->Location(x); }

 private:
  static T& item(GCL_HandleBase& h) { return static_cast<T&>(h); }
  GCL_HandleBase& at(unsigned index) const {
    assert(index < Length());
    return (*m_items)[index];
  }
  Collection& nonempty() const {
    assert(!IsEmpty());
    return *m_items;
  }

  Collection* m_items;
};

#endif
