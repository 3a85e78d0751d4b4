// GCL_SimpleCursor<T>: a cursor that buffers one chunk of items, each with
// its own status, and refills itself through NextChunk, which a subclass
// supplies for its source.
#ifndef VELO_GCL_SIMPLE_CURSOR_H
#define VELO_GCL_SIMPLE_CURSOR_H

#include <type_traits>

#include "gcl_cursor.h"
#include "gcl_handle_base.h"
#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_status_codes.h"
#include "tmpl_gcl_collections.h"

template <class T>
class GCL_SimpleCursor : public GCL_Cursor<T> {
  // Items are stored as GCL_HandleBase and handed back as T.
  static_assert(std::is_base_of<GCL_HandleBase, T>::value, "items are handles");
  static_assert(sizeof(T) == sizeof(GCL_HandleBase), "a handle class adds no field");

 public:
  typedef KT_TDynamicCollection<GCL_HandleBase, KT_CUnmanaged> ItemCollection;
  typedef KT_TDynamicCollection<GCL_Status, KT_CUnmanaged> StatusCollection;

  explicit GCL_SimpleCursor(unsigned chunk_size)
      : GCL_Cursor<T>(chunk_size),
        m_reset_done(0),
        m_exhausted(0),
        m_items(new ItemCollection(storage_chunk(chunk_size))),
        m_item_statuses(storage_chunk(chunk_size)),
        m_index(0) {}
  ~GCL_SimpleCursor() override { delete m_items; }

  // A source that cannot return to its start leaves the walk where it was.
  // Once it did, a fetch that fails drops what it read and leaves the
  // cursor unstarted: its next question starts the walk again, never from
  // a chunk half read.
  void Reset() override {
    ResetDerived();
    m_index = 0;
    m_reset_done = 1;
    m_cursor_status.set_ok();
    m_item_statuses.Clear();
    m_items->Clear();
    try {
      fetch();
    } catch (...) {
      m_item_statuses.Clear();
      m_items->Clear();
      m_exhausted = 0;
      m_cursor_status.set_ok();
      m_reset_done = 0;
      throw;
    }
  }

  bool Next() override {
    if (IsDone()) return false;
    ++m_index;
    if (m_index == m_items->Length()) {
      m_item_statuses.Clear();
      m_items->Clear();
      m_index = 0;
      fetch();
    }
    return !IsDone();
  }

  // The first question starts the walk, hence the mutable state.
  bool IsDone() const override {
    if (!m_reset_done) const_cast<GCL_SimpleCursor*>(this)->Reset();
    return m_exhausted || !m_cursor_status.is_ok();
  }

  const T* CurrentItem() const override {
    if (IsDone()) return nullptr;
    return &static_cast<const T&>((*m_items)[m_index]);
  }
  T* CurrentItem() override {
    if (IsDone()) return nullptr;
    return &static_cast<T&>((*m_items)[m_index]);
  }
  const GCL_Status* CurrentItemStatus() const override {
    if (IsDone()) return nullptr;
    return &m_item_statuses[m_index];
  }
  const GCL_Status* CursorStatus() const override { return &m_cursor_status; }

  // Returns the source to its start.
  virtual void ResetDerived() {}
  // Adds the next batch with AddItem and answers true; false once the source
  // has nothing more. A failure of the source goes into status, which ends
  // the walk.
  virtual bool NextChunk(GCL_Status& status) {
    status.set(RPO_E_FAILED);
    return false;
  }

 protected:
  // Both or neither: the items and their statuses stay parallel.
  void AddItem(const T& item, const GCL_Status& status) {
    m_items->Append(item);
    try {
      m_item_statuses.Append(status);
    } catch (...) {
      m_items->Remove(m_items->Length() - 1);
      throw;
    }
  }

 private:
  static unsigned storage_chunk(unsigned chunk_size) { return chunk_size ? chunk_size : 1; }

  // Asks for chunks until one brings items or the walk is done; empty
  // chunks of a source that goes on are skipped.
  void fetch() {
    do {
      m_exhausted = !NextChunk(m_cursor_status);
    } while (!IsDone() && m_items->IsEmpty());
  }

  mutable int m_reset_done;
  mutable int m_exhausted;
  mutable ItemCollection* m_items;
  mutable StatusCollection m_item_statuses;
  mutable GCL_Status m_cursor_status;
  mutable unsigned m_index;
};

#endif
