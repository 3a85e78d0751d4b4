// RPO_VobMountAccess: the mount-access words and the rule that turns text
// into a value (exact bytes, case matters).
#include "rpo_vob_mount_access.h"

const GCL_String RPO_VobMountAccess::m_private_str("private");
const GCL_String RPO_VobMountAccess::m_public_str("public");
const GCL_String RPO_VobMountAccess::m_unknown_str("UNKNOWN");

RPO_VobMountAccess::RPO_VobMountAccess(const GCL_String& text)
    : m_type(text.compare(m_public_str) == 0 ? PUBLIC : PRIVATE) {}

const GCL_String& RPO_VobMountAccess::str() const {
  switch (m_type) {
    case PUBLIC:
      return m_public_str;
    case PRIVATE:
      return m_private_str;
    default:
      return m_unknown_str;
  }
}
