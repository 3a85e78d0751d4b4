// GCL_CursorIterator<T>: owns one cursor and forwards to it; without a
// cursor it is done.
#ifndef VELO_GCL_CURSOR_ITERATOR_H
#define VELO_GCL_CURSOR_ITERATOR_H

#include "gcl_cursor.h"

template <class T>
class GCL_CursorIterator {
 public:
  GCL_CursorIterator() : m_cursor(nullptr) {}
  explicit GCL_CursorIterator(GCL_Cursor<T>* cursor) : m_cursor(cursor) {}
  ~GCL_CursorIterator() { delete m_cursor; }

  // Deletes the cursor owned so far; handing back the same one keeps it.
  void SetCursor(GCL_Cursor<T>* cursor) {
    if (cursor == m_cursor) return;
    delete m_cursor;
    m_cursor = cursor;
  }

  void Reset() {
    if (m_cursor) m_cursor->Reset();
  }
  bool Next() { return m_cursor ? m_cursor->Next() : false; }
  bool IsDone() const { return m_cursor ? m_cursor->IsDone() : true; }

  // These need a cursor.
  const T* CurrentItem() const { return m_cursor->CurrentItem(); }
  T* CurrentItem() { return m_cursor->CurrentItem(); }
  const GCL_Status* CurrentItemStatus() const { return m_cursor->CurrentItemStatus(); }
  const GCL_Status* CursorStatus() const { return m_cursor->CursorStatus(); }

 private:
  GCL_CursorIterator(const GCL_CursorIterator&) = delete;
  GCL_CursorIterator& operator=(const GCL_CursorIterator&) = delete;

  GCL_Cursor<T>* m_cursor;
};

#endif
