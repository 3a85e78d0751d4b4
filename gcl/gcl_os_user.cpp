// GCL_OSUser: names of users and their lookups.
#include "gcl_os_user.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "gcl_os_lookup.h"
#include "gcl_os_group.h"

// Keeps a user by name and asks the system again on each call for the full name, SID, primary
// group or home directory. Results are reported through st, except in full_name(), where a failed
// lookup simply gives an empty string.
GCL_OSUser::GCL_OSUser(GCL_Status& st) { gcl_take_os_name(st, sysutl_myloginname(), m_name); }

GCL_OSUser::GCL_OSUser(GCL_Status& st, const GCL_String& name) : m_name(name) { st.set_ok(); }

GCL_OSUser::GCL_OSUser(GCL_Status& st, const credutl_sid_s& sid) {
  gcl_take_os_name(st, sysutl_usid_to_user(&sid, 1, 0), m_name);
}

GCL_String GCL_OSUser::full_name() const {
  const char* full = sysutl_user_to_fullname(m_name.c_str());
  return full ? GCL_String(full) : GCL_String();
}

credutl_sid_s GCL_OSUser::sid(GCL_Status& st) const {
  return gcl_lookup_sid(st, sysutl_user_to_usid, m_name);
}

GCL_OSGroup GCL_OSUser::primary_group(GCL_Status& st) const {
  credutl_sid_s group;
  std::memset(&group, 0, sizeof group);
  // Set up before the first lookup so that its messages land in st, and still in force on the
  // success path while the group's SID is turned into a name.
  GCL_ImsgRedirect redirect(st);
  if (int rc = sysutl_user_to_gsid(m_name.c_str(), 0, &group)) {
    gcl_set_lookup_status(st, rc);
    return GCL_OSGroup();
  }
  return GCL_OSGroup(st, group);
}

GCL_String GCL_OSUser::home_dir(GCL_Status& st) const {
  char buffer[1024];
  // The home-directory call answers non-zero on success.
  if (sysutl_get_homedir(m_name.c_str(), sizeof buffer, buffer) == 0) {
    st.set(GCL_STATUS_FAILURE);
    return GCL_String();
  }
  st.set_ok();
  return GCL_String(buffer);
}
