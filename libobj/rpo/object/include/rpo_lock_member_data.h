// RPO_LockMemberData: what one lock description owns.
#ifndef VELO_RPO_LOCK_MEMBER_DATA_H
#define VELO_RPO_LOCK_MEMBER_DATA_H

#include "gcl_string.h"
#include "gcl_string_list.h"
#include "rpo_event.h"

struct RPO_LockMemberData {
  explicit RPO_LockMemberData(int chunk)
      : m_excluded_users(chunk), m_null(true), m_obsolete(false), m_consistent(true) {}

  GCL_StringList m_excluded_users;
  RPO_Event m_event;   // the null event when none
  bool m_null;         // nothing has filled the description
  bool m_obsolete;
  bool m_consistent;   // as its maker says
  GCL_String m_comment;
};

#endif
