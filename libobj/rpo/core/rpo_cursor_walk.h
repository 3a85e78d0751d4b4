// rpo_walk_cursor: the loop of every chunked listing of the VOB library.
// A listing call opens a cursor word on its first call, fills the caller's
// arrays with up to one batch and a count on each call, and leaves the word
// at 0 on the call that ends the listing. The walk asks for batches, hands
// each item to the listing, closes a cursor left open on every way out and
// sets the status; the listing supplies the call and what an item does.
#ifndef VELO_RPO_CURSOR_WALK_H
#define VELO_RPO_CURSOR_WALK_H

#include "gcl_status.h"
#include "vob.h"

// A listing's cursor word. The walk closes it when it ends the listing
// early; the destructor closes it only when an unwinding raise leaves it
// open, and swallows whatever that close does so the raise goes on as it
// was. Made inside the listing's message redirect, so the close is
// captured too.
class RPO_ListingCursor {
 public:
  explicit RPO_ListingCursor(vob_vob_h_t_struct* vob) : m_vob(vob), m_cursor(nullptr) {}
  ~RPO_ListingCursor() {
    if (!m_cursor) return;
    try {
      vob_ob_cursor_close(m_vob, &m_cursor);
    } catch (...) {
    }
  }
  RPO_ListingCursor(const RPO_ListingCursor&) = delete;
  RPO_ListingCursor& operator=(const RPO_ListingCursor&) = delete;

  vob_cursor_h_t_struct** handle() { return &m_cursor; }
  bool is_null() const { return m_cursor == nullptr; }
  // Closes an open cursor; the close's code, 0 when none was open.
  int close() { return m_cursor ? vob_ob_cursor_close(m_vob, &m_cursor) : 0; }

 private:
  vob_vob_h_t_struct* m_vob;
  vob_cursor_h_t_struct* m_cursor;
};

// What the item handler answers.
class RPO_WalkStep {
 public:
  // On to the next item.
  static RPO_WalkStep next() { return RPO_WalkStep(kNext, 0); }
  // The listing ends here, with the status as the handler left it.
  static RPO_WalkStep stop() { return RPO_WalkStep(kStop, 0); }
  // The listing ends here with code (the item's failure) once the cursor
  // is closed.
  static RPO_WalkStep fail(int code) { return RPO_WalkStep(kFail, code); }
  // The caller's limit is reached: the listing ends with the close's code.
  // Only for an RPO_ListingCursor, the one the walk closes itself.
  static RPO_WalkStep enough() { return RPO_WalkStep(kEnough, 0); }

  bool goes_on() const { return m_kind == kNext; }
  // The status once the cursor is closed with code closed.
  void settle(GCL_Status& st, int closed) const {
    if (m_kind == kFail)
      st.set(m_code);
    else if (m_kind == kEnough)
      st.set(closed);
  }

 private:
  enum Kind { kNext, kStop, kFail, kEnough };
  RPO_WalkStep(Kind kind, int code) : m_kind(kind), m_code(code) {}
  Kind m_kind;
  int m_code;
};

// How a walk ended.
enum class RPO_WalkEnd {
  kEnded,    // the library ended the listing
  kFailed,   // a call failed; the status holds its code
  kStopped,  // the handler, or the caller's more(), ended it early
};

// Where a listing departs from the library's rule; they combine with |.
enum RPO_WalkRule : unsigned {
  // The call that ends the listing may bring items: they are handed too.
  RPO_WALK_READ_LAST = 1u,
  // The library's end leaves the status as it was instead of setting it ok.
  RPO_WALK_KEEP_STATUS = 2u,
};

namespace rpo_walk_detail {

struct Always {
  bool operator()() const { return true; }
};

inline int close_early(RPO_ListingCursor& cursor) { return cursor.close(); }
// Any other holder (RPO_VobCursor) closes itself, and logs a failed close,
// when the walk returns.
template <class Cursor>
int close_early(Cursor&) {
  return 0;
}

}  // namespace rpo_walk_detail

// Walks one listing on a cursor of class Cursor made from source (the VOB
// library handle for an RPO_ListingCursor, the RPO_Vob for an
// RPO_VobCursor). Before each call more() is asked whether to go on;
// fetch(&cursor word, count) makes one listing call with count at 0 and
// answers its code; hand(i) takes the i-th item of the call and answers an
// RPO_WalkStep. A failed call closes an open cursor (its code not looked
// at) and sets the status to the call's code; the library's end sets it ok
// unless rules keep it.
template <class Cursor = RPO_ListingCursor, class Source, class Fetch, class Hand,
          class More = rpo_walk_detail::Always>
RPO_WalkEnd rpo_walk_cursor(GCL_Status& st, const Source& source, Fetch fetch, Hand hand,
                            unsigned rules = 0, More more = More()) {
  Cursor cursor(source);
  for (;;) {
    if (!more()) {
      rpo_walk_detail::close_early(cursor);
      return RPO_WalkEnd::kStopped;
    }
    int count = 0;
    const int rc = fetch(cursor.handle(), count);
    if (rc != 0) {
      rpo_walk_detail::close_early(cursor);
      st.set(rc);
      return RPO_WalkEnd::kFailed;
    }
    const bool ended = cursor.is_null();
    if (ended && !(rules & RPO_WALK_READ_LAST)) break;
    for (int i = 0; i < count; ++i) {
      const RPO_WalkStep step = hand(i);
      if (step.goes_on()) continue;
      step.settle(st, rpo_walk_detail::close_early(cursor));
      return RPO_WalkEnd::kStopped;
    }
    if (ended) break;
  }
  if (!(rules & RPO_WALK_KEEP_STATUS)) st.set_ok();
  return RPO_WalkEnd::kEnded;
}

#endif
