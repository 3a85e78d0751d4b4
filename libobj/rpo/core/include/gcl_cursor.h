// GCL_Cursor<T>: the abstract cursor over handles of class T that listings
// delivered in batches are walked with.
#ifndef VELO_GCL_CURSOR_H
#define VELO_GCL_CURSOR_H

#include "gcl_status.h"

template <class T>
class GCL_Cursor {
 public:
  explicit GCL_Cursor(unsigned chunk_size) : m_chunk_size(chunk_size) {}
  virtual ~GCL_Cursor() {}

  virtual void Reset() = 0;
  virtual bool Next() = 0;
  virtual bool IsDone() const = 0;
  // The current item, or null when the walk is done.
  virtual const T* CurrentItem() const = 0;
  virtual T* CurrentItem() = 0;
  virtual const GCL_Status* CurrentItemStatus() const = 0;
  virtual const GCL_Status* CursorStatus() const = 0;

  unsigned ChunkSize() const { return m_chunk_size; }
  void SetChunkSize(unsigned chunk_size) { m_chunk_size = chunk_size; }

 private:
  GCL_Cursor(const GCL_Cursor&) = delete;
  GCL_Cursor& operator=(const GCL_Cursor&) = delete;

  unsigned m_chunk_size;
};

#endif
