// RPO_VobRegistryTag: the VOB tag entry handle.
#include "rpo_vob_registry_tag.h"

#include "rpo_status_codes.h"

// Wraps a tag body in a handle, starting from the shared null body when there is nothing to hold
// yet. A raw registry entry is parsed into a new body, whose constructor reports through the
// status.
RPO_VobRegistryTag::RPO_VobRegistryTag()
    : RPO_RegistryEntryTag(RPO_VobRegistryTagRep::null_instance()) {}

RPO_VobRegistryTag::RPO_VobRegistryTag(RPO_VobRegistryTagRep* rep) : RPO_RegistryEntryTag(rep) {}

RPO_VobRegistryTag::RPO_VobRegistryTag(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryTag(new RPO_VobRegistryTagRep(st, entry)) {}

RPO_VobRegistryTag::RPO_VobRegistryTag(GCL_Status& st, const RPO_RegistryEntry& entry)
    : RPO_RegistryEntryTag(RPO_VobRegistryTagRep::null_instance()) {
  // Any other kind leaves this handle on the null body.
  if (entry.kind() == RGY_KIND_VOB_TAG) {
    RPO_RegistryEntry::operator=(entry);
    st.set_ok();
  } else {
    st.set(RPO_E_FAILED);
  }
}
