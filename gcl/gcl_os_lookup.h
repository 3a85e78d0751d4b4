// Internal: the status rules shared by the user and group lookups.
#ifndef VELO_GCL_OS_LOOKUP_H
#define VELO_GCL_OS_LOOKUP_H

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "sysutl.h"

// A name-to-SID answer as the library's status: 0 ok, "not found" 1002,
// anything else 1001.
inline void gcl_set_lookup_status(GCL_Status& st, int rc) {
  if (rc == 0)
    st.set_ok();
  else
    st.set(rc == SYSUTL_NOT_FOUND ? GCL_STATUS_NOT_FOUND : GCL_STATUS_FAILURE);
}

// The SID that lookup (a sysutl_ name-to-SID call) gives for name, with the
// outside messages captured in st; all zero on failure.
inline credutl_sid_s gcl_lookup_sid(GCL_Status& st, int (*lookup)(const char*, int, credutl_sid_s*),
                                    const GCL_String& name) {
  credutl_sid_s out;
  std::memset(&out, 0, sizeof out);
  GCL_ImsgRedirect redirect(st);
  gcl_set_lookup_status(st, lookup(name.c_str(), 0, &out));
  return out;
}

// A name from an outside answer; null leaves out alone and sets 1001.
inline void gcl_take_os_name(GCL_Status& st, const char* name, GCL_String& out) {
  if (!name) {
    st.set(GCL_STATUS_FAILURE);
    return;
  }
  out = GCL_String(name);
  st.set_ok();
}

#endif
