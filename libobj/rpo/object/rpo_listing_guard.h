// RPO_ListingGuard: closes a listing's VOB cursor when an unwinding
// pfm_raise passes through the listing; the unwinding then goes on with its
// code. Made after the listing's message redirect, so the close is still
// captured. Normal exits have closed the cursor or seen it end, so the guard
// does nothing there.
#ifndef VELO_RPO_LISTING_GUARD_H
#define VELO_RPO_LISTING_GUARD_H

#include "vob.h"

class RPO_ListingGuard {
 public:
  RPO_ListingGuard(vob_vob_h_t_struct* handle, vob_cursor_h_t_struct** cursor)
      : m_handle(handle), m_cursor(cursor) {}
  ~RPO_ListingGuard() {
    if (!*m_cursor) return;
    try {
      vob_ob_cursor_close(m_handle, m_cursor);
    } catch (...) {
    }
  }
  // Closes the cursor when it is open; the close's code.
  int close() { return *m_cursor ? vob_ob_cursor_close(m_handle, m_cursor) : 0; }

  RPO_ListingGuard(const RPO_ListingGuard&) = delete;
  RPO_ListingGuard& operator=(const RPO_ListingGuard&) = delete;

 private:
  vob_vob_h_t_struct* m_handle;
  vob_cursor_h_t_struct** m_cursor;
};

#endif
