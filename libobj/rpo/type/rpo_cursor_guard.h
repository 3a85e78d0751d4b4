// RPO_CursorGuard: closes a listing's cursor when an unwinding raise leaves
// the listing while it is open. Made after the listing's message redirect,
// so the close is still captured. Normal exits find the cursor closed (or
// close it themselves) and the guard does nothing. The close's result is
// not looked at and nothing is logged: it runs during unwinding.
#ifndef VELO_RPO_CURSOR_GUARD_H
#define VELO_RPO_CURSOR_GUARD_H

#include "vob.h"

class RPO_CursorGuard {
 public:
  RPO_CursorGuard(vob_vob_h_t_struct* h, vob_cursor_h_t_struct** cursor)
      : m_h(h), m_cursor(cursor) {}
  ~RPO_CursorGuard() {
    if (!*m_cursor) return;
    try {
      vob_ob_cursor_close(m_h, m_cursor);
    } catch (...) {
    }
  }
  RPO_CursorGuard(const RPO_CursorGuard&) = delete;
  RPO_CursorGuard& operator=(const RPO_CursorGuard&) = delete;

 private:
  vob_vob_h_t_struct* m_h;
  vob_cursor_h_t_struct** m_cursor;
};

#endif
