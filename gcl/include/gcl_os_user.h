// GCL_OSUser: an operating-system user, held by name; lookups go to the
// outside system utilities.
#ifndef VELO_GCL_OS_USER_H
#define VELO_GCL_OS_USER_H

#include "velogcl_export.h"

#include "gcl_status.h"
#include "gcl_string.h"
#include "sysutl.h"

class GCL_OSGroup;

class VELO_GCL_EXPORT GCL_OSUser {
 public:
  // The empty name.
  GCL_OSUser() {}
  // The current (effective) user; 1001 and the empty name when unknown.
  explicit GCL_OSUser(GCL_Status& st);
  // Takes the name as it stands; never fails.
  GCL_OSUser(GCL_Status& st, const GCL_String& name);
  // The user a SID stands for; 1001 and the empty name when none.
  GCL_OSUser(GCL_Status& st, const credutl_sid_s& sid);

  const GCL_String& user_name() const { return m_name; }
  // "" when the system knows no full name.
  GCL_String full_name() const;
  // 1002 when the system knows no such user, 1001 on other failures.
  credutl_sid_s sid(GCL_Status& st) const;
  // The empty group on failure (1002 or 1001 as for sid).
  GCL_OSGroup primary_group(GCL_Status& st) const;
  // "" and 1001 when unknown.
  GCL_String home_dir(GCL_Status& st) const;

  // Names compare exactly: case matters.
  bool operator==(const GCL_OSUser& other) const { return m_name.compare(other.m_name) == 0; }
  bool operator!=(const GCL_OSUser& other) const { return !(*this == other); }

 private:
  GCL_String m_name;
};

#endif
