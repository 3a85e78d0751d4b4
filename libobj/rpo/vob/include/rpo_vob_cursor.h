// RPO_VobCursor: the cursor of the VOB library's listing calls, bound to one
// VOB and closed when it goes out of scope (a failed close is an internal
// error). Not copied: a copy would close the same cursor twice.
#ifndef VELO_RPO_VOB_CURSOR_H
#define VELO_RPO_VOB_CURSOR_H

#include "rpo_vob.h"

class VELORPO_API RPO_VobCursor {
 public:
  explicit RPO_VobCursor(const RPO_Vob& vob) : m_vob(vob), m_cursor(nullptr) {}
  ~RPO_VobCursor();
  RPO_VobCursor(const RPO_VobCursor&) = delete;
  RPO_VobCursor& operator=(const RPO_VobCursor&) = delete;

  // For the listing calls, which open, advance and end the cursor.
  vob_cursor_h_t_struct** handle() { return &m_cursor; }
  operator vob_cursor_h_t_struct*() const { return m_cursor; }
  bool is_null() const { return m_cursor == nullptr; }

 private:
  RPO_Vob m_vob;
  vob_cursor_h_t_struct* m_cursor;
};

#endif
