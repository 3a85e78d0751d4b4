// GCL_Credentials: a user, a primary group and secondary groups, built from
// the outside credential record.
#ifndef VELO_GCL_CREDENTIALS_H
#define VELO_GCL_CREDENTIALS_H

#include "velogcl_export.h"

#include "gcl_os_group.h"
#include "gcl_os_group_list.h"
#include "gcl_os_user.h"
#include "gcl_status.h"
#include "sysutl.h"

class VELO_GCL_EXPORT GCL_Credentials {
 public:
  // All three parts absent.
  GCL_Credentials() : m_user(nullptr), m_group(nullptr), m_groups(nullptr) {}
  // Resolves every SID of the record; the secondary groups end in reverse
  // record order. Any failure (a SID that resolves to nothing, a group count
  // out of range) leaves all parts absent and st at 1001.
  GCL_Credentials(GCL_Status& st, const credutl_sid_credentials_t& cred);
  GCL_Credentials(const GCL_Credentials& other);
  GCL_Credentials& operator=(const GCL_Credentials& other);
  ~GCL_Credentials() { clear(); }

  void clear();

  // Each part is made empty on first use when absent.
  GCL_OSUser& user() const;
  GCL_OSGroup& primary_group() const;
  GCL_OSGroupList& secondary_groups() const;

  // Each sets its part whole, or leaves it as it was.
  void set_user(const GCL_OSUser& user);
  void set_primary_group(const GCL_OSGroup& group);
  void set_secondary_groups(const GCL_OSGroupList& groups);

  // Whether a part is present (without making it).
  bool has_user() const { return m_user != nullptr; }
  bool has_primary_group() const { return m_group != nullptr; }
  bool has_secondary_groups() const { return m_groups != nullptr; }

 private:
  mutable GCL_OSUser* m_user;
  mutable GCL_OSGroup* m_group;
  mutable GCL_OSGroupList* m_groups;
};

#endif
