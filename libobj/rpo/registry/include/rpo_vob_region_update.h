// RPO_VobRegionUpdate: handle over a region update; made from a region for a
// modify, made empty for a create (the first setter gives it a body of its
// own). Copies share the body.
#ifndef VELO_RPO_VOB_REGION_UPDATE_H
#define VELO_RPO_VOB_REGION_UPDATE_H

#include "rpo_vob_region.h"
#include "rpo_vob_region_update_rep.h"

class VELORPO_API RPO_VobRegionUpdate : public RPO_VobRegion {
 public:
  RPO_VobRegionUpdate();
  explicit RPO_VobRegionUpdate(const RPO_VobRegion& region);

  RPO_VobRegionUpdateRep* body() { return static_cast<RPO_VobRegionUpdateRep*>(m_body); }
  const RPO_VobRegionUpdateRep* body() const {
    return static_cast<const RPO_VobRegionUpdateRep*>(m_body);
  }

  void set_name(const GCL_String& name) { own()->set_name(name); }
  void set_comment(const GCL_String& comment) { own()->set_comment(comment); }
  bool name_modified() const { return body()->name_modified(); }
  const GCL_String& original_name() const { return body()->original_name(); }
  bool comment_modified() const { return body()->comment_modified(); }
  const GCL_String& original_comment() const { return body()->original_comment(); }
  // Commits the pending values; update(other) still copies another's values in.
  void update() { body()->update(); }
  using RPO_VobRegion::update;

 private:
  RPO_VobRegionUpdateRep* own();
};

#endif
