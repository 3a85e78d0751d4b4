// RPO_VobRegistryObject: the VOB registry object handle.
#include "rpo_vob_registry_object.h"

#include "rpo_status_codes.h"

// Builds handles over registry object bodies: the shared null body, a given body, or one read from
// a raw registry entry. The conversion from a general entry starts on the null body and takes the
// entry over only when its kind is RGY_KIND_VOB_OBJECT. Otherwise the handle stays null and st
// holds RPO_E_WRONG_KIND.
RPO_VobRegistryObject::RPO_VobRegistryObject()
    : RPO_RegistryEntryObject(RPO_VobRegistryObjectRep::null_instance()) {}

RPO_VobRegistryObject::RPO_VobRegistryObject(RPO_VobRegistryObjectRep* rep)
    : RPO_RegistryEntryObject(rep) {}

RPO_VobRegistryObject::RPO_VobRegistryObject(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryObject(new RPO_VobRegistryObjectRep(st, entry)) {}

RPO_VobRegistryObject::RPO_VobRegistryObject(GCL_Status& st, const RPO_RegistryEntry& entry)
    : RPO_RegistryEntryObject(RPO_VobRegistryObjectRep::null_instance()) {
  if (entry.kind() != RGY_KIND_VOB_OBJECT) {
    st.set(RPO_E_WRONG_KIND);
    return;
  }
  RPO_RegistryEntry::operator=(entry);
  st.set_ok();
}
