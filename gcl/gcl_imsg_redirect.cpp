// GCL_ImsgRedirect: the capture scope.
#include "gcl_imsg_redirect.h"

// Pairs grabbing and releasing a status's imsg output over a scope, provided m_no_redirect is
// equal at both ends.
bool GCL_ImsgRedirect::m_no_redirect = false;

GCL_ImsgRedirect::GCL_ImsgRedirect(GCL_Status& st) : m_status(&st) {
  if (!m_no_redirect) m_status->grab_imsg_out();
}

GCL_ImsgRedirect::~GCL_ImsgRedirect() {
  if (!m_no_redirect) m_status->release_imsg_out();
}
