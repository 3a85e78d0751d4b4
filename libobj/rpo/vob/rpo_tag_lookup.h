// RPO_TagLookup: what one uncached registry lookup of the tag classes
// receives (at most two entries and a cursor), and its release (private).
#ifndef VELO_RPO_TAG_LOOKUP_H
#define VELO_RPO_TAG_LOOKUP_H

#include "rgy.h"

struct RPO_TagLookup {
  // Two entries tell one match from several.
  static constexpr int kMax = 2;
  rgy_entry_h_t_struct* entries[kMax] = {nullptr, nullptr};
  int count = 0;
  rgy_cursor_h_t_struct* cursor = nullptr;

  // Frees every entry received, first to last, then closes the cursor when
  // it is still open. A failure goes to log(cursor?, code), which logs it
  // from the caller's unit; the walk goes on.
  template <class Log>
  void release(Log log) {
    for (rgy_entry_h_t_struct*& entry : entries) {
      if (!entry) continue;
      if (int rc = rgy_delete_entry(&entry)) log(false, rc);
      entry = nullptr;
    }
    count = 0;
    if (cursor) {
      if (int rc = rgy_close_cursor(&cursor)) log(true, rc);
      cursor = nullptr;
    }
  }
};

#endif
