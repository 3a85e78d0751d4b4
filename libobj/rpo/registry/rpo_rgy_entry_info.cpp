// RPO_RgyEntryInfo: the owner of one registry entry record.
#include "rpo_rgy_entry_info.h"

#include "gcl_imsg_redirect.h"
#include "rpo_internal_error.h"
#include "rpo_status_codes.h"

// Owns one registry record: allocate() creates it and refuses while one is held, and clear() and
// the destructor free it through release(), which RPO_RgyEntryArray uses for its slots too.
RPO_RgyEntryInfo::RPO_RgyEntryInfo() : m_entry(nullptr) {}

RPO_RgyEntryInfo::RPO_RgyEntryInfo(GCL_Status& st, const long& kind) : m_entry(nullptr) {
  allocate(st, kind);
}

RPO_RgyEntryInfo::~RPO_RgyEntryInfo() { clear(); }

void RPO_RgyEntryInfo::allocate(GCL_Status& st, const long& kind) {
  if (m_entry) {
    st.set(RPO_E_DUPLICATE);
    return;
  }
  st.set(rgy_create_entry(kind, 0, &m_entry));
}

void RPO_RgyEntryInfo::clear() { release(m_entry); }

void RPO_RgyEntryInfo::release(rgy_entry_h_t_struct*& entry) {
  if (!entry) return;
  GCL_Status local;
  int rc;
  {
    GCL_ImsgRedirect redirect(local);
    rc = rgy_delete_entry(&entry);
  }
  if (rc != 0)
    RPO_LOG_INT_ERROR(_rpo_registry_rpo_msg_table, RPO_REGISTRY_MSG_ENTRY_INFO_DELETE_FAILED,
                      "rpo_rgy_entry_info", rc, local.error_message().c_str());
  // Reset even when the delete failed and was logged, so that a later clear() does not try the
  // same record again.
  entry = nullptr;
}
