// GCL_ImsgRedirect: captures what the message layer prints into a status for
// the lifetime of the scope.
#ifndef VELO_GCL_IMSG_REDIRECT_H
#define VELO_GCL_IMSG_REDIRECT_H

#include "velogcl_export.h"

#include "gcl_status.h"

class VELO_GCL_EXPORT GCL_ImsgRedirect {
 public:
  explicit GCL_ImsgRedirect(GCL_Status& st);
  ~GCL_ImsgRedirect();

  static void disable_redirection() { m_no_redirect = true; }
  static void enable_redirection() { m_no_redirect = false; }

  // While true, new and dying scopes do nothing.
  static bool m_no_redirect;

 private:
  GCL_ImsgRedirect(const GCL_ImsgRedirect&) = delete;
  GCL_ImsgRedirect& operator=(const GCL_ImsgRedirect&) = delete;

  GCL_Status* m_status;
};

#endif
