// RPO_VobRegion: handle over a VOB region body.
#ifndef VELO_RPO_VOB_REGION_H
#define VELO_RPO_VOB_REGION_H

#include "rpo_region.h"
#include "rpo_vob_region_rep.h"

class VELORPO_API RPO_VobRegion : public RPO_Region {
 public:
  RPO_VobRegion();
  explicit RPO_VobRegion(RPO_VobRegionRep* rep);
  // A new body read from the record; kept whatever the status says.
  RPO_VobRegion(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // Shares the body of a VOB region entry (ok); any other entry gives
  // RPO_E_WRONG_KIND and the null region.
  RPO_VobRegion(GCL_Status& st, const RPO_RegistryEntry& entry);

  RPO_VobRegionRep* body() { return static_cast<RPO_VobRegionRep*>(m_body); }
  const RPO_VobRegionRep* body() const { return static_cast<const RPO_VobRegionRep*>(m_body); }

  GCL_Status& tag(GCL_Status& st, const GCL_String& name, RPO_VobRegistryTag& out,
                  bool ask_registry) const {
    return body()->tag(st, name, out, ask_registry);
  }
  GCL_Status& tag_list(GCL_Status& st, RPO_VobRegistryTagList& out) const {
    return body()->tag_list(st, out);
  }
  GCL_Status& create_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update, const GCL_String& password) {
    return body()->create_tag(st, update, password);
  }
  GCL_Status& modify_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update, const GCL_String& password) {
    return body()->modify_tag(st, update, password);
  }
  GCL_Status& remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag,
                         const GCL_String& password) {
    return body()->remove_tag(st, tag, password);
  }
  GCL_Status& attach_observer(GCL_Status& st, const RPO_VobRgyTagObserver& observer) {
    return body()->attach_observer(st, observer);
  }
  GCL_Status& detach_observer(GCL_Status& st, const RPO_VobRgyTagObserver& observer) {
    return body()->detach_observer(st, observer);
  }
  void flush_cache() { body()->flush_cache(); }
  // Privileged: bypasses the password rule (see RPO_VobRegionRep).
  GCL_Status& force_remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag) {
    return body()->force_remove_tag(st, tag);
  }
  void update(const RPO_VobRegion& other) { body()->update(*other.body()); }
};

#endif
