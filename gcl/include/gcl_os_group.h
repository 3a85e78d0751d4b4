// GCL_OSGroup: an operating-system group, held by name.
#ifndef VELO_GCL_OS_GROUP_H
#define VELO_GCL_OS_GROUP_H

#include "velogcl_export.h"

#include "gcl_status.h"
#include "gcl_string.h"
#include "sysutl.h"

class VELO_GCL_EXPORT GCL_OSGroup {
 public:
  // The empty name.
  GCL_OSGroup() {}
  // The current (effective) group; 1001 and the empty name when unknown.
  explicit GCL_OSGroup(GCL_Status& st);
  // Takes the name as it stands; never fails.
  GCL_OSGroup(GCL_Status& st, const GCL_String& name);
  // The group a SID stands for; 1001 and the empty name when none.
  GCL_OSGroup(GCL_Status& st, const credutl_sid_s& sid);

  const GCL_String& group_name() const { return m_name; }
  // 1002 when the system knows no such group, 1001 on other failures.
  credutl_sid_s sid(GCL_Status& st) const;

  bool operator==(const GCL_OSGroup& other) const { return m_name.compare(other.m_name) == 0; }
  bool operator!=(const GCL_OSGroup& other) const { return !(*this == other); }

 private:
  GCL_String m_name;
};

#endif
