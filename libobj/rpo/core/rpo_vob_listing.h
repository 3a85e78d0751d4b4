// RPO_VobListing: one listing of the VOB library, pulled a batch at a time
// as the chunked cursors are (Next, IsDone, the cursor's status). A listing
// call opens the cursor word on its first call, fills the caller's arrays
// with up to one batch and a count on each call, and leaves the word at 0 on
// the call that ends the listing. The caller's loop holds the listing's rule:
// what an item does, where it stops and the status it sets. The listing
// closes a cursor left open on every way out.
//
//   uint32_t dbids[kBatch];
//   RPO_VobListing listing(vob, [&](vob_cursor_h_t_struct** cursor, int& count) {
//     return vob_ob_next_objs(vob.handle(), mtype, cursor, kBatch, dbids, &count);
//   });
//   while (listing.Next())
//     for (int i = 0; i < listing.Count(); ++i) ... dbids[i] ...
//   st.set(listing.CursorStatus());
#ifndef VELO_RPO_VOB_LISTING_H
#define VELO_RPO_VOB_LISTING_H

#include <exception>

#include "rpo_vob.h"
#include "rpo_vob_cursor.h"
#include "vob.h"

// What a listing is told when it is made.
class RPO_VobListingOptions {
 public:
  RPO_VobListingOptions() : m_read_last(false), m_log_failed_close(false) {}

  // The call that ends the listing may bring items: that batch is handed
  // out too, before Next answers false.
  RPO_VobListingOptions& read_last() {
    m_read_last = true;
    return *this;
  }
  // The cursor is closed as RPO_VobCursor closes it: under a status of its
  // own, a failure logged as an internal error, nothing of it reaching the
  // caller.
  RPO_VobListingOptions& log_failed_close() {
    m_log_failed_close = true;
    return *this;
  }

  bool reads_last() const { return m_read_last; }
  bool logs_failed_close() const { return m_log_failed_close; }

 private:
  bool m_read_last;
  bool m_log_failed_close;
};

// The cursor word of one listing, its state and its close; RPO_VobListing
// adds the call.
class RPO_VobListingCursor {
 public:
  RPO_VobListingCursor(const RPO_VobListingCursor&) = delete;
  RPO_VobListingCursor& operator=(const RPO_VobListingCursor&) = delete;

  // No call is made any more: the library ended the listing, a call failed
  // or the listing was closed.
  bool IsDone() const { return m_state == kDone; }
  // The items of the batch the last Next brought.
  int Count() const { return m_count; }
  // The code of the call that failed, 0 while none has.
  int CursorStatus() const { return m_status; }
  // Ends the listing, closing a cursor left open; the close's code (0 when
  // none was open, and for a close that is logged). Only needed where the
  // caller's status waits for the close: the listing closes on its way out.
  int Close() {
    m_state = kDone;
    m_count = 0;
    return close();
  }

 protected:
  RPO_VobListingCursor(const RPO_Vob& vob, RPO_VobListingOptions options)
      : m_cursor(nullptr),
        m_count(0),
        m_vob(vob),
        m_options(options),
        m_status(0),
        m_state(kOpen),
        m_unwinding(std::uncaught_exceptions()) {}
  // A close that raises passes the raise on, unless a raise is already
  // unwinding through the listing: that one goes on as it was.
  ~RPO_VobListingCursor() noexcept(false) {
    if (!m_cursor) return;
    if (std::uncaught_exceptions() == m_unwinding) {
      close();
      return;
    }
    try {
      close();
    } catch (...) {
    }
  }

  // Before a call: whether one is to be made.
  bool ready() {
    m_count = 0;
    if (m_state == kLast) m_state = kDone;
    return m_state == kOpen;
  }
  // After a call that answered rc: whether it brought a batch to read.
  bool took(int rc) {
    if (rc != 0) {
      // A failed call ends the listing; its close is not looked at.
      m_status = rc;
      Close();
      return false;
    }
    if (m_cursor) return true;
    if (m_options.reads_last() && m_count > 0) {
      m_state = kLast;
      return true;
    }
    m_state = kDone;
    m_count = 0;
    return false;
  }

  vob_cursor_h_t_struct* m_cursor;
  int m_count;

 private:
  enum State { kOpen, kLast, kDone };

  int close() {
    if (!m_cursor) return 0;
    if (!m_options.logs_failed_close()) return vob_ob_cursor_close(m_vob.handle(), &m_cursor);
    // An RPO_VobCursor takes the word over and closes it as it goes.
    RPO_VobCursor closing(m_vob);
    *closing.handle() = m_cursor;
    m_cursor = nullptr;
    return 0;
  }

  const RPO_Vob& m_vob;
  RPO_VobListingOptions m_options;
  int m_status;
  State m_state;
  int m_unwinding;  // raises unwinding when the listing was made
};

// fetch(&cursor word, count) makes one listing call of vob with count at 0
// and answers its code. The listing keeps a reference to vob, which
// outlives it.
template <class Fetch>
class RPO_VobListing : public RPO_VobListingCursor {
 public:
  RPO_VobListing(const RPO_Vob& vob, Fetch fetch,
                 RPO_VobListingOptions options = RPO_VobListingOptions())
      : RPO_VobListingCursor(vob, options), m_fetch(fetch) {}
  RPO_VobListing(const RPO_Vob&& vob, Fetch fetch,
                 RPO_VobListingOptions options = RPO_VobListingOptions()) = delete;

  // Makes the next call. True when it brought a batch to read: Count()
  // items in the caller's arrays, perhaps none while the listing goes on.
  // False once the listing is done (CursorStatus() tells a failed call
  // from the library's end); a failed call's batch is never handed out.
  bool Next() { return ready() && took(m_fetch(&m_cursor, m_count)); }

 private:
  Fetch m_fetch;
};

#endif
