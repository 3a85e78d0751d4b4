// RPO_VobCursorGuard: closes a VOB listing cursor when an unwinding raise
// leaves the listing loop. Normal exits close or end the cursor themselves,
// so the guard then finds it null. It logs nothing and swallows whatever
// the close does, since it may run during unwinding.
#ifndef VELO_RPO_VOB_CURSOR_GUARD_H
#define VELO_RPO_VOB_CURSOR_GUARD_H

#include "vob.h"

class RPO_VobCursorGuard {
 public:
  RPO_VobCursorGuard(vob_vob_h_t_struct* handle, vob_cursor_h_t_struct** cursor)
      : m_handle(handle), m_cursor(cursor) {}
  ~RPO_VobCursorGuard() {
    if (!*m_cursor) return;
    try {
      vob_ob_cursor_close(m_handle, m_cursor);
    } catch (...) {
    }
  }
  RPO_VobCursorGuard(const RPO_VobCursorGuard&) = delete;
  RPO_VobCursorGuard& operator=(const RPO_VobCursorGuard&) = delete;

 private:
  vob_vob_h_t_struct* m_handle;
  vob_cursor_h_t_struct** m_cursor;
};

#endif
