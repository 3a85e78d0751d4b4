// RPO_VobRegion: the VOB region handle.
#include "rpo_vob_region.h"

#include "rpo_status_codes.h"

RPO_VobRegion::RPO_VobRegion() : RPO_Region(RPO_VobRegionRep::null_instance()) {}

RPO_VobRegion::RPO_VobRegion(RPO_VobRegionRep* rep) : RPO_Region(rep) {}

RPO_VobRegion::RPO_VobRegion(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_Region(new RPO_VobRegionRep(st, entry)) {}

// A region body of the plain kind (no tag side) is refused like another kind.
RPO_VobRegion::RPO_VobRegion(GCL_Status& st, const RPO_RegistryEntry& entry)
    : RPO_Region(RPO_VobRegionRep::null_instance()) {
  if (entry.kind() != RGY_KIND_REGION || !dynamic_cast<const RPO_VobRegionRep*>(entry.body())) {
    st.set(RPO_E_WRONG_KIND);
    return;
  }
  RPO_RegistryEntry::operator=(entry);
  st.set_ok();
}
