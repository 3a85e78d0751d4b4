// GCL_OSGroup: names of groups and their lookups.
#include "gcl_os_group.h"

#include "gcl_os_lookup.h"

// Keeps a group by name, whether the system, the caller or a SID supplied it; a SID is resolved
// once and not stored, so sid() looks it up again.
GCL_OSGroup::GCL_OSGroup(GCL_Status& st) { gcl_take_os_name(st, sysutl_mygroupname(), m_name); }

GCL_OSGroup::GCL_OSGroup(GCL_Status& st, const GCL_String& name) : m_name(name) { st.set_ok(); }

GCL_OSGroup::GCL_OSGroup(GCL_Status& st, const credutl_sid_s& sid) {
  gcl_take_os_name(st, sysutl_gsid_to_group(&sid, 1, 0), m_name);
}

credutl_sid_s GCL_OSGroup::sid(GCL_Status& st) const {
  return gcl_lookup_sid(st, sysutl_group_to_gsid, m_name);
}
