// GCL_AdminHandle: getting and freeing the administration handle.
#include "gcl_admin_handle.h"

#include "gcl_imsg_redirect.h"

// Gets the handle with a message redirect in force, records the result in the status, and later
// frees a non-null handle.
GCL_AdminHandle::GCL_AdminHandle(GCL_Status& st, const GCL_String& name) : m_handle(nullptr) {
  GCL_ImsgRedirect redirect(st);
  st.set(adm_get_handle(name.c_str(), &m_handle));
}

GCL_AdminHandle::~GCL_AdminHandle() {
  if (m_handle) adm_free_handle(&m_handle);
  m_handle = nullptr;
}
