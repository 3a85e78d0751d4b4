// The steps the uncached tag readings and the managers share (private):
// one registry lookup that receives at most two entries and a cursor, with
// its release; field reads; the default region.
#ifndef VELO_RPO_TAG_LOOKUP_H
#define VELO_RPO_TAG_LOOKUP_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "rgy.h"

struct RPO_TagLookup {
  // Two entries tell one match from several.
  static constexpr int kMax = 2;
  rgy_entry_h_t_struct* entries[kMax] = {nullptr, nullptr};
  int count = 0;
  rgy_cursor_h_t_struct* cursor = nullptr;

  RPO_TagLookup() = default;
  // What a reading that failed on the way (a copy that found no memory)
  // left unreleased goes quietly: the failure is on its way already.
  ~RPO_TagLookup() {
    release([](bool, int) {});
  }
  RPO_TagLookup(const RPO_TagLookup&) = delete;
  RPO_TagLookup& operator=(const RPO_TagLookup&) = delete;

  // What a lookup found. Every answer but kOne is in the status already: the
  // call's code, RPO_E_NOT_FOUND for none, RPO_E_DUPLICATE for several
  // (entries[0] is then the first the registry returned).
  enum Found { kFailed, kNone, kSeveral, kOne };
  Found find_by_string(GCL_Status& st, long kind, const char* region, rgy_key_t key,
                       const char* text);
  Found find_by_uuid(GCL_Status& st, long kind, const char* region, rgy_key_t key,
                     const tbs_uuid_s& uuid);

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

 private:
  Found classify(GCL_Status& st, int rc);
};

// One text field into out; false with the registry's code in the status.
bool rpo_read_text(GCL_Status& st, rgy_entry_h_t_struct* entry, rgy_key_t key, GCL_String& out);
// One uuid field into out; false with the registry's code in the status.
bool rpo_read_uuid(GCL_Status& st, rgy_entry_h_t_struct* entry, rgy_key_t key, tbs_uuid_s& out);
// The comment: an absent field reads as empty; false on any other failure.
bool rpo_read_comment(GCL_Status& st, rgy_entry_h_t_struct* entry, GCL_String& out);
// This host's default region into region (left as it was on failure), in a
// capture scope on the status: ok, or the registry's code. Prints nothing.
bool rpo_default_region(GCL_Status& st, GCL_String& region);

#endif
