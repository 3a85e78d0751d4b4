// GCL_AdminHandle: owns a handle of the outside administration client for
// the life of the scope.
#ifndef VELO_GCL_ADMIN_HANDLE_H
#define VELO_GCL_ADMIN_HANDLE_H

#include "velogcl_export.h"

#include "adm.h"
#include "gcl_status.h"
#include "gcl_string.h"

class VELO_GCL_EXPORT GCL_AdminHandle {
 public:
  // st takes the client's answer; on failure no handle is held.
  GCL_AdminHandle(GCL_Status& st, const GCL_String& name);
  ~GCL_AdminHandle();

  adm_handle_t handle() const { return m_handle; }

 private:
  GCL_AdminHandle(const GCL_AdminHandle&) = delete;
  GCL_AdminHandle& operator=(const GCL_AdminHandle&) = delete;

  adm_handle_t m_handle;
};

#endif
